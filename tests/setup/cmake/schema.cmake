mivo_test(test_setup_schema
  SOURCES MivoDatabaseTablesTest.cpp
  LIBS mivo_setup)
