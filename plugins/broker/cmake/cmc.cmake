# libQuillon.so (shares) and libSarvik.so (CFDs): one body of code over the
# outside shims libOmbrel.so and libFenwray.so, which are not ours. The code
# is also a static library, so the tests read answers without the host.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(mivo_cmcbroker STATIC
  ${CMAKE_CURRENT_LIST_DIR}/../ShareBrokerReaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ShareBroker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ShareBrokerDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Quillon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Sarvik.cpp)
target_include_directories(mivo_cmcbroker PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mivo_cmcbroker PUBLIC mivo_broking mivo_broking_forms mivo_shell_forms Qt6::Widgets ${CMAKE_DL_LIBS})
set_target_properties(mivo_cmcbroker PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
foreach(_cmc Quillon Sarvik)
  string(TOLOWER ${_cmc} _lower)
  mivo_plugin(${_cmc} SOURCES ${CMAKE_CURRENT_LIST_DIR}/../CMCLibrary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../resources/${_lower}.qrc DEPS mivo_cmcbroker)
  set_target_properties(${_cmc} PROPERTIES AUTORCC ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endforeach()
target_compile_definitions(Sarvik PRIVATE CMC_CFD)
