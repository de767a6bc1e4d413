# libGravelle.so in the program folder. Its sources are also compiled into
# the tests (plain and sanitized), which is why they are kept in a property.
set(_gravelle_sources
  ${CMAKE_CURRENT_LIST_DIR}/../AARecFil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MIVOFileUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MIVOIntDirectory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MIVOIntJournal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MIVOIntSecurity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../MIVOIntFormat.cpp)
set_property(GLOBAL PROPERTY MIVO_GRAVELLE_SOURCES ${_gravelle_sources})
mivo_plugin(Gravelle
  SOURCES ${_gravelle_sources} ${CMAKE_CURRENT_LIST_DIR}/../Gravelle.cpp
  DEPS mivo_core PUBLIC mivo_core)
# Only the four exports are seen from outside.
set_target_properties(Gravelle PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
