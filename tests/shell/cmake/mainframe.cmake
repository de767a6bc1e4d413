mivo_test(test_shell_mainframe QT
  SOURCES ShellTestMain.cpp MainFormTest.cpp
  LIBS mivo_shell_forms)
