mivo_test(test_stochastic
  SOURCES StochasticTest.cpp
  LIBS mivo_indicators)
