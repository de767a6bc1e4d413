# The moving averages and Bollinger bands over 1,000,000 bars, beside Tulip
# Indicators (fetched by scripts/fetch-tulip.sh into the build folder; the
# benchmark is built only when it is there). Tulip is the benchmark's
# reference only and is linked into nothing else.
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
