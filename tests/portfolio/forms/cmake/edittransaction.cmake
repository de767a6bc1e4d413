# The Buy/Sell dialog, opened from the detail window offscreen.
mivo_test(test_portfolio_forms_edittransaction QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp EditTransactionTest.cpp
  LIBS mivo_portfolio_forms mivo_database mivo_options)
