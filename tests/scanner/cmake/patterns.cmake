# The ABC points, candlestick and Gartley criteria on highlighters fed with given points and results.
mivo_test(test_scanner_pattern_criteria
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp PatternCriteriaTest.cpp
  LIBS mivo_scanner)
