# Ten chart windows opened in the main frame and closed again: resident
# memory and heap per window, and what closing gives back.
mivo_bench(bench_chart_windows_memory
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ChartWindowsMemoryBench.cpp
  LIBS mivo_chartwindows_forms mivo_shell_forms mivo_shell mivo_elliottwave mivo_database mivo_test_support)
set_target_properties(bench_chart_windows_memory PROPERTIES AUTOMOC ON)
add_dependencies(bench_chart_windows_memory Gravelle)
