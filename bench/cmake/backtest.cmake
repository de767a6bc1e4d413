# A back-test of 500 securities x 2,500 bars on the run's worker thread,
# beside plain single-threaded loops over the same bars and rules; and the
# run over a price database written through the data-format plug-in.
mivo_bench(bench_backtest
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BacktestBench.cpp
  LIBS mivo_backtest mivo_shell mivo_database mivo_test_support)
add_dependencies(bench_backtest Gravelle)
