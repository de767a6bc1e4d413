mivo_test(test_elliottwave_hilite SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ElliottWaveHiLiteTest.cpp
  LIBS mivo_elliottwave QT)
