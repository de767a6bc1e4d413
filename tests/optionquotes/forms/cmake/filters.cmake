# The option filters dialog, opened from the filter selector's button.
mivo_test(test_optionquotes_filtersdialog QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionFiltersDialogTest.cpp
  LIBS mivo_shell_forms mivo_optionquotes_forms)
