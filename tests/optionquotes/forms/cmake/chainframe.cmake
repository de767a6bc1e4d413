# The option chain frame in the option selection dialog, over the options registry.
mivo_test(test_optionquotes_chainframe QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionChainFrameTest.cpp OptionChainWindowFixture.h
  LIBS mivo_optionquotes_forms mivo_options mivo_shell_forms mivo_database)
