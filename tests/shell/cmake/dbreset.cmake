# Open windows while File > Settings replaces the default price database.
mivo_test(test_shell_dbreset QT
  SOURCES ShellTestMain.cpp DefaultDatabaseResetTest.cpp
  LIBS mivo_setup_datawizards mivo_setup_forms mivo_fundamentals_forms mivo_chartwindows_forms mivo_shell_forms mivo_shell
       mivo_watchlists_forms mivo_database Qt6::Widgets)
add_dependencies(test_shell_dbreset Gravelle)
