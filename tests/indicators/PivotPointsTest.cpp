// Pivot points over secondary data: the levels, the time frames (with the
// coarsest choice without "Daily" mended), the previous period's levels on
// each bar, and the parameter texts.
#include <gtest/gtest.h>

#include <cmath>

#include "indicators/PivotPoints.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new test::TEmptyHiveEnvironment);

TEST(PivotPoints, LevelsOfThePreviousPeriod) {
  const double expected[] = {100, 110, 90, 120, 80, 105, 95};
  TIPivotPoints pivots;
  ASSERT_EQ(pivots.Plots.Count(), 7);
  for (int p = 0; p < 7; ++p) EXPECT_DOUBLE_EQ(TIPivotPoints::Level(p, 110, 90, 100), expected[p]) << p;
}

TEST(PivotPoints, TimeFramesAndLookback) {
  TIPivotPoints pivots;
  TIndicatorParameter* frame = pivots.Parameters.Find("Time Frame");
  ASSERT_NE(frame, nullptr);
  struct Case {
    bool DailyAllowed;
    double Value;
    TDataCompression Expected;
    int Lookback;
  } cases[] = {
      {true, 0, dcDaily, 2},      {true, 1, dcWeekly, 10},   {true, 2, dcMonthly, 42}, {true, 3, dcQuarterly, 126},
      {true, 4, dcYearly, 504},   {true, 7, dcWeekly, 10},   {true, -1, dcWeekly, 10}, {false, 0, dcWeekly, 10},
      {false, 3, dcYearly, 504},  {false, 4, dcWeekly, 10},  // no fifth choice without "Daily": weekly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.DailyAllowed) + " " + std::to_string(c.Value));
    pivots.DailyAllowed = c.DailyAllowed;
    frame->Value = c.Value;
    EXPECT_EQ(pivots.GetTimeFrameCompression(), c.Expected);
    EXPECT_EQ(pivots.GetLookbackBars(), c.Lookback);
  }
  pivots.DailyAllowed = true;
  frame->Value = 1;
  std::string name;
  pivots.GetTimeFrameName(name);
  EXPECT_EQ(name, "Weekly");
}

TEST(PivotPoints, SetDailyAllowedKeepsThePeriodChosen) {
  TIPivotPoints pivots;
  TIndicatorParameter* frame = pivots.Parameters.Find("Time Frame");
  pivots.SetDailyAllowed(false);
  EXPECT_EQ(frame->Value, 0);
  EXPECT_EQ(frame->Items.front(), "Weekly");
  EXPECT_EQ(pivots.GetTimeFrameCompression(), dcWeekly);
  pivots.SetDailyAllowed(true);
  EXPECT_EQ(frame->Value, 1);
  EXPECT_EQ(frame->Items.front(), "Daily");
  auto copy = pivots.Clone();
  EXPECT_TRUE(dynamic_cast<TSecondaryDataIndicator&>(*copy).DailyAllowed);
}

TEST(PivotPoints, VisibleEntriesShowAndHidePlots) {
  TIPivotPoints pivots;
  pivots.ApplyParameterStrings(std::vector<std::string>{"Visible3=0", "Time Frame=2"});
  for (int p = 0; p < 7; ++p) EXPECT_EQ(pivots.Plots.GetItem(p)->Visible, p != 3) << p;
  EXPECT_EQ(pivots.Parameters.Find("Time Frame")->Value, 2);
}

TEST(PivotPoints, InterpolatedQuantile) {
  TIPivotPoints pivots;
  EXPECT_DOUBLE_EQ(pivots.InterpolatedValue({1, 2, 3, 4, 5}, 0.5), 3);
  EXPECT_DOUBLE_EQ(pivots.InterpolatedValue({1, 2, 3, 4}, 0.5), 2.5);
  EXPECT_DOUBLE_EQ(pivots.InterpolatedValue({}, 0.5), 0);
}

// Three weeks of daily bars, Monday to Friday; each week's bars share a
// High, Low and Close of their own.
TMIVOPriceDataRecordArray ThreeWeeks() {
  TDateTime monday = EncodeDate(2024, 1, 1);  // a Monday
  TMIVOPriceDataRecordArray out;
  const double highs[] = {110, 120, 130}, lows[] = {90, 100, 110}, closes[] = {100, 115, 120};
  for (int w = 0; w < 3; ++w)
    for (int d = 0; d < 5; ++d) {
      const double c = d == 4 ? closes[w] : (highs[w] + lows[w]) / 2;
      const double h = d == 1 ? highs[w] : c, l = d == 2 ? lows[w] : c;
      out.push_back({monday + w * 7 + d, c, h, l, c, 0, 0, 100, 0});
    }
  return out;
}

TEST(PivotPoints, DailyBarsShowTheLevelsOfTheWeekBefore) {
  const auto records = ThreeWeeks();
  TIPivotPoints pivots;
  pivots.Symbol = "BHP";
  std::string asked;
  pivots.OnGetSecondaryData = [&](const std::string& symbol, TVKTDataRecordArray& out, int, const std::string&) {
    asked = symbol;
    out.clear();
    for (const auto& r : records) {
      TVKTDataRecord v;
      v.Date = r.Date;
      v.Open = r.Open;
      v.High = r.High;
      v.Low = r.Low;
      v.Close = r.Close;
      v.Volume = 100;
      out.push_back(v);
    }
  };
  pivots.CalculateRange(records, static_cast<int>(records.size()) - 1);
  EXPECT_EQ(asked, "BHP");
  EXPECT_EQ(pivots.SecondarySeries, nullptr);  // released after the calculation
  const TPlot& mid = *pivots.Plots.GetItem(0);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(mid.HasValue(records[i].Date)) << i;
  for (int i = 5; i < 10; ++i) EXPECT_DOUBLE_EQ(mid.GetValue(records[i].Date), 100) << i;
  for (int i = 10; i < 15; ++i) EXPECT_DOUBLE_EQ(mid.GetValue(records[i].Date), (120 + 100 + 115) / 3.0) << i;
  EXPECT_DOUBLE_EQ(pivots.Plots.GetItem(3)->GetValue(records[7].Date), 120);
}

TEST(PivotPoints, NoHandlerOrNoRecordsDrawNothing) {
  const auto records = ThreeWeeks();
  TIPivotPoints pivots;
  pivots.CalculateRange(records, 14);
  for (const auto& r : records) EXPECT_FALSE(pivots.Plots.GetItem(0)->HasValue(r.Date));
  pivots.OnGetSecondaryData = [](const std::string&, TVKTDataRecordArray& out, int, const std::string&) { out.clear(); };
  EXPECT_FALSE(pivots.HasSecondaryData());
  pivots.CalculateRange(records, 14);
  for (const auto& r : records) EXPECT_FALSE(pivots.Plots.GetItem(0)->HasValue(r.Date));
}

}  // namespace
}  // namespace mivo
