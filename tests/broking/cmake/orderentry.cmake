# The order entry form, its leg frame and the choice lists, with the fake
# broker loaded by the program's broker manager.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_broking_orderentry
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ChoiceListsTest.cpp OrderEntryTest.cpp
    OrderEntryFixture.h ManagerFixture.h
  LIBS mivo_shell_forms mivo_broking_forms Qt6::Widgets Qt6::Test
  QT
  TIMEOUT 180)
add_dependencies(test_broking_orderentry FakeBroker)
target_compile_definitions(test_broking_orderentry PRIVATE FAKE_BROKER_DIR="${CMAKE_BINARY_DIR}/tests/broker-plugins")

# A reply after the form is freed, under AddressSanitizer over the form's code.
set(_mivo_orderentry_sources
  ${PROJECT_SOURCE_DIR}/broking/forms/BrokingChoiceLists.cpp ${PROJECT_SOURCE_DIR}/broking/forms/BrokingChoiceLists.h
  ${PROJECT_SOURCE_DIR}/broking/forms/OrderLegFrame.cpp ${PROJECT_SOURCE_DIR}/broking/forms/OrderLegFrame.h
  ${PROJECT_SOURCE_DIR}/broking/forms/OrderEntryRules.cpp
  ${PROJECT_SOURCE_DIR}/broking/forms/OrderEntryForm.cpp ${PROJECT_SOURCE_DIR}/broking/forms/OrderEntryForm.h
  ${PROJECT_SOURCE_DIR}/core/ObserverSubjectInterfaces.cpp ${PROJECT_SOURCE_DIR}/platform/qt/QtClock.cpp)
mivo_test(test_broking_orderentry_asan
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp OrderEntryLateReplyTest.cpp FakeBrokerScript.h
  LIBS mivo_broking Qt6::Widgets
  QT
  SANITIZE address
  SANITIZED_SOURCES ${_mivo_orderentry_sources}
  TIMEOUT 120)
add_dependencies(test_broking_orderentry_asan FakeBroker)
target_compile_definitions(test_broking_orderentry_asan PRIVATE
  FAKE_BROKER_PLUGIN="${CMAKE_BINARY_DIR}/tests/broker-plugins/libFakeBroker.so")

# Buy in a chart window, wired to the broker manager as the program wires it.
mivo_test(test_broking_chartbuy
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp ChartBuyTest.cpp OrderEntryFixture.h ManagerFixture.h
  LIBS mivo_shell_forms mivo_broking_forms mivo_chartwindows_forms Qt6::Widgets
  QT
  TIMEOUT 120)
add_dependencies(test_broking_chartbuy FakeBroker)
target_compile_definitions(test_broking_chartbuy PRIVATE FAKE_BROKER_DIR="${CMAKE_BINARY_DIR}/tests/broker-plugins")
