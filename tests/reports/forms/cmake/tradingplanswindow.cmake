find_package(Qt6 REQUIRED COMPONENTS Test)
# The "Trading Plans" window from the frame's menu with the ABC points
# dialogs over a fake ABC series, the wizard, the ABC point details and the
# trading plan reports printed to PDF,
# over a price database written through the real data-format plug-in.
mivo_test(test_reports_tradingplanswindow QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp TradingPlansWindowTest.cpp TradingPlanReportsTest.cpp
          TradingPlansFixture.h
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_reports_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test)
add_dependencies(test_reports_tradingplanswindow Gravelle)
