# The broker manager over a program folder of fake plug-ins: loading, the
# accounts files, sessions, the host's trading services and the windows.
mivo_test(test_broking_manager
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ManagerTest.cpp HostServicesTest.cpp ManagerFixture.h
  LIBS mivo_broking_forms Qt6::Widgets ${CMAKE_DL_LIBS}
  QT
  TIMEOUT 120)
add_dependencies(test_broking_manager FakeBroker FakeBrokerTwo FakeMarkedOnly FakeNotABroker)
target_compile_definitions(test_broking_manager PRIVATE FAKE_BROKER_DIR="${CMAKE_BINARY_DIR}/tests/broker-plugins")
