# The fuzz corpora replayed through the readers under AddressSanitizer (GCC),
# so inputs that once crashed a reader stay fixed in every build.
set(_mivo_fuzz ${PROJECT_SOURCE_DIR}/tests/fuzz)
mivo_test(test_fuzz_corpus
  SOURCES ${_mivo_fuzz}/FuzzReplayTest.cpp ${_mivo_fuzz}/FuzzDbf.cpp ${_mivo_fuzz}/FuzzZip.cpp
          ${_mivo_fuzz}/FuzzReg.cpp ${_mivo_fuzz}/FuzzExpr.cpp
  LIBS PkgConfig::LIBZIP
  SANITIZE address
  SANITIZED_SOURCES
    ${MIVO_DBASE_ENGINE_SOURCES}
    ${PROJECT_SOURCE_DIR}/platform/Zip.cpp
    ${PROJECT_SOURCE_DIR}/platform/Registry.cpp
    ${PROJECT_SOURCE_DIR}/platform/AtomicFile.cpp
    ${PROJECT_SOURCE_DIR}/platform/Folders.cpp
    ${PROJECT_SOURCE_DIR}/platform/FileLookup.cpp
    ${PROJECT_SOURCE_DIR}/base/DateTime.cpp
    ${PROJECT_SOURCE_DIR}/base/TextCodec.cpp
    ${PROJECT_SOURCE_DIR}/base/Dialogs.cpp
  TIMEOUT 300)

# With clang and its libFuzzer at hand, the fuzz targets are built too, as a
# separate clang build under build/fuzz; each replays its corpus as a test.
find_program(MIVO_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(MIVO_CLANGXX AND NOT DEFINED MIVO_FUZZ_WORKS)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzcheck/check.cpp
       "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
  execute_process(COMMAND ${MIVO_CLANGXX} -fsanitize=fuzzer,address,undefined check.cpp -o check
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzcheck RESULT_VARIABLE _mivo_fuzz_rc OUTPUT_QUIET ERROR_QUIET)
  if(_mivo_fuzz_rc EQUAL 0)
    set(MIVO_FUZZ_WORKS ON CACHE INTERNAL "clang builds libFuzzer targets")
  else()
    set(MIVO_FUZZ_WORKS OFF CACHE INTERNAL "clang builds libFuzzer targets")
  endif()
endif()
if(MIVO_FUZZ_WORKS)
  include(ExternalProject)
  ExternalProject_Add(mivo_fuzz_targets
    SOURCE_DIR ${_mivo_fuzz}
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${MIVO_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j2
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  foreach(_t dbf zip reg expr)
    add_test(NAME fuzz_${_t}_corpus COMMAND ${CMAKE_BINARY_DIR}/fuzz/fuzz_${_t} -runs=0 ${_mivo_fuzz}/corpus/${_t})
    set_tests_properties(fuzz_${_t}_corpus PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
  endforeach()
endif()
