# The order entry form, its leg frame and the choice lists, with the fake
# broker loaded by the program's broker manager.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_broking_orderentry
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ChoiceListsTest.cpp OrderEntryTest.cpp
    OrderEntryFixture.h ManagerFixture.h
  LIBS mivo_broking_forms Qt6::Widgets Qt6::Test
  QT
  TIMEOUT 180)
add_dependencies(test_broking_orderentry FakeBroker)
target_compile_definitions(test_broking_orderentry PRIVATE FAKE_BROKER_DIR="${CMAKE_BINARY_DIR}/tests/broker-plugins")
