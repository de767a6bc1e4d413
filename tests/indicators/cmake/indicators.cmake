mivo_test(test_indicators
  SOURCES AveragesTest.cpp MultipleAveragesTest.cpp IndicatorBaseTest.cpp SignalsTest.cpp EqualValuesTest.cpp
  LIBS mivo_indicators)
# Two threads reading one indicator, under ThreadSanitizer.
mivo_test(test_indicators_shared_reads_tsan
  SOURCES SharedReadsTest.cpp
  SANITIZE thread
  SANITIZED_SOURCES
    ${PROJECT_SOURCE_DIR}/indicators/MIVOIndicator.cpp
    ${PROJECT_SOURCE_DIR}/indicators/MIVOSignals.cpp
    ${PROJECT_SOURCE_DIR}/indicators/MultipleMovingAverages.cpp
  LIBS mivo_indicators
  TIMEOUT 300)
