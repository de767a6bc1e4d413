# Everything built once more with clang (when it is installed) in
# build/clang-check: MivoDesk, every plug-in, every test executable and the
# benchmarks build with GCC and with clang. A cold run compiles everything;
# the compiler cache makes later runs quick, the time-out allows for the
# first on a loaded machine. It compiles on every core: the other tests are
# done long before it is.
cmake_host_system_information(RESULT _mivo_cores QUERY NUMBER_OF_LOGICAL_CORES)
add_test(NAME test_build_with_clang
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/clang-check.sh ${CMAKE_BINARY_DIR}/clang-check)
set_tests_properties(test_build_with_clang PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 10800 ENVIRONMENT "JOBS=${_mivo_cores}")
