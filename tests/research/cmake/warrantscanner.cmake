# The profit-to-risk warrant scan over a fake underlying and pricer.
mivo_test(test_research_warrantscan
  SOURCES WarrantScannerTest.cpp
  LIBS mivo_research)
