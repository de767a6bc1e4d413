// The series base: label and grid units, price scale bounds, price <-> row
// conversions, names and stored settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chart/ChartAxes.h"
#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "core/ObjectFilers.h"
#include "tests/chart/ChartTestSupport.h"

namespace mivo {
namespace {

using test::MakeDailyData;
using test::TTestBar;
using test::Weekdays;

const TDateTime kMonday = EncodeDate(2024, 3, 4);

struct LabelCase {
  const char* name;
  double range, bottom, top;
  int capacity;
  double unit;
};

TEST(SeriesLabelUnits, SelectLabelUnitTakesTheFirstStepThatFits) {
  const LabelCase cases[] = {
      {"range 100, 40 labels: 20 gives only 5, 10 gives 10", 100, 0, 100, 40, 10},
      {"range 1000, 60 labels", 1000, 0, 1000, 60, 20},
      {"range 3, 40 labels: 1 gives only 3, 0.5 gives 6", 3, 0, 3, 40, 0.5},
      {"range 0.1, 40 labels", 0.1, 0, 0.1, 40, 0.01},
      {"range 100, 8 labels: no step fits, estimated", 100, 0, 100, 8, 40},
  };
  for (const auto& c : cases) {
    TTestBar s;
    s.PriceScale()->SetMinimum(c.bottom);
    s.PriceScale()->SetMaximum(c.top);
    EXPECT_DOUBLE_EQ(s.SelectLabelUnit(c.range, c.capacity), c.unit) << c.name;
  }
}

TEST(SeriesLabelUnits, EstimateLabelUnitSteps) {
  const LabelCase cases[] = {
      {"q 100 within 4p: 400", 1000, 0, 1000, 10, 400},
      {"q 5 beyond 4p: 10p", 50, 0, 50, 10, 10},
      {"q 0.175: 4p of 0.1", 0.7, 0, 0.7, 4, 0.4},
      {"q 0.03 would overshoot the top: rounded down to p/2", 0.03, 0, 0.03, 1, 0.03},
      {"q 0.3 would overshoot: multiple of 0.05", 0.3, 0, 0.3, 1, 0.3},
      {"capacity 0 counts as 1", 7, 0, 7, 0, 7},
      {"zero range: 1", 0, 0, 0, 10, 1},
      {"q 12.5 rounds to 12: 40", 100, 0, 100, 8, 40},
  };
  for (const auto& c : cases) {
    TTestBar s;
    s.PriceScale()->SetMinimum(c.bottom);
    s.PriceScale()->SetMaximum(c.top);
    EXPECT_NEAR(s.EstimateLabelUnit(c.range, c.capacity), c.unit, 1e-12) << c.name;
  }
}

TEST(SeriesLabelUnits, AutoFormatStringFollowsTheLabelUnit) {
  const std::pair<double, const char*> cases[] = {
      {5, "0"},        {1, "0"},           {0.25, "0.00"},      {0.5, "0.0"},         {0.1, "0.0"},
      {0.05, "0.00"},  {0.005, "0.000"},   {0.0005, "0.0000"},  {0.00005, "0.00000"}, {0.000005, "0.000000"},
  };
  for (const auto& [unit, format] : cases) {
    TPriceScale scale;
    scale.MaximumUnit = unit;
    EXPECT_EQ(scale.AutoFormatString(), format) << unit;
  }
}

// A chart whose first pane draws 720 pixels high: 40 labels of 18 pixels.
class SeriesInPane : public ::testing::Test {
protected:
  void SetUp() override {
    pane = chart.GetChartWindows().GetWindow(0);
    pane->SetTop(0);
    pane->SetHeight(752);
  }
  TSeries* Add(std::unique_ptr<TSeriesData>& data, const std::vector<double>& highs, const std::vector<double>& lows) {
    data = std::make_unique<TSeriesData>();
    data->AddFieldNames({"Open", "High", "Low", "Close"});
    data->InitCompression(dcDaily, 1);
    const auto days = Weekdays(kMonday, static_cast<int>(highs.size()));
    data->SetDateRange(days.front(), days.back());
    for (std::size_t i = 0; i < highs.size(); ++i) data->AddValues({lows[i], highs[i], lows[i], highs[i]}, days[i]);
    TSeries* s = pane->AddSeries(std::make_unique<TTestBar>());
    s->SetSeriesData(data.get());
    s->CalculatePriceScale(days.front(), days.back());
    return s;
  }
  TCharter chart;
  TChartWindow* pane = nullptr;
};

TEST_F(SeriesInPane, RangeOf100In40LabelsGivesUnit10AndGrid2) {
  ASSERT_EQ(pane->LabelCapacity(), 40);
  std::unique_ptr<TSeriesData> data;
  TSeries* s = Add(data, {100, 60}, {40, 0.5});
  s->PriceScale()->SetMinimum(0);
  s->UpdateScaleUnits();
  EXPECT_DOUBLE_EQ(s->PriceScale()->Range(), 100);
  EXPECT_DOUBLE_EQ(s->PriceScale()->MaximumUnit, 10);
  EXPECT_DOUBLE_EQ(s->PriceScale()->MinimumUnit, 2);
}

TEST_F(SeriesInPane, FlatSeriesIsSpreadAndZeroSeriesRunsToOne) {
  std::unique_ptr<TSeriesData> flat, zeros, withZeroLows;
  TSeries* a = Add(flat, {50, 50}, {50, 50});
  EXPECT_DOUBLE_EQ(a->PriceScale()->Bottom(), 25);
  EXPECT_DOUBLE_EQ(a->PriceScale()->Top(), 75);
  TSeries* b = Add(zeros, {0, 0}, {0, 0});
  EXPECT_DOUBLE_EQ(b->PriceScale()->Bottom(), 0);
  EXPECT_DOUBLE_EQ(b->PriceScale()->Top(), 1);
  TSeries* c = Add(withZeroLows, {12, 15, 14}, {0, 11, 0});
  EXPECT_DOUBLE_EQ(c->PriceScale()->Bottom(), 11);
  EXPECT_DOUBLE_EQ(c->PriceScale()->Top(), 15);
}

TEST_F(SeriesInPane, SharersWidenTheScaleAndTakeItsBounds) {
  std::unique_ptr<TSeriesData> d1, d2;
  TSeries* a = Add(d1, {20, 22}, {18, 19});
  TSeries* b = Add(d2, {30, 25}, {5, 6});
  b->SetScaleSeries(a);
  a->CalculatePriceScale(kMonday, kMonday + 1);
  EXPECT_DOUBLE_EQ(a->PriceScale()->Top(), 30);
  EXPECT_DOUBLE_EQ(a->PriceScale()->Bottom(), 5);
  EXPECT_DOUBLE_EQ(b->PriceScale()->Top(), 30);
  EXPECT_DOUBLE_EQ(b->PriceScale()->Bottom(), 5);
}

// A pane 200 high with margins 30 and 2: drawing top 30, height 168.
class PriceRows : public ::testing::Test {
protected:
  void SetUp() override {
    pane = chart.GetChartWindows().GetWindow(0);
    pane->SetTop(0);
    pane->SetHeight(200);
    a = pane->AddSeries(std::make_unique<TTestBar>());
    b = pane->AddSeries(std::make_unique<TTestBar>());
  }
  TCharter chart;
  TChartWindow* pane = nullptr;
  TSeries* a = nullptr;
  TSeries* b = nullptr;
};

TEST_F(PriceRows, PaneOf200WithMargins30And2Draws168High) {
  EXPECT_EQ(pane->ChartTop(), 30);
  EXPECT_EQ(pane->ChartHeight(), 168);
}

TEST_F(PriceRows, PriceToRowForLinearLogInvertedAndSharedScales) {
  struct Case {
    const char* name;
    bool log, inverted;
    double bottom, top, value;
    int row;
  };
  const Case cases[] = {
      {"linear bottom", false, false, 0, 100, 0, 197},
      {"linear top", false, false, 0, 100, 100, 29},
      {"linear middle", false, false, 0, 100, 50, 113},
      {"inverted bottom at the top row", false, true, 0, 100, 0, 30},
      {"inverted top", false, true, 0, 100, 100, 198},
      {"inverted middle", false, true, 0, 100, 50, 114},
      {"log middle", true, false, 1, 100, 10, 113},
      {"log bottom", true, false, 1, 100, 1, 197},
      {"log top", true, false, 1, 100, 100, 29},
      {"log inverted", true, true, 1, 100, 10, 114},
      {"log with a zero bottom goes linear", true, false, 0, 100, 50, 113},
  };
  for (const auto& c : cases) {
    a->SetLogarithmic(c.log);
    a->SetInverted(c.inverted);
    a->PriceScale()->SetMinimum(c.bottom);
    a->PriceScale()->SetMaximum(c.top);
    EXPECT_EQ(a->PriceToY(c.value), c.row) << c.name;
    // The other series shares a's scale: its own (empty) scale and flags do not count.
    b->SetScaleSeries(a);
    b->SetInverted(!c.inverted);
    EXPECT_EQ(b->PriceToY(c.value), c.row) << c.name << " (shared)";
    b->SetScaleSeries(nullptr);
  }
}

// A page whose price scale runs to 1e32 (from the fuzzer): the label unit
// took its digits from the range cast to an integer, which it does not fit.
TEST_F(PriceRows, AHugePriceScaleGivesSaneUnitsRowsAndNoLabels) {
  a->PriceScale()->SetMinimum(0);
  a->PriceScale()->SetMaximum(1e32);
  EXPECT_DOUBLE_EQ(a->EstimateLabelUnit(1e32, 10), 4e31);
  EXPECT_DOUBLE_EQ(a->EstimateLabelUnit(std::numeric_limits<double>::infinity(), 10), 1);
  EXPECT_DOUBLE_EQ(a->EstimateLabelUnit(std::numeric_limits<double>::quiet_NaN(), 10), 1);
  EXPECT_EQ(a->PriceToY(1e32), 29);
  EXPECT_EQ(a->PriceToY(0), 197);
  EXPECT_TRUE(TPriceAxis::LabelValues(*a->PriceScale()).empty());
  // A price far off a small scale stays far off the pane without overflowing.
  a->PriceScale()->SetMaximum(100);
  EXPECT_LT(a->PriceToY(1e32), -100000000);
  EXPECT_GT(a->PriceToY(-1e32), 100000000);
  a->SetInverted(true);
  EXPECT_GT(a->PriceToY(1e32), 100000000);
  EXPECT_LT(a->PriceToY(-1e32), -100000000);
}

// Two series taking each other's price scale, or a longer chain back to its
// start, drew for ever: the link that would close the loop is refused.
TEST_F(PriceRows, AScaleLinkThatWouldCloseALoopIsRefused) {
  TSeries* c = pane->AddSeries(std::make_unique<TTestBar>());
  b->SetScaleSeries(a);
  a->SetScaleSeries(b);
  EXPECT_EQ(a->GetScaleSeries(), nullptr);
  EXPECT_EQ(b->GetScaleSeries(), a);
  c->SetScaleSeries(b);
  a->SetScaleSeries(c);
  EXPECT_EQ(a->GetScaleSeries(), nullptr);
  EXPECT_TRUE(a->ScaleLinkLoops(c));
  EXPECT_TRUE(a->ScaleLinkLoops(a));
  EXPECT_FALSE(c->ScaleLinkLoops(a));
  a->SetScaleSeries(a);
  EXPECT_EQ(a->GetScaleSeries(), nullptr);
  a->PriceScale()->SetMinimum(0);
  a->PriceScale()->SetMaximum(100);
  EXPECT_EQ(c->PriceToY(50), 113);
}

TEST_F(PriceRows, RowToPrice) {
  a->PriceScale()->SetMinimum(0);
  a->PriceScale()->SetMaximum(100);
  EXPECT_DOUBLE_EQ(a->YToPrice(30), 100);
  EXPECT_DOUBLE_EQ(a->YToPrice(198), 0);
  a->SetInverted(true);
  EXPECT_DOUBLE_EQ(a->YToPrice(30), 0);
  EXPECT_DOUBLE_EQ(a->YToPrice(198), 100);
  a->SetInverted(false);
  a->SetLogarithmic(true);
  a->PriceScale()->SetMinimum(1);
  EXPECT_NEAR(a->YToPrice(30), 100, 1e-9);
  EXPECT_NEAR(a->YToPrice(198), 1, 1e-9);
  EXPECT_NEAR(a->YToPrice(114), 10, 1e-9);
  b->SetScaleSeries(a);
  EXPECT_NEAR(b->YToPrice(114), 10, 1e-9);
}

TEST_F(PriceRows, EdgesWithoutPaneOrRange) {
  TTestBar loose;
  EXPECT_EQ(loose.PriceToYLinear(5, 10, 0), -1);
  EXPECT_EQ(loose.PriceToYLog(5, 10, 1), -1);
  EXPECT_EQ(loose.PriceToYInRange(5, 10, 0), 0);
  a->PriceScale()->SetMinimum(5);
  a->PriceScale()->SetMaximum(5);
  EXPECT_EQ(a->PriceToY(5), 0);
  EXPECT_EQ(a->YToPrice(100), 0);
  a->SetLogarithmic(true);
  EXPECT_EQ(a->PriceToYLog(5, 5, 5), 30);  // zero log range: the drawing top
}

TEST(SeriesNames, DisplayNameDoublesASingleAmpersand) {
  TTestBar s;
  s.DisplayName = "Bonds & Notes";
  EXPECT_EQ(s.GetDisplayName(), "Bonds && Notes");
  s.DisplayName = "Bonds && Notes";
  EXPECT_EQ(s.GetDisplayName(), "Bonds && Notes");
  s.DisplayName.clear();
  EXPECT_EQ(s.GetDisplayName(), "Tick Test Bar Chart");
  auto data = MakeDailyData(Weekdays(kMonday, 3));
  s.SetSeriesData(data.get());
  EXPECT_EQ(s.GetDisplayName(), "BHP Group - Daily Test Bar Chart");
  s.ShowTitleInName = false;
  EXPECT_EQ(s.GetDisplayName(), "BHP Group");
  s.Compression = dcMinute;
  s.CompressionPeriods = 5;
  EXPECT_EQ(s.GetTitle(), "5 Minute Test Bar Chart");
}

TEST(SeriesCompression, SameValuesAnswerFalseAndAboveYearlyIsRefused) {
  auto data = MakeDailyData(Weekdays(kMonday, 10));
  TTestBar s;
  s.SetSeriesData(data.get());
  EXPECT_FALSE(s.SetCompression(dcDaily, 1));
  EXPECT_EQ(data->RecordCount(), 10);
  EXPECT_TRUE(s.SetCompression(dcWeekly, 1));
  EXPECT_EQ(data->Compression(), dcWeekly);
  EXPECT_FALSE(s.AllowsCompression(static_cast<TDataCompression>(dcYearly + 1)));
  EXPECT_FALSE(s.AllowsCompression(dcTick));
  EXPECT_TRUE(s.AllowsCompression(dcMinute));
}

TEST(SeriesRegression, OneBarGivesItsValueTwiceNoBarGivesZeros) {
  auto data = MakeDailyData(Weekdays(kMonday, 5));
  TTestBar s;
  s.SetSeriesData(data.get());
  double first = -1, last = -1;
  s.GetRegressionEnds(3, kMonday + 2, kMonday + 2, first, last);
  EXPECT_DOUBLE_EQ(first, 12);
  EXPECT_DOUBLE_EQ(last, 12);
  s.GetRegressionEnds(3, kMonday + 20, kMonday + 30, first, last);
  EXPECT_DOUBLE_EQ(first, 0);
  EXPECT_DOUBLE_EQ(last, 0);
  // A straight line: the end is the line's value at index n.
  s.GetRegressionEnds(3, kMonday, kMonday + 4, first, last);
  EXPECT_DOUBLE_EQ(first, 10);
  EXPECT_DOUBLE_EQ(last, 15);
  s.GetRegressionEnds(3, kMonday + 4, kMonday, first, last);
  EXPECT_DOUBLE_EQ(first, 15);
  EXPECT_DOUBLE_EQ(last, 10);
  EXPECT_NEAR(s.GetStandardDeviation(3, kMonday, kMonday + 4), 1.5811388300841898, 1e-12);
}

TEST(SeriesRegression, NoDeviationWhenEveryValueShowsAlike) {
  struct Case {
    std::vector<double> values;
    bool spread;
  };
  const double a = 12.345678901234;
  for (const Case& c : {Case{{a, a, a}, false},
                        Case{{a, std::nextafter(a, 20), a + 1e-14}, false},  // differ past the 15th digit
                        Case{{a, a + 1e-12, a}, true},
                        Case{{0.0, -0.0}, false},
                        Case{{-1, 1}, true},
                        Case{{1, std::numeric_limits<double>::infinity()}, false},  // not finite: no figure
                        Case{{5, 5, std::nan("")}, false}}) {
    const double sd = StandardDeviation(c.values.data(), c.values.size());
    EXPECT_EQ(sd != 0, c.spread) << c.values[1];
  }
}

TEST(SeriesFiler, TemplateWritesTemplateSymbolAndNoScale) {
  auto data = MakeDailyData(Weekdays(kMonday, 3));
  TTestBar s;
  s.SetSeriesData(data.get());
  TObjectFilerObject plain("Series"), templ("Series");
  s.SaveToFiler(plain, false);
  s.SaveToFiler(templ, true);
  EXPECT_EQ(plain.ReadString("Symbol", ""), "BHP");
  EXPECT_EQ(plain.ReadString("Exchange", ""), "ASX");
  EXPECT_NE(plain.Objects().FindByName("PriceScale"), nullptr);
  EXPECT_EQ(templ.ReadString("Symbol", ""), "Template");
  EXPECT_EQ(templ.Objects().FindByName("PriceScale"), nullptr);
  EXPECT_EQ(plain.ReadString("Compression", ""), "dcDaily");
}

TEST(SeriesFiler, DailySettingsOnIntradayDataKeepTheDataCompression) {
  TSeriesData intraday;
  intraday.AddFieldNames({"Open", "High", "Low", "Close"});
  intraday.SetIntraday(true);
  intraday.InitCompression(dcMinute, 1);
  intraday.AddValues({1, 2, 0.5, 1.5}, kMonday + 0.5);
  TCharter chart;
  chart.OnGetSeriesDataSource = [&](TCharter*, TSeries*, const std::string& symbol, const std::string&,
                                    std::int32_t occurrence) {
    EXPECT_EQ(symbol, "XYZ");
    EXPECT_EQ(occurrence, 1);  // the default
    return &intraday;
  };
  TObjectFilerObject o("Series");
  o.WriteString("Symbol", "XYZ");
  o.WriteString("Compression", "dcWeekly");
  o.WriteBoolean("Inverted", true);
  TTestBar s;
  s.LoadFromFiler(&chart, o);
  EXPECT_EQ(s.GetSeriesData(), &intraday);
  EXPECT_EQ(s.Compression, dcMinute);
  EXPECT_TRUE(s.Inverted);
  // Without a data source nothing more is read.
  TCharter bare;
  TTestBar t;
  t.LoadFromFiler(&bare, o);
  EXPECT_EQ(t.GetSeriesData(), nullptr);
  EXPECT_FALSE(t.Inverted);
}

TEST(SeriesClipboard, ValuesAsTabbedText) {
  auto data = MakeDailyData(Weekdays(kMonday, 2));
  TTestBar s;
  s.SetSeriesData(data.get());
  std::string copied;
  SetChartClipboardTextHandler([&](const std::string& t) { copied = t; });
  s.Copy();
  SetChartClipboardTextHandler(nullptr);
  EXPECT_EQ(copied.substr(0, copied.find("\r\n")), "Date\tOpen\tHigh\tLow\tClose");
  EXPECT_NE(copied.find("\t10.000\t11.000\t9.000\t10.000\r\n"), std::string::npos);
}

}  // namespace
}  // namespace mivo
