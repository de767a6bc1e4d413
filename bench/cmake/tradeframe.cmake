# The trade frame's RefreshAll offscreen beside a plain reference sampling the
# same profit lines on arrays.
mivo_bench(bench_trade_frame
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TradeFrameBench.cpp
  LIBS mivo_optionanalysis_forms mivo_optionanalysis mivo_options mivo_portfolio)
target_compile_definitions(bench_trade_frame PRIVATE MIVO_PROGRAM_DIR="${CMAKE_BINARY_DIR}/MivoDesk")
