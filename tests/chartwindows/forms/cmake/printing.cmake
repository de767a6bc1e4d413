# Printing and previews of charts and split screens, and the floating
# palettes, against the MIVO Int plug-in, offscreen.
mivo_test(test_chartwindows_printing QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SplitScreenPrintingTest.cpp
  LIBS mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database mivo_drawingtools)
add_dependencies(test_chartwindows_printing Gravelle)
