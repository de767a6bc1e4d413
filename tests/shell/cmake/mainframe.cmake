mivo_test(test_shell_mainframe QT
  SOURCES ShellTestMain.cpp MainFormTest.cpp
  LIBS mivo_shell_forms)
mivo_test(test_shell_splash QT TIMEOUT 120
  SOURCES ShellTestMain.cpp SplashTest.cpp
  LIBS mivo_shell_forms mivo_setup)
