# A sample stock's chart after a first start: studies added from the access
# bar leave the chart's labels readable; the data window lists the values of
# every study under the mouse; the walk-through steps the chart and its
# highlighters through the dates.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_chartwindows_looks QT TIMEOUT 240
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ChartLooksTest.cpp ChartDataWindowTest.cpp
          ChartWalkThruTest.cpp
  LIBS mivo_app_install mivo_setup_datawizards mivo_setup_forms mivo_shell_forms mivo_shell mivo_database
       mivo_chartwindows_forms mivo_elliottwave mivo_indicators Qt6::Test Qt6::Widgets)
add_dependencies(test_chartwindows_looks Gravelle mivo_funddb_seed)
