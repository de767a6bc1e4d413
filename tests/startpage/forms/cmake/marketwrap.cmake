# The market snapshot panel of the panel start page, in the real browser.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_startpage_marketwrap QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp StartPageMarketWrapTest.cpp StartPageFixture.h
          ${PROJECT_SOURCE_DIR}/tests/watchlists/FakeQuoteRouter.h ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_startpage_forms mivo_scanner_forms mivo_optionquotes_forms mivo_watchlists_forms mivo_shell_forms mivo_shell
       mivo_database mivo_shell_browser Qt6::WebEngineWidgets Qt6::Test)
add_dependencies(test_startpage_marketwrap Gravelle mivo_shell_browser)
# The portfolio summary panel over the store's temporary tables, in the real browser.
mivo_test(test_startpage_portfolio_summary QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp StartPagePortfolioSummaryTest.cpp
  LIBS mivo_startpage_forms mivo_portfolio_forms mivo_shell_forms mivo_database mivo_options mivo_shell_browser
       Qt6::WebEngineWidgets Qt6::Test)
add_dependencies(test_startpage_portfolio_summary mivo_shell_browser)
