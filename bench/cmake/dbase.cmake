# The dBASE engine against SQLite on 200,000 symbol rows.
mivo_bench(bench_dbase SOURCES dbase/DbaseBench.cpp LIBS mivo_platform SQLite::SQLite3)
