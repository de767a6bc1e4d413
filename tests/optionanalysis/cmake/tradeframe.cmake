# The trade frame's rules over files written in a temporary folder.
mivo_test(test_optionanalysis_tradeframe_rules SOURCES TradeFrameRulesTest.cpp LIBS mivo_optionanalysis mivo_core)
