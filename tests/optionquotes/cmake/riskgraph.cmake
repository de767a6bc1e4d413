# "ProfitLines.dat" as the graph properties dialog keeps it, in a temporary folder.
mivo_test(test_optionquotes_profitlines
  SOURCES ProfitLinesFileTest.cpp
  LIBS mivo_optionquotes mivo_core)
# The risk graph's ranges, line dates and points over fixture strategies.
mivo_test(test_optionquotes_riskgraph
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp RiskGraphTest.cpp
  LIBS mivo_optionquotes mivo_options mivo_portfolio)
