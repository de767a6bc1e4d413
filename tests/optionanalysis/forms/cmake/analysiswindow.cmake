# The "Option Analysis" window opened from the main frame and the portfolio
# interface over a quoted chain and the stores in a temporary folder, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_optionanalysis_window QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionAnalysisWindowTest.cpp StyleScope.cpp
  LIBS mivo_optionanalysis_forms mivo_optionanalysis mivo_options mivo_database mivo_portfolio mivo_portfolio_forms
    mivo_optionquotes_forms mivo_shell_forms Qt6::Test)
# The same under AddressSanitizer: the window's observers, the floating
# tables and the watchers it leaves with the underlying on every way out.
mivo_test(test_optionanalysis_window_asan QT SANITIZE address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionAnalysisWindowTest.cpp StyleScope.cpp
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/optionanalysis/forms/OptionAnalysisWindow.cpp
    ${PROJECT_SOURCE_DIR}/optionanalysis/forms/AnalysisFrameLink.cpp
  LIBS mivo_optionanalysis_forms mivo_optionanalysis mivo_options mivo_database mivo_portfolio mivo_portfolio_forms
    mivo_optionquotes_forms mivo_shell_forms Qt6::Test)
