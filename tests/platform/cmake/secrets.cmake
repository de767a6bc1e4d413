mivo_test(test_platform_secrets SOURCES SecretsTest.cpp LIBS mivo_platform)
