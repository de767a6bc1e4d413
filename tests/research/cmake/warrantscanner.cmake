# The profit-to-risk warrant scan over a fake underlying and pricer.
mivo_test(test_research_warrantscan
  SOURCES WarrantScannerTest.cpp
  LIBS mivo_research)
# The scanner window from the main frame's command, over an in-memory
# warrant store.
mivo_test(test_research_warrantscanner QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp WarrantScannerWindowTest.cpp
  LIBS mivo_research_forms mivo_shell_forms mivo_portfolio_forms mivo_options)
