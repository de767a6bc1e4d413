# Pricing a whole option chain through the underlying (implied volatilities,
# the volatility cascade, model prices and the smile fit) beside a plain loop
# of the same closed-form calls on arrays.
mivo_bench(bench_option_chain
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/OptionChainBench.cpp
  LIBS mivo_options)
target_compile_definitions(bench_option_chain PRIVATE MIVO_PROGRAM_DIR="${CMAKE_BINARY_DIR}/MivoDesk")
add_dependencies(bench_option_chain volmesh pricora)
