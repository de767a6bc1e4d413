# Server scans: request documents, the runscan worker against a loopback scan
# service, and the scanner window's server scan, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
mivo_test(test_scanner_serverscan QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
          ServerScanTest.cpp ScanServiceTestServer.h
  LIBS mivo_scanner_forms mivo_online OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB Qt6::Test)
# The RTF reader and writer of the "About This Scan" notes.
mivo_test(test_scanner_rtf
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp RtfDocumentTest.cpp
  LIBS mivo_core mivo_settings)
