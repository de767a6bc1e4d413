# The trading plan wizard and its entry and liquidation plan dialogs
# offscreen, opened by the formation conversion, over a price database written
# through the real data-format plug-in.
mivo_test(test_reports_tradingplanwizard QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp TradingPlanWizardTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_reports_forms mivo_shell_forms mivo_shell mivo_database)
add_dependencies(test_reports_tradingplanwizard Gravelle)
