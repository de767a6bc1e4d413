# The Graphs page's and grids' numbers, without a window.
mivo_test(test_optionanalysis_tradeframe_graphs SOURCES TradeFrameGraphsTest.cpp LIBS mivo_optionanalysis mivo_options)
# The trade frame's grids as rows of texts over a quoted chain, without a window.
mivo_test(test_optionanalysis_tradeframe_gridrows
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp TradeFrameGridRowsTest.cpp
  LIBS mivo_optionanalysis mivo_options mivo_portfolio mivo_database)
