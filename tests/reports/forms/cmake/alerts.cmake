# The alerts and trading diary windows offscreen in the main frame, over a price database
# written through the real data-format plug-in.
mivo_test(test_reports_alertswindow QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp AlertsWindowTest.cpp TradingDiaryWindowTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_reports_forms mivo_shell_forms mivo_shell mivo_database)
add_dependencies(test_reports_alertswindow Gravelle)
