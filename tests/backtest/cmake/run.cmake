# The back-test run under ThreadSanitizer: paused, resumed and stopped while
# the main thread reads the test's trades.
mivo_test(test_backtest_run_tsan
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp SystemTestThreadTest.cpp
  SANITIZE thread
  SANITIZED_SOURCES
    ${PROJECT_SOURCE_DIR}/backtest/BacktestRecords.cpp
    ${PROJECT_SOURCE_DIR}/backtest/SystemStops.cpp
    ${PROJECT_SOURCE_DIR}/backtest/SystemTrades.cpp
    ${PROJECT_SOURCE_DIR}/backtest/SystemStatistics.cpp
    ${PROJECT_SOURCE_DIR}/backtest/TradingSystems.cpp
    ${PROJECT_SOURCE_DIR}/backtest/PriceStops.cpp
    ${PROJECT_SOURCE_DIR}/backtest/SystemTestThread.cpp
    ${PROJECT_SOURCE_DIR}/backtest/TrailingStops.cpp
    ${PROJECT_SOURCE_DIR}/backtest/ABCStops.cpp
    ${PROJECT_SOURCE_DIR}/backtest/SwingStops.cpp
    ${PROJECT_SOURCE_DIR}/base/MainThreadDispatcher.cpp
  LIBS mivo_scanner mivo_indicators mivo_hilites mivo_core
  TIMEOUT 300)
# The run's source over a price database written through the real data-format plug-in.
mivo_test(test_backtest_source
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp DefaultDatabaseSourceTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_backtest mivo_shell mivo_database)
add_dependencies(test_backtest_source Gravelle)
