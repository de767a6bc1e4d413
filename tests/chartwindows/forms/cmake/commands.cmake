# The chart commands: the New Chart road, the split screen's tool bar and keys, offscreen.
mivo_test(test_chartwindows_commands QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DialogTestSupport.cpp ChartCommandsTest.cpp
  LIBS mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database mivo_drawingtools mivo_elliottwave)
add_dependencies(test_chartwindows_commands Gravelle)
