# The calls-and-puts crosstab with its strategy rows.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES OptionCrosstab.cpp)
list(APPEND MIVO_DEPS mivo_options mivo_portfolio mivo_portfolio_forms mivo_shell_kit_forms mivo_settings mivo_database
  Qt6::Widgets)
