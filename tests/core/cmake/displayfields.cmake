mivo_test(test_core_displayfields
  SOURCES MivoConstantsTest.cpp
  LIBS mivo_core)
