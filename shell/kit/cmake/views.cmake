# The column views: the string tree, its configure and customise dialogs, and
# the view menus (the currencies menu among them).
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../StringTreeView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ConfigureViewForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../CustomiseColumnDialogForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../CurrencyMenu.cpp)
list(APPEND MIVO_DEPS mivo_database mivo_settings Qt6::Widgets)
