# Starts MivoDesk itself and reads its core-file limit.
mivo_test(test_shell_program_core_dumps TIMEOUT 400
  SOURCES ProgramCoreDumpTest.cpp
  LIBS mivo_platform)
target_compile_definitions(test_shell_program_core_dumps PRIVATE MIVO_PROGRAM_FILE="$<TARGET_FILE:MivoDesk>")
add_dependencies(test_shell_program_core_dumps mivo_test_program MivoDesk)
