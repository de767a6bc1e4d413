# The chart frame against the MIVO Int plug-in, a fake remote-data router and
# the registered indicator kinds; also renders a picture of a frame.
mivo_test(test_chartwindows_chartframe QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ChartFrameTest.cpp ChartDocumentHelper.cpp
  LIBS mivo_chartwindows_forms mivo_shell mivo_database mivo_elliottwave)
add_dependencies(test_chartwindows_chartframe Gravelle)
