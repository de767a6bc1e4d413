# The query and command components against real SQLite files.
mivo_test(test_fundamentals_sql
  SOURCES SQLiteDataProviderTest.cpp SqlFixture.h
  LIBS mivo_fundamentals SQLite::SQLite3)
# The seed database and the update packs.
mivo_test(test_fundamentals_database
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp FundamentalDatabaseTest.cpp SqlFixture.h
  LIBS mivo_fundamentals SQLite::SQLite3)
add_dependencies(test_fundamentals_database mivo_funddb_seed)
# The data module's named queries on a fixture database.
mivo_test(test_fundamentals_module
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp FundamentalDataModuleTest.cpp SqlFixture.h
  LIBS mivo_fundamentals SQLite::SQLite3)
