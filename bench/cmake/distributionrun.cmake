mivo_bench(bench_distribution_run
  SOURCES DistributionRunBench.cpp
  LIBS mivo_online mivo_database mivo_settings)
target_compile_definitions(bench_distribution_run PRIVATE MIVO_PLUGIN_DIR="${CMAKE_BINARY_DIR}/MivoDesk")
add_dependencies(bench_distribution_run Gravelle)
