mivo_bench(bench_setup_symbolupdate
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SymbolUpdateBench.cpp
  LIBS mivo_setup_forms mivo_database)
