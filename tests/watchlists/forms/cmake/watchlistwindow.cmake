# The watch-list window offscreen, opened from the main frame's menus, over
# price databases written through the real data-format plug-in.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_watchlists_window QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp WatchListWindowTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/watchlists/FakeQuoteRouter.h ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_watchlists_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test)
add_dependencies(test_watchlists_window Gravelle)
