find_package(Qt6 REQUIRED COMPONENTS Test)
# The report list and report window opened from the main frame's menu, the
# parameter dialog and the portfolio reports printed to PDF, offscreen.
mivo_test(test_reports_forms_windows QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ReportWindowTest.cpp
  LIBS mivo_shell_forms mivo_reports_forms mivo_portfolio_forms mivo_database mivo_options Qt6::Test)
