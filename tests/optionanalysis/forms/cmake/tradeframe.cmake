# The trade frame in a small host over a quoted chain and the portfolio
# store in a temporary folder, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_optionanalysis_tradeframe QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp TradeFrameTest.cpp
  LIBS mivo_optionanalysis_forms mivo_optionanalysis mivo_options mivo_database mivo_portfolio Qt6::Test)
