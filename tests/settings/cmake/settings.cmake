mivo_test(test_settings_global SOURCES GlobalTest.cpp LIBS mivo_settings)

# Uses the data-format test plug-ins built for the loader's tests.
mivo_test(test_settings_settings SOURCES SettingsTest.cpp LIBS mivo_settings)
get_property(_mivo_dataformat_plugins GLOBAL PROPERTY MIVO_TEST_DATAFORMAT_PLUGINS)
target_compile_definitions(test_settings_settings PRIVATE
  MIVO_TEST_DATAFORMAT_DIR="${CMAKE_BINARY_DIR}/tests/plugins/dataformat")
add_dependencies(test_settings_settings ${_mivo_dataformat_plugins})
mivo_test(test_settings_formsettings SOURCES FormSettingsTest.cpp LIBS mivo_settings)
mivo_test(test_settings_usage SOURCES UsageTest.cpp LIBS mivo_settings)
mivo_test(test_settings_logs SOURCES GlobalHousekeepingTest.cpp LIBS mivo_settings)
mivo_test(test_settings_views SOURCES StringTreeHeadersTest.cpp LIBS mivo_settings)
