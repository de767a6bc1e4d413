# The settings window's model (no widgets).
mivo_test(test_setup_options SOURCES ApplicationOptionsTest.cpp LIBS mivo_setup_forms)
# The windows, opened from a real main frame with the program's data format.
mivo_test(test_setup_options_windows QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ApplicationOptionsFormTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/FtpTestServer.cpp
  LIBS mivo_shell_forms mivo_setup_forms Qt6::Widgets)
add_dependencies(test_setup_options_windows Gravelle)
