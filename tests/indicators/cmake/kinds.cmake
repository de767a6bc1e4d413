mivo_test(test_indicator_kinds
  SOURCES KindsTest.cpp PivotPointsTest.cpp FundamentalIndicatorsTest.cpp IndicatorRegistrationTest.cpp
  LIBS mivo_indicators)
