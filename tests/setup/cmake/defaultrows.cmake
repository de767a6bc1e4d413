mivo_test(test_setup_defaultrows
  SOURCES DefaultRowsFixture.cpp DefaultRowsDataTest.cpp DefaultRowsTablesTest.cpp
  LIBS mivo_database_schema)
