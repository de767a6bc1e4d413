# Volatility views: plots of a view file, implied-volatility kinds and
# suffixes; the skew window's buckets and axis; the volatility calculator's sums;
# an underlying's last bar brought up to its quote.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../VolatilityPlots.cpp ${CMAKE_CURRENT_LIST_DIR}/../VolatilitySkew.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/../VolatilityCalculator.cpp ${CMAKE_CURRENT_LIST_DIR}/../QuoteBar.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_database mivo_options mivo_indicators mivo_platform)
