# The Elliott-wave criterion's counter over the real highlighter.
mivo_test(test_elliottwave_counter SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ElliottWaveCounterTest.cpp
  LIBS mivo_elliottwave QT)
