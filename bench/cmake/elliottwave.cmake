# The scanner's Elliott-wave evaluation of 2,000 securities, beside a plain
# pass that loads the same bars and builds the same inputs.
mivo_bench(bench_elliottwave
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ElliottWaveBench.cpp
  LIBS mivo_elliottwave mivo_shell mivo_database mivo_test_support)
add_dependencies(bench_elliottwave Gravelle)
