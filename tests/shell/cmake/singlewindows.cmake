# The windows the frame keeps once, over the program's own installation: a
# later one comes in front, the Page Monitor switches between them.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_shell_single_windows QT TIMEOUT 300
  SOURCES ShellTestMain.cpp SingleWindowsTest.cpp
  LIBS mivo_app_install mivo_shell_forms mivo_shell mivo_database Qt6::Test)
add_dependencies(test_shell_single_windows Gravelle)
