mivo_test(test_broking_types
  SOURCES BrokingTypesTest.cpp BrokerObjectsTest.cpp DataSourcesTest.cpp
  LIBS mivo_broking)
