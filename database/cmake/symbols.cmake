# The symbols data module and the symbols database: its interface with the
# class reference, the exchange list and the dBASE implementation with its
# futures, options and warrants, maintenance, classifications and tree units.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsDatabaseUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ClientExchangeUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsDataModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsDatabaseCBUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsClassificationTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsFutures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsOptionsWarrants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsMaintenance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsClassifications.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SymbolsTree.cpp)
list(APPEND MIVO_DEPS mivo_core mivo_platform mivo_database_schema mivo_settings)
