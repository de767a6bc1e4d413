// A local market scan of 2,000 securities of 2,500 daily bars each with a
// "Price" criterion (Close crosses above the 20-day highest high within 3
// days) and a moving-average indicator criterion (the 20-day average below
// the close), beside a plain loop over the same securities that reads the
// same records through the data-format contract and makes the same
// comparisons. The two take turns in each round; securities per second of
// both and their ratio are reported as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "indicators/IndicatorRegistration.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "scanner/ChartScannerItems.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/MarketScannerLocal.h"
#include "tests/shell/PriceDataFixture.h"

using namespace mivo;

namespace {

constexpr int kSecurities = 2000;
constexpr int kBars = 2500;
constexpr int kPeriods = 20;
constexpr int kCrossoverDays = 3;

std::string SymbolOf(int i) {
  char text[8];
  std::snprintf(text, sizeof text, "S%04d", i);
  return text;
}

class TScanData : public test::PriceDataFixture {
public:
  TScanData() {
    SetUpTestSuite();
    SetUp();
    RegisterIndicators();
    previous_ = SetScanDatabaseProvider([] { return TGlobalFunctions::DefaultDatabase(false); });
    std::uint32_t seed = 11;
    for (int s = 0; s < kSecurities; ++s) {
      std::map<int, double> closes;
      double close = 20 + s % 50;
      for (int d = 40000; static_cast<int>(closes.size()) < kBars; ++d) {
        if ((d + 1) % 7 < 2) continue;  // no weekend bars
        seed = seed * 1103515245u + 12345u;
        close = std::max(1.0, close + (static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0 - 0.49));
        closes[d] = std::round(close * 1000) / 1000;
      }
      WriteSecurity(Location("Default"), SymbolOf(s), closes);
    }
  }
  ~TScanData() override {
    SetScanDatabaseProvider(previous_);
    TearDown();
    TearDownTestSuite();
  }
  void TestBody() override {}

private:
  TScanDatabaseProvider previous_;
};

TSymbolRec Key(const std::string& symbol) {
  TSymbolRec rec;
  ClearSymbolRec(rec);
  rec.Symbol = symbol;
  rec.Exchange = "ASX";
  rec.Occurrence = 1;
  return rec;
}

TScanData& Data() {
  static TScanData* data = new TScanData();
  return *data;
}

// The scan a user runs from the scanner window: both criteria over every security.
int ScanOurs() {
  TScannerCriteriaItemList criteria;
  auto price = CreatePriceFieldItem("Chart", "Price");
  price->Operator = ioCrossesAbove;
  price->Series2Type = istHighestHigh;
  price->Series2Days = kPeriods;
  price->CrossoverDays = kCrossoverDays;
  criteria.AddItem(std::move(price));
  auto average = CreateScannerItem<TIndicatorScannerItem>("Indicators", "Mov Avg - Displaced");
  auto ma = std::make_unique<TIMovingAverage>();
  ma->Parameters.Find("Periods")->Value = kPeriods;
  average->AttachIndicator(std::move(ma));
  average->Series2Type = istDataField;
  average->Series2 = 3;
  average->Operator = ioIsLessThan;
  criteria.AddItem(std::move(average));

  TScanerResult result;
  TMarketScannerLocal scanner;
  scanner.Result = &result;
  scanner.Criteria = &criteria;
  for (int s = 0; s < kSecurities; ++s)
    scanner.Symbols.Add(std::make_unique<TSymbolData>(SymbolOf(s), "ASX", 1, "Stock", ""));
  scanner.StartScan();
  return result.AllRows.Count();
}

// The same records read through the data-format contract, the same two tests in plain loops.
int ScanPlain(int bars) {
  TMIVODatabase* db = TGlobalFunctions::DefaultDatabase(false);
  TVKTDataRecordArray buffer(static_cast<std::size_t>(bars));
  std::vector<double> high, close;
  int rows = 0;
  for (int s = 0; s < kSecurities; ++s) {
    TVKTSecurity* security = db->FindSecurity(Key(SymbolOf(s)), kPeriodDaily);
    if (!security || !security->LocateOnOrBefore(security->GetLastDate())) continue;
    int count = 0;
    security->GetRecordsUpTo(buffer, bars - 1, security->CurrentDate(), count);
    high.clear();
    close.clear();
    for (int i = 0; i < count; ++i) {
      high.push_back(buffer[static_cast<std::size_t>(i)].High);
      close.push_back(buffer[static_cast<std::size_t>(i)].Close);
    }
    const int last = count - 1;
    if (last < 0) continue;
    // The highest high of the 20 bars before the last.
    double hh = 0;
    for (int k = std::max(0, last - kPeriods); k < last; ++k) hh = k == std::max(0, last - kPeriods) ? high[k] : std::max(hh, high[k]);
    bool below = false, crossed = false;
    for (int i = std::max(0, last - kCrossoverDays); i <= last && !crossed; ++i) {
      if (below && close[i] > hh) crossed = true;
      if (close[i] <= hh) below = true;
    }
    double sum = 0;
    for (int k = std::max(0, last - kPeriods + 1); k <= last; ++k) sum += close[k];
    const bool underClose = last + 1 >= kPeriods && sum / kPeriods < close[last];
    if (crossed || underClose) ++rows;
  }
  return rows;
}

void BM_LocalScanBesidePlainLoop(benchmark::State& state) {
  Data();
  // The scan reads as many bars as its criteria ask for; so does the plain loop.
  int bars = 0;
  {
    auto price = CreatePriceFieldItem("Chart", "Price");
    price->Operator = ioCrossesAbove;
    price->Series2Days = kPeriods;
    price->CrossoverDays = kCrossoverDays;
    TIMovingAverage ma;
    ma.Parameters.Find("Periods")->Value = kPeriods;
    bars = std::max(price->GetRequiredBars(), ma.GetLookbackBars());
  }
  double ours = 0, plain = 0;
  int oursRows = 0, plainRows = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    oursRows = ScanOurs();
    auto t1 = std::chrono::steady_clock::now();
    plainRows = ScanPlain(bars);
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["ours_securities_per_s"] = kSecurities * rounds / ours;
  state.counters["plain_securities_per_s"] = kSecurities * rounds / plain;
  state.counters["ours_over_plain"] = ours / plain;
  state.counters["ours_rows"] = oursRows;
  state.counters["plain_rows"] = plainRows;
}
BENCHMARK(BM_LocalScanBesidePlainLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
