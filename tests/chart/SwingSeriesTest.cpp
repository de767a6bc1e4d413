// Time and point swing series (titles, short names, start prices, value
// range, drawing) and the registration of the six main-series kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/MIVOCharterPointFigureSeries.h"
#include "chart/MIVOCharterPointSwingSeries.h"
#include "chart/MIVOCharterSwingSeries.h"
#include "core/ExtRegistry.h"
#include "base/Formatting.h"
#include "platform/Registry.h"
#include "tests/chart/PaintTestSupport.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

const TDateTime kFirstDay = EncodeDate(2024, 1, 1);

// The zigzag of the point-swing fixture: one-period swings end at bars 2,
// 3, 5, 7, 8, 11 and 13.
std::unique_ptr<TSeriesData> Zigzag() {
  const double hl[][2] = {{10, 9},   {11, 10}, {12, 11},   {11, 10}, {12.5, 11}, {14, 12}, {13, 11.5},
                          {12, 10.5}, {12.5, 11}, {12, 10}, {11, 9},  {10, 8},    {11, 9},  {12, 10}};
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close"});
  data->InitCompression(dcDaily, 1);
  data->SetSymbol("ZIG");
  data->SetDescription("Zigzag Ltd");
  data->SetDateRange(kFirstDay, kFirstDay + 13);
  for (int i = 0; i < 14; ++i)
    data->AddValues({hl[i][1], hl[i][0], hl[i][1], hl[i][0]}, kFirstDay + i);
  return data;
}

std::vector<double> StartPrices(TSwingSeries& s) {
  std::vector<double> out;
  TSeriesData* sw = s.Swings();
  for (sw->First(); !sw->Eof() && sw->RecordCount() > 0; sw->Next()) out.push_back(sw->GetValue(4));
  return out;
}

TEST(SwingSeries, TitlesAndShortNames) {
  TTimeSwingSeries time;
  time.Compression = dcDaily;
  EXPECT_EQ(time.GetTitle(), "1 Day Swing Chart");
  time.Parameters().GetItem(0)->Value = std::int32_t{3};
  time.Compression = dcWeekly;
  EXPECT_EQ(time.GetTitle(), "3 Week Swing Chart");
  time.Parameters().Find("Gann's Exception Rule")->Value = true;
  EXPECT_EQ(time.GetShortName(), "\"SeriesName=Time Swing\",\"SwingPeriods=3\",\"UseGannsException=True\"");

  TPointSwingSeries point;
  point.Parameters().GetItem(0)->Value = 2.5;
  EXPECT_EQ(point.GetTitle(), "2.5 Point Swing Chart");
  EXPECT_EQ(point.GetShortName(), "\"SeriesName=Point Swing\",\"SwingPoints=3\"");
  point.Parameters().GetItem(0)->Value = 1.0;
  EXPECT_EQ(point.GetTitle(), "1 Point Swing Chart");
}

TEST(SwingSeries, ParametersOfBothForms) {
  TTimeSwingSeries time;
  TPointSwingSeries point;
  const std::vector<std::string> timeNames = {"Time Periods",           "Display Swing Ranges",
                                              "Display Trading Periods", "Display Date of Swing",
                                              "Display Price of Swing",  "Use Close of Outside Day",
                                              "Gann's Exception Rule"};
  ASSERT_EQ(time.Parameters().Count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(time.Parameters().GetItem(i)->Name, timeNames[static_cast<std::size_t>(i)]);
  ASSERT_EQ(point.Parameters().Count(), 5);
  EXPECT_EQ(point.Parameters().GetItem(0)->Name, "Points");
  EXPECT_EQ(point.Parameters().GetItem(0)->Kind, 4);
  EXPECT_EQ(time.Weighting, 2);
  EXPECT_FALSE(time.IsTimeBased());
}

TEST(SwingSeries, EverySwingStartsWhereTheOneBeforeEnded) {
  auto data = Zigzag();
  TTimeSwingSeries s;
  s.SetSeriesData(data.get());
  EXPECT_EQ(s.Swings()->Symbol(), "ZIG");
  EXPECT_EQ(s.Swings()->Description(), "Zigzag Ltd");
  EXPECT_EQ(s.GetDisplayData(), s.Swings());
  // Ends: 12, 10, 14, 10.5, 12.5, 8, 12. The first keeps 0, the last its own end.
  EXPECT_EQ(StartPrices(s), (std::vector<double>{0, 12, 10, 14, 10.5, 12.5, 12}));

  TPointSwingSeries p;
  p.Parameters().GetItem(0)->Value = 2.5;
  p.SetSeriesData(data.get());
  EXPECT_EQ(StartPrices(p), (std::vector<double>{0, 14, 12}));
}

TEST(SwingSeries, UseCloseKeepsSwingsInTimeOrder) {
  // An outside bar closing up in an up swing adds two records on its day.
  const double bars[][4] = {{10, 10, 8, 9}, {10, 11, 9, 10}, {11, 12, 10, 11}, {10, 13, 9.5, 12.5},
                            {12, 12.5, 11, 12}, {11, 12, 10, 11}};
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close"});
  data->InitCompression(dcDaily, 1);
  data->SetDateRange(kFirstDay, kFirstDay + 5);
  for (int i = 0; i < 6; ++i) data->AddValues({bars[i][0], bars[i][1], bars[i][2], bars[i][3]}, kFirstDay + i);
  TTimeSwingSeries s;
  s.Parameters().Find("Use Close of Outside Day")->Value = true;
  s.SetSeriesData(data.get());
  EXPECT_TRUE(s.Swings()->Intraday());
  std::vector<double> offsets;
  for (s.Swings()->First(); !s.Swings()->Eof(); s.Swings()->Next())
    offsets.push_back(std::round((s.Swings()->CurrentDate() - kFirstDay) * 10) / 10);
  EXPECT_EQ(offsets, (std::vector<double>{2, 3, 3.2, 5}));
  s.Parameters().Find("Use Close of Outside Day")->Value = false;
  s.CalculateSwings();
  EXPECT_FALSE(s.Swings()->Intraday());
}

TEST(SwingSeries, SwingsOfIntradayBarsKeepTheirTimes) {
  // The zigzag as one-minute bars of a single day.
  auto daily = Zigzag();
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close"});
  data->SetIntraday(true);
  data->InitCompression(dcMinute, 1);
  int i = 0;
  for (daily->First(); !daily->Eof(); daily->Next(), ++i)
    data->AddValues(daily->CurrentValues(), kFirstDay + 0.4 + i / 1440.0);
  TTimeSwingSeries time;
  time.SetSeriesData(data.get());
  EXPECT_EQ(time.Swings()->RecordCount(), 7);
  EXPECT_EQ(StartPrices(time), (std::vector<double>{0, 12, 10, 14, 10.5, 12.5, 12}));
  TPointSwingSeries point;
  point.Parameters().GetItem(0)->Value = 2.5;
  point.SetSeriesData(data.get());
  EXPECT_EQ(point.Swings()->RecordCount(), 3);
}

TEST(SwingSeries, LabelsAndMarginOnlyAtWideSpacing) {
  auto data = Zigzag();
  TCharter chart;
  auto* s = MakeChart<TTimeSwingSeries>(chart, data.get(), 600, 300, 30, 6, 16);
  double high = 0, low = 0;
  s->GetValueRange(high, low, 0, 1e6);
  EXPECT_GT(high, 14);
  EXPECT_LT(low, 8);
  const double wide = high - low;

  TRecordingCanvas canvas;
  // Bar 3's swing: down from 12 to 10, labelled price, date, range, periods.
  s->DrawRangeAt(canvas, 200, 170, kFirstDay + 5, kFirstDay + 3);
  EXPECT_EQ(canvas.TextsOnly(),
            (std::vector<std::string>{"10.0", FormatDateTime("ddddd", kFirstDay + 3), "R: 2", "T: 1"}));
  // Down swing labels go downwards from below its low.
  ASSERT_EQ(canvas.Texts.size(), 4u);
  EXPECT_GT(canvas.Texts[0].Y, s->PriceToY(10));
  EXPECT_GT(canvas.Texts[1].Y, canvas.Texts[0].Y);
  EXPECT_EQ(canvas.Texts[0].X, 165);
  EXPECT_EQ(canvas.Texts[0].Font.Size, chart.Font().Size - 1);

  for (int i = 1; i <= 4; ++i) s->Parameters().GetItem(i)->Value = false;
  canvas.Clear();
  s->DrawRangeAt(canvas, 200, 170, kFirstDay + 5, kFirstDay + 3);
  EXPECT_TRUE(canvas.Texts.empty());
  s->GetValueRange(high, low, 0, 1e6);
  EXPECT_EQ(high, 14);
  EXPECT_EQ(low, 8);
  EXPECT_LT(high - low, wide);

  for (int i = 1; i <= 4; ++i) s->Parameters().GetItem(i)->Value = true;
  chart.SetBarSpacing(19);
  canvas.Clear();
  s->DrawRangeAt(canvas, 200, 170, kFirstDay + 5, kFirstDay + 3);
  EXPECT_TRUE(canvas.Texts.empty());
  s->GetValueRange(high, low, 0, 1e6);
  EXPECT_EQ(high, 14);
  EXPECT_EQ(low, 8);
}

TEST(SwingSeries, StrokesOfASwingAndTheRightMostRule) {
  auto data = Zigzag();
  TCharter chart;
  auto* s = MakeChart<TTimeSwingSeries>(chart, data.get(), 600, 300, 10, 6, 16);
  TRecordingCanvas canvas;
  // The first swing is never drawn: it has no start price.
  s->DrawRangeAt(canvas, 0, 50, 0, kFirstDay + 2);
  EXPECT_TRUE(canvas.Lines.empty());
  // Right-most swing of the pass (bar 13, up, its own end): remembered.
  s->DrawRangeAt(canvas, 0, 300, 0, kFirstDay + 13);
  canvas.Clear();
  // The swing to its left (bar 11, down to 8) draws the remembered vertical
  // at the right-most x from 8 up to 12, the connector and its own stroke.
  s->DrawRangeAt(canvas, 300, 280, kFirstDay + 13, kFirstDay + 11);
  ASSERT_EQ(canvas.Lines.size(), 3u);
  const int y8 = s->PriceToY(8), y12 = s->PriceToY(12), y125 = s->PriceToY(12.5);
  EXPECT_EQ(canvas.Lines[0].From, (TPoint{300, y8}));
  EXPECT_EQ(canvas.Lines[0].To, (TPoint{300, y12}));
  EXPECT_EQ(canvas.Lines[1].From, (TPoint{300, y8}));
  EXPECT_EQ(canvas.Lines[1].To, (TPoint{280, y8}));
  EXPECT_EQ(canvas.Lines[1].Color, clGreen);  // a down swing's connector
  EXPECT_EQ(canvas.Lines[2].From, (TPoint{280, y8}));
  EXPECT_EQ(canvas.Lines[2].To, (TPoint{280, y125}));
  EXPECT_EQ(canvas.Lines[2].Color, clRed);
  EXPECT_EQ(canvas.Lines[2].Width, 2);
  // The memory is used once.
  canvas.Clear();
  s->DrawRangeAt(canvas, 280, 260, kFirstDay + 11, kFirstDay + 8);
  EXPECT_EQ(canvas.Lines.size(), 2u);
}

// --- registration --------------------------------------------------------------------------

class Registration : public ::testing::Test {
protected:
  void SetUp() override {
    previous = ChartRegistryHive();
    SetChartRegistryHive(platform::TRegistryHive::Open(dir / "registry.reg"));
    FreeChartRegistries();
  }
  void TearDown() override {
    FreeChartRegistries();
    SetChartRegistryHive(previous);
  }
  TempDir dir;
  std::shared_ptr<platform::TRegistryHive> previous;
};

std::vector<std::string> Captions() {
  std::vector<std::string> out;
  for (int i = 0; i < ChartSeriesTypes().Count(); ++i) out.push_back(ChartSeriesTypes().Caption(i));
  return out;
}

TEST_F(Registration, SixKindsInOrderOnceHoweverOftenItRuns) {
  const std::vector<std::string> six = {"Bar", "CandleStick", "Line", "Point & Figure", "Point Swing", "Time Swing"};
  RegisterChartSeries();
  EXPECT_EQ(Captions(), six);
  TSeriesAgent* first = ChartSeriesTypes().Agent(0);
  RegisterChartSeries();
  RegisterPointFigureSeries();
  RegisterTimeSwingSeries();
  RegisterLineSeries();
  EXPECT_EQ(Captions(), six);
  EXPECT_EQ(ChartSeriesTypes().Agent(0), first);

  // Each agent makes its own kind, named as registered.
  for (int i = 0; i < 6; ++i) {
    auto* agent = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Agent(i));
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->Caption(), six[static_cast<std::size_t>(i)]);
    auto series = agent->CreateSeries();
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->GetTypeName(), six[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Agent(3))->MenuBitmap(),
            "TPOINTFIGURESERIES_MENU_BITMAP");
}

TEST_F(Registration, EachRoutineAloneAddsOnlyItsKind) {
  RegisterTimeSwingSeries();
  RegisterTimeSwingSeries();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Time Swing"}));
  RegisterChartSeries();
  // A kind registered early keeps its place.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Time Swing", "Bar", "CandleStick", "Line", "Point & Figure",
                                                  "Point Swing"}));
}

TEST_F(Registration, AgentDefaultsAndTheOneTimeHandOver) {
  RegisterChartSeries();
  auto* pnf = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find("Point & Figure"));
  ASSERT_NE(pnf, nullptr);
  ASSERT_EQ(pnf->Parameters().Count(), 2);
  EXPECT_EQ(std::get<double>(pnf->Parameters().GetItem(0)->Value), 1.0);
  EXPECT_EQ(std::get<std::int32_t>(pnf->Parameters().GetItem(1)->Value), 3);
  auto* point = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find("Point Swing"));
  EXPECT_EQ(point->Parameters().GetItem(0)->Name, "Points");
  EXPECT_EQ(dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find("Time Swing"))->Parameters().Count(), 7);
  EXPECT_EQ(dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find("Bar"))->Parameters().Count(), 0);

  // A value left in the agent (by a dialog) goes to the next series only.
  pnf->Parameters().GetItem(0)->Value = 0.5;
  auto first = pnf->CreateSeries();
  auto second = pnf->CreateSeries();
  EXPECT_EQ(dynamic_cast<TPointFigureSeries*>(first.get())->BoxSize(), 0.5);
  EXPECT_EQ(dynamic_cast<TPointFigureSeries*>(second.get())->BoxSize(), 1.0);
}

TEST_F(Registration, LineAndPointFigureAgentsReadTheirDefaults) {
  {
    TExtRegistry r(ChartRegistryHive());
    ASSERT_TRUE(r.OpenKey("\\" + ChartTypesKey() + "Point & Figure", true));
    r.WriteFloat("Box Size", 2.5);
    r.WriteInteger("Reversal Count", 2);
  }
  RegisterChartSeries();
  auto* pnf = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find("Point & Figure"));
  EXPECT_EQ(std::get<double>(pnf->Parameters().GetItem(0)->DefaultValue), 2.5);
  auto series = pnf->CreateSeries();
  EXPECT_EQ(dynamic_cast<TPointFigureSeries*>(series.get())->ReversalCount(), 2);
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {

TEST_F(Registration, ChartTypeMenuSwitchesBetweenTheSixKinds) {
  RegisterChartSeries();
  auto data = Zigzag();
  TCharter chart;
  TBarSeries* bars = MakeChart<TBarSeries>(chart, data.get(), 600, 300, 10);
  TChartMenu menu;
  bars->BuildPopupMenu(menu);
  TChartMenuItem* types = menu.Find("Chart T&ype");
  ASSERT_NE(types, nullptr);
  std::vector<std::string> shown;
  for (const auto& item : types->SubItems) shown.push_back(item.Caption);
  EXPECT_EQ(shown, (std::vector<std::string>{"Bar", "CandleStick", "Line", "Point && Figure", "Point Swing",
                                             "Time Swing"}));
  EXPECT_FALSE(types->SubItems[0].Enabled);  // the kind shown now

  types->SubItems[3].OnClick();
  auto* pnf = dynamic_cast<TPointFigureSeries*>(chart.BaseSeries());
  ASSERT_NE(pnf, nullptr);
  EXPECT_GT(pnf->Columns()->RecordCount(), 0);
  // The chart lays its slots out over the columns, not over the bars.
  const auto& slots = chart.DateArray();
  auto holds = [&](TDateTime d) { return std::find(slots.begin(), slots.end(), d) != slots.end(); };
  TSeriesData* c = pnf->Columns();
  for (c->First(); !c->Eof(); c->Next()) EXPECT_TRUE(holds(c->CurrentDate()));
  EXPECT_FALSE(holds(kFirstDay + 1));

  menu = {};
  pnf->BuildPopupMenu(menu);
  menu.Find("Chart T&ype")->SubItems[5].OnClick();
  auto* swing = dynamic_cast<TTimeSwingSeries*>(chart.BaseSeries());
  ASSERT_NE(swing, nullptr);
  EXPECT_EQ(swing->Swings()->RecordCount(), 7);
}

}  // namespace
}  // namespace mivo::test
