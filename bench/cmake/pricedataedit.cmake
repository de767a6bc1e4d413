# The price-data editor's load and save beside the plain read and write.
mivo_bench(bench_pricedata_edit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PriceDataEditBench.cpp
  LIBS mivo_setup_data mivo_core)
get_property(_gravelle_pricedata_sources GLOBAL PROPERTY MIVO_GRAVELLE_SOURCES)
target_sources(bench_pricedata_edit PRIVATE ${_gravelle_pricedata_sources})
