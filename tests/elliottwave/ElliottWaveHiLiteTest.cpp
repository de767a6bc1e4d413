// The "Elliott Wave" highlighter: names, settings, the count driver in chart
// and evaluation modes, its records, hit tests and persistence.
#include <gtest/gtest.h>

#include <cstdio>

#include "base/Formatting.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "tests/elliottwave/ElliottWaveHiLiteFixtures.h"
#include "tests/indicators/IndicatorTestSupport.h"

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

}  // namespace
}  // namespace mivo
