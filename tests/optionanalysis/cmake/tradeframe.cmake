# The trade frame's rules over files written in a temporary folder.
mivo_test(test_optionanalysis_tradeframe_rules SOURCES TradeFrameRulesTest.cpp LIBS mivo_optionanalysis mivo_core)
# An analysis's strategies as documents over a quoted chain, without a window.
mivo_test(test_optionanalysis_strategies
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp AnalysisStrategiesTest.cpp
  LIBS mivo_optionanalysis mivo_options mivo_portfolio mivo_database)
