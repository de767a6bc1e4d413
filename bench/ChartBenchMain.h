#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace mivo::bench {

// The main of a chart bench: offscreen unless a platform is named, with the
// Qt application kind the bench draws through.
template <class TApplication>
int RunChartBenchmarks(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace mivo::bench
