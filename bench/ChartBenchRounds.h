#pragma once
// Interleaved rounds for the chart benches: each round times our side and
// the peer once (the order alternating), and the summary gives the ratio of
// each round as minimum / median / maximum beside the machine's load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace mivo::bench {

// The one-, five- and fifteen-minute load averages as /proc/loadavg has them.
inline std::string LoadAverages() {
  std::ifstream in("/proc/loadavg");
  double a = 0, b = 0, c = 0;
  in >> a >> b >> c;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %.1f %.1f", a, b, c);
  return text;
}

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TSpread {
  double Min = 0, Median = 0, Max = 0;
};

inline TSpread SpreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {v.front(), median, v.back()};
}

class TRounds {
public:
  // Runs Rounds rounds of Ours and Peer (each returns its seconds).
  template <class O, class P>
  void Run(int Rounds, O&& Ours, P&& Peer) {
    LoadBefore_ = LoadAverages();
    for (int r = 0; r < Rounds; ++r) {
      double o, p;
      if (r % 2) {
        p = Peer();
        o = Ours();
      } else {
        o = Ours();
        p = Peer();
      }
      Ours_.push_back(o);
      Peer_.push_back(p);
    }
    LoadAfter_ = LoadAverages();
  }

  std::vector<double> Ratios() const {
    std::vector<double> r;
    for (std::size_t i = 0; i < Ours_.size(); ++i) r.push_back(Ours_[i] / Peer_[i]);
    return r;
  }
  TSpread Ratio() const { return SpreadOf(Ratios()); }
  TSpread OursMs() const { return Ms(Ours_); }
  TSpread PeerMs() const { return Ms(Peer_); }

  // "Summary <What>: ours / <peer> min a median b max c over N rounds; ours ...; load ..."
  void Print(const std::string& What, const std::string& PeerName) const {
    const TSpread r = Ratio(), o = OursMs(), p = PeerMs();
    std::printf("Summary %s: ours / %s min %.2f median %.2f max %.2f over %zu rounds; "
                "ours %.2f / %.2f / %.2f ms, peer %.2f / %.2f / %.2f ms (min / median / max); load %s -> %s\n",
                What.c_str(), PeerName.c_str(), r.Min, r.Median, r.Max, Ours_.size(), o.Min, o.Median, o.Max, p.Min,
                p.Median, p.Max, LoadBefore_.c_str(), LoadAfter_.c_str());
    std::fflush(stdout);
  }

private:
  static TSpread Ms(std::vector<double> v) {
    for (double& x : v) x *= 1e3;
    return SpreadOf(std::move(v));
  }
  std::vector<double> Ours_, Peer_;
  std::string LoadBefore_, LoadAfter_;
};

}  // namespace mivo::bench
