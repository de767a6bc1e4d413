# The application settings window, the database addition dialog and the
# default-database wait and status-message windows. The window's model sits
# in setup/ beside the other setup code and is compiled with its window.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../../ApplicationOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ApplicationOptionsForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../DatabaseAdditionForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../InitialisingDefaultDatabaseForm.cpp)
list(APPEND MIVO_DEPS mivo_settings mivo_database mivo_core mivo_platform Qt6::Widgets)
