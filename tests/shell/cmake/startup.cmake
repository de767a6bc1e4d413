# MivoDesk's own runs carry a data-format plug-in in their program folder;
# its file carries the project's version.
target_compile_definitions(test_shell_program PRIVATE
  MIVO_TEST_DATAFORMAT_DIR="${CMAKE_BINARY_DIR}/tests/plugins/dataformat"
  MIVO_PROJECT_VERSION="${PROJECT_VERSION}")
add_dependencies(test_shell_program test_dataformat_A_Full)
