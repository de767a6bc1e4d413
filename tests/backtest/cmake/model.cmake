# Trading systems and ".tds" files, trades and their export, statistics, and
# the stop base with the test stop kind.
mivo_test(test_backtest_model
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
          SystemStopsTest.cpp PriceStopsTest.cpp TrailingStopsTest.cpp SystemTestThreadTest.cpp SystemTradesTest.cpp SystemStatisticsTest.cpp TradingSystemsTest.cpp
          TestStop.h BacktestFixture.h
  LIBS mivo_backtest)
