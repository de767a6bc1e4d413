# A sample stock's chart after a first start: studies added from the access
# bar leave the chart's labels readable; the data window lists the values of
# every study under the mouse; the walk-through steps the chart and its
# highlighters through the dates; the full-screen round trip leaves the
# bottom strip as it was and Ctrl+F4 closes the window in either mode.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_chartwindows_looks QT TIMEOUT 240
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp ChartLooksTest.cpp ChartDataWindowTest.cpp
          ChartWalkThruTest.cpp ChartFullWindowTest.cpp
  LIBS mivo_app_install mivo_setup_datawizards mivo_setup_forms mivo_shell_forms mivo_shell mivo_database
       mivo_chartwindows_forms mivo_elliottwave mivo_indicators Qt6::Test Qt6::Widgets)
add_dependencies(test_chartwindows_looks Gravelle mivo_funddb_seed)
# The full-screen round trip under a window manager on a virtual X display,
# where the frame takes its new size after the command and the platform
# binds no close shortcut to Ctrl+F4.
find_program(MIVO_XVFB_RUN xvfb-run)
find_program(MIVO_OPENBOX openbox)
if(MIVO_XVFB_RUN AND MIVO_OPENBOX)
  add_test(NAME test_chartwindows_fullscreen_wm
    COMMAND ${MIVO_XVFB_RUN} -a -s "-screen 0 1280x1000x24" ${PROJECT_SOURCE_DIR}/tests/shell/WithWindowManager.sh
            $<TARGET_FILE:test_chartwindows_looks> --gtest_filter=ChartFullWindow.*)
  set_tests_properties(test_chartwindows_fullscreen_wm PROPERTIES TIMEOUT 200
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MIVO_BINARY_DIR=${CMAKE_BINARY_DIR};MIVO_TEST_NOW=${MIVO_TEST_DEFAULT_NOW}")
endif()
