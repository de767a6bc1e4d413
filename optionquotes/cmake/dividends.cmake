# The dividend entry dialog's amount texts and duplicate check.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../DividendEntry.cpp)
list(APPEND MIVO_DEPS mivo_database)
