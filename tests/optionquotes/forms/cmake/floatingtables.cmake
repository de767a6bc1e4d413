# The option analysis's floating "Analysis" tables window.
mivo_test(test_optionquotes_floatingtables QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp FloatingTablesWindowTest.cpp
  LIBS mivo_optionquotes_forms mivo_shell_forms mivo_database mivo_portfolio mivo_options)
