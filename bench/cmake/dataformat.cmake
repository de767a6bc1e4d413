mivo_bench(bench_dataformat_gravelle
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DataFormatBench.cpp
  LIBS mivo_core)
get_property(_gravelle_bench_sources GLOBAL PROPERTY MIVO_GRAVELLE_SOURCES)
target_sources(bench_dataformat_gravelle PRIVATE ${_gravelle_bench_sources})
