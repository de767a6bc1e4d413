# The system builder, the system stop window and the entry and exit setup
# dialog in the main frame, offscreen over a price database written through
# the MIVO Int plug-in.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_backtest_forms QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SystemBuilderWindowTest.cpp SystemStopWindowTest.cpp
          EntryExitSetupTest.cpp SystemTestChartStepsTest.cpp BacktestFormsFixture.h
          ${PROJECT_SOURCE_DIR}/tests/chartwindows/forms/ChartListSteps.h
  LIBS mivo_backtest_forms mivo_chartwindows_forms mivo_scanner_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test)
add_dependencies(test_backtest_forms Gravelle)
# Rules built with the real indicator and signal criteria in the criteria
# window and back-tested against a hand count (a program of its own: it
# registers every criterion kind).
mivo_test(test_backtest_rules QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SystemRulesTest.cpp BacktestFormsFixture.h
  LIBS mivo_backtest_forms mivo_chartwindows_forms mivo_scanner_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test)
add_dependencies(test_backtest_rules Gravelle)
