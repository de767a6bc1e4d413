# Table definitions with their check and rebuild, and the default-row writers.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../MivoDefaultRows.cpp)
list(APPEND MIVO_DEPS mivo_base)
