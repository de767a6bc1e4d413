# The frame's looks as a new user meets them after a first start, driven from
# its menus: the Page Monitor's rows, the button bar after its buttons ran,
# the security's name in the portfolio's Enter Transaction dialog.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_shell_frame_looks QT TIMEOUT 300
  SOURCES ShellTestMain.cpp FrameLooksTest.cpp
  LIBS mivo_app_install mivo_setup_datawizards mivo_setup_forms mivo_backtest_forms mivo_portfolio_forms
       mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database Qt6::Test Qt6::Widgets)
add_dependencies(test_shell_frame_looks Gravelle mivo_funddb_seed)
# The bar's buttons once more on a virtual X display, under its own pointer.
find_program(MIVO_XVFB_RUN xvfb-run)
if(MIVO_XVFB_RUN)
  add_test(NAME test_shell_frame_looks_pointer
    COMMAND ${MIVO_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:test_shell_frame_looks>
            --gtest_filter=*DisplaysOwnPointer*)
  set_tests_properties(test_shell_frame_looks_pointer PROPERTIES TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MIVO_BINARY_DIR=${CMAKE_BINARY_DIR};MIVO_TEST_NOW=${MIVO_TEST_DEFAULT_NOW}")
endif()
