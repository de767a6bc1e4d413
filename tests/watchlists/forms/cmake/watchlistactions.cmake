# The watch-list window's symbol actions, context menu, button cells and notes offscreen.
mivo_test(test_watchlists_actions QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp WatchListActionsTest.cpp WatchListChartStepsTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/watchlists/forms/WatchListCommandsFixture.h
          ${PROJECT_SOURCE_DIR}/tests/chartwindows/forms/ChartListSteps.h
  LIBS mivo_watchlists_forms mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database mivo_portfolio mivo_online mivo_settings Qt6::Test)
add_dependencies(test_watchlists_actions Gravelle)
