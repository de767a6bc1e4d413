mivo_bench(bench_distribution
  SOURCES DistributionBench.cpp
  LIBS mivo_online)
