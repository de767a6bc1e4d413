# The in-place property editor, the selection list box and the open and save dialog.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../PropertyEditLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ExListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../OpenSaveDialogUnit.cpp)
list(APPEND MIVO_DEPS mivo_platform_qt Qt6::Widgets)
