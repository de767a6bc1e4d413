// The scanner's Elliott-wave evaluation of 2,000 securities of 2,500 daily
// bars each: the "Elliott Wave" highlighter in scanner mode with a window of
// 300 bars, evaluated at the last bar, beside a plain pass that loads the
// same bars and builds the same inputs (turning points and oscillator) only.
// The two take turns in each round; securities per second of both (the
// thread's own CPU time: the goals are for one core, whatever else runs) and
// their ratio are reported as counters.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "elliottwave/ElliottWaveHiLite.h"
#include "elliottwave/ElliottWaveInputs.h"
#include "tests/shell/PriceDataFixture.h"

using namespace mivo;

namespace {

constexpr int kSecurities = 2000;
constexpr int kBars = 2500;
constexpr int kWindow = 300;

std::string SymbolOf(int i) {
  char text[8];
  std::snprintf(text, sizeof text, "E%04d", i);
  return text;
}

// A generated price database: swings of a few weeks with noise.
class TWaveData : public test::PriceDataFixture {
public:
  TWaveData() {
    SetUpTestSuite();
    SetUp();
    std::uint32_t seed = 7;
    for (int s = 0; s < kSecurities; ++s) {
      std::map<int, double> closes;
      double close = 20 + s % 50, drift = 0.05;
      int leg = 0;
      for (int d = 40000; static_cast<int>(closes.size()) < kBars; ++d) {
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
      WriteSecurity(Location("Default"), SymbolOf(s), closes);
    }
  }
  ~TWaveData() override {
    TearDown();
    TearDownTestSuite();
  }
  void TestBody() override {}
};

TWaveData& Data() {
  static TWaveData* data = new TWaveData();
  return *data;
}

TSymbolRec Key(const std::string& symbol) {
  TSymbolRec rec;
  ClearSymbolRec(rec);
  rec.Symbol = symbol;
  rec.Exchange = "ASX";
  rec.Occurrence = 1;
  return rec;
}

std::unique_ptr<TSeriesData> Load(int s) {
  auto data = std::make_unique<TSeriesData>();
  TMIVODatabase* db = TGlobalFunctions::DefaultDatabase(false);
  if (TVKTSecurity* security = db->FindSecurity(Key(SymbolOf(s)), kPeriodDaily)) security->FillSeriesData(*data);
  return data;
}

// As the scanner's criterion runs it: its own highlighter per security.
int EvaluateOurs() {
  int counted = 0;
  for (int s = 0; s < kSecurities; ++s) {
    std::unique_ptr<TSeriesData> data = Load(s);
    if (data->RecordCount() == 0) continue;
    TElliottWaveHiLite h;
    h.ShowBusyCursor = false;
    h.SetHiLiteMode(hmScanner);
    h.MaximumDataPoints = kWindow;
    h.SetMode(hmScanner);
    h.SetSeriesData(data.get());
    h.SetEvaluationDate(std::trunc(data->GetLastDate()));
    counted += h.ElliottWave().PointCount() > 0;
  }
  return counted;
}

// The same bars and the same turning points and oscillator, nothing else.
int BuildPlain() {
  int built = 0;
  for (int s = 0; s < kSecurities; ++s) {
    std::unique_ptr<TSeriesData> data = Load(s);
    if (data->RecordCount() == 0) continue;
    TElliottWaveInputs inputs;
    inputs.MaximumDataPoints = kWindow;
    inputs.BuildHigherTurningPoints(*data);
    inputs.BuildTurningPoints(*data);
    inputs.BuildOscillator(*data);
    built += inputs.OscillatorData()->RecordCount() > 0;
  }
  return built;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_ElliottWaveScanBesidePlainInputs(benchmark::State& state) {
  Data();
  double ours = 0, plain = 0;
  int counted = 0, built = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    counted = EvaluateOurs();
    const double t1 = ThreadSeconds();
    built = BuildPlain();
    const double t2 = ThreadSeconds();
    ours += t1 - t0;
    plain += t2 - t1;
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["ours_securities_per_s"] = kSecurities * rounds / ours;
  state.counters["plain_securities_per_s"] = kSecurities * rounds / plain;
  state.counters["ours_over_plain"] = ours / plain;
  state.counters["counted"] = counted;
  state.counters["built"] = built;
}
BENCHMARK(BM_ElliottWaveScanBesidePlainInputs)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
