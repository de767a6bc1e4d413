# Opening a 2,000-quote watch list beside the plain 7-record read loop.
mivo_bench(bench_watchlists_open
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WatchListBench.cpp
  LIBS mivo_watchlists_forms mivo_core Qt6::Widgets)
get_property(_gravelle_watchlist_sources GLOBAL PROPERTY MIVO_GRAVELLE_SOURCES)
target_sources(bench_watchlists_open PRIVATE ${_gravelle_watchlist_sources})
