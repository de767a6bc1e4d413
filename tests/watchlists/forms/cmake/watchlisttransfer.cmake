# Drag and drop, the exports, the import and export wizard and printing of the watch-list window offscreen.
mivo_test(test_watchlists_transfer QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp WatchListTransferTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/watchlists/forms/WatchListCommandsFixture.h
  LIBS mivo_watchlists_forms mivo_shell_forms mivo_shell mivo_database mivo_platform_qt mivo_online Qt6::Test)
add_dependencies(test_watchlists_transfer Gravelle)
