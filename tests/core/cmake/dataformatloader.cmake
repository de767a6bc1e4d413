# Test plug-ins, all from one source with different exports, in a folder of their own.
set(MIVO_TEST_DATAFORMAT_DIR "${CMAKE_BINARY_DIR}/tests/plugins/dataformat")
function(mivo_test_dataformat_plugin file)
  set(target test_dataformat_${file})
  add_library(${target} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/TestDataFormatPlugin.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE mivo_core)
  target_compile_definitions(${target} PRIVATE PLUGIN_ID="${file}" ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "lib" OUTPUT_NAME ${file}
    LIBRARY_OUTPUT_DIRECTORY "${MIVO_TEST_DATAFORMAT_DIR}")
  set_property(GLOBAL APPEND PROPERTY MIVO_TEST_DATAFORMAT_PLUGINS ${target})
endfunction()
mivo_test_dataformat_plugin(A_Full PLUGIN_INITIALIZE PLUGIN_FORMAT_NAME="Full Format" PLUGIN_FINALIZE)
mivo_test_dataformat_plugin(B_MarkerOnly)
mivo_test_dataformat_plugin(C_NoDataFormat PLUGIN_INITIALIZE PLUGIN_FINALIZE)
mivo_test_dataformat_plugin(D_Twin1 PLUGIN_INITIALIZE PLUGIN_FORMAT_NAME="Twin Format" PLUGIN_FINALIZE)
mivo_test_dataformat_plugin(E_Twin2 PLUGIN_INITIALIZE PLUGIN_FORMAT_NAME="Twin Format" PLUGIN_FINALIZE)
mivo_test_dataformat_plugin(F_Throws PLUGIN_INITIALIZE PLUGIN_INITIALIZE_THROWS PLUGIN_FORMAT_NAME="Never" PLUGIN_FINALIZE)
mivo_test_dataformat_plugin(G_NotPlugin PLUGIN_NO_MARKER PLUGIN_INITIALIZE PLUGIN_FORMAT_NAME="Not A Plugin")
get_property(_mivo_dataformat_plugins GLOBAL PROPERTY MIVO_TEST_DATAFORMAT_PLUGINS)

mivo_test(test_core_dataformatloader SOURCES DataFormatLoaderTest.cpp LIBS mivo_core)
target_compile_definitions(test_core_dataformatloader PRIVATE
  MIVO_TEST_DATAFORMAT_DIR="${MIVO_TEST_DATAFORMAT_DIR}")
add_dependencies(test_core_dataformatloader ${_mivo_dataformat_plugins})

mivo_test(test_core_registryreader SOURCES RegistryReaderTest.cpp LIBS mivo_core)
