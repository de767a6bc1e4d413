# The main data module with its table components and unique numbers, and the
# main database: its records, cached lists and the dBASE implementation, and
# the installation of the main and symbols stores.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../MainDataModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MainDatabaseUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MainDatabaseCBUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../DatabaseInstallation.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform mivo_database_schema)
list(APPEND MIVO_PUBLIC mivo_core)
