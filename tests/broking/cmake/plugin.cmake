# Fake broker plug-ins built against the broking library, loaded by test
# hosts. They live beside the tests, never in the program folder: a test
# copies the ones it needs into a program folder of its own.
function(mivo_fake_broker name)
  cmake_parse_arguments(ARG "" "RESOURCES" "SOURCES;DEFINES" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE mivo_broking Qt6::Widgets)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  set_target_properties(${name} PROPERTIES
    PREFIX "lib"
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/broker-plugins"
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${MIVO_LIB_DIR}")
  if(ARG_RESOURCES)
    # The logos 101 and 102, under the plug-in's own resource root.
    qt_add_resources(${name} ${name}_logos PREFIX "/${ARG_RESOURCES}" BASE resources
      FILES resources/101.png resources/102.png)
  endif()
endfunction()
mivo_fake_broker(FakeBroker SOURCES FakeBrokerPlugin.cpp FakeBrokerScript.h RESOURCES FakeBroker)
mivo_fake_broker(FakeBrokerTwo SOURCES FakeBrokerPlugin.cpp FakeBrokerScript.h RESOURCES FakeBrokerTwo
  DEFINES FAKE_BROKER_SECOND)
mivo_fake_broker(FakeMarkedOnly SOURCES FakeOtherLibraries.cpp DEFINES FAKE_MARKED_ONLY)
mivo_fake_broker(FakeNotABroker SOURCES FakeOtherLibraries.cpp)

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
