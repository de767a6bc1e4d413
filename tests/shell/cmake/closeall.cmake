# The frame as the program installs it: Close All and Exit keep the save
# answer, the chart window's own parts, and every command answers each time.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_shell_closeall QT TIMEOUT 300
  SOURCES ShellTestMain.cpp CloseAllTest.cpp CommandAnswersTest.cpp
  LIBS mivo_app_install Qt6::Test)
add_dependencies(test_shell_closeall Gravelle Orvalis)
