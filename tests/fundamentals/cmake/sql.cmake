# The query and command components against real SQLite files.
mivo_test(test_fundamentals_sql
  SOURCES SQLiteDataProviderTest.cpp SqlFixture.h
  LIBS mivo_fundamentals SQLite::SQLite3)
