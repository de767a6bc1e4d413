mivo_test(test_setup_schema
  SOURCES MivoDatabaseTablesTest.cpp MivoDatabasePopulateUtilTest.cpp MivoDatabaseUtilTest.cpp
  LIBS mivo_setup mivo_platform)
