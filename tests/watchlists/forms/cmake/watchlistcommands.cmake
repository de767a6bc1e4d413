# The watch-list window's commands offscreen: adding through the symbol
# lookup, deleting quotes, and the group menu.
mivo_test(test_watchlists_commands QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp WatchListCommandsTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/chartwindows/forms/DialogTestSupport.cpp
          ${PROJECT_SOURCE_DIR}/tests/watchlists/FakeQuoteRouter.h ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_watchlists_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test)
add_dependencies(test_watchlists_commands Gravelle)
