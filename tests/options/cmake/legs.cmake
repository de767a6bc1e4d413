# Option strategies written to and read from the portfolio and symbols stores
# over a temporary program folder.
mivo_test(test_options_stores
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp OptionStrategyStoreTest.cpp
  LIBS mivo_database mivo_portfolio_store mivo_options_store mivo_portfolio mivo_options)
