# MACD, RSI, stochastic, ATR, OBV and DMI over 1,000,000 bars beside Tulip
# Indicators; built only when the reference library was fetched (see
# indicators.cmake, which defines it).
if(TARGET bench_tulip_reference)
  mivo_bench(bench_indicator_kinds
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/IndicatorKindsBench.cpp
    LIBS mivo_indicators bench_tulip_reference)
endif()
