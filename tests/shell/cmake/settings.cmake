mivo_test(test_shell_global SOURCES GlobalTest.cpp LIBS mivo_shell)

# Uses the data-format test plug-ins built for the loader's tests.
mivo_test(test_shell_settings SOURCES SettingsTest.cpp LIBS mivo_shell)
get_property(_mivo_dataformat_plugins GLOBAL PROPERTY MIVO_TEST_DATAFORMAT_PLUGINS)
target_compile_definitions(test_shell_settings PRIVATE
  MIVO_TEST_DATAFORMAT_DIR="${CMAKE_BINARY_DIR}/tests/plugins/dataformat")
add_dependencies(test_shell_settings ${_mivo_dataformat_plugins})
