# A back-test of 500 securities x 2,500 bars on the run's worker thread,
# beside a plain single-threaded loop over the same bars and rules.
mivo_bench(bench_backtest
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BacktestBench.cpp
  LIBS mivo_backtest)
