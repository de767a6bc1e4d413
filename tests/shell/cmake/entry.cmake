mivo_test(test_shell_entry SOURCES ProgramEntryTest.cpp LIBS mivo_shell)
# cmake --install puts the program, its desktop entry and icon in place.
add_test(NAME test_shell_install COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/InstallTest.sh ${CMAKE_BINARY_DIR})
# scripts/run.sh builds only the program and its plug-ins.
add_test(NAME test_shell_program_target
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/ProgramTargetTest.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
