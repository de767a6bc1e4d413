# WriteRecords of 50,000 report records beside a plain prepared-insert loop.
mivo_bench(bench_fundamentals_write
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FundamentalsWriteBench.cpp
  LIBS mivo_fundamentals mivo_test_support SQLite::SQLite3)
