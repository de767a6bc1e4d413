# The panel start page offscreen, opened from the main frame's command over a
# price database written through the real data-format plug-in, with the fake
# quote router: its layout file, panel settings, the strategy wizard and the
# quote list panel.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_startpage_window QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp StartPageWindowTest.cpp StartPageFixture.h
          ${PROJECT_SOURCE_DIR}/tests/watchlists/FakeQuoteRouter.h ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_startpage_forms mivo_optionquotes_forms mivo_watchlists_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test)
add_dependencies(test_startpage_window Gravelle)
# The portfolio panel over the store's temporary tables.
mivo_test(test_startpage_portfolio QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp StartPagePortfolioTest.cpp
  LIBS mivo_startpage_forms mivo_portfolio_forms mivo_shell_forms mivo_database mivo_options)
