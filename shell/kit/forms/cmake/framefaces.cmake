# The frame as the windows see it: the window interfaces, the main-frame
# interface the frame implements, the frame commands' hooks and dialog table,
# the common look of tool bars and menus, the window openers, the floating
# palettes with the remote-action and data windows, and the legal notice.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../MainFrameInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FrameCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ToolbarStyling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../WindowOpeners.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../FloatingForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ActionInProgressForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../DataWindowForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../LegalNoticeForm.cpp)
# The openers: the securities of the price databases.
list(APPEND MIVO_DEPS mivo_shell_kit mivo_shell mivo_core_forms mivo_core mivo_settings mivo_platform_qt
  mivo_platform Qt6::Widgets)
list(APPEND MIVO_PUBLIC mivo_core_forms mivo_settings)
