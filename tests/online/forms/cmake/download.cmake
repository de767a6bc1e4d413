if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
if(NOT TARGET ZLIB::ZLIB)
  find_package(ZLIB REQUIRED)
endif()
# The "Downloading" window, opened by the main frame's Update command, against
# the loopback data site (HTTP) and FTP server.
mivo_test(test_online_downloading_form QT
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/FtpTestServer.cpp
    DownloadingFormTest.cpp
  LIBS mivo_shell_forms mivo_online_forms OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  TIMEOUT 300)
