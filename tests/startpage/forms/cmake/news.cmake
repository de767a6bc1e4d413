# The news window, its frames and the economic calendar opened from the main
# frame's menu, against the loopback news server.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
if(NOT TARGET ZLIB::ZLIB)
  find_package(ZLIB REQUIRED)
endif()
mivo_test(test_startpage_newswindows QT TIMEOUT 300
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/NewsTestServer.cpp NewsWindowsTest.cpp
  LIBS mivo_startpage_forms mivo_shell_forms mivo_shell_browser Qt6::Test OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
