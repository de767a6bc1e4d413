# The dBASE table engine: .dbf tables, .fpt memos, .cdx compound indexes.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../dbase/DbfTable.cpp)
list(APPEND MIVO_DEPS mivo_base)
