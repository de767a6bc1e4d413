# The indicator, signal and chart price criteria and their start-up registration.
mivo_test(test_scanner_criteria_kinds
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp ScannerCriteriaKindsTest.cpp
  LIBS mivo_scanner mivo_indicators)
# Copies of every registered indicator and signal criterion, along every route
# criteria are copied by (a program of its own: it registers every kind).
mivo_test(test_scanner_criteria_copies
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp CriteriaCopiesTest.cpp
  LIBS mivo_scanner mivo_indicators)
