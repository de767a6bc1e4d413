# The Graphs page's and grids' numbers, without a window.
mivo_test(test_optionanalysis_tradeframe_graphs SOURCES TradeFrameGraphsTest.cpp LIBS mivo_optionanalysis mivo_options)
