# The panel start page's HTML panels: the market snapshot and the account
# summary page.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../StartPageMarketWrapPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../StartPagePortfolioSummary.cpp)
list(APPEND MIVO_DEPS mivo_startpage mivo_shell_kit_forms mivo_watchlists mivo_portfolio mivo_database mivo_settings
  Qt6::Widgets)
