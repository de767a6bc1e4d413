find_package(Qt6 REQUIRED COMPONENTS Charts)
# The graph properties dialog over a data folder in a temporary folder.
mivo_test(test_optionquotes_graphproperties QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp GraphPropertiesDialogTest.cpp
  LIBS mivo_optionquotes_forms mivo_chartwindows_forms mivo_shell_forms mivo_core)
# The risk graph frame over fixture strategies, offscreen.
mivo_test(test_optionquotes_riskgraphframe QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp RiskGraphFrameTest.cpp
  LIBS mivo_optionquotes_forms mivo_chartwindows_forms mivo_shell_forms mivo_options mivo_portfolio Qt6::Charts)
