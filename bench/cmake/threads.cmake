mivo_bench(bench_core_threads
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ThreadsBench.cpp
  LIBS mivo_core)
