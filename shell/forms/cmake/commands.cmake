# The main frame's menus, button bars and commands, the page monitor with
# the access bar and favourites, the application's initialisation and the
# post-start routine.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../MainCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../AccessBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ApplicationInitialisation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../PostStartRoutine.cpp)
list(APPEND MIVO_DEPS mivo_drawingtools mivo_chart mivo_portfolio)
list(APPEND MIVO_DEPS mivo_chart_forms mivo_shell)
# The settings window and the default-database windows.
list(APPEND MIVO_DEPS mivo_setup_forms)
list(APPEND MIVO_PUBLIC mivo_online mivo_shell mivo_shell_kit_forms)
