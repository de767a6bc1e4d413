# MivoDesk's own runs carry a data-format plug-in in their program folder.
target_compile_definitions(test_shell_program PRIVATE
  MIVO_TEST_DATAFORMAT_DIR="${CMAKE_BINARY_DIR}/tests/plugins/dataformat")
add_dependencies(test_shell_program test_dataformat_A_Full)
