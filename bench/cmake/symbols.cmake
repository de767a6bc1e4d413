mivo_bench(bench_database_symbols
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SymbolsBench.cpp
  LIBS mivo_database)
