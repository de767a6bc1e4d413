# The paper-trade wizard over the portfolio tables of a temporary folder, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_optionanalysis_paperwizard QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp PaperTradeWizardTest.cpp
  LIBS mivo_optionanalysis_forms mivo_options mivo_database mivo_portfolio Qt6::Test)
