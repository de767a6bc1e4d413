# libPendral.so in the program folder: the options-broker plug-in. Its code
# is also a static library, so the tests can read replies without the host.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(mivo_pendral STATIC
  Pendral.cpp PendralRequests.cpp PendralLoginForm.cpp)
target_include_directories(mivo_pendral PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mivo_pendral PUBLIC mivo_broking mivo_broking_forms mivo_shell_forms Qt6::Widgets ${CMAKE_DL_LIBS})
set_target_properties(mivo_pendral PROPERTIES POSITION_INDEPENDENT_CODE ON)
mivo_plugin(Pendral SOURCES PendralLibrary.cpp resources/pendral.qrc DEPS mivo_pendral)
set_target_properties(Pendral PROPERTIES AUTORCC ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# The broker calls go through the shim beside it.
add_dependencies(Pendral Tolvane)
