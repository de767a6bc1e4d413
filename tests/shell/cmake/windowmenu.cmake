# The Window menu's arrangements with 3 and 30 windows open: every window
# comes back when chosen and the frame keeps its Page Monitor, status bar
# and Exit button.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_shell_window_menu QT TIMEOUT 300
  SOURCES ShellTestMain.cpp WindowMenuTest.cpp
  LIBS mivo_app_install mivo_setup_datawizards mivo_setup_forms mivo_backtest_forms mivo_portfolio_forms
       mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test Qt6::Widgets)
add_dependencies(test_shell_window_menu Gravelle mivo_funddb_seed)
# The same under a window manager on a virtual X display, where a frame
# grown past the screen loses its right and bottom parts.
find_program(MIVO_XVFB_RUN xvfb-run)
find_program(MIVO_OPENBOX openbox)
if(MIVO_XVFB_RUN AND MIVO_OPENBOX)
  add_test(NAME test_shell_window_menu_wm
    COMMAND ${MIVO_XVFB_RUN} -a -s "-screen 0 1024x768x24" ${CMAKE_CURRENT_SOURCE_DIR}/WithWindowManager.sh
            $<TARGET_FILE:test_shell_window_menu>)
  set_tests_properties(test_shell_window_menu_wm PROPERTIES TIMEOUT 200
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MIVO_BINARY_DIR=${CMAKE_BINARY_DIR};MIVO_TEST_NOW=${MIVO_TEST_DEFAULT_NOW}")
endif()
# The frame maximised on a wide screen keeps its size whatever the Window
# menu does to nine windows.
if(MIVO_XVFB_RUN AND MIVO_OPENBOX)
  add_test(NAME test_shell_window_menu_wm_frame
    COMMAND ${MIVO_XVFB_RUN} -a -s "-screen 0 1600x1000x24" ${CMAKE_CURRENT_SOURCE_DIR}/WithWindowManager.sh
            $<TARGET_FILE:test_shell_window_menu> --gtest_filter=*TheFrameKeepsItsSize*)
  set_tests_properties(test_shell_window_menu_wm_frame PROPERTIES TIMEOUT 200
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MIVO_BINARY_DIR=${CMAKE_BINARY_DIR};MIVO_TEST_NOW=${MIVO_TEST_DEFAULT_NOW}")
endif()
