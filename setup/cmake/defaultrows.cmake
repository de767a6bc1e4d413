# The rows that empty lookup tables start with.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../DefaultRowsMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../DefaultRowsStrategies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../DefaultRowsSymbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../DefaultRowsWorldClock.cpp)
list(APPEND MIVO_DEPS mivo_base)
