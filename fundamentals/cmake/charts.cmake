# What the fundamental charts show apart from their drawing: the series, the
# slot labels, the value range and axis steps, and a security's closes as values.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalChartSeries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalPriceChart.cpp)
list(APPEND MIVO_DEPS mivo_core)
list(APPEND MIVO_PUBLIC mivo_online)
