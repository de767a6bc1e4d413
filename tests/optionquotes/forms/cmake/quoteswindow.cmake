# The option quotes window, opened from the main frame's Quotes > Option Chain.
mivo_test(test_optionquotes_quoteswindow QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp OptionQuotesWindowTest.cpp OptionChainWindowFixture.h
  LIBS mivo_optionquotes_forms mivo_options mivo_portfolio mivo_shell_forms mivo_database Qt6::Charts)
