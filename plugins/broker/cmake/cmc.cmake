# The model of libQuillon.so (shares) and libSarvik.so (CFDs): one body of
# code over the outside shims libOmbrel.so and libFenwray.so, which are not
# ours. A static library, so the tests read answers without the host; the
# plug-ins are made with their dialogs in forms/.
find_package(Qt6 REQUIRED COMPONENTS Core Gui)
mivo_library(cmcbroker STATIC
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../ShareBrokerReaders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../ShareBroker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../Quillon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../Sarvik.cpp
  DEPS mivo_broking Qt6::Core Qt6::Gui ${CMAKE_DL_LIBS}
  HEADERS mivo_settings
  PUBLIC mivo_broking)
set_target_properties(mivo_cmcbroker PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
