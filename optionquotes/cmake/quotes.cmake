# The option quotes window's column set, row texts and cell colours.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionQuoteColumns.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_core)
# The option quotes window's filtered chain and the legs of the strategy it shows.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../ShownOptions.cpp)
