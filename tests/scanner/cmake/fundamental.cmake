# The fundamental value and expert criteria over a fixture fundamentals database.
mivo_test(test_scanner_fundamental
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp FundamentalCriteriaTest.cpp
          FundamentalScanFixture.h
  LIBS mivo_scanner_fundamental SQLite::SQLite3)
