mivo_test(test_options_chain
  SOURCES BondRatesTest.cpp DecileTest.cpp OptionChainTest.cpp UnderlyingAssetTest.cpp
  LIBS mivo_options)
add_dependencies(test_options_chain pricora volmesh)
mivo_test(test_options_live
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp UnderlyingAssetsTest.cpp
  LIBS mivo_options)
mivo_test(test_options_legs
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp OptionTransactionsTest.cpp
  LIBS mivo_options mivo_portfolio)
mivo_test(test_options_templates
  SOURCES StrategyTemplatesTest.cpp
  LIBS mivo_options)
mivo_test(test_options_analysis
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp StrategyAnalysisTest.cpp
  LIBS mivo_options mivo_portfolio)
