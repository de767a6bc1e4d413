# The option selection dialog on a fixture chain and from the fair value calculator.
mivo_test(test_optionquotes_selectiondialog QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionSelectionDialogTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/options/ChainFixture.h
  LIBS mivo_shell_forms mivo_optionquotes_forms mivo_options_forms mivo_options mivo_portfolio_forms)
