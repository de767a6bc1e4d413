# The market scanner window in the main frame, its results frame and the
# criteria's parameter forms, offscreen over the MIVO Int plug-in.
find_package(Qt6 REQUIRED COMPONENTS Test)
set(_mivo_scanner_window_sources
  ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ScannerWindowTest.cpp TestCriterion.h
  ${PROJECT_SOURCE_DIR}/tests/chartwindows/forms/ChartListSteps.h ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp)
set(_mivo_scanner_window_libs mivo_scanner_forms mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database
  Qt6::Test SQLite::SQLite3 OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
mivo_test(test_scanner_window QT SOURCES ${_mivo_scanner_window_sources} LIBS ${_mivo_scanner_window_libs})
add_dependencies(test_scanner_window Gravelle)
# A window closed with its results shown, under AddressSanitizer: the results
# frame lets go of the rows before the result goes.
mivo_test(test_scanner_window_asan QT SANITIZE address
  SOURCES ${_mivo_scanner_window_sources}
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/scanner/forms/ScannerWindow.cpp
          ${PROJECT_SOURCE_DIR}/scanner/forms/ScanResultsFrame.cpp ${PROJECT_SOURCE_DIR}/scanner/ScannerResults.cpp
  LIBS ${_mivo_scanner_window_libs})
add_dependencies(test_scanner_window_asan Gravelle)
set_tests_properties(test_scanner_window_asan PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;GTEST_FILTER=*ANewLocalScanFromTheMenu*:*ResultsFrameFiltersSorts*")
# The criteria's modal dialogs and embedded parameter forms, offscreen.
mivo_test(test_scanner_parameterforms QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/chartwindows/forms/DialogTestSupport.cpp ParameterFormsTest.cpp
  LIBS mivo_scanner_forms Qt6::Test)
