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

# The option scanner window's own sources, built instrumented by the tests below.
set(_mivo_option_scanner_window_sources
  ${PROJECT_SOURCE_DIR}/optionquotes/forms/OptionScannerForm.cpp
  ${PROJECT_SOURCE_DIR}/optionquotes/forms/OptionScannerDocuments.cpp
  ${PROJECT_SOURCE_DIR}/optionquotes/forms/OptionScannerResults.cpp
  ${PROJECT_SOURCE_DIR}/optionquotes/forms/OptionScannerActions.cpp
  ${PROJECT_SOURCE_DIR}/optionquotes/forms/OptionScannerChart.cpp)

# Closing the window while its online scan runs, under AddressSanitizer: the
# worker's lists are its own and nothing touches the closed window.
mivo_test(test_optionquotes_scannerclose_asan QT SANITIZE address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
          OptionScannerWindowTest.cpp
  SANITIZED_SOURCES ${_mivo_option_scanner_window_sources}
          ${PROJECT_SOURCE_DIR}/online/OptionScanThread.cpp
  LIBS mivo_optionquotes_forms mivo_shell_forms Qt6::Test OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
set_tests_properties(test_optionquotes_scannerclose_asan PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MIVO_BINARY_DIR=${CMAKE_BINARY_DIR};ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;GTEST_FILTER=*ClosingDuringAnOnlineScan*:*ATimedOutScan*:*AFailedScanSaysWhy*")

# A scan that fails (service code, HTTP status, refused) under ThreadSanitizer:
# the worker's reply and failure handed to the window on the main thread.
mivo_test(test_optionquotes_scannerfail_tsan QT SANITIZE thread TIMEOUT 600
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
          OptionScannerWindowTest.cpp
  SANITIZED_SOURCES ${_mivo_option_scanner_window_sources}
          ${PROJECT_SOURCE_DIR}/online/OptionScanThread.cpp
          ${PROJECT_SOURCE_DIR}/base/MainThreadDispatcher.cpp
  LIBS mivo_optionquotes_forms mivo_shell_forms Qt6::Test OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
set_tests_properties(test_optionquotes_scannerfail_tsan PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MIVO_BINARY_DIR=${CMAKE_BINARY_DIR};MIVO_TEST_NOW=${MIVO_TEST_DEFAULT_NOW};TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/support/QtThreadSanitizer.supp;GTEST_FILTER=*AFailedScanSaysWhy*")

# The symbols page's underlying chart over a price database written through
# the MIVO Int plug-in.
mivo_test(test_optionquotes_scannerchart QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionScannerChartTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_optionquotes_forms mivo_shell_forms mivo_indicators mivo_chart mivo_chartwindows_forms)
add_dependencies(test_optionquotes_scannerchart Gravelle)

# A chain reload of the underlying an offline scan walks, arriving while the
# scan lets events run, and the offline option results against reloads and
# the window's close, under AddressSanitizer.
mivo_test(test_optionquotes_scannerreload_asan QT SANITIZE address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionScannerReloadTest.cpp
  SANITIZED_SOURCES ${_mivo_option_scanner_window_sources}
          ${PROJECT_SOURCE_DIR}/options/StrategyScanner.cpp
          ${PROJECT_SOURCE_DIR}/options/OptionChain.cpp
          ${PROJECT_SOURCE_DIR}/options/OptionTransactions.cpp
          ${PROJECT_SOURCE_DIR}/options/UnderlyingAssets.cpp
  LIBS mivo_optionquotes_forms mivo_shell_forms Qt6::Test)
set_tests_properties(test_optionquotes_scannerreload_asan PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MIVO_BINARY_DIR=${CMAKE_BINARY_DIR};ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
