mivo_test(test_shell_columnviews QT
  SOURCES ShellTestMain.cpp ColumnViewsTest.cpp
  LIBS mivo_shell_forms)
