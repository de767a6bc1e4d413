# Volatility views, the skew window's rules and the volatility calculator's sums.
mivo_test(test_optionquotes_volatility
  SOURCES VolatilityRulesTest.cpp ${PROJECT_SOURCE_DIR}/tests/database/SymbolsDbFixture.h
  LIBS mivo_optionquotes mivo_database)
