# "Database Maintenance Tool": the fundamentals database compacted on a worker.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../MaintenanceToolForm.cpp)
list(APPEND MIVO_DEPS mivo_fundamentals mivo_shell_forms Qt6::Widgets)
