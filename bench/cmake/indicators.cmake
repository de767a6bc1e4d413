# The moving averages and Bollinger bands over 1,000,000 bars, beside Tulip
# Indicators, fetched into the build folder when the build is configured
# (scripts/fetch-tulip.sh; it needs npm and the package registry). Tulip is
# the benchmark's reference only and is linked into nothing else.
set(_tulip_file "${CMAKE_BINARY_DIR}/third_party/tulind/package/external/tiamalgamation.c")
# A fetch that failed with npm present is not tried at every configure (an
# unreachable registry would hold each build up to its time-out); deleting the
# mark tries again.
set(_tulip_failed "${CMAKE_BINARY_DIR}/third_party/tulind.failed")
find_program(MIVO_NPM npm)
if(NOT EXISTS "${_tulip_file}" AND MIVO_NPM AND NOT EXISTS "${_tulip_failed}")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/fetch-tulip.sh" "${CMAKE_BINARY_DIR}"
                  TIMEOUT 180 OUTPUT_QUIET ERROR_QUIET)
  if(NOT EXISTS "${_tulip_file}")
    file(WRITE "${_tulip_failed}" "npm could not fetch tulind; delete this file to try again\n")
  endif()
endif()
if(NOT EXISTS "${_tulip_file}")
  if(NOT MIVO_NPM)
    message(STATUS "Tulip Indicators not fetched (no npm): bench_indicators and bench_indicator_kinds are left out")
  else()
    message(STATUS "Tulip Indicators could not be fetched (see ${_tulip_failed}): "
                   "bench_indicators and bench_indicator_kinds are left out")
  endif()
endif()
file(GLOB _tulip_source CONFIGURE_DEPENDS "${CMAKE_BINARY_DIR}/third_party/tulind/package/external/tiamalgamation.c")
if(_tulip_source)
  add_library(bench_tulip_reference STATIC ${_tulip_source})
  set_target_properties(bench_tulip_reference PROPERTIES LINKER_LANGUAGE C)
  target_compile_options(bench_tulip_reference PRIVATE -w)
  target_link_libraries(bench_tulip_reference PRIVATE m)
  mivo_bench(bench_indicators
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/IndicatorsBench.cpp
    LIBS mivo_indicators bench_tulip_reference)
endif()
