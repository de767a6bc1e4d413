// The Elliott-wave count over the whole of a security of 1,250 and of
// 10,000 daily bars (the window as long as the bars): the count beside its
// own inputs (turning points, higher turning points and oscillator), and how
// both grow from the shorter to the longer security, also against the growth
// in bars; then the scanner's
// evaluation of 2,000 securities of 2,500 bars with its 300-bar window,
// beside a plain pass that loads the same bars and builds the same inputs.
// Figures are ours / peer from interleaved rounds, the thread's own CPU
// time (the goals are for one core, whatever else runs).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/RoundsSupport.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "elliottwave/ElliottWaveInputs.h"
#include "shell/DefaultDatabaseUnit.h"
#include "tests/shell/PriceDataFixture.h"
#include "database/DatabaseInstallation.h"
#include "shell/SecurityServices.h"

using namespace mivo;
using mivo::benchrounds::Report;
using mivo::benchrounds::SpreadOf;
using mivo::benchrounds::TSpread;

namespace {

constexpr int kSecurities = 2000;
constexpr int kBars = 2500;
constexpr int kWindow = 300;
constexpr int kRounds = 7;
constexpr int kShort = 1250, kLong = 10000;

std::string SymbolOf(int i) {
  char text[8];
  std::snprintf(text, sizeof text, "E%04d", i);
  return text;
}

// Swings of a few weeks with noise, Bars weekdays.
std::map<int, double> Swings(int Bars, std::uint32_t& seed, int s) {
  std::map<int, double> closes;
  double close = 20 + s % 50, drift = 0.05;
  int leg = 0;
  for (int d = 30000; static_cast<int>(closes.size()) < Bars; ++d) {
    if ((d + 1) % 7 < 2) continue;  // no weekend bars
    seed = seed * 1103515245u + 12345u;
    const double noise = static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0 - 0.5;
    if (++leg > 15 + static_cast<int>(seed % 40)) {
      leg = 0;
      drift = -drift * (0.6 + (seed % 7) / 10.0);
      if (std::fabs(drift) < 0.02) drift = drift < 0 ? -0.05 : 0.05;
    }
    close = std::max(1.0, close * (1 + drift * 0.02) + noise * 0.3);
    closes[d] = std::round(close * 1000) / 1000;
  }
  return closes;
}

// A generated price database: the scan's securities, and one of each
// length for the count over the whole security.
class TWaveData : public test::PriceDataFixture {
public:
  TWaveData() {
    SetUpTestSuite();
    SetUp();
    std::uint32_t seed = 11;
    for (int bars : {kShort, kLong}) WriteSecurity(Location("Default"), "L" + std::to_string(bars), Swings(bars, seed, 3));
  }
  // The scan's securities, written when the scan first needs them.
  void WriteScanSecurities() {
    if (scanWritten_) return;
    scanWritten_ = true;
    std::uint32_t seed = 7;
    for (int s = 0; s < kSecurities; ++s) WriteSecurity(Location("Default"), SymbolOf(s), Swings(kBars, seed, s));
    // The stores and the quotes' services as the program installs them.
    InstallDatabases();
    InstallSecurityServices();
    TGlobalFunctions::ResetDefaultDatabase();
  }
  bool scanWritten_ = false;
  ~TWaveData() override {
    TearDown();
    TearDownTestSuite();
  }
  void TestBody() override {}
};

// Made when first needed; freed in main, before the data-format plug-in's
// code goes at exit (the settings hold objects the plug-in made).
std::unique_ptr<TWaveData>& DataHolder() {
  static std::unique_ptr<TWaveData> data;
  return data;
}
TWaveData& Data() {
  if (!DataHolder()) DataHolder() = std::make_unique<TWaveData>();
  return *DataHolder();
}

TSymbolRec Key(const std::string& symbol) {
  TSymbolRec rec;
  ClearSymbolRec(rec);
  rec.Symbol = symbol;
  rec.Exchange = "ASX";
  rec.Occurrence = 1;
  return rec;
}

std::unique_ptr<TSeriesData> Load(const std::string& symbol) {
  auto data = std::make_unique<TSeriesData>();
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  if (TVKTSecurity* security = db->FindSecurity(Key(symbol), kPeriodDaily)) security->FillSeriesData(*data);
  return data;
}

// The count as the scanner's criterion runs it: its own highlighter.
int Count(TSeriesData& data, int Window) {
  TElliottWaveHiLite h;
  h.ShowBusyCursor = false;
  h.SetHiLiteMode(hmScanner);
  h.MaximumDataPoints = Window;
  h.SetMode(hmScanner);
  h.SetSeriesData(&data);
  h.SetEvaluationDate(std::trunc(data.GetLastDate()));
  const int points = h.ElliottWave().PointCount();
  h.SetSeriesData(nullptr);
  return points;
}

// The same bars and the same turning points and oscillator, nothing else.
int Inputs(TSeriesData& data, int Window) {
  TElliottWaveInputs inputs;
  inputs.MaximumDataPoints = Window;
  inputs.BuildHigherTurningPoints(data);
  inputs.BuildTurningPoints(data);
  inputs.BuildOscillator(data);
  return inputs.OscillatorData()->RecordCount();
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Interleaved rounds on the thread's clock: (ours, peer) seconds a round.
template <typename TOurs, typename TPeer>
benchrounds::TRounds CpuRounds(TOurs&& Ours, TPeer&& Peer) {
  benchrounds::TRounds r;
  r.LoadBefore = benchrounds::LoadAverage();
  for (int i = 0; i < kRounds; ++i) {
    double o = 0, p = 0;
    for (int k = 0; k < 2; ++k) {
      const bool oursFirst = i % 2 == 0;
      const double t0 = ThreadSeconds();
      ((k == 0) == oursFirst) ? Ours() : Peer();
      const double t = ThreadSeconds() - t0;
      (((k == 0) == oursFirst) ? o : p) = t;
    }
    r.Ours.push_back(o);
    r.Peer.push_back(p);
    r.Ratio.push_back(o / p);
  }
  r.LoadAfter = benchrounds::LoadAverage();
  return r;
}

// The count over the whole security beside its inputs, at both lengths;
// then the growth of each from 1,250 to 10,000 bars (8x the bars).
void BM_CountBesideInputsAndGrowth(benchmark::State& state) {
  Data();
  std::map<int, benchrounds::TRounds> at;
  for (auto _ : state) {
    for (int bars : {kShort, kLong}) {
      std::unique_ptr<TSeriesData> data = Load("L" + std::to_string(bars));
      if (data->RecordCount() != bars) {
        state.SkipWithError("the security was not written");
        return;
      }
      int points = 0, rows = 0;
      at[bars] = CpuRounds([&] { points = Count(*data, bars); }, [&] { rows = Inputs(*data, bars); });
      Report(state, "Elliott-wave count over " + std::to_string(bars) + " bars beside its inputs", at[bars],
             3);
      state.counters["points_" + std::to_string(bars)] = points;
      state.counters["oscillator_rows_" + std::to_string(bars)] = rows;
    }
  }
  auto growth = [&](const std::vector<double>& shorter, const std::vector<double>& longer) {
    std::vector<double> g;
    for (std::size_t i = 0; i < shorter.size() && i < longer.size(); ++i) g.push_back(longer[i] / shorter[i]);
    return SpreadOf(g);
  };
  const TSpread count = growth(at[kShort].Ours, at[kLong].Ours), inputs = growth(at[kShort].Peer, at[kLong].Peer);
  // Growth against the growth in bars: 1 is a cost in step with the data.
  const double bars = static_cast<double>(kLong) / kShort;
  std::printf("Growth from %d to %d bars (%.0fx): count min %.2f median %.2f max %.2f (%.2f x the bars), inputs min "
              "%.2f median %.2f max %.2f (%.2f x the bars); goal: the count at most 1.2 x the bars\n",
              kShort, kLong, bars, count.Min, count.Median, count.Max, count.Median / bars, inputs.Min, inputs.Median,
              inputs.Max, inputs.Median / bars);
  state.counters["count_growth"] = count.Median;
  state.counters["inputs_growth"] = inputs.Median;
  state.counters["count_growth_per_bars"] = count.Median / bars;
  state.counters["inputs_growth_per_bars"] = inputs.Median / bars;
}
BENCHMARK(BM_CountBesideInputsAndGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

// The scanner's evaluation of 2,000 securities beside the plain inputs pass.
void BM_ElliottWaveScanBesidePlainInputs(benchmark::State& state) {
  Data().WriteScanSecurities();
  int counted = 0, built = 0;
  for (auto _ : state) {
    const auto r = CpuRounds(
        [&] {
          counted = 0;
          for (int s = 0; s < kSecurities; ++s) {
            std::unique_ptr<TSeriesData> data = Load(SymbolOf(s));
            if (data->RecordCount() > 0) counted += Count(*data, kWindow) > 0;
          }
        },
        [&] {
          built = 0;
          for (int s = 0; s < kSecurities; ++s) {
            std::unique_ptr<TSeriesData> data = Load(SymbolOf(s));
            if (data->RecordCount() > 0) built += Inputs(*data, kWindow) > 0;
          }
        });
    Report(state, "Elliott-wave scan of 2,000 x 2,500 bars (300-bar window) beside the plain inputs pass", r, 0);
  }
  state.counters["counted"] = counted;
  state.counters["built"] = built;
}
BENCHMARK(BM_ElliottWaveScanBesidePlainInputs)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DataHolder().reset();
  return 0;
}
