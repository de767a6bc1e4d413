# Backup and restore: the processor and its wizard.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../../BackupRestoreProcessor.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_database mivo_platform Qt6::Core)
list(APPEND MIVO_DEPS mivo_platform_qt)
list(APPEND MIVO_PUBLIC mivo_settings mivo_watchlists)
