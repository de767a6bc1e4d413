# The option chain lists' column set, row texts and part sizes.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionChainColumns.cpp)
list(APPEND MIVO_PUBLIC mivo_options mivo_scanner mivo_watchlists)
