mivo_test(test_shell_views SOURCES StringTreeHeadersTest.cpp LIBS mivo_shell)
