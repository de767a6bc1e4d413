# A local scan of 2,000 securities with a price and an indicator criterion,
# beside a plain loop reading the same records and making the same tests.
mivo_bench(bench_local_scan
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LocalScanBench.cpp
  LIBS mivo_scanner mivo_shell mivo_database mivo_test_support)
add_dependencies(bench_local_scan Gravelle)
