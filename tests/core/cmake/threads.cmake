mivo_test(test_core_threads
  SOURCES MD5Test.cpp InListTest.cpp InIndexTest.cpp
  LIBS mivo_core)
