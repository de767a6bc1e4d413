# The Elliott-wave criterion on a counter serving given counts.
mivo_test(test_scanner_elliottwave
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp ElliottWaveCriterionTest.cpp
          FakeElliottWaveCounter.h
  LIBS mivo_scanner)
