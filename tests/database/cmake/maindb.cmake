mivo_test(test_database_maindb
  SOURCES MainDataModuleTest.cpp MainDbFixture.h
  LIBS mivo_database)
