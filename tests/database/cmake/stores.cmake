mivo_test(test_database_stores
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp MainDatabasePersistTest.cpp OptionsDatabaseTest.cpp PortfolioDatabaseTest.cpp PortfolioCrashTest.cpp PortfolioModelStoreTest.cpp
          StoresFixture.h SymbolsDbFixture.h MainDbFixture.h
  LIBS mivo_database mivo_portfolio_store mivo_options_store mivo_portfolio mivo_options
  TIMEOUT 600)
