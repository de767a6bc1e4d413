# The option and trading-warrant model dialogs, from the main frame's command.
mivo_test(test_optionquotes_modeldialog QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionModelDialogTest.cpp
  LIBS mivo_optionquotes_forms mivo_shell_forms)
