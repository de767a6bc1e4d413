mivo_bench(bench_core_series
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SeriesBench.cpp
  LIBS mivo_core)
