# Column views on Qt's tree views, the "Configure View" dialog and the view menus.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../StringTreeView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ConfigureViewForm.cpp)
list(APPEND MIVO_DEPS mivo_shell Qt6::Widgets)
