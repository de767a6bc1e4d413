# The options store over the options data module's tables, and the maker of
# contracts from the symbols database's option and warrant rows.
mivo_library(options_store
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionsDatabaseCBUnit.cpp ${CMAKE_CURRENT_LIST_DIR}/../SymbolContractMaker.cpp
  PUBLIC mivo_options
  DEPS mivo_options mivo_database)
