mivo_test(test_database_symbols
  SOURCES SymbolsTestMain.cpp SymbolsDataModuleTest.cpp SymbolsDatabaseTest.cpp SymbolsDbFixture.h
  LIBS mivo_database)
