# The Gann squares: layouts, cell values and turning-point marks.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../SquareOf144.cpp ${CMAKE_CURRENT_LIST_DIR}/../SquareOf9.cpp)
list(APPEND MIVO_DEPS mivo_core)
