mivo_test(test_platform_os SOURCES OsInstanceTest.cpp LIBS mivo_platform)
