# The per-symbol fundamental data files and their series.
mivo_test(test_fundamentals_datafiles
  SOURCES FundamentalDataFileTest.cpp
  LIBS mivo_fundamentals)
