// The Elliott-wave criterion on a counter that serves given counts: the
// checks in order with their ends, the EBOT rules, the description, the
// stored keys and defaults, the parameter text and the required series.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/ObjectFilers.h"
#include "scanner/ElliottWaveScannerItems.h"
#include "scanner/ScannerCriteria.h"
#include "tests/scanner/FakeElliottWaveCounter.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

using TItem = TElliottWaveScannerItem;

TEST(ElliottWaveCriterionKind, IsOfferedOnlyWithACounter) {
  SetElliottWaveCounterFactory(nullptr);
  RegisterElliottWaveScannerItem();
  // Without a counter the kind is not registered (and an item never matches).
  const TScannerCategoryItems* hilites = ScannerRegistry().GetCategoryItems("HiLites");
  EXPECT_TRUE(!hilites || hilites->IndexOf("Elliott Wave") < 0);
  TElliottWaveScannerItem bare;
  std::string text;
  const TMIVOPriceDataRecordArray bars(3, TMIVOPriceDataRecord{45000, 1, 1, 1, 1, 0, 0, 0, 0});
  EXPECT_FALSE(bare.EvaluateBars(bars, 2, "BHP", "ASX", 1, 0, text));
}


struct TCase {
  const char* Name;
  std::function<void(TItem&, TFakeCount&, TMIVOPriceDataRecordArray&)> Set;
  bool Matches;
};

class ElliottWaveCriterion : public ::testing::Test {
protected:
  // Ten weekday bars; the last two close at 41 and 39 (highs +1, lows -1).
  static TMIVOPriceDataRecordArray Bars(int Count = 10) {
    TMIVOPriceDataRecordArray bars;
    TDateTime day = EncodeDate(2024, 6, 3);
    for (int i = 0; i < Count; ++i) {
      const double c = i == Count - 1 ? 39 : 41;
      bars.push_back({day, c, c + 1, c - 1, c, 0, 0, 1000, 0});
      day += DayOfTheWeek(day) == 5 ? 3 : 1;
    }
    return bars;
  }
  // An up count in wave 5: points 10, 20, 15, 35, 25, 40 (waves 10, 5, 20,
  // 10, 15; wave 0-3 is 25), with oscillator readings and EBOT levels of 40
  // on the last two bars.
  static TFakeCount UpCount(const TMIVOPriceDataRecordArray& bars) {
    TFakeCount c;
    c.CurrentWave = 5;
    c.Direction = 1;
    c.Points = WavePointsAt({10, 20, 15, 35, 25, 40});
    c.Points[3].OscillatorHigh = 100, c.Points[3].OscillatorLow = -100;
    c.Points[4].OscillatorHigh = 20, c.Points[4].OscillatorLow = -20;
    c.Points[5].OscillatorHigh = 60, c.Points[5].OscillatorLow = -60;
    c.Points[5].BarAge = 3;
    const TEbotLevels forty{40, 40, 40, 40, 40, 40};
    c.DailyInfo = {{bars[bars.size() - 2].Date, forty}, {bars.back().Date, forty}};
    return c;
  }
  // A new criterion with every optional check off.
  std::unique_ptr<TItem> PlainItem() {
    auto item = CreateScannerItem<TItem>("HiLites", "Elliott Wave");
    item->UseDivergence = item->UseRetracement = item->UseOscillatorRetracement = false;
    item->UseWaveAge = item->UseStdDev = false;
    return item;
  }
  bool Evaluate(TItem& item, const TMIVOPriceDataRecordArray& bars, TDateTime date = 0) {
    std::string text = "untouched";
    const bool hit = item.EvaluateBars(bars, static_cast<int>(bars.size()) - 1, "BHP", "ASX", 1, date, text);
    EXPECT_EQ(text, hit ? "True" : "untouched");
    return hit;
  }

  // Each case changes the plain item, the up count or the bars; no case may raise.
  void RunCases(const std::vector<TCase>& cases) {
    for (const TCase& t : cases) {
      SCOPED_TRACE(t.Name);
      auto item = PlainItem();
      TMIVOPriceDataRecordArray bars = Bars();
      TFakeCount count = UpCount(bars);
      t.Set(*item, count, bars);
      fake.Source->Default = count;
      bool hit = false;
      EXPECT_NO_THROW(hit = Evaluate(*item, bars));
      EXPECT_EQ(hit, t.Matches);
    }
  }

  TFakeCounterInstall fake;
};

TEST_F(ElliottWaveCriterion, ChecksInOrderWithTheirEnds) {
  auto down = [](TItem& i, TFakeCount& c) {
    c.Direction = 0;
    i.WaveDirection = 0;
  };
  auto range = [](TItem& i, int test, int w1, int w2, int w3, double lo, double hi, int dir) {
    i.RangeTests[static_cast<std::size_t>(test)] = {true, w1, w2, w3, lo, hi, dir};
  };
  const std::vector<TCase> cases = {
      {"plain", [](TItem&, TFakeCount&, auto&) {}, true},
      // 1. Direction.
      {"direction differs", [](TItem&, TFakeCount& c, auto&) { c.Direction = 0; }, false},
      {"either direction", [](TItem& i, TFakeCount& c, auto&) { c.Direction = 0, i.WaveDirection = 2; }, true},
      // 2. Wave.
      {"other wave", [](TItem& i, TFakeCount&, auto&) { i.WaveToFind = 4; }, false},
      // 3. Complexity.
      {"complex wanted, P4 plain", [](TItem& i, TFakeCount&, auto&) { i.ComplexWave = true; }, false},
      {"complex wanted, P4 complex",
       [](TItem& i, TFakeCount& c, auto&) { i.ComplexWave = true, c.Points[4].IsComplex = true; }, true},
      {"complex level 0 asks nothing", [](TItem& i, TFakeCount&, auto&) { i.ComplexWave = true, i.ComplexLevel = 0; }, true},
      // 4. Age, inclusive.
      {"age at the bound", [](TItem& i, TFakeCount&, auto&) { i.UseWaveAge = true, i.WaveAge = 3; }, true},
      {"age past the bound", [](TItem& i, TFakeCount&, auto&) { i.UseWaveAge = true, i.WaveAge = 2; }, false},
      // 5. Retracement, inclusive: wave 4 is 50% of wave 3 and 40% of wave 0-3.
      {"retracement at the minimum",
       [](TItem& i, TFakeCount&, auto&) { i.UseRetracement = true, i.RetracementValueMin = 50, i.RetracementValueMax = 60; }, true},
      {"retracement at the maximum",
       [](TItem& i, TFakeCount&, auto&) { i.UseRetracement = true, i.RetracementValueMin = 10, i.RetracementValueMax = 50; }, true},
      {"retracement below the minimum",
       [](TItem& i, TFakeCount&, auto&) { i.UseRetracement = true, i.RetracementValueMin = 50.01, i.RetracementValueMax = 60; }, false},
      {"retracement of wave 0-3",
       [](TItem& i, TFakeCount&, auto&) {
         i.UseRetracement = true, i.RetracementWave2 = 6, i.RetracementValueMin = i.RetracementValueMax = 40;
       }, true},
      {"retracement over a wave of no length",
       [](TItem& i, TFakeCount& c, auto&) { i.UseRetracement = true, i.RetracementValueMax = 1000, c.Points[3].Price = 15; }, false},
      {"retracement base wave left at 0",
       [](TItem& i, TFakeCount&, auto&) { i.UseRetracement = true, i.RetracementWave2 = 0, i.RetracementValueMax = 1000; }, false},
      // 6-7. Divergence: up [20, 90] of P3's high 100, down [-90, -20] of its low -100, inclusive.
      {"divergence up at the low end",
       [](TItem& i, TFakeCount& c, auto&) {
         i.UseDivergence = true, i.DivergenceValueMin = 10, i.DivergenceValueMax = 80, c.Points[5].OscillatorHigh = 20;
       }, true},
      {"divergence up at the high end",
       [](TItem& i, TFakeCount& c, auto&) {
         i.UseDivergence = true, i.DivergenceValueMin = 10, i.DivergenceValueMax = 80, c.Points[5].OscillatorHigh = 90;
       }, true},
      {"divergence up outside",
       [](TItem& i, TFakeCount& c, auto&) {
         i.UseDivergence = true, i.DivergenceValueMin = 10, i.DivergenceValueMax = 80, c.Points[5].OscillatorHigh = 90.5;
       }, false},
      {"divergence down inside",
       [&](TItem& i, TFakeCount& c, auto&) {
         down(i, c);
         i.UseDivergence = true, i.DivergenceValueMin = 10, i.DivergenceValueMax = 80, c.Points[5].OscillatorLow = -90;
       }, true},
      {"divergence down outside",
       [&](TItem& i, TFakeCount& c, auto&) {
         down(i, c);
         i.UseDivergence = true, i.DivergenceValueMin = 10, i.DivergenceValueMax = 80, c.Points[5].OscillatorLow = -95;
       }, false},
      {"divergence either: no bound",
       [](TItem& i, TFakeCount& c, auto&) { i.WaveDirection = 2, i.UseDivergence = true, c.Points[5].OscillatorHigh = 1e6; }, true},
      {"divergence below wave 5, whatever the wave wanted",
       [](TItem& i, TFakeCount& c, auto&) {
         i.UseDivergence = true, i.WaveToFind = 4, c.CurrentWave = 4, c.Points.pop_back();
       }, false},
      // 8. Oscillator retracement: up P4's low in [-40, 10], down P4's high in [-10, 40].
      {"oscillator up at the ends",
       [](TItem& i, TFakeCount& c, auto&) {
         i.UseOscillatorRetracement = true, i.OscillatorRetracementValueMin = 90, i.OscillatorRetracementValueMax = 140;
         c.Points[4].OscillatorLow = 10;
       }, true},
      {"oscillator up outside",
       [](TItem& i, TFakeCount& c, auto&) {
         i.UseOscillatorRetracement = true, i.OscillatorRetracementValueMin = 90, i.OscillatorRetracementValueMax = 140;
         c.Points[4].OscillatorLow = 11;
       }, false},
      {"oscillator down at the end",
       [&](TItem& i, TFakeCount& c, auto&) {
         down(i, c);
         i.UseOscillatorRetracement = true, i.OscillatorRetracementValueMin = 90, i.OscillatorRetracementValueMax = 140;
         c.Points[4].OscillatorHigh = 40;
       }, true},
      {"oscillator not computed at P4",
       [](TItem& i, TFakeCount& c, auto&) {
         i.UseOscillatorRetracement = true, i.OscillatorRetracementValueMax = 1000;
         c.Points[4].OscillatorHigh = c.Points[4].OscillatorLow = 0;
       }, false},
      {"oscillator either: no bound",
       [](TItem& i, TFakeCount&, auto&) { i.WaveDirection = 2, i.UseOscillatorRetracement = true; }, true},
      // 10. RMF, the doubles compared exactly.
      {"RMF equal", [](TItem& i, TFakeCount& c, auto&) { i.RMFOperator = voEqualTo, i.RMFValue = 1.5, c.RMF = 1.5; }, true},
      {"RMF nearly equal",
       [](TItem& i, TFakeCount& c, auto&) { i.RMFOperator = voEqualTo, i.RMFValue = 1.5, c.RMF = 1.5000000001; }, false},
      {"RMF greater, equal", [](TItem& i, TFakeCount& c, auto&) { i.RMFOperator = voGreaterThan, i.RMFValue = c.RMF = 2; }, false},
      {"RMF at least", [](TItem& i, TFakeCount& c, auto&) { i.RMFOperator = voGreaterThanOrEqualTo, i.RMFValue = c.RMF = 2; }, true},
      {"RMF less", [](TItem& i, TFakeCount& c, auto&) { i.RMFOperator = voLessThan, i.RMFValue = 2, c.RMF = 1; }, true},
      {"RMF at most", [](TItem& i, TFakeCount& c, auto&) { i.RMFOperator = voLessThanOrEqualTo, i.RMFValue = 1, c.RMF = 2; }, false},
      // 11. The close (39) against the last wave (40 after 15): 1/15 = 6.67%.
      {"close retracement inside",
       [](TItem& i, TFakeCount&, auto&) { i.UsePriceRetracement = true, i.PriceRetracementValueMin = 6, i.PriceRetracementValueMax = 7; }, true},
      {"close retracement at the end",
       [](TItem& i, TFakeCount&, TMIVOPriceDataRecordArray& b) {
         b.back().Close = 34, i.UsePriceRetracement = true, i.PriceRetracementValueMin = 40, i.PriceRetracementValueMax = 50;
       }, true},
      {"close retracement outside",
       [](TItem& i, TFakeCount&, auto&) { i.UsePriceRetracement = true, i.PriceRetracementValueMin = 7, i.PriceRetracementValueMax = 8; }, false},
      {"close retracement over a last wave of no length",
       [](TItem& i, TFakeCount& c, auto&) { i.UsePriceRetracement = true, i.PriceRetracementValueMax = 1e9, c.Points[5].WaveLength = 0; }, false},
      // 12. Wave-3 channel at P4's date, inclusive.
      {"channel holds the last point",
       [](TItem& i, TFakeCount& c, auto&) { i.UseWave3Channel = true, c.DailyInfo.push_back({c.Points[4].Date, {42, 0, 0, 40, 0, 0}}); }, true},
      {"channel below the last point",
       [](TItem& i, TFakeCount& c, auto&) { i.UseWave3Channel = true, c.DailyInfo.push_back({c.Points[4].Date, {39, 0, 0, 38, 0, 0}}); }, false},
      {"channel with a 0 level",
       [](TItem& i, TFakeCount& c, auto&) { i.UseWave3Channel = true, c.DailyInfo.push_back({c.Points[4].Date, {42, 0, 0, 0, 0, 0}}); }, false},
      {"channel without levels at P4", [](TItem& i, TFakeCount&, auto&) { i.UseWave3Channel = true; }, false},
      // 13. Price range: P5 (40) is 75% of wave 3 (20) above P4 (25); strict ends.
      {"price range extended inside", [&](TItem& i, TFakeCount&, auto&) { range(i, kPriceRetracement1, 5, 3, 4, 70, 80, 1); }, true},
      {"price range at its low end", [&](TItem& i, TFakeCount&, auto&) { range(i, kPriceRetracement1, 5, 3, 4, 75, 80, 1); }, false},
      {"price range at its high end", [&](TItem& i, TFakeCount&, auto&) { range(i, kPriceRetracement2, 5, 3, 4, 70, 75, 1); }, false},
      {"price range retraced on an up count", [&](TItem& i, TFakeCount&, auto&) { range(i, kPriceRetracement1, 5, 3, 4, 70, 80, 0); }, false},
      {"price range retraced, either direction counts as down",
       [&](TItem& i, TFakeCount&, auto&) { i.WaveDirection = 2, range(i, kPriceRetracement1, 5, 3, 4, 70, 80, 0); }, true},
      {"price range of wave 0-3 missing wave 3",
       [&](TItem& i, TFakeCount& c, auto&) {
         i.WaveToFind = 2, c.CurrentWave = 2, c.Points.resize(3);
         range(i, kPriceRetracement1, 2, 6, 1, 0, 1000, 1);
       }, false},
      {"price range base wave left at 0", [&](TItem& i, TFakeCount&, auto&) { range(i, kPriceRetracement1, 5, 0, 4, 0, 1000, 1); }, false},
      // 14. Time range: P5 is one wave-3 length (7 days) after P4; strict ends.
      {"time range extended inside", [&](TItem& i, TFakeCount&, auto&) { range(i, kTimeRetracement1, 5, 3, 4, 90, 110, 1); }, true},
      {"time range at its end", [&](TItem& i, TFakeCount&, auto&) { range(i, kTimeRetracement2, 5, 3, 4, 100, 110, 1); }, false},
      {"time range retraced", [&](TItem& i, TFakeCount&, auto&) { range(i, kTimeRetracement1, 5, 3, 4, 90, 110, 0); }, false},
      // The first failing check ends the test: a failed direction beats a passing range.
      {"order", [&](TItem& i, TFakeCount& c, auto&) { c.Direction = 0, range(i, kTimeRetracement1, 5, 3, 4, 90, 110, 1); }, false},
  };
  RunCases(cases);
}

TEST_F(ElliottWaveCriterion, EbotRules) {
  // The EBOT level of the wave is 40 on both days; the closes are 41 then 39.
  auto ebot = [](TItem& i, int field, int option) { i.UseStdDev = true, i.StdDevField = field, i.StdDevOption = option; };
  auto wave = [](TItem& i, TFakeCount& c, int w) {
    i.WaveToFind = c.CurrentWave = w;
    c.Points.resize(static_cast<std::size_t>(w) + 1);
  };
  auto levels = [](TFakeCount& c, double before, double today) {
    c.DailyInfo[0].second = {before, before, before, 0, 0, 0};
    c.DailyInfo[1].second = {today, today, today, 0, 0, 0};
  };
  auto closes = [](TMIVOPriceDataRecordArray& b, double before, double today) {
    for (auto* r : {&b[b.size() - 2], &b.back()}) {
      const double c = r == &b.back() ? today : before;
      *r = {r->Date, c, c + 1, c - 1, c, 0, 0, 1000, 0};
    }
  };
  const std::vector<TCase> cases = {
      {"up wave 5 crosses below", [&](TItem& i, TFakeCount&, auto&) { ebot(i, 0, 0); }, true},
      {"up wave 5 touching the level", [&](TItem& i, TFakeCount&, auto& b) { ebot(i, 0, 0), closes(b, 41, 40); }, false},
      {"up wave 5 crossing above", [&](TItem& i, TFakeCount&, auto& b) { ebot(i, 0, 0), closes(b, 39, 41); }, false},
      {"up wave 3 crosses below", [&](TItem& i, TFakeCount& c, auto&) { ebot(i, 0, 0), wave(i, c, 3); }, true},
      {"up wave 4 needs a crossing above", [&](TItem& i, TFakeCount& c, auto&) { ebot(i, 0, 0), wave(i, c, 4); }, false},
      {"up wave 4 crossing above",
       [&](TItem& i, TFakeCount& c, auto& b) { ebot(i, 0, 0), wave(i, c, 4), closes(b, 39, 41); }, true},
      {"down wave 5 needs a crossing above",
       [&](TItem& i, TFakeCount& c, auto&) { ebot(i, 0, 0), i.WaveDirection = 0, c.Direction = 0; }, false},
      {"either behaves as down",
       [&](TItem& i, TFakeCount&, auto& b) { ebot(i, 0, 0), i.WaveDirection = 2, closes(b, 39, 41); }, true},
      {"high/low: up uses the highs (42 then 40)", [&](TItem& i, TFakeCount&, auto&) { ebot(i, 1, 0); }, false},
      {"high/low: up highs crossing below",
       [&](TItem& i, TFakeCount&, auto& b) { ebot(i, 1, 0), closes(b, 41, 38); }, true},
      {"a level of 0", [&](TItem& i, TFakeCount& c, auto&) { ebot(i, 0, 0), levels(c, 0, 40); }, false},
      {"no entry for the bar", [&](TItem& i, TFakeCount& c, auto&) { ebot(i, 0, 0), c.DailyInfo.pop_back(); }, false},
      {"no entry for the bar before", [&](TItem& i, TFakeCount& c, auto&) { ebot(i, 0, 1), c.DailyInfo.erase(c.DailyInfo.begin()); }, false},
      {"wave 2 never", [&](TItem& i, TFakeCount& c, auto&) { ebot(i, 0, 0), wave(i, c, 2); }, false},
      // "Is Above/Below": up wave 5 close at or below, wave 4 at or above.
      {"is below: close 39 under 40", [&](TItem& i, TFakeCount&, auto&) { ebot(i, 0, 1); }, true},
      {"is below: close at the level", [&](TItem& i, TFakeCount&, auto& b) { ebot(i, 0, 1), closes(b, 41, 40); }, true},
      {"is below: close above", [&](TItem& i, TFakeCount&, auto& b) { ebot(i, 0, 1), closes(b, 41, 40.5); }, false},
      {"is above: up wave 4", [&](TItem& i, TFakeCount& c, auto&) { ebot(i, 0, 1), wave(i, c, 4); }, false},
      {"is above: wave 3 has no level test",
       [&](TItem& i, TFakeCount& c, auto&) { ebot(i, 0, 1), wave(i, c, 3), levels(c, 0, 0); }, true},
      {"is above: a level of 0", [&](TItem& i, TFakeCount& c, auto&) { ebot(i, 0, 1), levels(c, 40, 0); }, false},
      {"is above: close, down, without a band base",
       [&](TItem& i, TFakeCount& c, auto& b) { ebot(i, 0, 1), i.WaveDirection = 0, c.Direction = 0, closes(b, 41, 41); }, false},
      {"is above: close, down, with a band base",
       [&](TItem& i, TFakeCount& c, auto& b) {
         ebot(i, 0, 1), i.WaveDirection = 0, c.Direction = 0, closes(b, 41, 41), c.Points[5].BandBase = 1;
       }, true},
      {"is above: high/low, down wave 5 low at least (40 after a close of 41)",
       [&](TItem& i, TFakeCount& c, auto& b) { ebot(i, 1, 1), i.WaveDirection = 0, c.Direction = 0, closes(b, 41, 41); }, true},
  };
  RunCases(cases);
  // The levels of both bars are kept on the item; with a scan date the entry
  // before that date's is the previous one.
  auto item = PlainItem();
  item->UseStdDev = true;
  TMIVOPriceDataRecordArray bars = Bars();
  TFakeCount count = UpCount(bars);
  count.DailyInfo[0].second[kEbotW5Level1] = 41.5;
  fake.Source->Default = count;
  EXPECT_FALSE(Evaluate(*item, bars));  // 41 never was above 41.5
  EXPECT_EQ(item->EbotLevel, 40);
  EXPECT_EQ(item->PreviousEbotLevel, 41.5);
  count.DailyInfo.insert(count.DailyInfo.begin() + 1, {bars.back().Date - 0.5, {39, 39, 39, 0, 0, 0}});
  fake.Source->Default = count;
  // With a scan date the entry before that date's is the previous one: 39,
  // under the previous close, so the close now crosses below.
  EXPECT_TRUE(Evaluate(*item, bars, bars.back().Date));
  EXPECT_EQ(item->PreviousEbotLevel, 39);
}

TEST_F(ElliottWaveCriterion, SeriesWindowSettingsAndSingleBar) {
  auto item = PlainItem();
  item->MaximumDataPoints = 5;
  item->StdDev = 1.5;
  item->ChannelLevel1 = 2.5;
  item->ChannelLevel2 = 3.5;
  TMIVOPriceDataRecordArray bars = Bars();
  fake.Source->Default = UpCount(bars);
  EXPECT_TRUE(Evaluate(*item, bars));
  EXPECT_EQ(fake.Source->Records, 5);
  EXPECT_EQ(fake.Source->FirstDate, bars[5].Date);
  EXPECT_EQ(fake.Source->LastDate, bars.back().Date);
  EXPECT_EQ(fake.Source->Settings.W3DeviationLevel1, 1.5);
  EXPECT_EQ(fake.Source->Settings.W5DeviationLevel2, 1.5);
  EXPECT_TRUE(fake.Source->Settings.W4EbotShowAll);
  EXPECT_EQ(fake.Source->Detaches, 1);
  item->UseWave3Channel = true;
  Evaluate(*item, bars);
  EXPECT_EQ(fake.Source->Settings.W3DeviationLevel1, 2.5);
  EXPECT_EQ(fake.Source->Settings.W3DeviationLevel2, 3.5);
  EXPECT_EQ(fake.Source->Detaches, 2);  // failed checks detach too
  // Evaluated in the middle of the data, the window ends at that bar.
  item->UseWave3Channel = false;
  std::string text;
  item->EvaluateBars(bars, 6, "BHP", "ASX", 1, 0, text);
  EXPECT_EQ(fake.Source->FirstDate, bars[2].Date);
  EXPECT_EQ(fake.Source->LastDate, bars[6].Date);
  // A single bar never matches, daily or weekly.
  const TMIVOPriceDataRecordArray one(bars.begin(), bars.begin() + 1);
  EXPECT_FALSE(Evaluate(*item, one));
  item->WeeklyData = true;
  EXPECT_FALSE(Evaluate(*item, one));
}

TEST_F(ElliottWaveCriterion, DescriptionOfANewItemAndOfRMF) {
  auto item = CreateScannerItem<TItem>("HiLites", "Elliott Wave");
  std::string text;
  item->GetDescription(text);
  EXPECT_EQ(text, "Divergence Scan: Current wave is equal to wave 5,  moving in an upward direction.");
  item->UseDivergence = false;
  item->WaveToFind = 3;
  item->WaveDirection = 2;
  item->RMFOperator = voLessThanOrEqualTo;
  item->RMFValue = 1.5;
  item->GetDescription(text);
  EXPECT_EQ(text, "Current wave is equal to wave 3,  moving in either direction. RMF is less than or equal to 1.50.");
  item->WaveDirection = 0;
  item->RMFOperator = voGreaterThan;
  item->GetDescription(text);
  EXPECT_EQ(text, "Current wave is equal to wave 3,  moving in a downward direction. RMF is greater than 1.50.");
}

TEST_F(ElliottWaveCriterion, StoredKeysDefaultsAndParameterText) {
  auto item = CreateScannerItem<TItem>("HiLites", "Elliott Wave");
  EXPECT_EQ(item->Parameters(), TElliottWaveScanParameters::NewItemDefaults());
  EXPECT_EQ(fake.Source->Resets, 1);  // the count's settings too
  TObjectFilerObject stored("ScannerItem");
  item->SaveToFiler(stored);
  std::vector<std::string> keys;
  for (int i = 0; i < stored.Properties().Count(); ++i) keys.push_back(stored.Properties().GetItem(i)->Name());
  std::vector<std::string> expected = {
      "Note", "Ranking", "MaximumDataPoints", "WaveToFind", "RMFValue", "Operator", "WaveDirection", "UseDivergence",
      "UseRetracement", "RetracementWave1", "RetracementWave2", "PriceRetracementValueMin", "PriceRetracementValueMax",
      "RetracementValueMin", "RetracementValueMax", "RetracementDirection", "DivergenceValueMin", "DivergenceValueMax",
      "UsePriceRetracement", "UseOscillatorRetracement", "OscillatorRetracementValueMin",
      "OscillatorRetracementValueMax", "ComplexWave", "ComplexLevel", "OscShort", "OscLong", "WaveAge", "UseWaveAge",
      "UseStdDev", "StdDevField", "StdDevOption", "StdDev", "UseWave3Channel", "ChannelLevel1", "ChannelLevel2"};
  for (const char* t : {"PriceRetracement1", "PriceRetracement2", "TimeRetracement1", "TimeRetracement2"}) {
    const std::string k = std::string("Retracement") + (t[0] == 'P' ? "Price" : "Time") + t[std::strlen(t) - 1];
    expected.push_back(std::string("Use") + t);
    for (const char* s : {"Wave1", "Wave2", "Wave3", "ValueMin", "ValueMax", "Direction"}) expected.push_back(k + s);
  }
  expected.push_back("ShowAdvanced");
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(stored.ReadString("StdDev", ""), "2.00");
  EXPECT_EQ(stored.ReadString("ChannelLevel2", ""), "3.00");
  EXPECT_EQ(stored.ReadInteger("Operator", -1), voAnyValue);

  // Absent keys load the on-load column.
  TElliottWaveScanParameters onLoad;
  item->UseDivergence = true;
  item->LoadFromFiler(TObjectFilerObject("ScannerItem"));
  EXPECT_EQ(item->Parameters(), onLoad);
  EXPECT_EQ(item->WaveToFind, 3);
  EXPECT_EQ(item->ChannelLevel2, 3);

  // Parameter text: exact names, the two odd spellings, the operator by name.
  item->ApplyParameterText(
      "WaveToFind=4,RectracementDirection=1,RetracementDirection=0,UseCurrrentExtension=True,"
      "RMFOperator=voGreaterThan,RMFValue=2.5,wavedirection=0,StdDev=1.25,RetracementTime2ValueMax=61.8,"
      "UseTimeRetracement2=True,WaveToFind=5");
  EXPECT_EQ(item->WaveToFind, 5);  // later entries win
  EXPECT_EQ(item->RetracementDirection, 1);
  EXPECT_TRUE(item->UsePriceRetracement);
  EXPECT_EQ(item->RMFOperator, voGreaterThan);
  EXPECT_EQ(item->RMFValue, 2.5);
  EXPECT_EQ(item->WaveDirection, 1);  // names are case-sensitive
  EXPECT_EQ(item->StdDev, 1.25);
  EXPECT_EQ(item->RangeTests[kTimeRetracement2].ValueMax, 61.8);
  EXPECT_TRUE(item->RangeTests[kTimeRetracement2].Use);
  item->ApplyParameterText("RMFOperator=voSomething,Operator=1");
  EXPECT_EQ(item->RMFOperator, voGreaterThan);
  EXPECT_THROW(item->ApplyParameterText("MaximumDataPoints=3e2"), EConvertError);
}

TEST_F(ElliottWaveCriterion, AFractionalBoundReadsBackFromAScanFile) {
  RegisterElliottWaveScannerItem();
  auto item = ScannerRegistry().FindItem("HiLites", "Elliott Wave");
  ASSERT_NE(item, nullptr);
  auto* wave = dynamic_cast<TItem*>(item.get());
  wave->RetracementValueMax = 61.8;
  wave->StdDev = 1.75;
  wave->RangeTests[kPriceRetracement2] = {true, 5, 6, 4, 38.2, 161.8, 1};
  TElliottWaveScanParameters saved = wave->Parameters();
  TStandardScannerSearchCriteria scan;
  scan.ScanItems.AddItem(std::move(item));
  TempDir dir;
  const std::string path = (dir / "Waves.mks").string();
  scan.SaveToFile(path);
  TStandardScannerSearchCriteria back;
  ASSERT_TRUE(back.LoadFromFile(path));
  ASSERT_EQ(back.ScanItems.Count(), 1);
  auto* loaded = dynamic_cast<TItem*>(back.ScanItems.GetItem(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Parameters(), saved);
  // A clone copies every property but not the evaluation results.
  loaded->EbotLevel = 7;
  auto clone = loaded->Clone();
  EXPECT_EQ(dynamic_cast<TItem&>(*clone).Parameters(), saved);
  EXPECT_EQ(dynamic_cast<TItem&>(*clone).EbotLevel, 0);
}

TEST_F(ElliottWaveCriterion, RequiredSeriesWithAndWithoutTheOscillator) {
  auto item = CreateScannerItem<TItem>("HiLites", "Elliott Wave");
  item->MaximumDataPoints = 250;
  item->OscShort = 3;
  item->OscLong = 21;
  std::string name, definition;
  item->GetRequiredSeries(name, definition);
  EXPECT_EQ(name, "Elliott Wave");
  EXPECT_EQ(definition,
            "\"SeriesName=Elliott Wave\",\"MaximumDataPoints=250\"|\"SeriesName=Oscillator\","
            "\"Short Periods (Plot 1)=3\",\"Long Periods (Plot 1)=21\",\"Data Field (Plot 1)=3\"");
  EXPECT_EQ(fake.Source->Settings.MaximumDataPoints, 250);
  item->UseDivergence = false;
  item->GetRequiredSeries(name, definition);
  EXPECT_NE(definition.find("Oscillator"), std::string::npos);  // the oscillator retracement still needs it
  item->UseOscillatorRetracement = false;
  item->GetRequiredSeries(name, definition);
  EXPECT_EQ(definition, "\"SeriesName=Elliott Wave\",\"MaximumDataPoints=250\"");
  EXPECT_EQ(item->GetRequiredBars(), 250);
}

}  // namespace
}  // namespace mivo::test
