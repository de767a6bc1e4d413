// Signals and signal groups: the cross tests, day-by-day evaluation, the
// scanner's selection queries, and drawing markers and blended bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "indicators/MIVOIndicatorCalculations.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

using test::MakeRecords;

TSignalRows Rows(std::initializer_list<std::initializer_list<double>> Values) {
  TSignalRows r;
  r.Resize(static_cast<int>(Values.size()), static_cast<int>(Values.begin()->size()));
  int i = 0;
  for (const auto& row : Values) {
    int j = 0;
    for (double v : row) r.At(i, j++) = v;
    ++i;
  }
  return r;
}

TEST(Signal, CrossesNeedAnEarlierRowOnTheOtherSide) {
  struct Case {
    const char* Name;
    TSignalRows Rows;
    bool Above, Below;
  } cases[] = {
      {"plain cross above", Rows({{11, 10}, {9, 10}}), true, false},
      {"equal previous row", Rows({{11, 10}, {10, 10}}), false, false},
      {"equal previous, apart two back, two rows", Rows({{11, 10}, {10, 10}}), false, false},
      {"apart two back with three rows", Rows({{11, 10}, {10, 10}, {9, 10}}), true, false},
      {"cross below", Rows({{9, 10}, {12, 10}}), false, true},
      {"equal now", Rows({{10, 10}, {9, 10}}), false, false},
      {"one row", Rows({{11, 10}}), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TSignal::CrossedAbove(c.Rows, 0, 1), c.Above) << c.Name;
    EXPECT_EQ(TSignal::CrossedBelow(c.Rows, 0, 1), c.Below) << c.Name;
  }
  const TSignalRows level = Rows({{5}, {3}});
  EXPECT_TRUE(TSignal::CrossedAboveLevel(level, 0, 4));
  EXPECT_FALSE(TSignal::CrossedAboveLevel(level, 0, 3));  // equal before: no cross
  EXPECT_TRUE(TSignal::CrossedBelowLevel(Rows({{3}, {5}}), 0, 4));
  EXPECT_TRUE(TSignal::IsAbove(level, 0, 4.9));
  EXPECT_FALSE(TSignal::IsAboveColumn(level, 0, 1));  // no column 1: false, not a read past the row
}

TEST(SignalGroup, DisplacedCrossWithEqualPreviousRowDoesNotFire) {
  // Two periods: the average lags the close; on the bar before the rise the
  // close equals the average.
  TIMovingAverage ma;
  ma.Parameters.Find("Periods")->Value = 2;
  const auto records = MakeRecords({10, 12, 11, 11, 13, 9, 12});
  ma.CalculateRange(records, 6);
  // Record 3: average of 11, 11 = 11, close 11: equal.
  ASSERT_DOUBLE_EQ(ma.Plots.GetItem(0)->GetValue(records[3].Date), 11);
  const int bullishCross = 1, bearishCross = 2, bullish = 4, bearish = 8;
  auto bits = [&](int i) { return ma.Signals.GetBits(records[i].Date); };
  // Record 4: close 13 above the average 12 after being equal: no cross.
  EXPECT_EQ(bits(4) & bullishCross, 0);
  EXPECT_EQ(bits(4) & bullish, bullish);
  // Record 5: close 9 below 11 after 13 above 12: bearish cross.
  EXPECT_EQ(bits(5) & bearishCross, bearishCross);
  EXPECT_EQ(bits(5) & bearish, bearish);
  // Record 6: 12 above 10.5 after 9 below 11: bullish cross.
  EXPECT_EQ(bits(6) & bullishCross, bullishCross);
  EXPECT_EQ(ma.Signals.GetLastEventDate(), records[6].Date);
  // Record 2 is the first valued bar: no earlier row, not evaluated.
  EXPECT_EQ(bits(2), 0);
}

TEST(SignalGroup, RowsBeforeMondayComeFromFriday) {
  TIMovingAverage ma;
  ma.Parameters.Find("Periods")->Value = 2;
  const TDateTime friday = EncodeDate(2026, 1, 9);
  TMIVOPriceDataRecordArray records = MakeRecords({10, 10, 8, 12});
  records[0].Date = friday - 2;
  records[1].Date = friday - 1;
  records[2].Date = friday;
  records[3].Date = friday + 3;  // Monday
  ma.CalculateRange(records, 3);
  // Friday: close 8 below its average 9; Monday 12 above 10: the cross
  // compares Monday with Friday, the weekend has no average.
  EXPECT_EQ(ma.Signals.GetBits(friday + 3) & 1, 1);
  // Weekend days carry Friday's rows.
  EXPECT_EQ(ma.Signals.GetBits(friday + 1), ma.Signals.GetBits(friday));
}

TEST(SignalGroup, SelectionQueries) {
  TSignalGroup group;
  for (const char* name : {"A", "B", "C"}) {
    auto s = std::make_unique<TSignal>();
    s->Name = name;
    s->Bit = 1 << group.Signals.Count();
    group.Signals.Add(std::move(s));
  }
  group.SetSpan(100, 102);
  group.SetBits(100, 1);
  group.SetBits(101, 3);
  group.SetBits(102, 6);
  EXPECT_FALSE(group.AllSelectedAt(101));  // nothing selected
  group.SelectSignal(0, true);
  group.SelectSignal(1, true);
  EXPECT_EQ(group.SelectedNames(), "A and B");
  EXPECT_FALSE(group.AllSelectedAt(100));
  EXPECT_TRUE(group.AllSelectedAt(101));
  EXPECT_FALSE(group.AllSelectedAt(0));  // the last day: B and C, not A
  EXPECT_FALSE(group.AllSelectedAt(200));
  EXPECT_EQ(group.GetBits(99), 0);
  group.SingleSelection = true;
  group.SelectSignal(2, false);
  EXPECT_EQ(group.SelectedNames(), "C");
  EXPECT_TRUE(group.AllSelectedAt(0));
  TSignalGroup copy;
  copy.Assign(group);
  EXPECT_EQ(copy.SelectedNames(), "C");
  EXPECT_EQ(copy.GetBits(101), 3);
}

// A chart with a displaced average whose condition signals hold on every bar
// after the first valued ones.
struct TSignalChart {
  TSignalChart(const std::vector<double>& Closes) {
    chart.SetChartSize(200, 300);
    dates = test::Weekdays(EncodeDate(2026, 2, 2), static_cast<int>(Closes.size()));
    data = test::MakeSeries(dates, Closes);
    auto owned = std::make_unique<TIMovingAverage>();
    ma = owned.get();
    ma->Parameters.Find("Periods")->Value = 2;
    chart.GetChartWindows().GetWindow(0)->AddSeries(std::move(owned));
    ma->SetSeriesData(data.get());
    chart.SetBaseSeries(ma);
    chart.SetShowSignals(true);
    chart.RecalculatePriceScales();
  }
  std::vector<TDateTime> dates;
  std::unique_ptr<TSeriesData> data;
  TCharter chart;  // after the data: the chart lets go of it first
  TIMovingAverage* ma;
};

TEST(SignalDrawing, BandTransparencyZeroPaintsTheColourAndHundredLeavesTheBackground) {
  TSignalChart s({10, 10, 12, 13, 14, 15, 16, 17});  // closes above their average from record 2
  for (int i = 0; i < s.ma->Signals.Signals.Count(); ++i) s.ma->Signals.Signals.GetItem(i)->Visible = false;
  TSignal& bullish = *s.ma->Signals.Signals.GetItem(0);
  bullish.Visible = true;
  bullish.Color = RGBColor(0, 128, 0);
  int height, top;
  ASSERT_TRUE(s.chart.GetChartWindows().GetWindow(0)->ChartHeight() > 2);
  top = s.chart.GetChartWindows().GetWindow(0)->ChartTop();
  height = s.chart.GetChartWindows().GetWindow(0)->ChartHeight();
  const int xFirst = s.chart.DateToX(s.dates[3]), xLast = s.chart.DateToX(s.dates.back());
  const TColor background = RGBColor(200, 100, 50);
  for (int transparency : {0, 100, 50}) {
    bullish.Transparency = transparency;
    test::TRecordingCanvas canvas(s.chart.Width(), s.chart.Height(), background);
    s.ma->PaintSignalBands(canvas);
    ASSERT_EQ(canvas.Count("Blend"), 1) << transparency;
    const int midX = (xFirst + xLast) / 2, midY = top + height / 2;
    const TColor expected = transparency == 0     ? RGBColor(0, 128, 0)
                            : transparency == 100 ? background
                                                  : RGBColor(100, 114, 25);
    EXPECT_EQ(canvas.Pixel(midX, midY), expected) << transparency;
    EXPECT_EQ(canvas.Pixel(xLast + 1, midY), background);  // outside the run
  }
  // The run ends on the last evaluated day and is still painted.
  test::TRecordingCanvas canvas(s.chart.Width(), s.chart.Height());
  bullish.Transparency = 0;
  s.ma->PaintSignalBands(canvas);
  EXPECT_EQ(canvas.Calls.back(), "Blend " + std::to_string(xFirst) + "," + std::to_string(top) + "," +
                                     std::to_string(xLast) + "," + std::to_string(top + height) + " 0");
}

TEST(SignalDrawing, EventMarkersAndMostRecentOnly) {
  TSignalChart s({10, 12, 11, 13, 10, 14, 15});
  // Crosses: bullish at 3 (13 > 11.5 after 11 < 11.5), bearish at 4, bullish at 5.
  const int bits3 = s.ma->Signals.GetBits(s.dates[3]), bits5 = s.ma->Signals.GetBits(s.dates[5]);
  ASSERT_EQ(bits3 & 1, 1);
  ASSERT_EQ(bits5 & 1, 1);
  ASSERT_EQ(s.ma->Signals.GetBits(s.dates[4]) & 2, 2);
  auto markers = [&](int i) {
    test::TRecordingCanvas canvas;
    s.ma->DrawPointSignals(canvas, s.chart.DateToX(s.dates[i]), s.dates[i]);
    return canvas.Count("Bitmap");
  };
  EXPECT_EQ(markers(3), 2);  // one copy at the top, one at the bottom of the pane
  EXPECT_EQ(markers(4), 2);
  s.ma->Signals.DrawMostRecentOnly = true;
  EXPECT_EQ(markers(3), 0);
  EXPECT_EQ(markers(5), 2);
  s.ma->Signals.Signals.GetItem(1)->Visible = false;  // the bullish cross
  EXPECT_EQ(markers(5), 0);
}

// A long series scrolled into its middle, with bands running off both
// edges: the paint works out the signals of the bars it shows only, and
// draws what the whole day-by-day walk gives, before and after the bits
// are read in full.
TEST(SignalDrawing, ScrolledChartDrawsWhatTheWholeWalkGives) {
  std::vector<double> closes;
  for (int i = 0; i < 400; ++i) closes.push_back(50 + 10 * std::sin(i / 6.0));
  TSignalChart s(closes);
  TIndicatorSignalGroup& group = s.ma->Signals;
  group.DrawMostRecentOnly = false;
  for (int i = 0; i < group.Signals.Count(); ++i) group.Signals.GetItem(i)->Visible = true;
  s.chart.SetRightDate(s.dates[300]);
  s.chart.RecalculatePriceScales();
  const int shownFirst = s.chart.FirstVisibleIndex(), shownLast = s.chart.RightIndex();
  ASSERT_GT(shownFirst, 20);
  ASSERT_LT(shownLast, 390);
  auto paint = [&] {
    test::TRecordingCanvas canvas(s.chart.Width(), s.chart.Height());
    s.ma->DrawRange(canvas, shownFirst, shownLast);
    s.ma->PaintSignalBands(canvas);
    return canvas.Calls;
  };
  s.ma->Recalculate();  // the bits wait for their first read
  const std::vector<std::string> pending = paint();
  const std::vector<int>& bits = group.DayBits();
  EXPECT_EQ(paint(), pending);

  // The bands: the runs of valued days whose both ends are shown.
  const TPlot& first = *s.ma->Plots.GetItem(0);
  TChartWindow* pane = s.chart.GetChartWindows().GetWindow(0);
  const TDateTime from = s.dates[static_cast<std::size_t>(shownFirst)], to = s.dates[static_cast<std::size_t>(shownLast)];
  std::vector<std::string> expected;
  int offEdge = 0;
  for (int i = 0; i < group.Signals.Count(); ++i) {
    const TSignal& signal = *group.Signals.GetItem(i);
    if (signal.IsEvent()) continue;
    std::vector<std::pair<int, int>> runs;
    bool open = false;
    for (int d = group.GetFirstDate(); d <= group.GetLastDate(); ++d) {
      if (!first.HasValue(d)) continue;
      const bool holds = bits[static_cast<std::size_t>(d - group.GetFirstDate())] & signal.Bit;
      if (holds && open) runs.back().second = d;
      if (holds && !open) runs.emplace_back(d, d);
      open = holds;
    }
    for (const auto& [a, b] : runs) {
      if (a >= from && b <= to)
        expected.push_back("Blend " +
                           test::TRecordingCanvas::Text({s.chart.DateToX(a), pane->ChartTop(), s.chart.DateToX(b),
                                                         pane->ChartTop() + pane->ChartHeight()}) +
                           " " + std::to_string(signal.Transparency));
      else if (b >= from && a <= to)
        ++offEdge;
    }
  }
  EXPECT_EQ(offEdge, 2);
  ASSERT_GE(expected.size(), 2u);
  std::vector<std::string> blends;
  for (const std::string& call : pending)
    if (call.rfind("Blend", 0) == 0) blends.push_back(call);
  EXPECT_EQ(blends, expected);

  // The markers: the crosses of the shown bars, each a copy at the top and
  // one at the bottom of the pane.
  int crosses = 0;
  for (int k = shownFirst; k <= shownLast; ++k)
    for (int i = 0; i < group.Signals.Count(); ++i) {
      const TSignal& signal = *group.Signals.GetItem(i);
      crosses += signal.IsEvent() && (group.GetBits(s.dates[static_cast<std::size_t>(k)]) & signal.Bit);
    }
  EXPECT_GT(crosses, 2);
  EXPECT_EQ(std::count_if(pending.begin(), pending.end(), [](const std::string& c) { return c.rfind("Bitmap", 0) == 0; }),
            2 * crosses);
}

}  // namespace
}  // namespace mivo
