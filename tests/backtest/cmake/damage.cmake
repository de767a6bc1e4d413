# Damaged ".tds" and ".stp" files with AddressSanitizer over the back-test readers.
mivo_test(test_backtest_files_asan
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp BacktestDamageTest.cpp
  SANITIZE address
  SANITIZED_SOURCES
    ${PROJECT_SOURCE_DIR}/backtest/BacktestRecords.cpp
    ${PROJECT_SOURCE_DIR}/backtest/SystemStops.cpp
    ${PROJECT_SOURCE_DIR}/backtest/SystemTrades.cpp
    ${PROJECT_SOURCE_DIR}/backtest/SystemStatistics.cpp
    ${PROJECT_SOURCE_DIR}/backtest/TradingSystems.cpp
  LIBS mivo_scanner mivo_core)
