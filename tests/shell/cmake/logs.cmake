mivo_test(test_shell_logs
  SOURCES GlobalHousekeepingTest.cpp
  LIBS mivo_shell)
