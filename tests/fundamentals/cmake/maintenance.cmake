# "Database Maintenance Tool" from the main frame's command on real SQLite files.
mivo_test(test_fundamentals_maintenance QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp MaintenanceToolTest.cpp
  LIBS mivo_fundamentals_forms mivo_shell_forms mivo_shell mivo_database SQLite::SQLite3)
add_dependencies(test_fundamentals_maintenance Gravelle)
