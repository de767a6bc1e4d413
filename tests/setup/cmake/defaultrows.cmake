mivo_test(test_setup_defaultrows
  SOURCES DefaultRowsFixture.cpp DefaultRowsDataTest.cpp
  LIBS mivo_setup)
