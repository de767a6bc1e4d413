mivo_test(test_platform_registry SOURCES RegistryTest.cpp LIBS mivo_platform TIMEOUT 120)
