# "Option Graphs" from the main frame's menu on fixture histories.
mivo_test(test_optionquotes_optiondetail QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionDetailWindowTest.cpp
  LIBS mivo_optionquotes_forms mivo_shell_forms mivo_chart_forms)
add_dependencies(test_optionquotes_optiondetail pricora)
