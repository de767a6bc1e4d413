mivo_test(test_shell_entry SOURCES ProgramEntryTest.cpp LIBS mivo_shell)
# cmake --install puts the program, its desktop entry and icon in place.
add_test(NAME test_shell_install COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/InstallTest.sh ${CMAKE_BINARY_DIR})
# scripts/run.sh builds only the program and its plug-ins.
add_test(NAME test_shell_program_target
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/ProgramTargetTest.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
# The program loads every library into one process: a function or class
# defined in two of them would make one library run the other's code.
get_property(_mivo_shared GLOBAL PROPERTY MIVO_SHARED_LIBRARIES)
set(_mivo_shared_files)
foreach(_lib IN LISTS _mivo_shared)
  list(APPEND _mivo_shared_files $<TARGET_FILE:${_lib}>)
endforeach()
add_test(NAME test_shell_one_definition
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/OneDefinitionTest.sh ${_mivo_shared_files})
