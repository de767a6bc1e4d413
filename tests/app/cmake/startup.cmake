# The program's installation and start-up as app/main.cpp runs them: every
# declared hook is set afterwards or named with its reason.
mivo_test(test_app_hooks QT TIMEOUT 240
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp StartUpHooksTest.cpp
  LIBS mivo_app_install Qt6::Widgets)
add_dependencies(test_app_hooks Gravelle mivo_funddb_seed)
# What the installation connects, met after the program's own start-up.
mivo_test(test_app_connections QT TIMEOUT 240
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp StartUpConnectionsTest.cpp
  LIBS mivo_app_install Qt6::Widgets)
add_dependencies(test_app_connections Gravelle mivo_funddb_seed)
