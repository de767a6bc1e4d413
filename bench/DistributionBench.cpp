// A million "E1" price lines decoded through the equity processor's
// ParseRecord, read from the entry text with the field reader, beside a plain
// reference that splits the same lines at their commas and converts the same
// fields with strtod into the same records. Compare items_per_second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "base/DateTime.h"
#include "online/distribution/DataFileProcessors.h"

namespace {

using namespace mivo;

constexpr int kLines = 1'000'000;

const std::string& Lines() {
  static const std::string text = [] {
    std::string t;
    t.reserve(kLines * 40);
    const char* notes[] = {"$#;", "+0.25-0.1", ":", "!@", "}{", "^%;"};
    for (int i = 0; i < kLines; ++i) {
      t += "E1,S";
      t += std::to_string(i % 5000);
      t += i % 4 == 0 ? ",20070305," : ",,";
      t += std::to_string(1 + i % 90) + "." + std::to_string(100 + i % 900) + notes[i % 6];
      t += "," + std::to_string(i % 977) + "K," + std::to_string(i % 31) + "N,1\n";
    }
    return t;
  }();
  return text;
}

void StockMap(const std::string&, const std::string&, std::int32_t& count, TPriceFieldIndexes& indexes) {
  count = 16;
  for (int i = 0; i < 17; ++i) indexes[i] = i - 1;
}

void BM_ParseRecordE1(benchmark::State& state) {
  const std::string& text = Lines();
  SetPriceFieldMapLookup(StockMap);
  std::int64_t accepted = 0;
  for (auto _ : state) {
    std::istringstream in(text);
    TCSVInputFilter reader(in);
    TAsxEquityDataFileProcessor p;
    TVKTPriceDataRecord price;
    TSymbolRec symbol;
    symbol.Exchange = "ASX";
    symbol.Instrument = "Stock";
    for (reader.Next(); !reader.CurrentLine().empty(); reader.Next()) {
      if (p.ParseRecord(reader, price, symbol)) ++accepted;
      benchmark::DoNotOptimize(price.Values.data());
      if (reader.EndOfData()) break;
    }
  }
  if (accepted != static_cast<std::int64_t>(kLines) * state.iterations()) state.SkipWithError("lines rejected");
  state.SetItemsProcessed(state.iterations() * kLines);
  SetPriceFieldMapLookup({});
}
BENCHMARK(BM_ParseRecordE1)->Unit(benchmark::kMillisecond);

// The reference: lines split in place, numbers by strtod, the same record filled.
void BM_ReferenceStrtod(benchmark::State& state) {
  const std::string& text = Lines();
  std::int64_t accepted = 0;
  for (auto _ : state) {
    TVKTPriceDataRecord price;
    TSymbolRec symbol;
    TDateTime lastDate = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
      const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (!eol) eol = end;
      const char* field[8];
      std::size_t length[8];
      int n = 0;
      for (const char* f = p; n < 8;) {
        const char* comma = static_cast<const char*>(std::memchr(f, ',', static_cast<std::size_t>(eol - f)));
        const char* stop = comma ? comma : eol;
        field[n] = f;
        length[n++] = static_cast<std::size_t>(stop - f);
        if (!comma) break;
        f = comma + 1;
      }
      if (n >= 7 && length[0] == 2 && field[0][0] == 'E' && field[0][1] == '1') {
        price.Values.assign(16, 0.0);
        if (length[2] == 8) {
          const long ymd = std::strtol(field[2], nullptr, 10);
          lastDate = EncodeDate(static_cast<int>(ymd / 10000), static_cast<int>(ymd / 100 % 100),
                                static_cast<int>(ymd % 100));
        }
        price.Date = lastDate;
        // The numbers of the price text, each by strtod.
        int k = 0;
        for (const char* q = field[3]; q < field[3] + length[3] && k < 6;) {
          char* after = nullptr;
          const double v = std::strtod(q, &after);
          if (after == q) {
            ++q;
            continue;
          }
          price.Values[static_cast<std::size_t>(k++)] = v;
          q = after;
        }
        price.Values[6] = std::strtod(field[4], nullptr) * 1000;
        price.Values[7] = std::strtod(field[5], nullptr) * 100000;
        price.Values[8] = std::strtod(field[6], nullptr);
        symbol.Symbol.assign(field[1], length[1]);
        symbol.Occurrence = static_cast<std::int32_t>(price.Values[8]);
        ++accepted;
      }
      benchmark::DoNotOptimize(price.Values.data());
      p = eol + 1;
    }
  }
  if (accepted != static_cast<std::int64_t>(kLines) * state.iterations()) state.SkipWithError("lines rejected");
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReferenceStrtod)->Unit(benchmark::kMillisecond);

}  // namespace
