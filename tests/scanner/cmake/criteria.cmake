# The indicator, signal and chart price criteria and their start-up registration.
mivo_test(test_scanner_criteria_kinds
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp ScannerCriteriaKindsTest.cpp
  LIBS mivo_scanner mivo_indicators)
