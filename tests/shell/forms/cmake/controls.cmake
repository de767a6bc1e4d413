mivo_test(test_shell_forms_controls QT
  SOURCES ShellFormsTestMain.cpp ControlsTest.cpp
  LIBS mivo_shell_forms)
mivo_test(test_shell_forms_browser QT TIMEOUT 300
  SOURCES ShellFormsTestMain.cpp BrowserTest.cpp
  LIBS mivo_shell_forms)
mivo_test(test_shell_forms_versioninfo QT
  SOURCES ShellFormsTestMain.cpp VersionAndTreeTest.cpp
  LIBS mivo_shell_forms)
