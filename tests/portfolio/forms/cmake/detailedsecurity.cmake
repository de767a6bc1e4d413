# "Detailed Symbol Information" and "Detailed Futures Information", offscreen.
mivo_test(test_portfolio_forms_detailed_security QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DetailedSecurityTest.cpp
  LIBS mivo_portfolio_forms mivo_database mivo_options mivo_shell_forms)
mivo_test(test_portfolio_forms_classifications QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ClassificationDialogsTest.cpp
  LIBS mivo_portfolio_forms mivo_database mivo_options mivo_shell_forms)
