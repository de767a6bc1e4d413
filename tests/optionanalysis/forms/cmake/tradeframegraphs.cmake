# The trade frame's Graphs page and grids in a small host, offscreen, with
# printers that write PDF files into the test's folder.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_optionanalysis_tradeframe_graphs_page QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp TradeFrameGraphsPageTest.cpp
  LIBS mivo_optionanalysis_forms mivo_optionanalysis mivo_options mivo_database mivo_portfolio Qt6::Test)
