// Axes, series and text items painting through a recording canvas.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/ChartAxes.h"
#include "core/GeneralUtils.h"
#include "core/ObjectFilers.h"
#include "tests/chart/PaintTestSupport.h"

namespace mivo::test {
namespace {

[[maybe_unused]] ::testing::Environment* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new TPrivateChartRegistry);

const TDateTime kMonday = EncodeDate(2024, 3, 4);

// --- price axis --------------------------------------------------------------------------

TEST(PriceAxisLabels, QuarterUnitOverRangeGivesTenToTenAndAHalf) {
  TPriceScale scale;
  scale.SetMinimum(9.87);
  scale.SetMaximum(10.52);
  scale.MaximumUnit = 0.25;
  EXPECT_EQ(TPriceAxis::LabelValues(scale), (std::vector<double>{10, 10.25, 10.5}));
  struct Row {
    TScaleDisplayFormat Format;
    const char* Picture;
    std::vector<std::string> Texts;
  } rows[] = {{dfDecimal, "", {"10", "10.25", "10.5"}},
              {dfFloat, "0.000#", {"10.000", "10.250", "10.500"}},
              {dfInteger, "", {"10", "10", "11"}},
              {dfAuto, "", {"10.00", "10.25", "10.50"}}};
  for (const Row& r : rows) {
    scale.DisplayFormat = r.Format;
    scale.DisplayFormatString = r.Picture;
    std::vector<std::string> texts;
    for (double v : TPriceAxis::LabelValues(scale)) texts.push_back(TPriceAxis::FormatLabel(scale, v));
    EXPECT_EQ(texts, r.Texts) << "format " << int(r.Format);
  }
}

TEST(PriceAxisLabels, CompressedMillionsAndPadding) {
  TPriceScale scale;
  scale.DisplayFormat = dfCompressed;
  scale.DisplayFormatString = "0.0";
  EXPECT_EQ(TPriceAxis::FormatLabel(scale, 1234567), "1.2 M");
  EXPECT_EQ(TPriceAxis::FormatLabel(scale, 250000), "250.0 K");
  EXPECT_EQ(TPriceAxis::FormatLabel(scale, 5), "   5.0");
}

TEST(PriceAxisLabels, FractionFormatsKeepTheirDenominator) {
  TPriceScale scale;
  struct Row {
    TScaleDisplayFormat Format;
    double Value;
    const char* Text;
  } rows[] = {{df8ths, 10.375, "10 3/8"}, {df8ths, 10, "10"},        {df16ths, 0.5, "0 8/16"},
              {df32nds, 99.375, "99 12/32"}, {df64ths, -2.015625, "-2 1/64"}, {df128ths, 1.0078125, "1 1/128"}};
  for (const Row& r : rows) {
    scale.DisplayFormat = r.Format;
    EXPECT_EQ(TPriceAxis::FormatLabel(scale, r.Value), r.Text);
  }
}

TEST(PriceAxisLabels, ZeroUnitStepsByOne) {
  TPriceScale scale;
  scale.SetMinimum(0.5);
  scale.SetMaximum(3.2);
  scale.MaximumUnit = 0;
  EXPECT_EQ(TPriceAxis::LabelValues(scale), (std::vector<double>{1, 2, 3}));
}

class PaintedChart : public ::testing::Test {
protected:
  void SetUp() override {
    std::vector<TBar> bars;
    for (int i = 0; i < 30; ++i) bars.push_back({10 + i * 0.01, 10.5, 9.9, 10.2});
    data = MakeBars(kMonday, bars);
  }
  std::unique_ptr<TSeriesData> data;
  TCharter chart;
};

TEST_F(PaintedChart, RightAxisWritesLabelsOfItsSideOnly) {
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 600, 400, 3, 9.87, 10.52);
  s->PriceScale()->MaximumUnit = 0.25;
  s->PriceScale()->AutoMaximumUnit = false;
  s->PriceScale()->DisplayFormat = dfDecimal;
  TRecordingCanvas rec;
  const TRect axis{530, 0, 600, 383};
  for (auto [location, expected] : {std::pair{2, true}, std::pair{3, true}, std::pair{1, false}, std::pair{0, false}}) {
    rec.Clear();
    s->PriceScale()->Location = static_cast<std::uint8_t>(location);
    chart.RightPriceAxis().Draw(rec, axis, 0, 530);
    EXPECT_EQ(rec.HasText("10.25"), expected) << "location " << location;
  }
  s->PriceScale()->Location = 2;
  rec.Clear();
  chart.RightPriceAxis().Draw(rec, axis, 0, 530);
  EXPECT_EQ(rec.TextsOnly(), (std::vector<std::string>{"10", "10.25", "10.5"}));
  // Labels start 10 pixels into the axis; grid lines span the plot at each label's row.
  for (const auto& t : rec.Texts) EXPECT_EQ(t.X, 540);
  int grid = 0;
  for (const auto& l : rec.Lines)
    if (l.From.X == 0 && l.To.X == 530 && l.Color == clSilver) ++grid;
  EXPECT_EQ(grid, 3);
}

TEST_F(PaintedChart, LabelsCloserThanTheGapAreSkipped) {
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 600, 120, 3, 0, 100);
  s->PriceScale()->AutoMaximumUnit = false;
  s->PriceScale()->MaximumUnit = 1;  // a hundred labels in a band of about a hundred pixels
  s->PriceScale()->MinimumUnit = 0;
  TRecordingCanvas rec;
  chart.RightPriceAxis().Draw(rec, {530, 0, 600, 103}, 0, 530);
  ASSERT_GE(rec.Texts.size(), 2u);
  EXPECT_LT(rec.Texts.size(), 20u);
  // Each written label lies at least one gap per label above the first.
  const int gap = chart.RightPriceAxis().LabelHeight() - 5;
  for (std::size_t i = 1; i < rec.Texts.size(); ++i)
    EXPECT_LE(rec.Texts[i].Y, rec.Texts[0].Y - static_cast<int>(i) * gap) << i;
}

TEST_F(PaintedChart, AutomaticFormatsSizeTheAxisOthersKeepItsWidth) {
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 600, 400, 3, 9.5, 11);
  chart.RightPriceAxis().Width = 90;
  TRecordingCanvas rec;
  chart.DrawChart(rec);
  EXPECT_EQ(chart.RightPriceAxis().Width, 90);  // a fixed format keeps the user's width
  s->PriceScale()->DisplayFormat = dfAuto;
  s->PriceScale()->MaximumUnit = 0.1;
  chart.RightPriceAxis().UpdateAutoWidth(rec);
  EXPECT_EQ(chart.RightPriceAxis().Width, 6 * 4 + 15);  // "11.0" at six pixels a character, plus 15
  // A scale far wider than any screen gives no labels rather than millions.
  s->PriceScale()->SetMaximum(1e12);
  s->PriceScale()->MaximumUnit = 0.0001;
  EXPECT_TRUE(TPriceAxis::LabelValues(*s->PriceScale()).empty());
}

TEST_F(PaintedChart, LogAndInvBadges) {
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 600, 400, 3, 9.5, 11);
  TRecordingCanvas rec;
  chart.RightPriceAxis().Draw(rec, {530, 0, 600, 383}, 0, 530);
  EXPECT_FALSE(rec.HasText("Log"));
  EXPECT_FALSE(rec.HasText("Inv"));
  s->SetLogarithmic(true);
  s->SetInverted(true);
  rec.Clear();
  chart.RightPriceAxis().Draw(rec, {530, 0, 600, 383}, 0, 530);
  ASSERT_TRUE(rec.HasText("Log"));
  ASSERT_TRUE(rec.HasText("Inv"));
  const auto find = [&](const char* t) {
    return *std::find_if(rec.Texts.begin(), rec.Texts.end(), [&](const auto& x) { return x.Text == t; });
  };
  // "Log" hugs the right edge, "Inv" sits to its left, both in black, one point smaller.
  EXPECT_EQ(find("Log").X, 600 - 18 - 6);
  EXPECT_EQ(find("Inv").X, 600 - 18 - 6 - 18 - 6);
  EXPECT_EQ(find("Log").Font.Color, clBlack);
  EXPECT_EQ(find("Log").Font.Size, chart.RightPriceAxis().LabelFont().Size - 1);
  int white = 0;
  for (const auto& b : rec.Boxes) white += b.Filled && b.Brush == clWhite;
  EXPECT_EQ(white, 2);
  // A logarithmic scale over a non-positive range shows no badge.
  s->SetInverted(false);
  s->PriceScale()->SetMinimum(0);
  rec.Clear();
  chart.RightPriceAxis().Draw(rec, {530, 0, 600, 383}, 0, 530);
  EXPECT_FALSE(rec.HasText("Log"));
}

// --- persistence of the chart-font flag ----------------------------------------------------

TEST(AxisChartFontFlag, WrittenAndReadUnderOneKeyAndTheOldKeyStillRead) {
  TCharter chart;
  for (TChartAxis* axis : std::initializer_list<TChartAxis*>{&chart.RightPriceAxis(), &chart.BottomDateAxis()}) {
    auto save = [&](TObjectFilerObject& o) {
      if (auto* p = dynamic_cast<TPriceAxis*>(axis)) p->SaveToFiler(o);
      else dynamic_cast<TDateAxis*>(axis)->SaveToFiler(o);
    };
    auto load = [&](const TObjectFilerObject& o) {
      if (auto* p = dynamic_cast<TPriceAxis*>(axis)) p->LoadFromFiler(o);
      else dynamic_cast<TDateAxis*>(axis)->LoadFromFiler(o);
    };
    // The record's default is to use the chart font; a stored "no" must come back.
    axis->ParentFont = false;
    TObjectFilerObject saved;
    save(saved);
    axis->ParentFont = true;
    load(saved);
    EXPECT_FALSE(axis->ParentFont);
    EXPECT_FALSE(saved.ReadBoolean("UseChartFont", true));
    // Documents that carry only the other key.
    TObjectFilerObject old;
    old.WriteBoolean("ParentFont", false);
    axis->ParentFont = true;
    load(old);
    EXPECT_FALSE(axis->ParentFont);
    // Neither key: the record's value.
    TObjectFilerObject none;
    axis->ParentFont = false;
    load(none);
    EXPECT_TRUE(axis->ParentFont);
  }
}

// --- date axis -----------------------------------------------------------------------------

struct TDateRun {
  std::vector<TRecordingCanvas::TLine> Lines;
  std::vector<std::string> Texts;
  std::vector<bool> Years;
  std::vector<int> Major, Minor;
  std::vector<TRecordingCanvas::TText> Raw;
};

TDateRun DrawDates(TCharter& chart, int Width = 800) {
  TRecordingCanvas rec;
  TDateAxis& axis = chart.BottomDateAxis();
  const int right = Width - chart.RightPriceAxis().Width;
  axis.Draw(rec, {0, 360, right, 375}, 0, 360);
  TDateRun run;
  for (const auto& l : axis.DrawnLabels()) {
    run.Texts.push_back(l.Text);
    run.Years.push_back(l.Year);
  }
  run.Major = axis.MajorGridX();
  run.Minor = axis.MinorGridX();
  run.Raw = rec.Texts;
  run.Lines = rec.Lines;
  return run;
}

std::vector<TBar> Flat(int n) { return std::vector<TBar>(static_cast<std::size_t>(n), TBar{10, 11, 9, 10}); }

TEST(DateAxisLabels, DailyBarsLabelMonthsAndTheYear) {
  auto data = MakeBars(EncodeDate(2023, 11, 1), Flat(90));
  TCharter chart;
  MakeChart<TBarSeries>(chart, data.get(), 800, 400, 3);
  const TDateRun run = DrawDates(chart);
  // Right to left: March, February, the year at January, December, November at the first bar.
  ASSERT_GE(run.Texts.size(), 4u);
  EXPECT_EQ(run.Texts[0], "March");
  EXPECT_EQ(run.Texts[1], "February");
  EXPECT_EQ(run.Texts[2], "2024");
  EXPECT_TRUE(run.Years[2]);
  EXPECT_EQ(run.Texts[3], "December");
  EXPECT_EQ(run.Major.size(), run.Texts.size());
  // Each boundary gets a dotted silver grid line down the plot, one pixel below its top.
  for (int x : run.Major) {
    const bool found = std::any_of(run.Lines.begin(), run.Lines.end(), [&](const auto& l) {
      return l.From == TPoint{x, 1} && l.To == TPoint{x, 360} && l.Color == clSilver;
    });
    EXPECT_TRUE(found) << x;
  }
  // A label starts right of its boundary's grid line.
  for (std::size_t i = 0; i < run.Major.size(); ++i)
    EXPECT_EQ(chart.BottomDateAxis().DrawnLabels()[i].X, run.Major[i] + 2);
}

TEST(DateAxisLabels, NarrowBarsFallBackToShortAndOneLetterForms) {
  auto data = MakeBars(EncodeDate(2022, 1, 3), Flat(600));
  TCharter chart;
  MakeChart<TBarSeries>(chart, data.get(), 800, 400, -3);  // 0.9 pixels a bar: about a month in 19 pixels
  const TDateRun run = DrawDates(chart);
  ASSERT_FALSE(run.Texts.empty());
  for (std::size_t i = 0; i < run.Texts.size(); ++i) {
    const std::string& t = run.Texts[i];
    if (run.Years[i])
      EXPECT_TRUE(t.size() == 4 || t.size() == 2 || t.size() == 1) << t;
    else
      EXPECT_TRUE(t.size() <= 3) << t;  // "Feb" or "F": the full names no longer fit
  }
}

TEST(DateAxisLabels, WeeklyMonthlyAndIntraday) {
  {
    auto data = MakeBars(EncodeDate(2021, 1, 8), Flat(150), dcWeekly, 7);
    TCharter chart;
    MakeChart<TBarSeries>(chart, data.get(), 800, 400, 3);
    const TDateRun normal = DrawDates(chart);
    chart.SetBarSpacing(-2);  // negative spacing: only year changes
    const TDateRun tight = DrawDates(chart);
    EXPECT_GT(normal.Major.size(), tight.Major.size());
    for (std::size_t i = 0; i < tight.Texts.size(); ++i) EXPECT_TRUE(tight.Years[i]) << tight.Texts[i];
    // The year at January, in full or short as space allows.
    EXPECT_TRUE(std::find(normal.Texts.begin(), normal.Texts.end(), "22") != normal.Texts.end() ||
                std::find(normal.Texts.begin(), normal.Texts.end(), "2022") != normal.Texts.end());
  }
  {
    std::vector<TBar> bars = Flat(40);
    auto data = std::make_unique<TSeriesData>();
    data->AddFieldNames({"Open", "High", "Low", "Close"});
    data->InitCompression(dcMonthly, 1);
    std::vector<TDateTime> dates;
    for (int i = 0; i < 40; ++i) dates.push_back(EncodeDate(2020 + i / 12, i % 12 + 1, 28));
    data->SetDateRange(dates.front(), dates.back());
    for (TDateTime d : dates) data->AddValues({10, 11, 9, 10}, d);
    TCharter chart;
    MakeChart<TBarSeries>(chart, data.get(), 800, 400, 3);
    const TDateRun run = DrawDates(chart);
    // Monthly bars below a spacing of 15 mark only the years.
    EXPECT_EQ(run.Texts, (std::vector<std::string>{"2023", "2022", "2021", "2020"}));
  }
  {
    auto data = std::make_unique<TSeriesData>();
    data->AddFieldNames({"Open", "High", "Low", "Close"});
    data->SetIntraday(true);
    data->InitCompression(dcMinute, 1);
    const TDateTime day = EncodeDate(2024, 3, 4);
    const int minutes = 150;
    data->SetDateRange(day, day + 1);
    for (int i = 0; i < minutes; ++i) data->AddValues({10, 11, 9, 10}, day + (10 * 60 + i) / 1440.0);
    TCharter chart;
    TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 900, 400, 0);
    ASSERT_EQ(chart.Compression(), dcMinute);
    (void)s;
    const TDateRun run = DrawDates(chart, 900);
    ASSERT_FALSE(run.Texts.empty());
    EXPECT_EQ(run.Texts[0], "12:00:00");
    for (const auto& t : run.Raw) EXPECT_EQ(t.Font.Size, 7);
  }
}

TEST(DateAxisLabels, SpecificPeriodsAndIntervalsOfZero) {
  auto data = MakeBars(kMonday, Flat(100));
  TCharter chart;
  MakeChart<TBarSeries>(chart, data.get(), 800, 400, 3);
  TDateAxis& axis = chart.BottomDateAxis();
  axis.LabelIntervals = dliSpecificPeriods;
  axis.MajorLabelIntervals = 10;
  axis.MinorLabelIntervals = 1;
  axis.MinorGridVisible = true;
  TDateRun run = DrawDates(chart);
  EXPECT_EQ(run.Major.size(), 10u);   // every tenth bar
  EXPECT_EQ(run.Minor.size(), 89u);  // every other visible bar
  // Intervals of 0 (from a wall-chart setting) count as 1.
  axis.MajorLabelIntervals = 0;
  axis.MinorLabelIntervals = 0;
  run = DrawDates(chart);
  EXPECT_EQ(run.Major.size(), 99u);
  TRecordingCanvas rec;
  chart.DrawPeriodGrid(rec, 100, 200, 0, 300);
  EXPECT_FALSE(rec.Lines.empty());
}

TEST(DateAxisLabels, VerticalYearLabelsAreTurned) {
  auto data = MakeBars(EncodeDate(2021, 6, 1), Flat(400));
  TCharter chart;
  MakeChart<TBarSeries>(chart, data.get(), 1600, 400, 0);
  TDateAxis& axis = chart.BottomDateAxis();
  axis.VerticalLabels = true;
  const TDateRun run = DrawDates(chart, 1600);
  bool year = false;
  for (const auto& t : run.Raw) {
    EXPECT_TRUE(t.Rotated) << t.Text;
    year = year || t.Text == "2022";
  }
  EXPECT_TRUE(year);
}

// --- bars, candles and lines -----------------------------------------------------------

class SeriesGeometry : public ::testing::Test {
protected:
  void SetUp() override { data = MakeBars(kMonday, {{10, 12, 8, 11}, {11, 13, 9, 10}, {10, 12, 9, 10}}); }
  TDateTime Day(int i) const { return data->GetFirstDate() + i; }
  std::unique_ptr<TSeriesData> data;
  TCharter chart;
};

TEST_F(SeriesGeometry, BarTicksByBarSpacing) {
  struct Row {
    int Spacing;
    bool Open, Close;
    int Tick;
  } rows[] = {{-2, false, false, 1}, {-1, false, true, 1}, {0, true, true, 1}, {5, true, true, 1}, {6, true, true, 3}};
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 600, 400, 0, 0, 20);
  for (const Row& r : rows) {
    chart.SetBarSpacing(r.Spacing);
    TRecordingCanvas rec;
    s->DrawRangeAt(rec, 100, 100, 0, Day(0));
    const int yH = s->PriceToY(12), yL = s->PriceToY(8), yO = s->PriceToY(10), yC = s->PriceToY(11);
    ASSERT_EQ(rec.Lines.size(), 1u + r.Open + r.Close) << "spacing " << r.Spacing;
    // The stroke runs from the high to one past the low (the last point is left out).
    EXPECT_EQ(rec.Lines[0].From, (TPoint{100, yH}));
    EXPECT_EQ(rec.Lines[0].To, (TPoint{100, yL + 1}));
    std::size_t next = 1;
    if (r.Open) {
      EXPECT_EQ(rec.Lines[next].From, (TPoint{100 - r.Tick, yO})) << "spacing " << r.Spacing;
      EXPECT_EQ(rec.Lines[next].To, (TPoint{100, yO}));
      ++next;
    }
    if (r.Close) {
      EXPECT_EQ(rec.Lines[next].From, (TPoint{100, yC}));
      EXPECT_EQ(rec.Lines[next].To, (TPoint{100 + r.Tick + 1, yC})) << "spacing " << r.Spacing;
    }
  }
}

TEST_F(SeriesGeometry, BarColoursByStyle) {
  // Bar 0: up (close 11 > open 10). Bar 1: close 10 < open 11, higher high and higher low.
  // Bar 2: close = open, lower high, equal low (inside bar).
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 600, 400, 3, 0, 20);
  s->Color = clBlack;
  auto colour = [&](int i) {
    TRecordingCanvas rec;
    s->DrawRangeAt(rec, 100, 100, 0, Day(i));
    return rec.Lines.at(0).Color;
  };
  struct Row {
    std::uint8_t Style;
    TColor Expected[3];
  } rows[] = {{0, {clGreen, clRed, clGreen}}, {1, {clGreen, clRed, clGreen}}, {2, {clBlack, clGreen, clBlack}}};
  for (const Row& r : rows) {
    s->UpDownBarStyle = r.Style;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(colour(i), r.Expected[i]) << "style " << int(r.Style) << " bar " << i;
  }
  s->UpDownBarStyle = 0;
  s->SetCurrentDate(Day(1));
  EXPECT_EQ(colour(1), clBlue);  // the bar under the mouse
  EXPECT_EQ(colour(0), clGreen);
}

TEST_F(SeriesGeometry, CandleHalfWidthAndFill) {
  TCandleSeries* s = MakeChart<TCandleSeries>(chart, data.get(), 600, 400, 0, 0, 20);
  for (auto [spacing, half] : {std::pair{-5, 0}, std::pair{-2, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{3, 1},
                               std::pair{4, 2}, std::pair{8, 4}, std::pair{20, 10}}) {
    chart.SetBarSpacing(spacing);
    EXPECT_EQ(s->HalfWidth(), half) << "spacing " << spacing;
  }
  chart.SetBarSpacing(8);
  TRecordingCanvas rec;
  s->DrawRangeAt(rec, 100, 100, 0, Day(0));  // bullish
  ASSERT_EQ(rec.Boxes.size(), 1u);
  EXPECT_EQ(rec.Boxes[0].R, (TRect{96, s->PriceToY(11), 105, s->PriceToY(10)}));
  EXPECT_EQ(rec.Boxes[0].Brush, clWhite);
  EXPECT_EQ(rec.Boxes[0].Pen, clGreen);
  // The wick runs from the high down to the low.
  EXPECT_EQ(rec.Lines.at(0).From, (TPoint{100, s->PriceToY(12)}));
  EXPECT_EQ(rec.Lines.at(0).To, (TPoint{100, s->PriceToY(8)}));
  s->BullishSolid = true;
  rec.Clear();
  s->DrawRangeAt(rec, 100, 100, 0, Day(0));
  EXPECT_EQ(rec.Boxes.at(0).Brush, clGreen);
  rec.Clear();
  s->DrawRangeAt(rec, 100, 100, 0, Day(1));  // bearish: filled with its colour
  EXPECT_EQ(rec.Boxes.at(0).Brush, clRed);
  rec.Clear();
  s->DrawRangeAt(rec, 100, 100, 0, Day(2));  // open = close: a dash
  EXPECT_TRUE(rec.Boxes.empty());
  ASSERT_EQ(rec.Lines.size(), 2u);
  EXPECT_EQ(rec.Lines[1].From, (TPoint{96, s->PriceToY(10)}));
  EXPECT_EQ(rec.Lines[1].To, (TPoint{105, s->PriceToY(10)}));
}

TEST_F(SeriesGeometry, LineJoinsBarsFromTheRight) {
  TLineSeries* s = MakeChart<TLineSeries>(chart, data.get(), 600, 400, 3, 0, 20);
  EXPECT_EQ(s->GetTitle(), "Daily Line Chart [Close]");
  TRecordingCanvas rec;
  s->DrawRange(rec, 0, chart.RightIndex());
  ASSERT_EQ(rec.Lines.size(), 2u);
  EXPECT_EQ(rec.Lines[0].Color, clRed);
  const int x2 = chart.SlotX(2), x1 = chart.SlotX(1), x0 = chart.SlotX(0);
  EXPECT_EQ(rec.Lines[0].From, (TPoint{x2, s->PriceToY(10)}));
  EXPECT_EQ(rec.Lines[0].To, (TPoint{x1, s->PriceToY(10)}));
  EXPECT_EQ(rec.Lines[1].To, (TPoint{x0, s->PriceToY(11)}));
  // A new pass starts a new line rather than joining the old left end to the right.
  rec.Clear();
  s->DrawRange(rec, 0, chart.RightIndex());
  EXPECT_EQ(rec.Lines.size(), 2u);
  // Data without "Close" switches the field to the first column.
  auto other = std::make_unique<TSeriesData>();
  other->AddFieldNames({"Last", "Volume"});
  other->InitCompression(dcDaily, 1);
  other->SetDateRange(kMonday, kMonday);
  other->AddValues({5, 1}, kMonday);
  s->SetSeriesData(other.get());
  EXPECT_EQ(s->DataField(), "Last");
  s->SetSeriesData(data.get());
}

// A highlighter that paints the bars of one date.
class TMarker : public TBarSeries, public IChartHiLite {
public:
  TMarker(TDateTime Date, TColor Colour) : date_(Date), colour_(Colour) {}
  std::string GetTypeName() const override { return "Marker"; }
  void SetHiLiteChart(TCharter*) override {}
  void SetActive(bool) override {}
  void SetMode(bool) override {}
  void SetEvaluationDate(TDateTime) override {}
  void Recalculate() override {}
  void GetBarColour(TColor& Colour, TDateTime Date) const override {
    if (Date == date_) Colour = colour_;
  }

private:
  TDateTime date_;
  TColor colour_;
};

TEST_F(SeriesGeometry, HighlightersRecolourBarsButNotTheHighlightedOne) {
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 600, 400, 3, 0, 20);
  TMarker first(Day(0), clFuchsia), second(Day(0), clTeal), other(Day(1), clYellow);
  s->AttachedHiLites()->Add(&first);
  s->AttachedHiLites()->Add(&second);
  s->AttachedHiLites()->Add(&other);
  EXPECT_EQ(s->BarColour(Day(0), 10, 12, 8, 11), clTeal);  // the last that applies wins
  EXPECT_EQ(s->BarColour(Day(2), 10, 12, 9, 10), clGreen);
  s->SetCurrentDate(Day(0));
  EXPECT_EQ(s->BarColour(Day(0), 10, 12, 8, 11), clBlue);
  s->AttachedHiLites()->Clear();
}

TEST(MainSeriesMenu, ChartTypeSubmenuOfTheRegisteredKinds) {
  struct TKinds {
    TKinds() {
      ChartSeriesTypes().Add("Bar", MakeMainSeriesAgent<TBarSeries>("TBarSeries", "Bar"));
      ChartSeriesTypes().Add("CandleStick", MakeMainSeriesAgent<TCandleSeries>("TCandleSeries", "CandleStick"));
      ChartSeriesTypes().Add("Line", std::make_unique<TLineSeriesAgent>());
      ChartSeriesTypes().Add("Point & Figure", MakeMainSeriesAgent<TBarSeries>("TBarSeries", "Point & Figure"));
    }
    ~TKinds() { FreeChartRegistries(); }
  } kinds;
  auto data = MakeBars(kMonday, Flat(20));
  TCharter chart;
  TCandleSeries* s = MakeChart<TCandleSeries>(chart, data.get(), 600, 400, 3);
  s->UpdatePopupMenu({0, 0});
  TChartMenu& menu = s->PopupMenu();
  ASSERT_GE(menu.Items.size(), 2u);
  EXPECT_EQ(menu.Items[0].Caption, "CandleStick &Properties");
  const TChartMenuItem& types = menu.Items[1];
  EXPECT_EQ(types.Caption, "Chart T&ype");
  EXPECT_EQ(types.Hint, "Change the Type of the Current Chart");
  ASSERT_EQ(types.SubItems.size(), 4u);
  EXPECT_EQ(types.SubItems[3].Caption, "Point && Figure");
  EXPECT_EQ(types.SubItems[3].Hint, "Change the Current Chart to a Point & Figure Chart");
  EXPECT_TRUE(types.SubItems[1].Default);
  EXPECT_FALSE(types.SubItems[1].Enabled);
  EXPECT_TRUE(types.SubItems[0].Enabled);
  // Choosing "Bar" turns the chart's main series into bars.
  types.SubItems[0].OnClick();
  EXPECT_EQ(chart.BaseSeries()->GetTypeName(), "Bar");
  EXPECT_EQ(chart.GetChartWindows().GetWindow(0)->GetSeries(0), chart.BaseSeries());
  // A value left in an agent goes to the next series only.
  auto* agent = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find("Line"));
  ASSERT_NE(agent, nullptr);
  agent->Parameters().GetItem(0)->Value = std::string("High");
  auto first = agent->CreateSeries();
  auto second = agent->CreateSeries();
  EXPECT_EQ(dynamic_cast<TLineSeries&>(*first).DataField(), "High");
  EXPECT_EQ(dynamic_cast<TLineSeries&>(*second).DataField(), "Close");
  EXPECT_EQ(agent->MenuBitmap(), "TLINESERIES_MENU_BITMAP");
}

TEST(MainSeriesMenu, NoChartTypeItemWithOneKind) {
  ChartSeriesTypes().Add("Bar", MakeMainSeriesAgent<TBarSeries>("TBarSeries", "Bar"));
  TBarSeries bars;
  bars.UpdatePopupMenu({0, 0});
  for (const auto& item : bars.PopupMenu().Items) EXPECT_NE(item.Caption, "Chart T&ype");
  FreeChartRegistries();
}

TEST(MainSeriesFiler, ColoursAndParametersByName) {
  TCandleSeries candles;
  candles.UpColor = clLime;
  candles.DownColor = clMaroon;
  candles.UpDownBarStyle = 2;
  candles.Weighting = 2;
  candles.HighlightColor = clPurple;
  candles.Parameters().Find("BullishSolid")->Value = true;
  TObjectFilerObject saved;
  candles.SaveToFiler(saved, true);
  EXPECT_EQ(saved.ReadString("SeriesName", ""), "CandleStick");
  TCandleSeries loaded;
  loaded.LoadFromFiler(nullptr, saved);
  EXPECT_EQ(loaded.UpColor, clLime);
  EXPECT_EQ(loaded.DownColor, clMaroon);
  EXPECT_EQ(loaded.UpDownBarStyle, 2);
  EXPECT_EQ(loaded.Weighting, 2);
  EXPECT_EQ(loaded.HighlightColor, clPurple);
  EXPECT_TRUE(loaded.Parameters().Find("BullishSolid")->AsBoolean());
  // A stored parameter the kind does not have is skipped; a missing one keeps its default.
  TObjectFilerObject foreign;
  auto* list = foreign.GetObject("ParameterList");
  auto p = std::make_unique<TObjectFilerObject>("SeriesParameter");
  p->WriteString("ParameterName", "Box Size");
  p->WriteInteger("ParameterType", 3);
  p->WriteInteger("Value", 5);
  list->Objects().Add(std::move(p));
  TLineSeries line;
  line.LoadFromFiler(nullptr, foreign);
  EXPECT_EQ(line.DataField(), "Close");
  EXPECT_EQ(line.UpColor, clRed);
}

TEST_F(SeriesGeometry, WideWeightingUsesSquareEndedPen) {
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 600, 400, 6, 0, 20);
  s->Weighting = 3;
  TRecordingCanvas rec;
  s->DrawRangeAt(rec, 100, 100, 0, Day(0));
  ASSERT_FALSE(rec.Lines.empty());
  EXPECT_TRUE(rec.Lines[0].Geometric);
  EXPECT_EQ(rec.Lines[0].Width, 3);
  // The stroke ends w - s pixels above the low: e = round(yLow + s - w).
  EXPECT_EQ(rec.Lines[0].To.Y, s->PriceToY(8) + 1 - 3);
}

TEST_F(SeriesGeometry, HitTestsWithinFivePixels) {
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 600, 400, 3, 0, 20);
  const int x = chart.DateToX(Day(1));  // high 13, low 9
  EXPECT_TRUE(s->HitTest(x, s->PriceToY(13) - 5));
  EXPECT_FALSE(s->HitTest(x, s->PriceToY(13) - 6));
  EXPECT_TRUE(s->HitTest(x, s->PriceToY(9) + 5));
  EXPECT_FALSE(s->HitTest(x, s->PriceToY(9) + 6));
}

// --- the paint pass ------------------------------------------------------------------------

TEST_F(SeriesGeometry, DrawChartOrdersAxesToolsTextsAndSeries) {
  MakeChart<TCandleSeries>(chart, data.get(), 600, 400, 3, 0, 20);
  auto item = std::make_unique<TMIVOTextItem>();
  item->Pane = chart.GetChartWindows().GetWindow(0);
  item->Series = chart.BaseSeries();
  item->Text = "Breakout";
  item->Date = Day(0) - 10;  // before the data: anchors at the first bar
  item->Value = 15;
  chart.AddTextItem(std::move(item));
  TRecordingCanvas rec;
  chart.DrawChart(rec);
  ASSERT_TRUE(rec.HasText("Breakout"));
  const auto it = std::find_if(rec.Texts.begin(), rec.Texts.end(), [](const auto& t) { return t.Text == "Breakout"; });
  EXPECT_EQ(it->X, chart.DateToX(Day(0)));
  EXPECT_EQ(it->Y, chart.BaseSeries()->PriceToY(15));
  // Three candles, the series label and the axis labels.
  int bodies = 0;
  for (const auto& b : rec.Boxes) bodies += b.Filled && (b.Brush == clWhite || b.Brush == clRed) && b.R.Width() == 3;
  EXPECT_EQ(bodies, 2);  // the third is a dash
  EXPECT_TRUE(rec.HasText(chart.BaseSeries()->GetDisplayName()));
  // A text item dated after the data has no place and is not drawn.
  chart.GetTextItem(0)->Date = Day(0) + 400;
  rec.Clear();
  chart.DrawChart(rec);
  EXPECT_FALSE(rec.HasText("Breakout"));
}

// Names come in their menu form ("&&" for "&"); the canvas draws text as it
// is, so a label shows each ampersand once.
TEST_F(SeriesGeometry, LabelPartsInTheirColoursWithAmpersandsOnce) {
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 600, 400, 3, 0, 20);
  s->ParameterStrings = {"Fish & Chips|clRed", " (14)|clBlue", " A&&B|clGreen"};
  TRecordingCanvas rec;
  chart.DrawChart(rec);
  std::vector<TRecordingCanvas::TText> parts;
  for (const auto& t : rec.Texts)
    if (t.Y == chart.GetChartWindows().GetWindow(0)->Top() + 5) parts.push_back(t);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].Text, "Fish & Chips");
  EXPECT_EQ(parts[0].Font.Color, clRed);
  EXPECT_EQ(parts[1].Text, " (14)");
  EXPECT_EQ(parts[1].Font.Color, clBlue);
  EXPECT_EQ(parts[1].X, parts[0].X + 6 * 12);
  EXPECT_EQ(parts[2].Text, " A&B");  // the menu form: one ampersand
  EXPECT_EQ(parts[2].Font.Color, clGreen);

  // A whole label: the display name "Smith && Sons" reads "Smith & Sons".
  s->ParameterStrings.clear();
  data->SetDescription("Smith & Sons");
  s->ShowTitleInName = false;
  ASSERT_EQ(s->GetDisplayName(), "Smith && Sons");
  rec.Clear();
  chart.DrawChart(rec);
  EXPECT_TRUE(rec.HasText("Smith & Sons"));
  EXPECT_FALSE(rec.HasText("Smith && Sons"));
  EXPECT_EQ(ChartLabelText("Daily Point && Figure Chart"), "Daily Point & Figure Chart");
  EXPECT_EQ(ChartLabelText("A && B & C"), "A & B & C");
}

TEST_F(SeriesGeometry, CopyrightLineAndUrlWhenThereIsRoom) {
  MakeChart<TBarSeries>(chart, data.get(), 600, 400, 3, 0, 20);
  chart.CopyrightString = "(c) Mivo";
  chart.URLString = "www.example.com";
  chart.SetIncludeCopyright(true);
  TRecordingCanvas rec;
  chart.DrawChart(rec);
  EXPECT_TRUE(rec.HasText("(c) Mivo"));
  EXPECT_TRUE(rec.HasText("www.example.com"));
  // Too long to sit beside the copyright text in 600 pixels: the URL is left out.
  chart.URLString = std::string(100, 'w');
  rec.Clear();
  chart.DrawChart(rec);
  EXPECT_TRUE(rec.HasText("(c) Mivo"));
  EXPECT_FALSE(rec.HasText(chart.URLString));
}

TEST_F(SeriesGeometry, TooSmallChartDrawsOnlyItsBackground) {
  MakeChart<TBarSeries>(chart, data.get(), 79, 200, 3, 0, 20);
  TRecordingCanvas rec;
  chart.DrawChart(rec);
  EXPECT_TRUE(rec.Texts.empty());
  EXPECT_TRUE(rec.Lines.empty());
}

TEST(PaintPass, EmptyChartDrawsBorderAndCopyrightButNoAxes) {
  TCharter chart;
  chart.SetChartSize(300, 400);
  chart.CopyrightString = "(c) Mivo";
  chart.SetIncludeCopyright(true);
  TRecordingCanvas rec;
  chart.DrawChart(rec);
  EXPECT_EQ(rec.TextsOnly(), (std::vector<std::string>{"(c) Mivo", ""}));
  ASSERT_EQ(rec.Boxes.size(), 1u);  // the border
  EXPECT_EQ(rec.Boxes[0].Pen, clBlack);
  EXPECT_TRUE(rec.Lines.empty());
}

TEST(PaintPass, SelectionMarksEveryEighthOfTheVisibleSlots) {
  for (auto [bars, spacing, step] : {std::tuple{101, 2, 12}, std::tuple{8, 2, 1}}) {
    auto data = MakeBars(kMonday, Flat(bars));
    TCharter chart;
    TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 800, 400, spacing, 0, 20);
    ASSERT_EQ(chart.RightIndex() - chart.FirstVisibleIndex(), bars - 1);
    s->Selected = true;
    chart.SetDisplaySeriesLabels(false);
    TRecordingCanvas rec;
    chart.DrawChart(rec);
    ASSERT_GE(rec.Inverted.size(), 2u);
    EXPECT_EQ(rec.Inverted[0].Left - rec.Inverted[1].Left, RoundHalfEven(step * chart.BarWidth())) << bars;
    EXPECT_EQ(static_cast<int>(rec.Inverted.size()), (bars - 1) / step) << bars;
  }
}

// A recording canvas that has the trigger bitmaps.
class TBitmapCanvas : public TRecordingCanvas {
public:
  bool BitmapSize(const std::string&, int& W, int& H) override {
    W = H = 10;
    return true;
  }
  void DrawBitmap(int X, int Y, const std::string& Name) override { Drawn.push_back({X, Y, Name, {}, false}); }
  std::vector<TText> Drawn;
};

TEST(PaintPass, SellTriggerAfterTheRightSlotScrollsOnce) {
  auto data = MakeBars(kMonday, Flat(300));
  TCharter chart;
  MakeChart<TBarSeries>(chart, data.get(), 800, 400, 3, 0, 20);
  const TDateTime last = data->GetLastDate();
  chart.SetRightDate(chart.DateArray()[200]);
  chart.SetTriggerMarker(2, last);
  TBitmapCanvas rec;
  chart.DrawChart(rec);
  EXPECT_EQ(chart.RightDate(), last);  // scrolled to the marker
  ASSERT_EQ(rec.Drawn.size(), 1u);
  EXPECT_EQ(rec.Drawn[0].Text, "TRIG_SELL");
  EXPECT_EQ(rec.Drawn[0].X, chart.DateToX(last) - 5);
  EXPECT_EQ(rec.Drawn[0].Y + 10, chart.BaseSeries()->PriceToY(11) - 5);  // above the highest high
  chart.SetRightDate(chart.DateArray()[200]);
  chart.DrawChart(rec);
  EXPECT_EQ(chart.RightDate(), chart.DateArray()[200]);  // not again
  chart.SetTriggerMarker(1, last);
  chart.DrawChart(rec);
  EXPECT_EQ(chart.RightDate(), last);  // a new marker scrolls once more
}

TEST_F(SeriesGeometry, SelectedSeriesGetsInvertedMarks) {
  TBarSeries* s = MakeChart<TBarSeries>(chart, data.get(), 600, 400, 3, 0, 20);
  s->Selected = true;
  chart.SetDisplaySeriesLabels(false);
  TRecordingCanvas rec;
  chart.DrawChart(rec);
  // Three visible slots: marks on every slot left of the right one.
  ASSERT_EQ(rec.Inverted.size(), 2u);
  EXPECT_EQ(rec.Inverted[0].Width(), 7);
  EXPECT_EQ(rec.Inverted[0].Height(), 7);
}

}  // namespace
}  // namespace mivo::test
