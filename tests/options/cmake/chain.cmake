mivo_test(test_options_chain
  SOURCES BondRatesTest.cpp DecileTest.cpp OptionChainTest.cpp UnderlyingAssetTest.cpp
  LIBS mivo_options)
add_dependencies(test_options_chain pricora volmesh)
