# The records the options store fills and the abstract store itself.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../OptionsClasses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../OptionsDatabaseUnit.cpp)
list(APPEND MIVO_DEPS mivo_core)
# Concrete options, underlyings on live data and their registry.
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../UnderlyingAssets.cpp)
list(APPEND MIVO_DEPS mivo_settings)
