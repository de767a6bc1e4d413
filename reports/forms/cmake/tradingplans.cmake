# The trading plan wizard with its entry and liquidation plan dialogs, and
# the conversion of an ABC formation into a stored plan.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../TradingPlanDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../TradingPlanWizardForm.cpp)
list(APPEND MIVO_DEPS mivo_reports mivo_chart_forms mivo_scanner mivo_shell_forms mivo_database Qt6::Widgets)
