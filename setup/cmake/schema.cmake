# Table definitions with their check and rebuild, and the default-row writers.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../MivoDefaultRows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MivoDatabaseTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MivoDatabasePopulateUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MivoDatabaseUtil.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_platform)
