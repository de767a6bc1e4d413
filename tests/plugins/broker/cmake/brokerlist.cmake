# The broker list opened from the frame's menu over the program's own
# plug-ins: each broker's logo.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_broker_list_logos
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp BrokerListLogosTest.cpp
  LIBS mivo_broking_forms mivo_broking mivo_shell_forms mivo_settings Qt6::Widgets Qt6::Test ${CMAKE_DL_LIBS}
  QT
  TIMEOUT 120)
target_compile_definitions(test_broker_list_logos PRIVATE MIVO_PROGRAM_DIR="${MIVO_PROGRAM_DIR}")
add_dependencies(test_broker_list_logos mivo_program mivo_shell_browser)
