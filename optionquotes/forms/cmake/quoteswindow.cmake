# The option quotes window ("Option Quotes"), with the strategy panel.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../OptionQuotesWindow.cpp)
list(APPEND MIVO_DEPS mivo_optionquotes mivo_options mivo_options_forms mivo_portfolio mivo_portfolio_forms
     mivo_chartwindows_forms mivo_shell_kit_forms mivo_settings Qt6::Widgets)
