# The strategy scanner over a synthetic chain beside a plain reference making
# the same valuations per combination on arrays.
mivo_bench(bench_strategy_scan
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StrategyScanBench.cpp
  LIBS mivo_options mivo_portfolio)
target_compile_definitions(bench_strategy_scan PRIVATE MIVO_PROGRAM_DIR="${CMAKE_BINARY_DIR}/MivoDesk")
