# The trading diary's entries in the main database.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../TradingDiary.cpp)
list(APPEND MIVO_DEPS mivo_platform)
