# "Option Graphs": an option's history, model price, volatilities and Greeks.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionDetailForm.cpp)
list(APPEND MIVO_DEPS mivo_optionquotes mivo_options mivo_chart mivo_chart_forms mivo_chartwindows_forms mivo_indicators
  mivo_settings mivo_shell_kit_forms Qt6::Widgets)
