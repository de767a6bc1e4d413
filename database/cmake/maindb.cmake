# The main data module with its table components and unique numbers.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../MainDataModule.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform mivo_setup)
