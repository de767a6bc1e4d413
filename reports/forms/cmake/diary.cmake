# The trading diary window, its entry dialog and its print dialog.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../TradingDiaryForm.cpp)
list(APPEND MIVO_DEPS mivo_reports mivo_database)
