# The watch-list model and its documents, against price databases written
# through the real data-format plug-in.
mivo_test(test_watchlists_model
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp WatchListModelTest.cpp FakeQuoteRouter.h
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_watchlists mivo_shell mivo_database)
add_dependencies(test_watchlists_model Gravelle)
# The symbol tree's page groups, page files and cache over a temporary program folder.
mivo_test(test_watchlists_symboltree
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp SymbolTreeTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_watchlists mivo_shell mivo_database)
add_dependencies(test_watchlists_symboltree Gravelle)
# The update dates of the symbol groups and the symbol service's request rows.
mivo_test(test_watchlists_updatedates
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp UpdateDatesTest.cpp
  LIBS mivo_watchlists mivo_database)
