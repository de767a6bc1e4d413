#pragma once
// Our side and its peer timed in interleaved rounds (the order swapped every
// round, so neither always meets a warm or a cold machine first), reported
// as the ratio ours / peer of each round: minimum, median and maximum, with
// the machine's load before and after.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace mivo::benchrounds {

inline double LoadAverage() {
  double load = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

struct TSpread {
  double Min = 0, Median = 0, Max = 0;
};

inline TSpread SpreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

struct TRounds {
  std::vector<double> Ours, Peer, Ratio;  // seconds, seconds, ours / peer
  double LoadBefore = 0, LoadAfter = 0;
};

// Each call of Ours and Peer is one whole measured run.
template <typename TOurs, typename TPeer>
TRounds Interleave(int Rounds, TOurs&& Ours, TPeer&& Peer) {
  using Clock = std::chrono::steady_clock;
  auto time = [](auto& run) {
    const auto t0 = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  TRounds r;
  r.LoadBefore = LoadAverage();
  for (int i = 0; i < Rounds; ++i) {
    double o, p;
    if (i % 2 == 0) {
      o = time(Ours);
      p = time(Peer);
    } else {
      p = time(Peer);
      o = time(Ours);
    }
    r.Ours.push_back(o);
    r.Peer.push_back(p);
    r.Ratio.push_back(p > 0 ? o / p : 0);
  }
  r.LoadAfter = LoadAverage();
  return r;
}

// One line a figure, and the figures as the benchmark's counters; a goal
// of 0 is none.
inline void Report(benchmark::State& State, const std::string& What, const TRounds& R, double Goal) {
  const TSpread ratio = SpreadOf(R.Ratio), ours = SpreadOf(R.Ours), peer = SpreadOf(R.Peer);
  char goal[48] = "";
  if (Goal > 0) std::snprintf(goal, sizeof goal, "; goal at most %.1f", Goal);
  std::printf("%s: ours / peer min %.2f median %.2f max %.2f over %zu rounds (ours %.3f ms, peer %.3f ms, "
              "medians; load %.1f to %.1f)%s\n",
              What.c_str(), ratio.Min, ratio.Median, ratio.Max, R.Ratio.size(), ours.Median * 1e3,
              peer.Median * 1e3, R.LoadBefore, R.LoadAfter, goal);
  std::fflush(stdout);
  State.counters["ratio_min"] = ratio.Min;
  State.counters["ratio_median"] = ratio.Median;
  State.counters["ratio_max"] = ratio.Max;
  State.counters["ours_ms"] = ours.Median * 1e3;
  State.counters["peer_ms"] = peer.Median * 1e3;
  State.counters["load"] = R.LoadAfter;
}

}  // namespace mivo::benchrounds
