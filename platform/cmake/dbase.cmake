# The dBASE table engine: .dbf tables, .fpt memos, .cdx compound indexes.
set(MIVO_DBASE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../dbase/CdxIndex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../dbase/DbfExpr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../dbase/DbfField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../dbase/DbfFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../dbase/DbfIo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../dbase/DbfTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../dbase/FptFile.cpp)
list(APPEND MIVO_SOURCES ${MIVO_DBASE_SOURCES})
list(APPEND MIVO_DEPS mivo_base)
list(APPEND MIVO_PUBLIC mivo_base)
