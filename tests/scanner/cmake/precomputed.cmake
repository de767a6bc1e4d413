# The pre-computed scans window from the main frame's command over a catalogue on disk.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_scanner_precomputed QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp PrecomputedScansWindowTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/chartwindows/forms/ChartListSteps.h
  LIBS mivo_scanner_forms mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test SQLite::SQLite3)
# The intersection of ticked lists, one of them fetched from the loopback scan service.
mivo_test(test_scanner_precomputed_intersection
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp PrecomputedIntersectionTest.cpp
  LIBS mivo_scanner_forms mivo_online OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
