// What chart windows cost in memory: ten chart windows of 6,253 daily bars
// each, opened in the main frame with the default studies (exponential
// average, Elliott wave, MACD, Stochastic, Volume), then all closed, in
// rounds. It prints the resident memory and the heap in use before, with the
// ten windows and after closing them, the cost of one window beyond its
// screen buffer, and what closing gave back.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QMdiArea>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/ChartBenchMain.h"
#include "bench/ChartBenchRounds.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "elliottwave/ElliottWaveRegistration.h"
#include "indicators/IndicatorRegistration.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "database/DatabaseInstallation.h"
#include "shell/SecurityServices.h"

using namespace mivo;

namespace {

constexpr int kBars = 6253, kWindows = 10, kRounds = 5;

double ResidentMb() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes handed out by malloc and not yet freed (mapped blocks included).
double HeapMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}

class TChartWindows : public test::PriceDataFixture {
public:
  TChartWindows() {
    SetUpTestSuite();
    SetUp();
    // The stores and the quotes' services as the program installs them.
    InstallDatabases();
    InstallSecurityServices();
    InstallChartTextMeasure();
    RegisterChartSeries();
    RegisterIndicators();
    RegisterElliottWaveHiLite();
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    RegisterChartWindow();
    TPriceDatabases::DefaultDatabase(false);
    for (int s = 0; s < kWindows; ++s) {
      std::map<int, double> closes;
      double close = 30 + s;
      std::uint32_t seed = 7u + static_cast<std::uint32_t>(s);
      for (int d = 36000; static_cast<int>(closes.size()) < kBars; ++d) {
        if (d % 7 == 0 || d % 7 == 1) continue;  // weekends
        seed = seed * 1103515245u + 12345u;
        close = std::max(2.0, close + (static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0 - 0.5));
        closes[d] = std::round(close * 1000) / 1000;
      }
      const std::string code = "S" + std::to_string(s);
      WriteSecurity(Location("Default"), code, closes);
      AddSymbolRow(code, "ASX", "Security " + std::to_string(s));
    }
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1600, 1000);
    frame->show();
    frame->setEnabled(true);
    Settle();
  }
  ~TChartWindows() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Chart");
    TearDown();
    TearDownTestSuite();
  }
  void TestBody() override {}

  // Opens the ten windows; the screen buffers' bytes come back.
  double OpenAll() {
    double buffers = 0;
    for (int s = 0; s < kWindows; ++s) {
      const std::string code = "S" + std::to_string(s);
      auto* form = TGlobalForms::OpenChart(Rec(code), code, "", "", "", 0, 0, nullptr, -1, 0, 0);
      auto* chart = dynamic_cast<TfrmChart*>(form);
      if (!chart) std::abort();
      Settle();
      const QImage& image = chart->Frame()->ChartControl()->Buffer().Image();
      buffers += static_cast<double>(image.sizeInBytes());
    }
    return buffers / (1024.0 * 1024.0);
  }
  void CloseAll() {
    if (!frame->CloseAllChildren()) std::abort();
    Settle();
  }
  std::unique_ptr<TfrmMain> frame;
};

void BM_TenChartWindows(benchmark::State& state) {
  TChartWindows w;
  // One round first, so that what stays for the program's life (fonts,
  // caches, registries) is there before the figures start.
  w.OpenAll();
  w.CloseAll();
  std::vector<double> perWindow, heapPerWindow, residentLeft, heapLeft, buffers;
  double rssBefore = 0, rssOpen = 0, rssClosed = 0, heapBefore = 0, heapOpen = 0, heapClosed = 0;
  const std::string loadBefore = bench::LoadAverages();
  for (auto _ : state) {
    for (int r = 0; r < kRounds; ++r) {
      rssBefore = ResidentMb();
      heapBefore = HeapMb();
      const double buffer = w.OpenAll() / kWindows;
      rssOpen = ResidentMb();
      heapOpen = HeapMb();
      w.CloseAll();
      rssClosed = ResidentMb();
      heapClosed = HeapMb();
      buffers.push_back(buffer);
      perWindow.push_back((rssOpen - rssBefore) / kWindows - buffer);
      heapPerWindow.push_back((heapOpen - heapBefore) / kWindows - buffer);
      residentLeft.push_back(rssClosed - rssBefore);
      heapLeft.push_back(heapClosed - heapBefore);
      std::printf("round %d: resident %.1f -> %.1f -> %.1f MB, heap %.1f -> %.1f -> %.1f MB (before, ten windows, closed)\n",
                  r, rssBefore, rssOpen, rssClosed, heapBefore, heapOpen, heapClosed);
    }
  }
  const bench::TSpread p = bench::SpreadOf(perWindow), h = bench::SpreadOf(heapPerWindow),
                       left = bench::SpreadOf(residentLeft), hl = bench::SpreadOf(heapLeft);
  const double buffer = bench::SpreadOf(buffers).Median;
  state.counters["window_mb_beyond_buffer"] = p.Median;
  state.counters["screen_buffer_mb"] = buffer;
  state.counters["resident_left_after_close_mb"] = left.Median;
  std::printf("Summary ten chart windows of %d bars: one window beyond its %.2f MB screen buffer costs %.2f / %.2f / %.2f MB "
              "resident and %.2f / %.2f / %.2f MB heap; after closing all ten, resident %+.2f / %+.2f / %+.2f MB and heap "
              "%+.2f / %+.2f / %+.2f MB against before (min / median / max over %d rounds); load %s -> %s\n",
              kBars, buffer, p.Min, p.Median, p.Max, h.Min, h.Median, h.Max, left.Min, left.Median, left.Max, hl.Min,
              hl.Median, hl.Max, kRounds, loadBefore.c_str(), bench::LoadAverages().c_str());
}
BENCHMARK(BM_TenChartWindows)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return mivo::bench::RunChartBenchmarks<QApplication>(argc, argv); }
