# The panel start page: its split layout, the panel base and its panels.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES StartPageForm.cpp StartPageFormBase.cpp StartPageStrategiesPanel.cpp
  StartPageQuoteListPanel.cpp StartPagePortfolioPanel.cpp)
list(APPEND MIVO_DEPS mivo_watchlists_forms mivo_watchlists mivo_chartwindows_forms mivo_shell_kit_forms mivo_shell
  mivo_optionquotes mivo_portfolio mivo_settings mivo_database Qt6::Widgets)
