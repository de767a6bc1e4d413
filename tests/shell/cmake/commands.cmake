find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_shell_commands QT
  SOURCES CommandsTestMain.cpp MainCommandsTest.cpp PageMonitorTest.cpp
  LIBS mivo_shell_forms Qt6::Test)
add_dependencies(test_shell_commands Gravelle)
# A screen grabber for pictures of the running program under a virtual X server.
add_executable(mivo_screen_grab ScreenGrab.cpp)
target_link_libraries(mivo_screen_grab PRIVATE Qt6::Gui)
set_target_properties(mivo_screen_grab PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
mivo_test(test_shell_commands_chart QT
  SOURCES ShellTestMain.cpp NewChartCommandTest.cpp SampleDataTest.cpp PriceDataFixture.h
  LIBS mivo_shell_forms mivo_chartwindows_forms mivo_shell mivo_database Qt6::Test)
add_dependencies(test_shell_commands_chart Gravelle)
