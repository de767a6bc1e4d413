mivo_test(test_broking_types
  SOURCES BrokingTypesTest.cpp BrokerObjectsTest.cpp
  LIBS mivo_broking)
