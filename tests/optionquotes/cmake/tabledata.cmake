# The floating analysis tables' strategies over the portfolio store.
mivo_test(test_optionquotes_tabledata
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp TableDataTest.cpp
  LIBS mivo_optionquotes mivo_database mivo_portfolio_store mivo_options_store mivo_portfolio mivo_options)
