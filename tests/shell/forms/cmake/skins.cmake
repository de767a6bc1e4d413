mivo_test(test_shell_forms_skins QT
  SOURCES ShellFormsTestMain.cpp SkinTest.cpp SkinPanelTest.cpp
  LIBS mivo_shell_forms)
