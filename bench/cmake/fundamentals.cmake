# The fundamentals query component materialising 200,000 rows beside a plain
# sqlite3_step loop over the same columns.
mivo_bench(bench_fundamentals_query
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FundamentalsQueryBench.cpp
  LIBS mivo_fundamentals mivo_test_support SQLite::SQLite3)
