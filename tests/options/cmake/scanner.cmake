mivo_test(test_options_filters
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp OptionFiltersTest.cpp ScanResultsTest.cpp
  LIBS mivo_options)
mivo_test(test_options_scanner
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp StrategyScannerTest.cpp
  LIBS mivo_options mivo_portfolio)
