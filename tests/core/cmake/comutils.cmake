mivo_test(test_core_comutils
  SOURCES ComUtilsTest.cpp
  LIBS mivo_core ZLIB::ZLIB)
