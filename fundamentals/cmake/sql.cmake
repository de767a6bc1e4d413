# The SQL access components over SQLite and the memory table they fill.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../MemoryData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SQLiteDataProvider.cpp)
list(APPEND MIVO_DEPS mivo_base SQLite::SQLite3)
