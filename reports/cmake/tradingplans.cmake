# Trading plans with their entries and exits, their valuation and statistics.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../TradingPlansUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../TradingPlanStatistics.cpp)
list(APPEND MIVO_DEPS mivo_database mivo_platform)
