# Opening a chart through the chart frame, from the price file to the first
# paint, beside a plain read, plain loops and a bare painter.
mivo_bench(bench_chart_open
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ChartOpenBench.cpp
  LIBS mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_database mivo_test_support)
set_target_properties(bench_chart_open PROPERTIES AUTOMOC ON)
add_dependencies(bench_chart_open Gravelle)
