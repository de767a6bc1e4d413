# The option scanner window from the main frame's Scanners menu, against a loopback scan service.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
if(NOT TARGET ZLIB::ZLIB)
  find_package(ZLIB REQUIRED)
endif()
mivo_test(test_optionquotes_scannerwindow QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
          OptionScannerWindowTest.cpp ${PROJECT_SOURCE_DIR}/tests/online/OnlineFixture.h
  LIBS mivo_optionquotes_forms mivo_shell_forms Qt6::Test OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
