# The turning-point, range-percent and Elliott-wave stops, and a back-test
# entered on the Elliott-wave criterion over a counter serving a given count.
mivo_test(test_backtest_swingstops
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp SwingStopsTest.cpp
          SystemTestRunFixture.h ${PROJECT_SOURCE_DIR}/tests/scanner/FakeElliottWaveCounter.h
  LIBS mivo_backtest)
