# The "Option Analysis" window opened from the main frame and the portfolio
# interface over a quoted chain and the stores in a temporary folder, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_optionanalysis_window QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionAnalysisWindowTest.cpp StyleScope.cpp
  LIBS mivo_optionanalysis_forms mivo_optionanalysis mivo_options mivo_database mivo_portfolio mivo_portfolio_forms
    mivo_shell_forms Qt6::Test)
