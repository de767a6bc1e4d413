# The in-place property editor, the selection list box, the open and save
# dialog, the remembered-answer dialogs and the progress window.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../PropertyEditLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ExListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../OpenSaveDialogUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../RememberedDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ProgressForm.cpp)
list(APPEND MIVO_DEPS mivo_settings mivo_platform_qt Qt6::Widgets)
