// Multiple moving averages: twenty averages per indicator, their signals,
// preset mode and the kinds' defaults.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Registry.h"
#include "indicators/MultipleMovingAverages.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

using test::MakeRecords;

TEST(MultipleMA, FiveSimplePeriodsOverTenRecords) {
  TIMultipleMA ma;
  const auto records = MakeRecords({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ma.CalculateRange(records, 9);
  const TPlot& first = *ma.Plots.GetItem(0);  // "MA 1", 5 periods
  EXPECT_EQ(first.Name, "MA 1");
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(first.HasValue(records[i].Date)) << i;
  EXPECT_DOUBLE_EQ(first.GetValue(records[5].Date), (2 + 3 + 4 + 5 + 6) / 5.0);
  EXPECT_DOUBLE_EQ(first.GetValue(records[9].Date), 8);
  // "MA 2" has 10 periods: more than the records can give.
  for (const auto& r : records) EXPECT_FALSE(ma.Plots.GetItem(1)->HasValue(r.Date));
}

TEST(MultipleMA, TwentyAveragesWithTheirDefaults) {
  TIMultipleMA ma;
  ASSERT_EQ(ma.Plots.Count(), 20);
  ASSERT_EQ(ma.Parameters.Count(), 40);
  for (int n = 1; n <= 20; ++n) {
    const TPlot& p = *ma.Plots.GetItem(n - 1);
    EXPECT_EQ(p.Name, "MA " + std::to_string(n));
    EXPECT_EQ(p.Visible, n <= 3) << n;
    EXPECT_EQ(p.HighlightColor, RGBColor(0, 0, 255));
    const TIndicatorParameter& periods = *ma.Parameters.GetItem(2 * (n - 1));
    EXPECT_EQ(periods.Name, "Periods" + std::to_string(n));
    EXPECT_EQ(periods.Caption, "Periods " + std::to_string(n));
    EXPECT_EQ(periods.Value, 5 * n);
    EXPECT_EQ(ma.Parameters.GetItem(2 * n - 1)->Name, "Data Field" + std::to_string(n));
  }
  EXPECT_EQ(ma.Plots.GetItem(3)->Color, RGBColor(128, 128, 255));
  EXPECT_EQ(ma.Plots.GetItem(19)->Color, RGBColor(255, 128, 192));
  EXPECT_EQ(ma.GetTitle(), "Mov Avg - Simple [5, Close, 10, Close, 15, Close]");
  EXPECT_EQ(ma.AverageCount, 10);
  EXPECT_EQ(ma.LookbackFactor, 2);
  // Every average calculates with a chart's data; the twentieth needs 101 records.
  std::vector<double> closes(120);
  for (int i = 0; i < 120; ++i) closes[i] = 100 + i;
  auto data = test::MakeSeries(test::Weekdays(45000, 120), closes);
  ma.SetSeriesData(data.get());
  const TPlot& last = *ma.Plots.GetItem(19);
  EXPECT_FALSE(last.HasValue(data->GetFirstDate()));
  data->Last();
  EXPECT_DOUBLE_EQ(last.GetValue(data->CurrentDate()), 100 + 119 - 49.5);
}

TEST(MultipleMA, AverageCountFollowsParametersTwoVisibleWithoutSeriesData) {
  test::TPrivateHive hive;
  const auto records = MakeRecords(std::vector<double>(150, 4.0));
  {
    TIMultipleEMA ema;
    ema.CalculateRange(records, 149);
    EXPECT_TRUE(ema.Plots.GetItem(9)->HasValue(records[149].Date));
    EXPECT_FALSE(ema.Plots.GetItem(10)->HasValue(records[149].Date));
  }
  platform::TRegistry r(hive.Hive);
  ASSERT_TRUE(r.OpenKey("\\" + TIMultipleEMA().DefaultsKey(), true));
  r.WriteBool("Parameters 2 Visible", true);
  TIMultipleEMA ema;
  EXPECT_EQ(ema.AverageCount, 20);
  ema.CalculateRange(records, 149);
  EXPECT_TRUE(ema.Plots.GetItem(19)->HasValue(records[149].Date));
}

TEST(MultipleEMA, StartsFromTheFirstValueAndStoresFromRecordN) {
  TIMultipleEMA ema;
  ema.Parameters.Find("Periods1")->Value = 10;
  std::vector<double> closes;
  for (int i = 0; i < 15; ++i) closes.push_back(i % 2 ? 10 : 20);
  const auto records = MakeRecords(closes);
  ema.CalculateRange(records, 14);
  const TPlot& p = *ema.Plots.GetItem(0);
  double e = closes[0];
  for (int i = 1; i < 15; ++i) {
    e = (1 - 2.0 / 11) * e + 2.0 / 11 * closes[i];
    if (i < 10) EXPECT_FALSE(p.HasValue(records[i].Date)) << i;
    else EXPECT_NEAR(p.GetValue(records[i].Date), e, 1e-12) << i;
  }
}

TEST(MultipleMA, PresetModeHasTwoAveragesAndTheCrossFires) {
  TIMultipleMA ma;
  ma.SetPresetMode(true);
  ASSERT_EQ(ma.Plots.Count(), 2);
  ASSERT_EQ(ma.Parameters.Count(), 4);
  ma.Parameters.Find("Periods1")->Value = 1;
  ma.Parameters.Find("Periods2")->Value = 2;
  // Average 1 is the close itself, average 2 the mean of two closes.
  const auto records = MakeRecords({10, 10, 9, 8, 12, 13});
  ma.CalculateRange(records, 5);
  const int cross = ma.Signals.Signals.GetItem(0)->Bit;
  EXPECT_EQ(ma.Signals.GetBits(records[4].Date) & cross, cross);  // 12 > 10 after 8 < 8.5
  EXPECT_EQ(ma.Signals.GetBits(records[5].Date) & cross, 0);
  EXPECT_EQ(ma.Signals.GetBits(records[3].Date) & ma.Signals.Signals.GetItem(1)->Bit, 0);
  EXPECT_NE(ma.Signals.GetBits(records[2].Date) & ma.Signals.Signals.GetItem(1)->Bit, 0);
  // A clone stays in preset mode.
  auto copy = ma.Clone();
  EXPECT_TRUE(copy->PresetMode);
  EXPECT_EQ(copy->Plots.Count(), 2);
  EXPECT_EQ(copy->Parameters.Find("Periods2")->Value, 2);
}

// The kinds' own signals read two of the averages, so only those are put
// in the rows; a signal added beside them that names no columns still sees
// every average.
TEST(MultipleMA, ASignalThatNamesNoColumnsReadsEveryAverage) {
  class TThirdAboveFirst : public TSignalOf<TThirdAboveFirst> {
  public:
    TThirdAboveFirst() {
      Bit = 16;
      Kind = skBullishCondition;
    }
    bool Evaluate(const TSignalRows& Rows) const override { return IsAboveColumn(Rows, 2, 0); }
  };
  TIMultipleMA ma;
  ma.Signals.Signals.Add(std::make_unique<TThirdAboveFirst>());
  ma.Parameters.Find("Periods1")->Value = 2;
  ma.Parameters.Find("Periods2")->Value = 3;
  ma.Parameters.Find("Periods3")->Value = 4;
  std::vector<double> closes;
  for (int i = 0; i < 60; ++i) closes.push_back(20 + 5 * std::sin(i / 4.0));
  const auto records = MakeRecords(closes);
  ma.CalculateRange(records, static_cast<int>(records.size()) - 1);
  const TPlot& first = *ma.Plots.GetItem(0);
  const TPlot& second = *ma.Plots.GetItem(1);
  const TPlot& third = *ma.Plots.GetItem(2);
  int above = 0, crosses = 0;
  for (std::size_t i = 20; i < records.size(); ++i) {
    const TDateTime d = records[i].Date, before = records[i - 1].Date;
    const int bits = ma.Signals.GetBits(d);
    const bool thirdAbove = third.GetValue(d) > first.GetValue(d);
    EXPECT_EQ((bits & 16) != 0, thirdAbove) << i;
    above += thirdAbove;
    // The averages' own cross, as the two averages give it.
    const bool crossed = first.GetValue(d) > second.GetValue(d) && first.GetValue(before) < second.GetValue(before);
    EXPECT_EQ((bits & 1) != 0, crossed) << i;
    crosses += crossed;
  }
  EXPECT_GT(above, 0);
  EXPECT_GT(crosses, 0);
}

TEST(MultipleEMA, CloseCrossesInFullAndPresetMode) {
  // Closes below then above a flat fourth average.
  std::vector<double> closes(40, 50.0);
  closes[29] = 55;
  closes[30] = 40;
  closes[31] = 60;
  const auto records = MakeRecords(closes);
  TIMultipleEMA ema;
  ema.Parameters.Find("Periods4")->Value = 25;
  ema.CalculateRange(records, 39);
  const int bullish = 1, bearish = 2;
  EXPECT_EQ(ema.Signals.GetBits(records[30].Date) & bearish, bearish);
  EXPECT_EQ(ema.Signals.GetBits(records[31].Date) & bullish, bullish);
  // In preset mode the rows hold two averages and the close: the fourth
  // average is not there, so the close-cross signals answer false.
  TIMultipleEMA preset;
  preset.SetPresetMode(true);
  preset.CalculateRange(records, 39);
  for (const auto& r : records) EXPECT_EQ(preset.Signals.GetBits(r.Date) & (bullish | bearish), 0);
  TSignalRows rows;
  rows.Resize(2, 3);
  rows.At(0, 2) = 60;
  rows.At(1, 2) = 40;
  EXPECT_FALSE(preset.Signals.Signals.GetItem(0)->Evaluate(rows));
  EXPECT_FALSE(preset.Signals.Signals.GetItem(1)->Evaluate(rows));
}

TEST(MultipleMA, ParameterStringsShowOnlyTheGivenAverages) {
  TIMultipleMA ma;
  ma.ApplyParameterText("Periods1=50,Periods2=200");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ma.Plots.GetItem(i)->Visible, i < 2) << i;
  EXPECT_EQ(ma.Parameters.Find("Periods1")->Value, 50);
  EXPECT_EQ(ma.Parameters.Find("Periods2")->Value, 200);
  EXPECT_EQ(ma.GetTitle(), "Mov Avg - Simple [50, Close, 200, Close]");
  const auto& fragments = ma.GetParameterStrings();
  ASSERT_FALSE(fragments.empty());
  EXPECT_EQ(fragments.front(), "Mov Avg - Simple|clNavy");
  EXPECT_EQ(fragments.back(), "]|clNavy");
  EXPECT_EQ(ma.Signals.Signals.GetItem(0)->Parameters, "Periods1=50,Periods2=200,\"Data Field1=3\",\"Data Field2=3\"");
}

TEST(MultipleMA, DefaultsOfTwentyAveragesRoundTripThroughTheRegistry) {
  test::TPrivateHive hive;
  {
    TIMultipleEMA ema;
    for (int n = 1; n <= 20; ++n) {
      ema.Parameters.Find("Periods" + std::to_string(n))->Value = 3 * n;
      ema.Plots.GetItem(n - 1)->Visible = n % 2 == 0;
      ema.Plots.GetItem(n - 1)->Weighting = 1 + n % 3;
    }
    ema.Signals.Signals.GetItem(2)->Visible = true;
    ema.Signals.Signals.GetItem(2)->Transparency = 40;
    ema.SaveDefaultSettings();
    ema.SaveSignalDefaultSettings();
  }
  TIMultipleEMA ema;
  for (int n = 1; n <= 20; ++n) {
    EXPECT_EQ(ema.Parameters.Find("Periods" + std::to_string(n))->Value, 3 * n);
    EXPECT_EQ(ema.Plots.GetItem(n - 1)->Visible, n % 2 == 0);
    EXPECT_EQ(ema.Plots.GetItem(n - 1)->Weighting, 1 + n % 3);
  }
  EXPECT_TRUE(ema.Signals.Signals.GetItem(2)->Visible);
  EXPECT_EQ(ema.Signals.Signals.GetItem(2)->Transparency, 40);
  EXPECT_FALSE(ema.Signals.Signals.GetItem(3)->Visible);
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

// A chart's recalculation reads the averages straight from its series data;
// the values, flags and signals are those the price records give, for shown
// and hidden averages, every data field and a field the data lack.
TEST(MultipleMA, AChartsRecalculationGivesWhatThePriceRecordsGive) {
  const std::vector<TDateTime> dates = test::Weekdays(45000, 1600);
  std::vector<double> closes;
  for (std::size_t i = 0; i < dates.size(); ++i) {
    const double t = static_cast<double>(i);
    closes.push_back((i / 200) % 3 == 2 ? 90.0 : 100 + 0.01 * t + 9 * std::sin(t / 23.0));  // flat stretches too
  }
  // Fractional volumes: the records hold them as whole numbers.
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close", "Volume"});
  data->InitCompression(dcDaily, 1);
  data->SetDateRange(dates.front(), dates.back());
  for (std::size_t i = 0; i < dates.size(); ++i) {
    const double c = closes[i];
    data->AddValues({c - 0.5, c + 1.25, c - 1.5, c, 1000.75 + static_cast<double>(i % 7) * 10.5}, dates[i]);
  }
  for (bool allShown : {false, true}) {
    SCOPED_TRACE(allShown ? "every average shown" : "the chart's three shown");
    TIMultipleMA fromSeries, fromRecords;
    for (TIMultipleMA* ma : {&fromSeries, &fromRecords}) {
      ma->AverageCount = kMultipleAverageCount;
      for (int n = 1; n <= kMultipleAverageCount; ++n) {
        // Low, Close, Bid, Ask, Volume, Open Interest (absent), Open, High in turn.
        ma->Parameters.Find("Data Field" + std::to_string(n))->Value = (n + 1) % 8;
        if (allShown) ma->Plots.GetItem(n - 1)->Visible = true;
      }
      ma->SetSeriesData(data.get());
    }
    fromSeries.Recalculate();
    fromRecords.TIndicator::Calculate();  // the records, then the calculation over them
    test::ExpectSameResults(fromSeries, fromRecords);
    EXPECT_NE(fromSeries.Signals.GetLastEventDate(), 0);
    for (TIMultipleMA* ma : {&fromSeries, &fromRecords}) ma->SetSeriesData(nullptr);
  }
}

}  // namespace
}  // namespace mivo
