# The download run's helpers: the day logs and the event pump, the FTP
# client against the loopback FTP server, the dial-up manager with a fake
# backend and the connection dialer.
mivo_test(test_online_download
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/FtpTestServer.cpp
    LogFileTest.cpp SimpleFtpTest.cpp DialUpTest.cpp
  LIBS mivo_online OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  TIMEOUT 120)

# The same under AddressSanitizer: the client code is built instrumented into
# the test in place of the library's copy.
mivo_test(test_online_download_address
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/FtpTestServer.cpp
    LogFileTest.cpp SimpleFtpTest.cpp DialUpTest.cpp
  LIBS mivo_online CURL::libcurl OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  SANITIZE address
  SANITIZED_SOURCES
    ${PROJECT_SOURCE_DIR}/online/LogFile.cpp
    ${PROJECT_SOURCE_DIR}/online/EventPump.cpp
    ${PROJECT_SOURCE_DIR}/online/SimpleFTP.cpp
    ${PROJECT_SOURCE_DIR}/online/RASManager.cpp
    ${PROJECT_SOURCE_DIR}/online/ConnectionDialer.cpp
  TIMEOUT 300)
