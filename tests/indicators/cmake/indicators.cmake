mivo_test(test_indicators
  SOURCES AveragesTest.cpp MultipleAveragesTest.cpp IndicatorBaseTest.cpp SignalsTest.cpp EqualValuesTest.cpp
  LIBS mivo_indicators)
