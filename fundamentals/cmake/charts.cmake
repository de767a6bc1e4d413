# A security's closes as fundamental chart values, and the years of a price request.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FundamentalPriceChart.cpp)
list(APPEND MIVO_DEPS mivo_core)
