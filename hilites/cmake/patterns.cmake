# The pattern highlighters the scan criteria and the ABC stops read: ABC
# points, candlestick patterns and Gartley patterns.
list(APPEND MIVO_SOURCES ABCSeries.cpp CandlestickPatternHiLite.cpp GartleyPatternHiLite.cpp)
list(APPEND MIVO_DEPS mivo_database)
