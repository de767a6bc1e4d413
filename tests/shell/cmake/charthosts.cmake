# The chart hosts as the program installs them: the chart window's full
# screen, the split screen in the frame, palettes that go with their page and
# the tools chosen in each host.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_shell_charthosts QT TIMEOUT 300
  SOURCES ShellTestMain.cpp ChartHostsTest.cpp
  LIBS mivo_app_install Qt6::Test)
add_dependencies(test_shell_charthosts Gravelle)
