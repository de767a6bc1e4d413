mivo_test(test_platform_process_protection
  SOURCES ProcessProtectionTest.cpp
  LIBS mivo_platform)
