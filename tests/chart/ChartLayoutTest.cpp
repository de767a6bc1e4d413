// Bar widths, the visible range, x <-> date, pane layout and update brackets.
#include <gtest/gtest.h>

#include "chart/MIVOCharter.h"
#include "tests/chart/ChartTestSupport.h"

namespace mivo {
namespace {

using test::MakeDailyData;
using test::SetUpBase;
using test::TTestBar;
using test::Weekdays;

const TDateTime kMonday = EncodeDate(2024, 3, 4);

TEST(ChartBarWidth, SpacingStepsGiveTheTabledWidths) {
  struct Case {
    int step;
    double width;
    int rounded;
  };
  const Case cases[] = {{-12, 0.05, 1}, {-11, 0.1, 1}, {-10, 0.2, 1}, {-9, 0.3, 1}, {-8, 0.4, 1},
                        {-7, 0.5, 1},   {-6, 0.6, 1},  {-5, 0.7, 1},  {-4, 0.8, 1}, {-3, 0.9, 1},
                        {-2, 1, 1},     {-1, 2, 2},    {0, 3, 3},     {1, 4, 4},    {2, 5, 5},
                        {200, 203, 203}};
  for (const auto& c : cases) {
    TCharter chart;
    chart.SetBarSpacing(c.step);
    EXPECT_DOUBLE_EQ(chart.BarWidth(), c.width) << c.step;
    EXPECT_EQ(chart.BarWidthInt(), c.rounded) << c.step;
    EXPECT_EQ(chart.RightMarginPixels(), RoundHalfEven(c.width * 2.5)) << c.step;
  }
}

TEST(ChartBarWidth, ConstructionDefaultsAndLimits) {
  TCharter chart;
  EXPECT_EQ(chart.BarSpacing(), 1);
  EXPECT_DOUBLE_EQ(chart.BarWidth(), 4);
  EXPECT_EQ(chart.RightMarginPixels(), 10);
  EXPECT_DOUBLE_EQ(chart.RightMarginBars(), 2.5);
  EXPECT_TRUE(chart.Locked);
  EXPECT_FALSE(chart.Enabled());
  chart.SetBarSpacing(199);
  chart.ChangeBarSpacingBy(2);  // would pass 200
  EXPECT_EQ(chart.BarSpacing(), 199);
  chart.ChangeBarSpacingBy(1);
  EXPECT_EQ(chart.BarSpacing(), 200);
  chart.SetBarWidth(8);
  EXPECT_EQ(chart.BarSpacing(), 5);
  EXPECT_EQ(chart.RightMarginPixels(), 20);
  chart.SetOutputScale(2);
  EXPECT_DOUBLE_EQ(chart.BarWidth(), 16);
}

class VisibleRange : public ::testing::Test {
protected:
  void SetUp() override {
    data = MakeDailyData(Weekdays(kMonday, 300));
    base = SetUpBase(chart, data.get(), 600, 400);
  }
  test::TTestKinds kinds;
  std::unique_ptr<TSeriesData> data;
  TCharter chart;
  TSeries* base = nullptr;
};

TEST_F(VisibleRange, CountFillsTheWidthLessMarginAndAxes) {
  // (600 - 10 - 70 - 1) / 4
  EXPECT_EQ(chart.VisibleBarCount(), 129);
  EXPECT_EQ(chart.RightIndex(), 299);
  EXPECT_EQ(chart.FirstVisibleIndex(), 299 - 129);
  chart.LeftPriceAxis().SetVisible(true);
  EXPECT_EQ(chart.VisibleBarCount(), 112);  // (600 - 10 - 140 - 1) / 4
  chart.SetChartSize(400, 50);              // narrower than the axes
  EXPECT_EQ(chart.VisibleBarCount(), 0);
}

TEST_F(VisibleRange, XToDateAndBack) {
  const int right = chart.RightIndex(), first = chart.FirstVisibleIndex();
  const auto& dates = chart.DateArray();
  const int R = 600 - 70;
  auto xOf = [&](int i) { return R - 10 - (right - i) * 4; };
  EXPECT_EQ(chart.XToDate(xOf(right)), dates[right]);
  EXPECT_EQ(chart.XToDate(xOf(right - 5)), dates[right - 5]);
  EXPECT_EQ(chart.XToDate(xOf(right - 5) + 1), dates[right - 5]);  // rounds to the nearest slot
  EXPECT_EQ(chart.XToDate(xOf(right) + 3), -1);                    // right of the right slot
  EXPECT_EQ(chart.XToDate(xOf(first) - 3), 0);                     // left of the first visible slot
  EXPECT_EQ(chart.XToDate(0), dates[first]);
  // DateToX answers the slot x, one pixel in for the border.
  EXPECT_EQ(chart.DateToX(dates[right]), xOf(right) - 1);
  EXPECT_EQ(chart.DateToX(dates[right - 3]), xOf(right - 3) - 1);
  EXPECT_EQ(chart.DateToX(dates[first] - 1), -1);
  EXPECT_EQ(chart.DateToX(dates[right] + 1), -2);
  EXPECT_EQ(chart.DateToX(dates[right] - 0.5), 0);  // no slot of that date
  chart.SetDisplayBorder(false);
  EXPECT_EQ(chart.DateToX(dates[right]), xOf(right));
  // Five bars left of the first visible slot are seven calendar days back.
  EXPECT_EQ(chart.XToDateExtended(xOf(first) - 4 * (first + 5)), dates[first] - 7);
}

TEST_F(VisibleRange, ScrollingKeepsTheVisibleWindowAndScrollBar) {
  const auto& dates = chart.DateArray();
  chart.SetRightDate(dates[200]);
  EXPECT_EQ(chart.RightIndex(), 200);
  EXPECT_EQ(chart.FirstVisibleIndex(), 200 - 129);
  EXPECT_EQ(chart.ScrollBar().Position, 200);
  EXPECT_EQ(chart.ScrollBar().Max, 299);
  EXPECT_TRUE(chart.ScrollBar().Enabled);
  chart.ScrollBarScroll(150);
  EXPECT_EQ(chart.RightDate(), dates[150]);
  // A date that is no slot falls back to the data's last date.
  chart.SetRightDate(dates[10] + 0.5);
  EXPECT_EQ(chart.RightIndex(), 299);
  EXPECT_EQ(chart.GetFirstVisibleDate(), dates[299 - 129]);
}

TEST(ChartPanes, ExtraSpaceIsSharedEquallyAndProportionsSurvive) {
  TCharter chart;
  chart.SetChartSize(242, 600);  // 242 - scroll bar 17 - bottom axis 15 = 210 for the panes
  ASSERT_EQ(chart.PaneAreaHeight(), 210);
  chart.AddChartWindow();
  chart.GetChartWindows().GetWindow(0)->SetHeight(100);
  chart.GetChartWindows().GetWindow(1)->SetHeight(50);
  chart.LayoutChartWindows();
  const TChartWindow* a = chart.GetChartWindows().GetWindow(0);
  const TChartWindow* b = chart.GetChartWindows().GetWindow(1);
  EXPECT_EQ(a->Height(), 130);
  EXPECT_EQ(b->Height(), 80);
  EXPECT_EQ(a->Top(), 0);
  EXPECT_EQ(a->Bottom(), 130);
  EXPECT_EQ(b->Top(), 130);
  EXPECT_EQ(b->Bottom(), 210);
  EXPECT_EQ(b->ChartTop(), 160);
  EXPECT_EQ(b->ChartHeight(), 48);
  EXPECT_EQ(a->Right, 530);
  EXPECT_EQ(a->Left, 0);
  // The top axis takes its height off the top.
  chart.TopDateAxis().SetVisible(true);
  chart.LayoutChartWindows();
  // 15 pixels less: each pane gives round(-7.5) = -8 (halves to even).
  EXPECT_EQ(a->Top(), 15);
  EXPECT_EQ(a->Height(), 122);
  EXPECT_EQ(b->Height(), 72);
}

TEST(ChartPanes, MarginsAndOutputScaleGiveTheDrawingArea) {
  TCharter chart;
  TChartWindow* pane = chart.GetChartWindows().GetWindow(0);
  pane->SetTop(10);
  pane->SetHeight(200);
  EXPECT_EQ(pane->ChartTop(), 40);
  EXPECT_EQ(pane->ChartHeight(), 168);
  chart.SetOutputScale(2);
  pane->SetTop(10);
  pane->SetHeight(200);
  EXPECT_EQ(pane->ChartTop(), 70);
  EXPECT_EQ(pane->ChartHeight(), 136);
}

TEST(ChartUpdateBracket, NestedBracketsLayOutAndDrawOnce) {
  test::TTestKinds kinds;
  auto data = MakeDailyData(Weekdays(kMonday, 50));
  TCharter chart;
  SetUpBase(chart, data.get());
  const int renders = chart.RenderCount(), layouts = chart.LayoutCount();
  ASSERT_TRUE(chart.BeginUpdate());
  EXPECT_FALSE(chart.BeginUpdate());  // the inner caller does not close
  chart.SetBarSpacing(5);
  chart.SetDisplayWeekends(true);
  chart.SetWindowMarginTop(20);
  chart.SetRightMarginBars(3);
  chart.SetRightDate(chart.DateArray()[20]);
  EXPECT_EQ(chart.RenderCount(), renders);
  EXPECT_EQ(chart.LayoutCount(), layouts);
  chart.EndUpdate();
  EXPECT_EQ(chart.RenderCount(), renders + 1);
  EXPECT_EQ(chart.LayoutCount(), layouts + 1);
  EXPECT_FALSE(chart.UpdateLocked());
  chart.EndUpdate();  // no bracket open: nothing
  EXPECT_EQ(chart.RenderCount(), renders + 1);
  // Outside a bracket every setter redraws by itself.
  chart.SetDisplaySeriesLabels(false);
  EXPECT_EQ(chart.RenderCount(), renders + 2);
}

TEST(ChartModified, EverySetFiresTheEvent) {
  TCharter chart;
  std::vector<bool> fired;
  chart.OnChartModified = [&](TCharter*, bool v) { fired.push_back(v); };
  chart.SetModified(true);
  chart.SetModified(true);
  chart.SetModified(false);
  EXPECT_EQ(fired, (std::vector<bool>{true, true, false}));
}

TEST(ChartColours, NextFreeSeriesColorWalksTheListOf15) {
  const TColor list[] = {RGBColor(0, 128, 0),   RGBColor(128, 128, 0), RGBColor(0, 0, 128),
                         RGBColor(128, 0, 128), RGBColor(0, 128, 128), RGBColor(128, 128, 128),
                         RGBColor(192, 192, 192), RGBColor(255, 0, 0), RGBColor(0, 255, 0),
                         RGBColor(255, 255, 0), RGBColor(0, 0, 255),   RGBColor(255, 0, 255),
                         RGBColor(0, 255, 255), RGBColor(0, 0, 0),     RGBColor(128, 0, 0)};
  TCharter chart;
  TChartWindow* pane = chart.GetChartWindows().GetWindow(0);
  for (int used = 0; used < 15; ++used) {
    EXPECT_EQ(chart.NextFreeSeriesColor(), list[used]) << used << " colours in use";
    TSeries* s = pane->AddSeries(std::make_unique<TTestBar>());
    s->Color = list[used];
  }
  EXPECT_EQ(chart.NextFreeSeriesColor(), clBlack);
  // A gap in the middle is found first.
  pane->GetSeries(4)->Color = clWhite;
  EXPECT_EQ(chart.NextFreeSeriesColor(), list[4]);
}

}  // namespace
}  // namespace mivo
