# Option pricing beside QuantLib (Debian's libquantlib0-dev, which ships no
# pkg-config file, so it is found by its header and library): closed form with
# Greeks, implied volatility, and American and European lattices. QuantLib is
# the benchmark's peer only and is linked into nothing else.
find_path(QUANTLIB_INCLUDE_DIR ql/quantlib.hpp)
find_library(QUANTLIB_LIBRARY QuantLib)
if(QUANTLIB_INCLUDE_DIR AND QUANTLIB_LIBRARY)
  mivo_bench(bench_option_pricing
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/OptionPricingBench.cpp
    LIBS mivo_options pricora)
  target_include_directories(bench_option_pricing SYSTEM PRIVATE ${QUANTLIB_INCLUDE_DIR})
  target_link_libraries(bench_option_pricing PRIVATE ${QUANTLIB_LIBRARY})
  target_compile_options(bench_option_pricing PRIVATE -Wno-deprecated-declarations)
endif()
