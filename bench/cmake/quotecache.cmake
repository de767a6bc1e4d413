# The router's quote cache beside a plain unordered_map.
mivo_bench(bench_online_quotecache
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/QuoteCacheBench.cpp
  LIBS mivo_online)
