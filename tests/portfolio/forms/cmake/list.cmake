find_package(Qt6 REQUIRED COMPONENTS Test)
# The portfolio list opened from the main frame's menu, offscreen.
mivo_test(test_portfolio_forms_list QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp PortfolioListTest.cpp
  LIBS mivo_portfolio_forms mivo_shell_forms mivo_database mivo_options Qt6::Test)
# The accounts window and the portfolio creation dialog, offscreen.
mivo_test(test_portfolio_forms_accounts QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp AccountListTest.cpp
  LIBS mivo_portfolio_forms mivo_shell_forms mivo_database mivo_options Qt6::Test)
