mivo_test(test_core_basics
  SOURCES DateTimeTest.cpp TextCodecTest.cpp ExtendedTest.cpp DispatcherTest.cpp
  LIBS mivo_base)
