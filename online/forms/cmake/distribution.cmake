# The distribution windows: the run's progress window, its summary, the
# manual distribution dialog and the database choice.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../DistributionForm.cpp)
list(APPEND MIVO_DEPS mivo_online mivo_settings mivo_database Qt6::Widgets)
# The on-demand symbol downloader (a timer and the router's notifications).
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../../SymbolDownloader.cpp)
