mivo_test(test_database_spreads
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp SymbolsSpreadsDividendsTest.cpp SymbolsDbFixture.h
  LIBS mivo_database)
