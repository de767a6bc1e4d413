# A first start offline on the generated sample database: the option windows
# opened from the frame's commands over the sample stock's chain, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_optionanalysis_sample_chain QT TIMEOUT 240
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SampleChainWindowsTest.cpp StyleScope.cpp
  LIBS mivo_optionanalysis_forms mivo_optionanalysis mivo_optionquotes_forms mivo_options mivo_database mivo_portfolio mivo_shell_forms
    mivo_shell mivo_online Qt6::Test)
add_dependencies(test_optionanalysis_sample_chain Gravelle pricora volmesh)
# The test runs as the program does, beside a lib/ folder holding the pricing
# libraries (the tests' own folder holds none, which other tests rely on).
set_target_properties(test_optionanalysis_sample_chain PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/samplechain")
add_custom_command(TARGET test_optionanalysis_sample_chain POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink "${MIVO_LIB_DIR}" "${CMAKE_BINARY_DIR}/tests/samplechain/lib")
