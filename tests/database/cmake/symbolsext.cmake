# The symbols database's futures, options and warrants, maintenance,
# classifications and tree units.
mivo_test(test_database_symbols_ext
  SOURCES SymbolsTestMain.cpp SymbolsFuturesOptionsTest.cpp SymbolsMaintenanceTest.cpp
          SymbolsClassificationsTreeTest.cpp SymbolsDbFixture.h
  LIBS mivo_database)
