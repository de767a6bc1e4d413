# "Positions": paper positions on an underlying's option pairs.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES PositionsForm.cpp)
list(APPEND MIVO_DEPS mivo_optionanalysis mivo_optionquotes_forms mivo_chartwindows_forms mivo_portfolio_forms
  mivo_shell_kit_forms mivo_settings mivo_platform_qt Qt6::Widgets)
