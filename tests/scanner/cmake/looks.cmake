# The market scanner after a first start, opened from the menus: the names of
# the criteria added are shown whole.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_scanner_looks QT TIMEOUT 240
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ScannerLooksTest.cpp
  LIBS mivo_app_install mivo_setup_datawizards mivo_setup_forms mivo_shell_forms mivo_shell mivo_database
       mivo_scanner_forms Qt6::Test Qt6::Widgets)
add_dependencies(test_scanner_looks Gravelle mivo_funddb_seed)
