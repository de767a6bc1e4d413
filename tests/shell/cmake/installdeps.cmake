# scripts/install-deps.sh waits, with a limit, while another package manager holds apt's lock.
add_test(NAME test_shell_install_deps_lock
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/InstallDepsLockTest.sh ${PROJECT_SOURCE_DIR})
