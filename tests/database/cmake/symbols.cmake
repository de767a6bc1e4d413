mivo_test(test_database_symbols
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp SymbolsDataModuleTest.cpp SymbolsDatabaseTest.cpp SymbolsDbFixture.h
  LIBS mivo_database)
