# The trading plan wizard with its entry and liquidation plan dialogs, the
# conversion of an ABC formation into a stored plan, the ABC points dialogs,
# the "Trading Plans" window and the trading plan reports.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../TradingPlanDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../TradingPlanWizardForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../ABCPointsForms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../TradingPlansForm.cpp ${CMAKE_CURRENT_LIST_DIR}/../TradingPlanReports.cpp)
list(APPEND MIVO_DEPS mivo_reports mivo_chart_forms mivo_chartwindows_forms mivo_hilites mivo_scanner mivo_shell_kit_forms
  mivo_database Qt6::Widgets)
