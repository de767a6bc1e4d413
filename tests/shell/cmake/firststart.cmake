# A first start offline and without an account: the sample database, the
# Startup Wizard however it ends, and View > Price Data on a sample security.
mivo_test(test_shell_firststart QT TIMEOUT 240
  SOURCES ShellTestMain.cpp FirstStartTest.cpp
  LIBS mivo_setup_datawizards mivo_setup_forms mivo_fundamentals_forms mivo_shell_forms mivo_shell mivo_database
       Qt6::Widgets)
add_dependencies(test_shell_firststart Gravelle)
# The first screen of a new user, the program installed as it installs itself.
mivo_test(test_shell_firstscreen QT TIMEOUT 240
  SOURCES ShellTestMain.cpp FirstScreenTest.cpp
  LIBS mivo_app_install mivo_setup_datawizards mivo_setup_forms mivo_shell_forms mivo_shell mivo_database
       Qt6::Test Qt6::Widgets)
add_dependencies(test_shell_firstscreen Gravelle mivo_funddb_seed)
