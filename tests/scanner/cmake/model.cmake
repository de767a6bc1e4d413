# Criteria items and registries, scan and result files, with the test kind.
mivo_test(test_scanner_model
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
          ScannerItemsTest.cpp ScannerCriteriaTest.cpp ScannerResultsTest.cpp TestCriterion.h
  LIBS mivo_scanner)
