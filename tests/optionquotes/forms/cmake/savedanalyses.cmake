# "Saved Analyses" from the Options menu over the stores in a temporary folder.
mivo_test(test_optionquotes_savedanalyses QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SavedAnalysesDialogTest.cpp
  LIBS mivo_optionquotes_forms mivo_shell_forms mivo_database mivo_portfolio mivo_options)
