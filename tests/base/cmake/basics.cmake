mivo_test(test_base_basics
  SOURCES DateTimeTest.cpp TextCodecTest.cpp ExtendedTest.cpp DispatcherTest.cpp
  LIBS mivo_base)
