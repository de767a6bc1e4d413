# The common look of tool bars and menus, the window openers, the floating
# palettes with the remote-action and data windows.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../ToolbarStyling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../WindowOpeners.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FloatingForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ActionInProgressForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../DataWindowForm.cpp)
list(APPEND MIVO_DEPS mivo_shell_kit mivo_core_forms mivo_shell mivo_platform_qt Qt6::Widgets)
