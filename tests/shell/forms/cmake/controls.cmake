mivo_test(test_shell_forms_controls QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ControlsTest.cpp
  LIBS mivo_shell_forms)
mivo_test(test_shell_forms_browser QT TIMEOUT 300
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp BrowserTest.cpp
  LIBS mivo_shell_forms mivo_shell_browser)
mivo_test(test_shell_forms_versioninfo QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp VersionAndTreeTest.cpp
  LIBS mivo_shell_forms)
