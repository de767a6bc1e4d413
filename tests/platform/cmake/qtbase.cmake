mivo_test(test_platform_zip SOURCES ZipTest.cpp LIBS mivo_platform)
mivo_test(test_platform_systemutils SOURCES SystemUtilsTest.cpp LIBS mivo_platform)
