# The alerts window, its dialogs and the status dialog of every alert run.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../AlertsForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../GridPrinting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../DialogButtons.cpp)
list(APPEND MIVO_DEPS mivo_reports mivo_chartwindows_forms mivo_chart_forms mivo_shell_kit_forms mivo_settings mivo_platform
  Qt6::Widgets Qt6::PrintSupport)
list(APPEND MIVO_DEPS mivo_shell)
list(APPEND MIVO_PUBLIC mivo_reports mivo_shell_kit_forms)
