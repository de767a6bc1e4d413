mivo_test(test_core_symbollist
  SOURCES SymbolListUnitTest.cpp
  LIBS mivo_core)
