find_package(Qt6 REQUIRED COMPONENTS Test)
# The chart window in the main frame against the MIVO Int plug-in, offscreen.
mivo_test(test_chartwindows_chartwindow QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DialogTestSupport.cpp ChartWindowTest.cpp
  LIBS mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database mivo_drawingtools Qt6::Test)
add_dependencies(test_chartwindows_chartwindow Gravelle)
# The split-screen window against the MIVO Int plug-in, offscreen.
mivo_test(test_chartwindows_splitscreen QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SplitScreenTest.cpp SplitScreenWindowTest.cpp
  LIBS mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database)
add_dependencies(test_chartwindows_splitscreen Gravelle)
# Damaged pages and split screens opened from the menu, the command line and pages.
mivo_test(test_chartwindows_damagedpages QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DialogTestSupport.cpp DamagedPagesTest.cpp
  LIBS mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database)
add_dependencies(test_chartwindows_damagedpages Gravelle)
