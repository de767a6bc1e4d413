// The Elliott-wave criterion counting through the real highlighter: the
// counter hands on what the highlighter counted in scanner mode, keeps it
// once the series is gone, and the criterion matches the wave it stands in.
#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "elliottwave/ElliottWaveCounter.h"
#include "base/MainThreadDispatcher.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "scanner/ElliottWaveScannerItems.h"
#include "tests/elliottwave/ElliottWaveHiLiteFixtures.h"

namespace mivo {
namespace {

TEST(ElliottWaveCounter, HandsOnTheScannerCountAndTheCriterionMatchesItsWave) {
  auto data = test::WaveSeries(100, test::UpwardCount());
  TElliottWaveHiLiteCounter counter;
  TElliottCountSettings s;
  s.MaximumDataPoints = 300;
  counter.ApplySettings(s);
  EXPECT_EQ(counter.SeriesDefinition(), "\"SeriesName=Elliott Wave\",\"MaximumDataPoints=300\"");
  counter.SetSeriesData(data.get());
  const TElliottWaveHiLite& direct = counter.HiLite();
  EXPECT_EQ(direct.HiLiteModeKind(), hmScanner);
  EXPECT_EQ(direct.MaximumDataPoints, 300);
  const TElliottWave& w = direct.ElliottWave();
  ASSERT_GE(w.PointCount(), 2);
  EXPECT_EQ(counter.CurrentWave(), direct.CurrentWave);
  EXPECT_EQ(counter.Direction(), w.Trend);
  ASSERT_EQ(counter.PointCount(), w.PointCount());
  for (int i = 0; i < w.PointCount(); ++i) {
    EXPECT_EQ(counter.Point(i).Price, w.Point(i)->Value) << i;
    EXPECT_EQ(counter.Point(i).Date, w.Point(i)->PointDate) << i;
    EXPECT_EQ(counter.Point(i).WaveBars, w.Point(i)->WaveBars) << i;
  }
  EXPECT_EQ(counter.DailyInfoCount(), w.DailyInfo.Count());
  // Detached, the highlighter lets its count go; the counter keeps it.
  const int wave = counter.CurrentWave(), points = counter.PointCount();
  counter.SetSeriesData(nullptr);
  EXPECT_EQ(counter.CurrentWave(), wave);
  EXPECT_EQ(counter.PointCount(), points);
  EXPECT_THROW(counter.Point(points), EListError);

  // The criterion over the same bars as records, every optional check off.
  TMIVOPriceDataRecordArray bars;
  for (data->First(); !data->Eof(); data->Next())
    bars.push_back({data->CurrentDate(), data->GetValueByName("Open"), data->GetValueByName("High"),
                    data->GetValueByName("Low"), data->GetValueByName("Close"), 0, 0, 1000, 0});
  InstallElliottWaveCounter();
  auto item = CreateScannerItem<TElliottWaveScannerItem>("HiLites", "Elliott Wave");
  SetElliottWaveCounterFactory(nullptr);
  ASSERT_NE(item->Counter(), nullptr);
  item->UseDivergence = item->UseRetracement = item->UseOscillatorRetracement = item->UseWaveAge = false;
  item->UseStdDev = false;
  item->WaveDirection = 2;
  item->WaveToFind = counter.CurrentWave();
  std::string text;
  const int last = static_cast<int>(bars.size()) - 1;
  EXPECT_TRUE(item->EvaluateBars(bars, last, "UPW", "ASX", 1, 0, text));
  EXPECT_EQ(text, "True");
  EXPECT_EQ(static_cast<int>(item->CountPoints().size()), counter.PointCount());
  item->WaveToFind = counter.CurrentWave() == 5 ? 4 : counter.CurrentWave() + 1;
  EXPECT_FALSE(item->EvaluateBars(bars, last, "UPW", "ASX", 1, 0, text));

  // A back-test evaluates on its own thread: the count is made on this one.
  TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
  item->WaveToFind = counter.CurrentWave();
  std::atomic<bool> done{false};
  bool matched = false;
  std::thread worker([&] {
    std::string t;
    InstallElliottWaveCounter();
    auto clone = item->Clone();
    SetElliottWaveCounterFactory(nullptr);
    matched = clone->EvaluateBars(bars, last, "UPW", "ASX", 1, 0, t);
    clone.reset();
    done = true;
  });
  while (!done) {
    TMainThreadDispatcher::Instance().ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  TMainThreadDispatcher::Instance().ProcessPending();
  EXPECT_TRUE(matched);
}

}  // namespace
}  // namespace mivo
