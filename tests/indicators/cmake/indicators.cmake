mivo_test(test_indicators
  SOURCES AveragesTest.cpp MultipleAveragesTest.cpp IndicatorBaseTest.cpp SignalsTest.cpp
  LIBS mivo_indicators)
