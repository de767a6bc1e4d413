# Community ratings and the rating dialog against the loopback community service.
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
if(NOT TARGET ZLIB::ZLIB)
  find_package(ZLIB REQUIRED)
endif()
mivo_test(test_online_ratings QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp RatingsTest.cpp
  LIBS mivo_online_forms mivo_online OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB Qt6::Widgets
  TIMEOUT 120)
