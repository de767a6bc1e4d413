# The company comparison: the query's id lists, the sheet of companies
# against items and the bars of one item.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FundamentalComparison.cpp)
# The corporate events' types and the filter of chosen types.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FundamentalEvents.cpp)
