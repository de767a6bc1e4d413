mivo_test(test_options_filters
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp OptionFiltersTest.cpp ScanResultsTest.cpp
  LIBS mivo_options)
mivo_test(test_options_scanner
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp StrategyScannerTest.cpp
  LIBS mivo_options mivo_portfolio)
# The same, with AddressSanitizer over the filter and result readers and the
# filer they read damaged files through.
mivo_test(test_options_filters_asan
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp OptionFiltersTest.cpp ScanResultsTest.cpp
  SANITIZE address
  SANITIZED_SOURCES
    ${PROJECT_SOURCE_DIR}/options/OptionFilters.cpp
    ${PROJECT_SOURCE_DIR}/options/ScanResults.cpp
    ${PROJECT_SOURCE_DIR}/core/ObjectFilers.cpp
    ${PROJECT_SOURCE_DIR}/core/Streams.cpp
    ${PROJECT_SOURCE_DIR}/base/TextCodec.cpp
    ${PROJECT_SOURCE_DIR}/base/Extended.cpp
  LIBS mivo_options)
