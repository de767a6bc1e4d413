# The criteria that read the pattern highlighters: ABC points, candlestick
# patterns and Gartley patterns.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../ABCScannerItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../PatternScannerItems.cpp)
list(APPEND MIVO_DEPS mivo_hilites)
