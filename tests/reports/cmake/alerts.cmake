# Alert definitions and their files, and the alert run over a price database
# written through the real data-format plug-in.
mivo_test(test_reports_alerts
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp AlertUnitTest.cpp AlertProcessorTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_reports mivo_shell mivo_database)
add_dependencies(test_reports_alerts Gravelle)
