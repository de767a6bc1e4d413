mivo_bench(bench_objectfilers
  SOURCES ObjectFilersBench.cpp
  LIBS mivo_core)
