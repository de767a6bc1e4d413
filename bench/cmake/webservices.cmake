mivo_bench(bench_online_symbolsearch
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WebServicesBench.cpp
  LIBS mivo_online)
