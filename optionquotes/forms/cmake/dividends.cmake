# The dividend entry dialog.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../DividendEntryForm.cpp)
