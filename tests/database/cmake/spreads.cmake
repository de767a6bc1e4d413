mivo_test(test_database_spreads
  SOURCES SymbolsTestMain.cpp SymbolsSpreadsDividendsTest.cpp SymbolsDbFixture.h
  LIBS mivo_database)
