#include "options/Decile.h"

#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "core/SeriesData.h"
#include "indicators/MIVOIndicator.h"

using namespace mivo;

namespace {
// A daily close series with one bar per listed day.
void AddCloses(TSeriesData& s, const std::vector<std::pair<TDateTime, double>>& bars) {
  if (s.FieldCount() == 0) s.AddFieldNames({"Open", "High", "Low", "Close"});
  for (const auto& [date, close] : bars) s.AddValues({close, close, close, close}, date);
}
}  // namespace

TEST(Decile, ElevenValuesGiveTheBoundariesZeroToNine) {
  TSeriesData s;
  const TDateTime start = EncodeDate(2024, 3, 1);
  std::vector<std::pair<TDateTime, double>> bars;
  for (int i = 0; i <= 10; ++i) bars.push_back({start + i, 10.0 - i});  // unsorted by value
  AddCloses(s, bars);
  TDecile d;
  d.CalcFromSeries(6, s);  // the data begin after the start: every bar counts
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(d.Deciles[static_cast<std::size_t>(i)], i);
  EXPECT_DOUBLE_EQ(d.LatestValue, 0);
  EXPECT_DOUBLE_EQ(d.Percentiles[0], 0);
  EXPECT_DOUBLE_EQ(d.Percentiles[99], 9);  // trunc(10 * 99 / 100)
  EXPECT_DOUBLE_EQ(d.Percentiles[15], 1);
  const struct {
    double Value;
    int Decile;
  } cases[] = {{9.5, 10}, {0, 1}, {-1, 0}, {3, 3}, {3.5, 4}, {100, 10}, {0.5, 1}};
  for (const auto& c : cases) EXPECT_EQ(d.DecileOf(c.Value), c.Decile) << c.Value;
  EXPECT_EQ(d.PercentileOf(9.5), 100);
  EXPECT_EQ(d.PercentileOf(0), 1);
  EXPECT_EQ(d.PercentileOf(-1), 0);
}

TEST(Decile, WithoutDataEveryBoundaryIsZero) {
  TSeriesData s;
  TDecile d;
  d.Deciles.fill(5);
  d.CalcFromSeries(6, s);
  for (double b : d.Deciles) EXPECT_EQ(b, 0);
  for (double b : d.Percentiles) EXPECT_EQ(b, 0);
  EXPECT_EQ(d.DecileOf(0.01), 10);
  EXPECT_EQ(d.PercentileOf(0.01), 100);
  EXPECT_EQ(d.DecileOf(0), 1);
  EXPECT_EQ(d.DecileOf(-0.01), 0);
}

TEST(Decile, AMonthBackFromTheEndOfMarchStartsAtTheEndOfFebruary) {
  // Bars every day from 20 February to 31 March 2023; values are the day of the month.
  TSeriesData s;
  std::vector<std::pair<TDateTime, double>> bars;
  for (TDateTime d = EncodeDate(2023, 2, 20); d <= EncodeDate(2023, 3, 31); d += 1) {
    int y, m, day;
    DecodeDate(d, y, m, day);
    bars.push_back({d, m * 100.0 + day});
  }
  AddCloses(s, bars);
  TDecile d;
  d.CalcFromSeries(1, s);
  // 28 February is the first bar on or before the start and is still taken; 27 February is not.
  EXPECT_DOUBLE_EQ(d.Deciles[0], 228);
  EXPECT_DOUBLE_EQ(d.LatestValue, 331);
}

TEST(Decile, PlotValuesAreTakenByDayBackToTheStart) {
  // A plot over January to March 2024 with values on weekdays only.
  TMIVOPriceDataRecordArray records;
  for (TDateTime d = EncodeDate(2024, 1, 1); d <= EncodeDate(2024, 3, 29); d += 1)
    records.push_back({d, 1, 1, 1, 1, 0, 0, 0, 0});
  TPlot plot;
  ASSERT_TRUE(plot.BeginCalculation(records, static_cast<int>(records.size()) - 1));
  std::vector<double> march;
  for (const auto& r : records) {
    if (DayOfWeek(r.Date) == 1 || DayOfWeek(r.Date) == 7) continue;  // Sunday, Saturday
    int y, m, day;
    DecodeDate(r.Date, y, m, day);
    plot.SetValue(r.Date, m * 100.0 + day);
  }
  plot.EndCalculation();
  TDecile d;
  d.CalcFromValues(1, plot);
  EXPECT_DOUBLE_EQ(d.LatestValue, 329);  // Friday 29 March
  // The start is 29 February (a Thursday), which is still taken.
  EXPECT_DOUBLE_EQ(d.Deciles[0], 229);
  EXPECT_EQ(d.DecileOf(228), 0);
  EXPECT_EQ(d.DecileOf(400), 10);

  TDecileList list;
  EXPECT_EQ(list.Add(std::make_unique<TDecile>()), 0);
  EXPECT_NE(list.GetDecile(0), nullptr);
  EXPECT_EQ(list.GetDecile(1), nullptr);
}

TEST(Decile, SortFloatsSortsAscending) {
  std::vector<double> v = {5, -1, 3, 3, 9, 0, 2.5, 7, -4, 3};
  SortFloats(v);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  std::vector<double> empty;
  SortFloats(empty);
  EXPECT_TRUE(empty.empty());
}
