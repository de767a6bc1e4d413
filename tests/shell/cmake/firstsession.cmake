# A new user's first session through the menus: chart, indicator, trend line,
# scan, back-test, portfolio buy and option strategy; the guide's pictures.
mivo_test(test_shell_firstsession QT TIMEOUT 300
  SOURCES ShellTestMain.cpp FirstSessionTest.cpp
  LIBS mivo_app_install mivo_setup_datawizards mivo_setup_forms mivo_shell_forms mivo_shell mivo_database
       mivo_chartwindows_forms mivo_drawingtools mivo_scanner_forms mivo_backtest_forms mivo_portfolio_forms
       mivo_optionanalysis_forms Qt6::Test Qt6::Widgets)
add_dependencies(test_shell_firstsession Gravelle mivo_funddb_seed)
