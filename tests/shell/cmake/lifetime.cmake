# The main windows opened and closed from the menus, then a portfolio Buy,
# under AddressSanitizer: the observer lists are instrumented.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_shell_window_lifetime_asan QT SANITIZE address TIMEOUT 300
  SOURCES ShellTestMain.cpp WindowLifetimeTest.cpp
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/core/ObserverSubjectInterfaces.cpp
  LIBS mivo_backtest_forms mivo_chartwindows_forms mivo_scanner_forms mivo_portfolio_forms mivo_shell_forms mivo_shell
       mivo_database mivo_options Qt6::Test)
add_dependencies(test_shell_window_lifetime_asan Gravelle)
