mivo_bench(bench_chart_paint
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ChartPaintBench.cpp
  LIBS mivo_chart_forms)
