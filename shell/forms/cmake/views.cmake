# Column views on Qt's tree views, the "Configure View" dialog, the view menus
# and the "Customize Column" dialog.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../StringTreeView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ConfigureViewForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../CustomiseColumnDialogForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../CurrencyMenu.cpp)
list(APPEND MIVO_DEPS mivo_shell mivo_database Qt6::Widgets)
