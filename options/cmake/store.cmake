# The options store over the options data module's tables, and the maker of
# contracts from the symbols database's option and warrant rows.
mivo_library(options_store
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionsDatabaseCBUnit.cpp ${CMAKE_CURRENT_LIST_DIR}/../SymbolContractMaker.cpp
  PUBLIC mivo_options
  DEPS mivo_options mivo_database)
# The store installs itself as OptionsDatabase when it is loaded, and most of
# its users never call into it by name: whoever links it keeps it loaded.
target_link_options(mivo_options_store INTERFACE
  "LINKER:--push-state,--no-as-needed,$<TARGET_LINKER_FILE:mivo_options_store>,--pop-state")
