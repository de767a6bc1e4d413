mivo_test(test_shell_editors QT
  SOURCES ShellTestMain.cpp EditorsTest.cpp
  LIBS mivo_shell_forms)
