# "Adjust Transactions" over a quoted option chain, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_portfolio_forms_adjust QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp AdjustTransTest.cpp
  LIBS mivo_portfolio_forms mivo_options Qt6::Test)
