mivo_test(test_database_maindb
  SOURCES MainDataModuleTest.cpp MainDatabaseTest.cpp MainDbFixture.h
  LIBS mivo_database)
