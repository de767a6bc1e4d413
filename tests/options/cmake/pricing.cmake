mivo_test(test_options_pricing
  SOURCES OptionModelUnitTest.cpp OptionProcTest.cpp BinomialTreeTest.cpp OptionVolatilityCalculatorTest.cpp
  LIBS mivo_options)
add_dependencies(test_options_pricing pricora)
