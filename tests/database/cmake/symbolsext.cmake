# The symbols database's futures, options and warrants, maintenance,
# classifications and tree units.
mivo_test(test_database_symbols_ext
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp SymbolsFuturesOptionsTest.cpp SymbolsMaintenanceTest.cpp
          SymbolsClassificationsTreeTest.cpp SymbolsMetaStockTest.cpp SymbolsDbFixture.h
  LIBS mivo_database mivo_options_store)

# User classifications, node trees, group paths, search groups and industry paths.
mivo_test(test_database_classifications
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp ClassificationsTest.cpp SymbolsDbFixture.h
  LIBS mivo_database)

# The search-group selection on a worker thread beside the main thread's use
# of the same tables, under ThreadSanitizer. The table engine and the symbols
# units it runs through are built instrumented into the test; their
# definitions take the place of the libraries' copies.
set(_mivo_symbols_tsan_sources
  ${MIVO_DBASE_ENGINE_SOURCES}
  ${PROJECT_SOURCE_DIR}/database/MainDataModule.cpp
  ${PROJECT_SOURCE_DIR}/database/SymbolsDataModule.cpp
  ${PROJECT_SOURCE_DIR}/database/SymbolsDatabaseCBUnit.cpp
  ${PROJECT_SOURCE_DIR}/database/SymbolsTree.cpp
  ${PROJECT_SOURCE_DIR}/database/SymbolsClassificationTypes.cpp)
mivo_test(test_database_symbols_tsan
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp SymbolsSelectionThreadTest.cpp SymbolsDbFixture.h
  LIBS mivo_database
  SANITIZE thread
  SANITIZED_SOURCES ${_mivo_symbols_tsan_sources}
  TIMEOUT 300)

