// The "Elliott Wave" highlighter: names, settings, the count driver in chart
// and evaluation modes, its records, hit tests and persistence.
#include <gtest/gtest.h>

#include <cstdio>

#include "base/Formatting.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "tests/elliottwave/ElliottWaveHiLiteFixtures.h"
#include "tests/indicators/IndicatorTestSupport.h"
#include "tests/support/TestSupport.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/forms/ChartCanvasQt.h"

namespace mivo {
namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new test::TEmptyHiveEnvironment);

void Dump(TElliottWaveHiLite& h) {
  std::printf("points %d current %d\n", h.ElliottWave().PointCount(), h.CurrentWave);
  for (int i = 0; i < h.ElliottWave().PointCount(); ++i)
    std::printf("  P%d %s %.2f dir %.0f\n", i, FormatDateTime("yyyy-mm-dd", h.ElliottWave().Point(i)->PointDate).c_str(),
                h.ElliottWave().Point(i)->Value, h.ElliottWave().Point(i)->Direction);
  TSeriesData& w = h.WaveData();
  for (w.First(); !w.Eof(); w.Next())
    if (w.GetValueByName("WavePoint1") != 0)
      std::printf("  rec %s code %.0f price %.2f trend %.0f points %.0f\n", FormatDateTime("yyyy-mm-dd", w.CurrentDate()).c_str(),
                  w.GetValueByName("WavePoint1"), w.GetValueByName("Price1"), w.GetValueByName("WaveTrend1"),
                  w.GetValueByName("WavePoints"));
}

TEST(Explore, Upward) {
  auto data = test::WaveSeries(100, test::UpwardCount());
  TElliottWaveHiLite h;
  h.ShowBusyCursor = false;
  h.MaximumDataPoints = 600;
  h.SetSeriesData(data.get());
  Dump(h);
}

// A chart of bars with the highlighter over them, rendered into its picture.
struct TWaveChart {
  explicit TWaveChart(const std::vector<test::TLeg>& Legs, double From) : Data(test::WaveSeries(From, Legs)) {
    InstallChartTextMeasure();
    Chart.SetChartBuffer(&Buffer);
    Chart.SetChartSize(560, 1100);
    Pane = Chart.GetChartWindows().GetWindow(0);
    Bars = Pane->AddSeries(std::make_unique<TBarSeries>());
    Bars->SetSeriesData(Data.get());
    Chart.SetBaseSeries(Bars);
    auto owned = std::make_unique<TElliottWaveHiLite>();
    HiLite = owned.get();
    HiLite->ShowBusyCursor = false;
    HiLite->MaximumDataPoints = 700;
    HiLite->SetHiLiteChart(&Chart);
    HiLite->SetScaleSeries(Bars);
    Pane->AddSeries(std::move(owned));
    HiLite->SetSeriesData(Data.get());
    Chart.SetBarSpacing(-2);
    Chart.SetRightDate(Data->GetLastDate());
  }
  QImage Render(const std::string& Name) {
    Chart.RecalculatePriceScales();
    Chart.RenderBuffer();
    QImage picture = Buffer.Snapshot();
    test::TempDir dir;
    const auto file = dir / Name;
    picture.save(QString::fromStdString(file.string()));
    test::KeepPicture(file, Name);
    return picture;
  }
  std::unique_ptr<TSeriesData> Data;
  TChartImageBuffer Buffer;
  TCharter Chart;
  TChartWindow* Pane = nullptr;
  TSeries* Bars = nullptr;
  TElliottWaveHiLite* HiLite = nullptr;
};

TEST(Explore, Picture) {
  TWaveChart c(test::UpwardCount(), 100);
  Dump(*c.HiLite);
  QImage p = c.Render("elliott-wave-up.png");
  p.save("/tmp/s4-71-up.png");
  TWaveChart d(test::DownwardCount(), 200);
  Dump(*d.HiLite);
  d.Render("elliott-wave-down.png").save("/tmp/s4-71-down.png");
}

}  // namespace
}  // namespace mivo
namespace mivo {
TEST(Explore, Seeds) {
  for (std::uint32_t seed = 1; seed < 40; ++seed) {
    for (int dir = 0; dir < 2; ++dir) {
      auto data = test::WaveSeries(dir ? 200 : 100, dir ? test::DownwardCount() : test::UpwardCount(), EncodeDate(2022, 1, 3), seed);
      TElliottWaveHiLite h;
      h.MaximumDataPoints = 700;
      h.SetSeriesData(data.get());
      int sixes = 0, abc = 0;
      TSeriesData& w = h.WaveData();
      for (w.First(); !w.Eof(); w.Next()) { sixes += w.GetValueByName("WavePoint1") == 6; abc += w.GetValueByName("WavePoint1") >= 7; }
      std::printf("seed %u dir %d sixes %d abc %d points %d\n", seed, dir, sixes, abc, h.ElliottWave().PointCount());
    }
  }
}
}
