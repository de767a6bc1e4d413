mivo_test(test_core_formatting
  SOURCES FormattingTest.cpp
  LIBS mivo_base)
