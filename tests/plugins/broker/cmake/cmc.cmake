# Quillon and Sarvik: their answer readers, and the plug-ins themselves over
# fake doubles of the outside shims (canned answers, a record of calls).
function(mivo_fake_cmc_shim name output folder)
  add_library(${name} MODULE FakeCMCShim.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "lib" OUTPUT_NAME ${output} CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/cmc-shims/${folder}")
endfunction()
mivo_fake_cmc_shim(FakeOmbrel Ombrel full)
mivo_fake_cmc_shim(FakeFenwray Fenwray full FAKE_FENWRAY)
mivo_fake_cmc_shim(FakeOmbrelLacking Ombrel lacking FAKE_LACK_CANCEL)

mivo_test(test_cmc_readers
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp CMCReadersTest.cpp
  LIBS mivo_cmcbroker Qt6::Widgets
  QT)

mivo_test(test_cmc_plugins
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp CMCPluginTest.cpp
  LIBS mivo_broking_forms mivo_shell_forms Qt6::Widgets ${CMAKE_DL_LIBS}
  QT
  TIMEOUT 120)
add_dependencies(test_cmc_plugins Quillon Sarvik FakeOmbrel FakeFenwray FakeOmbrelLacking)
target_compile_definitions(test_cmc_plugins PRIVATE
  CMC_PLUGIN_DIR="${MIVO_PROGRAM_DIR}" CMC_SHIM_DIR="${CMAKE_BINARY_DIR}/tests/cmc-shims"
  CMC_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")

# Both plug-ins in the order entry form, opened from the main frame's Buy.
mivo_test(test_cmc_orderentry
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/CommandsTestMain.cpp CMCOrderEntryTest.cpp
  LIBS mivo_portfolio_forms mivo_broking_forms mivo_broking mivo_shell_forms mivo_settings Qt6::Widgets ${CMAKE_DL_LIBS}
  QT
  TIMEOUT 120)
add_dependencies(test_cmc_orderentry Quillon Sarvik FakeOmbrel FakeFenwray mivo_shell_browser)
target_compile_definitions(test_cmc_orderentry PRIVATE
  CMC_PLUGIN_DIR="${MIVO_PROGRAM_DIR}" CMC_SHIM_DIR="${CMAKE_BINARY_DIR}/tests/cmc-shims")
