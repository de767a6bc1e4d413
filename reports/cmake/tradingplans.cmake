# Trading plans with their entries and exits, and their valuation.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../TradingPlansUnit.cpp)
list(APPEND MIVO_DEPS mivo_database mivo_platform)
