# The table definitions of the main, symbols and options databases with their
# check and rebuild, and the rows that empty lookup tables start with. Below
# the stores, so that the set-up and the stores share one definition.
mivo_library(database_schema
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../DefaultRowsMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../DefaultRowsStrategies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../DefaultRowsSymbols.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../DefaultRowsWorldClock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../MivoDefaultRows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../MivoDatabaseTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../MivoDatabasePopulateUtil.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../MivoDatabaseUtil.cpp
  DEPS mivo_base mivo_platform
  PUBLIC mivo_platform)
