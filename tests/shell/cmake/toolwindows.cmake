mivo_test(test_shell_toolwindows QT
  SOURCES ShellTestMain.cpp ToolbarStylingTest.cpp WindowOpenersTest.cpp FloatingWindowsTest.cpp
    TreeBarTest.cpp DataBarTest.cpp BalloonTest.cpp ToolWindowsPicture.cpp
  LIBS mivo_shell_forms)
