mivo_test(test_shell_entry SOURCES ProgramEntryTest.cpp LIBS mivo_shell)
mivo_test(test_shell_usage SOURCES UsageTest.cpp LIBS mivo_shell)
