# The option quotes window's column set, row texts and cell colours.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionQuoteColumns.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_core)
