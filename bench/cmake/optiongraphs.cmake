# The option graphs' per-bar pricing with the binomial model beside a plain
# loop of the same implied-volatility and tree calls.
mivo_bench(bench_option_graphs
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/OptionGraphsBench.cpp
  LIBS mivo_optionquotes mivo_options)
target_compile_definitions(bench_option_graphs PRIVATE MIVO_PROGRAM_DIR="${CMAKE_BINARY_DIR}/MivoDesk")
add_dependencies(bench_option_graphs pricora)
