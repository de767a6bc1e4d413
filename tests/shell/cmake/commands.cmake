mivo_test(test_shell_commands QT
  SOURCES CommandsTestMain.cpp MainCommandsTest.cpp
  LIBS mivo_shell_forms)
add_dependencies(test_shell_commands Gravelle)
