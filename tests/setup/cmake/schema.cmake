mivo_test(test_setup_schema
  SOURCES MivoDatabaseTablesTest.cpp MivoDatabasePopulateUtilTest.cpp MivoDatabaseUtilTest.cpp
  LIBS mivo_database_schema mivo_platform)
