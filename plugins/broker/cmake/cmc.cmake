# The model of libQuillon.so (shares) and libSarvik.so (CFDs): one body of
# code over the outside shims libOmbrel.so and libFenwray.so, which are not
# ours. A static library, so the tests read answers without the host; the
# plug-ins are made with their dialogs in forms/.
find_package(Qt6 REQUIRED COMPONENTS Core Gui)
add_library(mivo_cmcbroker STATIC
  ${CMAKE_CURRENT_LIST_DIR}/../ShareBrokerReaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ShareBroker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Quillon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Sarvik.cpp)
target_include_directories(mivo_cmcbroker PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mivo_cmcbroker PUBLIC mivo_broking Qt6::Core Qt6::Gui ${CMAKE_DL_LIBS})
set_target_properties(mivo_cmcbroker PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
