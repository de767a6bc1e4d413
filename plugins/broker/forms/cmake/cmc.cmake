# libQuillon.so and libSarvik.so: the CMC model with its login and account
# settings dialogs, which each plug-in's Initialize installs.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(mivo_cmcbroker_forms STATIC ${CMAKE_CURRENT_LIST_DIR}/../ShareBrokerDialogs.cpp)
target_include_directories(mivo_cmcbroker_forms PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mivo_cmcbroker_forms PUBLIC mivo_broking_forms Qt6::Widgets
  PRIVATE mivo_cmcbroker mivo_shell_kit_forms mivo_shell_kit)
set_target_properties(mivo_cmcbroker_forms PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
foreach(_cmc Quillon Sarvik)
  string(TOLOWER ${_cmc} _lower)
  mivo_plugin(${_cmc} SOURCES ${CMAKE_CURRENT_LIST_DIR}/../CMCLibrary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../resources/${_lower}.qrc DEPS mivo_cmcbroker_forms mivo_cmcbroker)
  set_target_properties(${_cmc} PROPERTIES AUTORCC ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endforeach()
target_compile_definitions(Sarvik PRIVATE CMC_CFD)
