// The router's live-quote cache: 1,000,000 StoreQuote and 1,000,000
// GetLatestQuote calls over 5,000 symbols, beside a plain unordered_map doing
// the same keyed work (the same case-folded key, a copy of the values).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Formatting.h"
#include "online/RemoteDataUnit.h"

using namespace mivo;

namespace {

constexpr int kSymbols = 5'000;
constexpr int kCalls = 1'000'000;

class TOfflineWatcher : public INetworkWatcher {
public:
  bool Connected() const override { return false; }
};

struct TWork {
  std::vector<TSymbolRec> Symbols;
  std::vector<int> Order;
  TQuoteValues Values{};
  TWork() {
    for (int i = 0; i < kSymbols; ++i) {
      TSymbolRec r;
      r.Symbol = "SYM" + std::to_string(i);
      r.Exchange = i % 2 ? "ASX" : "nyse";
      r.Instrument = "Stock";
      Symbols.push_back(r);
    }
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, kSymbols - 1);
    for (int i = 0; i < kCalls; ++i) Order.push_back(pick(rng));
    for (int i = 0; i < 5; ++i) Values[static_cast<std::size_t>(i)] = 45000 + i;
  }
};
const TWork& Work() {
  static TWork work;
  return work;
}

void BM_RouterQuoteCache(benchmark::State& state) {
  const TWork& w = Work();
  TVersion host;
  TRemoteDataUnit router("/nonexistent-mivo-bench-folder", host, {}, std::make_unique<TOfflineWatcher>());
  TQuoteValues out{};
  for (auto _ : state) {
    for (int i : w.Order) router.StoreQuote(w.Symbols[static_cast<std::size_t>(i)], w.Values);
    for (int i : w.Order) benchmark::DoNotOptimize(router.GetLatestQuote(w.Symbols[static_cast<std::size_t>(i)], out));
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCalls);
}
BENCHMARK(BM_RouterQuoteCache)->Unit(benchmark::kMillisecond);

void BM_PlainUnorderedMap(benchmark::State& state) {
  const TWork& w = Work();
  std::unordered_map<std::string, TRealTimeQuote> map;
  TQuoteValues out{};
  auto key = [](const TSymbolRec& s) {
    return UpperCase(s.Exchange) + ";" + UpperCase(s.Symbol) + ";" + std::to_string(s.Occurrence);
  };
  for (auto _ : state) {
    for (int i : w.Order) {
      const TSymbolRec& s = w.Symbols[static_cast<std::size_t>(i)];
      auto [it, added] = map.try_emplace(key(s));
      if (added) it->second.Symbol = s;
      it->second.Values = w.Values;
    }
    for (int i : w.Order) {
      auto it = map.find(key(w.Symbols[static_cast<std::size_t>(i)]));
      out = it->second.Values;
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCalls);
}
BENCHMARK(BM_PlainUnorderedMap)->Unit(benchmark::kMillisecond);

}  // namespace
