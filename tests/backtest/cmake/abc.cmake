# The ABC stops on trades carrying a formation.
mivo_test(test_backtest_abcstops
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp ABCStopsTest.cpp BacktestFixture.h
  LIBS mivo_backtest)
