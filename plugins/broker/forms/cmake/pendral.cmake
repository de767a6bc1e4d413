# libPendral.so in the program folder: the options-broker model with its logon
# dialog, which the plug-in's Initialize installs.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(mivo_pendral_forms STATIC ${CMAKE_CURRENT_LIST_DIR}/../PendralLoginForm.cpp)
target_include_directories(mivo_pendral_forms PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mivo_pendral_forms PUBLIC mivo_pendral Qt6::Widgets PRIVATE mivo_shell_kit_forms mivo_shell_kit)
set_target_properties(mivo_pendral_forms PROPERTIES POSITION_INDEPENDENT_CODE ON)
mivo_plugin(Pendral SOURCES ${CMAKE_CURRENT_LIST_DIR}/../PendralLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../resources/pendral.qrc DEPS mivo_pendral_forms)
set_target_properties(Pendral PROPERTIES AUTORCC ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# The broker calls go through the shim beside it.
add_dependencies(Pendral Tolvane)
