# A fake broker plug-in built against the broking library, loaded by a test
# host. It lives beside the tests, never in the program folder.
add_library(FakeBroker MODULE FakeBrokerPlugin.cpp FakeBrokerScript.h)
target_include_directories(FakeBroker PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(FakeBroker PRIVATE mivo_broking Qt6::Widgets)
set_target_properties(FakeBroker PROPERTIES
  PREFIX "lib"
  LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/broker-plugins"
  BUILD_WITH_INSTALL_RPATH ON
  INSTALL_RPATH "${MIVO_LIB_DIR}")

mivo_test(test_broking_plugin
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp BrokerPluginTest.cpp FakeBrokerScript.h
  LIBS mivo_broking Qt6::Widgets
  QT)
add_dependencies(test_broking_plugin FakeBroker)
target_compile_definitions(test_broking_plugin PRIVATE
  FAKE_BROKER_PLUGIN="${CMAKE_BINARY_DIR}/tests/broker-plugins/libFakeBroker.so")

# The host side again under AddressSanitizer: closing an account while its
# login dialog is open, leaks of request states.
mivo_test(test_broking_plugin_asan
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp BrokerPluginTest.cpp FakeBrokerScript.h
  LIBS mivo_broking Qt6::Widgets
  QT
  SANITIZE address
  TIMEOUT 120)
add_dependencies(test_broking_plugin_asan FakeBroker)
target_compile_definitions(test_broking_plugin_asan PRIVATE
  FAKE_BROKER_PLUGIN="${CMAKE_BINARY_DIR}/tests/broker-plugins/libFakeBroker.so")
