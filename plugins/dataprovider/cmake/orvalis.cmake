# libOrvalis.so in the program folder. The widget-free sources are also
# compiled into the tests (plain and sanitized), so they are kept in a property.
set(_orvalis_sources
  ${CMAKE_CURRENT_LIST_DIR}/../FundamentalDataBaseUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../WorkerThreads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MivoDataProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../DataProviderThreadedMivoUnit.cpp)
set_property(GLOBAL PROPERTY MIVO_ORVALIS_SOURCES ${_orvalis_sources})
set_property(GLOBAL PROPERTY MIVO_ORVALIS_FORM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../forms/SettingsForm.cpp)
mivo_plugin(Orvalis
  SOURCES ${_orvalis_sources}
    ${CMAKE_CURRENT_LIST_DIR}/../forms/SettingsForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../forms/Orvalis.cpp
  DEPS mivo_core mivo_platform Qt6::Widgets PUBLIC mivo_core)
# Only the five exports are seen from outside.
set_target_properties(Orvalis PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
