# Option filters with their file, and the strategy scanner with its ranked
# result list.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../OptionFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ScanResults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../StrategyScanner.cpp)
list(APPEND MIVO_DEPS mivo_settings mivo_portfolio)
