# The options data module and the options store over its tables, with the
# link to the default price database.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../PriceDataLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../OptionsDataModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../OptionsDatabaseCBUnit.cpp)
list(APPEND MIVO_DEPS mivo_options)
