# The news, articles and calendar clients against the loopback news server.
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
if(NOT TARGET ZLIB::ZLIB)
  find_package(ZLIB REQUIRED)
endif()
mivo_test(test_startpage_clients QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/NewsTestServer.cpp NewsClientTest.cpp ArticlesClientTest.cpp
          EconomicCalendarTest.cpp MarketWrapClientTest.cpp LoginTransportTest.cpp NewsFixture.h
  LIBS mivo_startpage mivo_shell Qt6::Widgets OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
