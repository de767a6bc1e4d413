mivo_test(test_shell_formsettings
  SOURCES FormSettingsTest.cpp
  LIBS mivo_shell)
