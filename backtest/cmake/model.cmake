# Trading systems, trades, statistics and the stop base.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../BacktestRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SystemStops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SystemTrades.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SystemStatistics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../TradingSystems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../PriceStops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SystemTestThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../TrailingStops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../DefaultDatabaseSource.cpp)
list(APPEND MIVO_DEPS mivo_scanner mivo_indicators mivo_watchlists mivo_core)
list(APPEND MIVO_PUBLIC mivo_scanner)
