# The options data module and the link to the default price database.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../PriceDataLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../OptionsDataModule.cpp)
