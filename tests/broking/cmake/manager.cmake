# The broker manager over a program folder of fake plug-ins: loading, the
# accounts files, sessions, the host's trading services and the windows.
mivo_test(test_broking_manager
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ManagerTest.cpp HostServicesTest.cpp ManagerFixture.h
  LIBS mivo_broking_forms Qt6::Widgets ${CMAKE_DL_LIBS}
  QT
  TIMEOUT 120)
add_dependencies(test_broking_manager FakeBroker FakeBrokerTwo FakeMarkedOnly FakeNotABroker)
target_compile_definitions(test_broking_manager PRIVATE FAKE_BROKER_DIR="${CMAKE_BINARY_DIR}/tests/broker-plugins")

# The broker windows from a real main frame, a fake plug-in in its program folder.
find_package(Qt6 REQUIRED COMPONENTS Test)
find_package(OpenSSL REQUIRED)
mivo_test(test_broking_windows
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp BrokerWindowsTest.cpp ManagerFixture.h
    ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp
  LIBS mivo_broking_forms mivo_shell_forms Qt6::Widgets Qt6::Test OpenSSL::SSL OpenSSL::Crypto
  QT
  TIMEOUT 180)
add_dependencies(test_broking_windows FakeBroker FakeBrokerTwo mivo_shell_browser)
target_compile_definitions(test_broking_windows PRIVATE FAKE_BROKER_DIR="${CMAKE_BINARY_DIR}/tests/broker-plugins")

# MivoDesk itself with the fake broker beside it.
mivo_test(test_broking_program TIMEOUT 300
  SOURCES BrokerProgramTest.cpp
  LIBS mivo_platform)
target_compile_definitions(test_broking_program PRIVATE MIVO_PROGRAM_FILE="$<TARGET_FILE:MivoDesk>"
  FAKE_BROKER_DIR="${CMAKE_BINARY_DIR}/tests/broker-plugins")
add_dependencies(test_broking_program mivo_test_program MivoDesk FakeBroker FakeBrokerTwo)
