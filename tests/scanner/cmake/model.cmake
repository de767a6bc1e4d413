# Criteria items and registries, scan and result files, with the test kind.
mivo_test(test_scanner_model
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
          ScannerItemsTest.cpp ScannerCriteriaTest.cpp ScannerResultsTest.cpp TestCriterion.h
  LIBS mivo_scanner)
# The local scan against price databases written through the real data-format plug-in.
mivo_test(test_scanner_localscan
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp MarketScannerLocalTest.cpp TestCriterion.h
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_scanner mivo_shell mivo_database)
add_dependencies(test_scanner_localscan Gravelle)
