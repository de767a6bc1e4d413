# The broker account view over a fake broker manager, offscreen.
mivo_test(test_portfolio_forms_broker QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp BrokerAccountTest.cpp
  LIBS mivo_portfolio_forms mivo_shell_forms mivo_database mivo_options)
