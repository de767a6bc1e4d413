# A new user's first session through the menus: chart, indicator, trend line,
# scan, back-test, portfolio buy and option strategy; the guide's pictures.
mivo_test(test_shell_firstsession QT TIMEOUT 300
  SOURCES ShellTestMain.cpp FirstSessionTest.cpp
  LIBS mivo_app_install mivo_setup_datawizards mivo_setup_forms mivo_shell_forms mivo_shell mivo_database
       mivo_chartwindows_forms mivo_drawingtools mivo_scanner_forms mivo_backtest_forms mivo_portfolio_forms
       mivo_optionanalysis_forms Qt6::Test Qt6::Widgets)
add_dependencies(test_shell_firstsession Gravelle mivo_funddb_seed)
# The empty panes a new user meets, in a process of their own: the program's
# fundamentals database is found once a run, for the first start's folder.
set_property(TEST test_shell_firstsession APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=FirstSession.*")
add_test(NAME test_shell_firstsession_emptypanes COMMAND test_shell_firstsession)
set_tests_properties(test_shell_firstsession_emptypanes PROPERTIES TIMEOUT 300 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;MIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MIVO_BINARY_DIR=${CMAKE_BINARY_DIR};MIVO_TEST_NOW=${MIVO_TEST_DEFAULT_NOW};GTEST_FILTER=EmptyPanes.*")
