# The symbols data module and the symbols database: its interface with the
# class reference, the exchange list and the dBASE implementation.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsDatabaseUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ClientExchangeUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsDataModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsDatabaseCBUnit.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform mivo_setup mivo_shell)
