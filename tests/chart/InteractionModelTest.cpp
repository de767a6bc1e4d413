// Mouse and keyboard on the chart model: panning in whole bars, the zoom
// rectangle, stretching a price scale, moving a pane border, selection and
// deletion, keys, and placing, copying and pasting tools and text.
#include <gtest/gtest.h>

#include "chart/MIVOCharter.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "tests/chart/InteractionSupport.h"

namespace mivo {
namespace {

using namespace test;
using C = TCharter;

const TDateTime kMonday = EncodeDate(2024, 3, 4);

struct InteractionFixture : ::testing::Test {
  TTestKinds kinds;
  TTestTools tools;
  TMessageCapture messages;
  std::unique_ptr<TSeriesData> data = MakeDailyData(Weekdays(kMonday, 120));
  TCharter chart;
  TSeries* base = nullptr;

  void SetUp() override {
    base = SetUpBase(chart, data.get());
    chart.Locked = false;
    chart.SetBarSpacing(7);  // bar width 10
    chart.SetRightDate(chart.DateArray().back());
    chart.RecalculatePriceScales();
  }
  int Last() const { return static_cast<int>(chart.DateArray().size()) - 1; }
  void Drag(int X1, int Y1, int X2, int Y2) {
    chart.MouseDown(C::mbLeftButton, 0, X1, Y1);
    chart.MouseMove(0, X2, Y2);
    chart.MouseUp(C::mbLeftButton, 0, X2, Y2);
  }
  void Click(int X, int Y) {
    chart.MouseDown(C::mbLeftButton, 0, X, Y);
    chart.MouseUp(C::mbLeftButton, 0, X, Y);
  }
};

TEST_F(InteractionFixture, PanningCountsOnlyWholeBars) {
  ASSERT_DOUBLE_EQ(chart.BarWidth(), 10);
  const int right = chart.RightIndex();
  chart.MouseDown(C::mbLeftButton, 0, 300, 150);
  ASSERT_TRUE(chart.Drag().Chart);
  chart.MouseMove(0, 334, 150);  // 3.4 bar widths to the right
  EXPECT_EQ(chart.RightIndex(), right - 3);
  chart.MouseMove(0, 343, 150);  // 0.9 more: nothing, the reference stays at 334
  EXPECT_EQ(chart.RightIndex(), right - 3);
  chart.MouseMove(0, 352, 150);  // 1.8 from the reference
  EXPECT_EQ(chart.RightIndex(), right - 5);
  chart.MouseUp(C::mbLeftButton, 0, 352, 150);
  EXPECT_FALSE(chart.Drag().Any());
  EXPECT_TRUE(chart.Modified());
}

TEST_F(InteractionFixture, PanningLeftPastTheNewestBarAddsFutureBars) {
  const std::size_t before = chart.DateArray().size();
  Drag(300, 150, 250, 150);  // five bars left
  EXPECT_EQ(chart.DateArray().size(), before + 5);
  EXPECT_EQ(chart.RightIndex(), Last());
}

TEST_F(InteractionFixture, ALockedChartDoesNotPan) {
  chart.Locked = true;
  chart.MouseDown(C::mbLeftButton, 0, 300, 150);
  EXPECT_FALSE(chart.Drag().Any());
}

TEST_F(InteractionFixture, DateAxisDragChangesTheSpacingByHalfThePixels) {
  chart.BottomDateAxis().SetVisible(true);
  chart.LayoutChartWindows();
  const int y = chart.Height() - chart.ScrollBar().Height - chart.BottomDateAxis().Height / 2;
  chart.MouseDown(C::mbLeftButton, 0, 300, y);
  ASSERT_TRUE(chart.Drag().DateAxis);
  chart.MouseMove(0, 301, y);  // a single pixel changes nothing
  EXPECT_EQ(chart.BarSpacing(), 7);
  chart.MouseMove(0, 307, y);  // six more: three steps fewer
  EXPECT_EQ(chart.BarSpacing(), 4);
  chart.MouseMove(0, 287, y);
  EXPECT_EQ(chart.BarSpacing(), 14);
}

TEST_F(InteractionFixture, DraggingThePriceScaleDownWidensTheRange) {
  TPriceScale* scale = base->PriceScale();
  const double range = scale->Top() - scale->Bottom();
  chart.MouseDown(C::mbLeftButton, 0, chart.Width() - 20, 150);
  ASSERT_TRUE(chart.Drag().PriceAxis);
  chart.MouseMove(0, chart.Width() - 20, 170);
  EXPECT_FALSE(scale->AutoTop);
  EXPECT_GT(scale->Top() - scale->Bottom(), range);
  const double wide = scale->Top() - scale->Bottom();
  chart.MouseMove(0, chart.Width() - 20, 120);
  EXPECT_LT(scale->Top() - scale->Bottom(), wide);
}

TEST_F(InteractionFixture, ZoomRectangleStepsTenTimesOrNotAtAll) {
  chart.ZoomMode = true;
  int ended = 0;
  chart.OnEndDrawingTool = [&](void*) { ++ended; };
  const int renders = chart.RenderCount();
  chart.MouseDown(C::mbLeftButton, 0, 200, 100);
  ASSERT_TRUE(chart.Drag().Zoom);
  EXPECT_TRUE(chart.ClipActive);
  chart.MouseMove(0, 450, 250);
  chart.MouseUp(C::mbLeftButton, 0, 450, 250);
  EXPECT_EQ(chart.LastZoomSteps, 10);
  EXPECT_GE(chart.RenderCount() - renders, 10);
  EXPECT_GT(chart.BarWidth(), 10);
  EXPECT_FALSE(base->PriceScale()->AutoTop);
  EXPECT_FALSE(chart.ClipActive);
  EXPECT_FALSE(chart.ZoomMode);
  EXPECT_EQ(ended, 1);

  const double width = chart.BarWidth();
  const int right = chart.RightIndex();
  chart.ZoomMode = true;
  const double one = chart.BarWidth();
  chart.MouseDown(C::mbLeftButton, 0, 300, 100);
  chart.MouseMove(0, 300 + static_cast<int>(one), 250);  // a single slot wide
  chart.MouseUp(C::mbLeftButton, 0, 300 + static_cast<int>(one), 250);
  EXPECT_EQ(chart.LastZoomSteps, 0);
  EXPECT_DOUBLE_EQ(chart.BarWidth(), width);
  EXPECT_EQ(chart.RightIndex(), right);
}

TEST_F(InteractionFixture, PaneBorderDragMovesHeightBetweenPanes) {
  chart.AddChartWindow();
  chart.GetChartWindows().GetWindow(1)->AddSeries(std::make_unique<TTestOverlay>());
  chart.AllowSizeWindows = true;
  chart.LayoutChartWindows();
  TChartWindow* upper = chart.GetChartWindows().GetWindow(0);
  TChartWindow* lower = chart.GetChartWindows().GetWindow(1);
  const int uh = upper->Height(), lh = lower->Height(), border = lower->Top();
  // Over the axis so that nothing else starts.
  chart.Locked = true;
  chart.MouseDown(C::mbLeftButton, 0, 300, border + 2);
  ASSERT_TRUE(chart.Drag().PaneBorder);
  EXPECT_TRUE(chart.ClipActive);
  chart.MouseMove(0, 300, border - 28);
  EXPECT_EQ(upper->Height(), uh - 30);
  EXPECT_EQ(lower->Height(), lh + 30);
  EXPECT_EQ(lower->Top(), border - 30);
  // The pointer is held inside the clip: far above moves only to its top.
  chart.MouseMove(0, 300, -500);
  EXPECT_EQ(upper->Height(), uh - (border + 2 - chart.ClipRect.Top));
  chart.MouseUp(C::mbLeftButton, 0, 300, 0);
  EXPECT_FALSE(chart.ClipActive);
}

TEST_F(InteractionFixture, OnePaneHasNoSplitCursor) {
  chart.AllowSizeWindows = true;
  TChartWindow* pane = chart.GetChartWindows().GetWindow(0);
  chart.MouseMove(0, 300, pane->Bottom());
  EXPECT_NE(chart.Cursor, C::ccVSplit);
}

TEST_F(InteractionFixture, SelectAndDeleteRefusesTheMainSeries) {
  auto* band = static_cast<TBandSeries*>(
      chart.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TBandSeries>()));
  band->BandTop = 140;
  band->BandBottom = 160;
  int deleted = 0;
  chart.OnSeriesDeleted = [&](TCharter*) { ++deleted; };
  Click(300, 150);
  EXPECT_TRUE(band->Selected);
  int kind = -1;
  EXPECT_EQ(chart.HitTest(300, 150, kind), band);
  EXPECT_EQ(kind, C::hkSeries);
  chart.KeyDown(C::ckDelete, 0);
  EXPECT_EQ(chart.GetChartWindows().GetWindow(0)->SeriesCount(), 1);
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(messages.Texts.empty());
  // The main series is refused, with the message.
  base->Selected = true;
  chart.KeyDown(C::ckDelete, 0);
  EXPECT_EQ(chart.GetChartWindows().GetWindow(0)->GetSeries(0), base);
  ASSERT_EQ(messages.Texts.size(), 1u);
  EXPECT_EQ(messages.Texts[0], "Main Data Series cannot be removed from the Chart.");
  // A click on nothing deselects.
  Click(300, 50);
  EXPECT_FALSE(base->Selected);
}

TEST_F(InteractionFixture, AxesAreTestedBeforeTheSelection) {
  base->Selected = true;
  int kind = -1;
  EXPECT_EQ(chart.HitTest(chart.Width() - 5, 150, kind), &chart.RightPriceAxis());
  EXPECT_EQ(kind, C::hkPriceAxis);
  EXPECT_EQ(chart.HitTest(300, 150, kind), base);
  EXPECT_EQ(kind, C::hkSeries);
}

TEST_F(InteractionFixture, KeysScrollStepAndReachTheHost) {
  chart.SetRightDate(chart.DateArray()[60]);
  chart.KeyDown(C::ckEnd, 0);
  EXPECT_EQ(chart.RightIndex(), Last());
  std::vector<std::pair<int, int>> moved;
  chart.OnMovePointer = [&](int dx, int dy) { moved.push_back({dx, dy}); };
  chart.KeyDown(C::ckLeft, 0);
  chart.KeyDown(C::ckRight, 0);
  chart.KeyDown(C::ckUp, 0);
  chart.KeyDown(C::ckDown, 0);
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{-10, 0}, {10, 0}, {0, -5}, {0, 5}}));
  int prev = 0, next = 0, dataWindow = 0;
  chart.OnPrevChart = [&](TCharter*) { ++prev; };
  chart.OnNextChart = [&](TCharter*) { ++next; };
  chart.OnToggleDataWindow = [&](TCharter*) { ++dataWindow; };
  chart.KeyDown(C::ckF3, 0);
  chart.KeyDown(C::ckF4, 0);
  chart.KeyDown(C::ckF5, 0);
  EXPECT_EQ(prev + next + dataWindow, 3);
  chart.KeyDown(C::ckF7, 0);
  EXPECT_EQ(chart.BarSpacing(), 8);
  chart.KeyDown(C::ckF8, 0);
  chart.KeyDown(C::ckF8, 0);
  EXPECT_EQ(chart.BarSpacing(), 6);
  chart.SetBarSpacing(200);
  chart.KeyDown(C::ckF7, 0);
  EXPECT_EQ(chart.BarSpacing(), 200);
}

TEST_F(InteractionFixture, WheelStopsAtTheEnds) {
  const int right = chart.RightIndex();
  EXPECT_TRUE(chart.DoMouseWheelDown());
  EXPECT_EQ(chart.RightIndex(), right);  // already at the newest slot
  EXPECT_TRUE(chart.DoMouseWheelUp());
  EXPECT_EQ(chart.RightIndex(), right - 20);
  chart.DoMouseWheelDown();
  EXPECT_EQ(chart.RightIndex(), right);
}

TEST_F(InteractionFixture, TwoPointToolFollowsTheMouseAndEndsOnTheSecondPress) {
  chart.SetCurrentDrawingTool("Test Trend");
  void* ended = reinterpret_cast<void*>(1);
  chart.OnEndDrawingTool = [&](void* s) { ended = s; };
  chart.MouseDown(C::mbLeftButton, 0, 200, 150);
  ASSERT_EQ(chart.DrawingToolCount(), 1);
  TDrawingTool* tool = chart.GetDrawingTool(0);
  EXPECT_TRUE(chart.PlacementInProgress);
  EXPECT_EQ(tool->StartDate, chart.XToDate(200));
  EXPECT_DOUBLE_EQ(tool->StartValue, base->YToPrice(150));
  chart.MouseUp(C::mbLeftButton, 0, 200, 150);
  EXPECT_TRUE(chart.PlacementInProgress);  // the release does not end it
  chart.MouseMove(0, 300, 100);
  EXPECT_EQ(tool->EndDate, chart.XToDate(300));
  EXPECT_DOUBLE_EQ(tool->EndValue, base->YToPrice(100));
  chart.MouseDown(C::mbLeftButton, 0, 300, 100);
  EXPECT_FALSE(chart.PlacementInProgress);
  EXPECT_EQ(ended, tool);
  EXPECT_EQ(chart.DrawingToolCount(), 1);
}

TEST_F(InteractionFixture, ZeroSizedTwoPointToolIsRemoved) {
  chart.SetCurrentDrawingTool("Test Trend");
  chart.MouseDown(C::mbLeftButton, 0, 200, 150);
  chart.MouseDown(C::mbLeftButton, 0, 200, 150);
  EXPECT_EQ(chart.DrawingToolCount(), 0);
  EXPECT_FALSE(chart.PlacementInProgress);
}

TEST_F(InteractionFixture, ThreePointToolTakesThreePresses) {
  chart.SetCurrentDrawingTool("Test Channel");
  chart.MouseDown(C::mbLeftButton, 0, 200, 150);
  TDrawingTool* tool = chart.GetDrawingTool(0);
  chart.MouseMove(0, 260, 120);
  chart.MouseDown(C::mbLeftButton, 0, 260, 120);
  EXPECT_TRUE(chart.PlacementInProgress);
  chart.MouseMove(0, 320, 180);
  EXPECT_EQ(tool->ThirdDate, chart.XToDate(320));
  EXPECT_EQ(tool->EndDate, chart.XToDate(260));
  chart.MouseDown(C::mbLeftButton, 0, 320, 180);
  EXPECT_FALSE(chart.PlacementInProgress);
  EXPECT_DOUBLE_EQ(tool->ThirdValue, base->YToPrice(180));
}

TEST_F(InteractionFixture, EscapeRemovesTheUnfinishedTool) {
  chart.SetCurrentDrawingTool("Test Trend");
  chart.MouseDown(C::mbLeftButton, 0, 200, 150);
  ASSERT_EQ(chart.DrawingToolCount(), 1);
  chart.KeyDown(C::ckEscape, 0);
  EXPECT_EQ(chart.DrawingToolCount(), 0);
  EXPECT_FALSE(chart.PlacementInProgress);
  EXPECT_EQ(chart.PlacingAgent, nullptr);
}

TEST_F(InteractionFixture, ToolRightOfTheNewestBarStartsAtTheRightDate) {
  chart.SetCurrentDrawingTool("Test Trend");
  const int x = chart.Width() - chart.RightPriceAxis().Width - 2;
  ASSERT_EQ(chart.XToDate(x), -1);
  chart.MouseDown(C::mbLeftButton, 0, x, 150);
  ASSERT_EQ(chart.DrawingToolCount(), 1);
  EXPECT_EQ(chart.GetDrawingTool(0)->StartDate, chart.RightDate());
}

TEST_F(InteractionFixture, SingleInstanceKindRefusesASecondTool) {
  for (int i = 0; i < 2; ++i) {
    chart.SetCurrentDrawingTool("Test Single");
    chart.MouseDown(C::mbLeftButton, 0, 200 + i * 10, 150);
    chart.MouseMove(0, 300, 100 + i);
    chart.MouseDown(C::mbLeftButton, 0, 300, 100 + i);
  }
  EXPECT_EQ(chart.DrawingToolCount(), 1);
  ASSERT_EQ(messages.Texts.size(), 1u);
  EXPECT_EQ(messages.Texts[0], "Only one instance of Test Single tool is allowed.");
}

TEST_F(InteractionFixture, CopiedToolPastesOnAnotherChartWithItsShape) {
  chart.SetCurrentDrawingTool("Test Trend");
  chart.MouseDown(C::mbLeftButton, 0, 200, 150);
  chart.MouseMove(0, 300, 100);
  chart.MouseDown(C::mbLeftButton, 0, 300, 100);
  TDrawingTool* tool = chart.GetDrawingTool(0);
  tool->Color = clRed;
  tool->Selected = true;
  const TDateTime span = tool->EndDate - tool->StartDate;
  std::string format, bytes;
  chart.OnSetClipboard = [&](const std::string& f, const std::string& b) {
    format = f;
    bytes = b;
  };
  chart.KeyDown(C::ckX, C::kCtrlKey);  // cut: copied, then deleted
  EXPECT_EQ(format, "CF_CHART_DRAWING_TOOL");
  EXPECT_EQ(chart.DrawingToolCount(), 0);

  std::unique_ptr<TSeriesData> other = MakeDailyData(Weekdays(kMonday, 120), 50);
  TCharter second;
  TSeries* secondBase = SetUpBase(second, other.get());
  second.SetBarSpacing(7);
  second.SetRightDate(second.DateArray().back());
  second.RecalculatePriceScales();
  second.OnGetClipboard = [&](std::string& f, std::string& b) {
    f = format;
    b = bytes;
    return true;
  };
  second.PopupPoint = {150, 200};
  const double startPrice = secondBase->YToPrice(200), endPrice = secondBase->YToPrice(150);
  second.PasteCommand();
  ASSERT_EQ(second.DrawingToolCount(), 1);
  TDrawingTool* pasted = second.GetDrawingTool(0);
  EXPECT_EQ(pasted->GetName(), "Test Trend");
  EXPECT_EQ(pasted->Color, clRed);
  EXPECT_EQ(pasted->StartDate, second.XToDate(150));
  EXPECT_EQ(pasted->EndDate - pasted->StartDate, span);
  // The end lies as many pixels higher as it did.
  EXPECT_DOUBLE_EQ(pasted->StartValue, startPrice);
  EXPECT_DOUBLE_EQ(pasted->EndValue, endPrice);
  // Outside every pane nothing is pasted.
  second.PopupPoint = {150, second.Height() - 2};
  second.PasteCommand();
  EXPECT_EQ(second.DrawingToolCount(), 1);
}

TEST_F(InteractionFixture, TextItemIsTypedInPlace) {
  TMIVOTextItem* editing = nullptr;
  TPoint at;
  chart.OnBeginTextEdit = [&](TMIVOTextItem* i, int x, int y) {
    editing = i;
    at = {x, y};
  };
  chart.SetCurrentDrawingTool("Text Tool");
  chart.SetTextToolMode(true);
  chart.MouseDown(C::mbLeftButton, 0, 220, 140);
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(at, (TPoint{220, 140}));
  EXPECT_EQ(chart.TextItemCount(), 1);
  EXPECT_FALSE(chart.FocusWanted);
  chart.EndTextEdit("Support");
  EXPECT_EQ(chart.GetTextItem(0)->Text, "Support");
  EXPECT_EQ(chart.GetTextItem(0)->Date, chart.XToDate(220));
  EXPECT_EQ(chart.EditingText, nullptr);
  EXPECT_TRUE(chart.TextToolMode());  // stays on for the next item
}

TEST_F(InteractionFixture, PastedTextLandsAtThePopupPoint) {
  chart.OnGetClipboard = [](std::string& f, std::string& b) {
    f = "text/plain";
    b = "Note";
    return true;
  };
  chart.PopupPoint = {250, 120};
  const double price = base->YToPrice(120);
  chart.PasteCommand();
  ASSERT_EQ(chart.TextItemCount(), 1);
  EXPECT_EQ(chart.GetTextItem(0)->Text, "Note");
  EXPECT_DOUBLE_EQ(chart.GetTextItem(0)->Value, price);
}

TEST_F(InteractionFixture, DataWindowLinesForTheBarUnderTheMouse) {
  chart.HasDataWindows = true;
  std::vector<std::string> lines;
  chart.OnOutputDataValues = [&](TCharter*, const std::vector<std::string>& l) { lines = l; };
  const int x = chart.DateToX(chart.DateArray()[chart.RightIndex() - 2]);
  chart.MouseMove(0, x, 150);
  const TDateTime date = chart.DateArray()[chart.RightIndex() - 2];
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Date:\t" + FormatDateTime("ddddd", date));
  EXPECT_EQ(lines[1], "");
  const double close = 10 + 117;
  EXPECT_EQ(lines[2], "Open:\t" + FormatFloat("0.000#", close));
  EXPECT_EQ(lines[3], "High:\t" + FormatFloat("0.000#", close + 1));
  EXPECT_EQ(lines[5], "Close:\t" + FormatFloat("0.000#", close));
  EXPECT_EQ(chart.DataValueLines(0),
            (std::vector<std::string>{"Date:\t-", "", "Open:\t-", "High:\t-", "Low:\t-", "Close:\t-"}));
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

TEST_F(InteractionFixture, ChartMenuFollowsTheChartsState) {
  auto captions = [&] {
    std::vector<std::string> out;
    for (const TChartMenuItem& i : chart.PopupMenu().Items)
      if (i.Visible) out.push_back(i.Caption);
    return out;
  };
  chart.Locked = true;
  chart.UpdateChartMenu();
  EXPECT_EQ(captions(),
            (std::vector<std::string>{"Chart &Properties", "Crosshair &Properties", "&Copy", "P&aste", "Save as &GIF",
                                      "-", "Prin&t", "Increase Bar Spacing", "Decrease Bar Spacing", "Reset Scales",
                                      "&Unlock Chart", "-", "Buy", "Sell", "-", "&Help"}));
  EXPECT_FALSE(chart.PopupMenu().Find("P&aste")->Enabled);  // nothing to paste
  std::string symbol;
  TDataCompression compression = dcTick;
  chart.OnRequestDefaultData = [&](TCharter*, const std::string& s, const std::string&, int, TDataCompression c) {
    symbol = s;
    compression = c;
  };
  chart.OnGetDataRequestCaption = [](bool Daily) { return Daily ? std::string("Ten Years") : std::string(); };
  chart.OnPrintPreview = [](TCharter*) {};
  chart.SetBarSpacing(200);
  chart.UpdateChartMenu();
  TChartMenuItem* demand = chart.PopupMenu().Find("Data on Demand");
  ASSERT_NE(demand, nullptr);
  EXPECT_TRUE(demand->Visible);
  ASSERT_EQ(demand->SubItems.size(), 2u);
  EXPECT_EQ(demand->SubItems[0].Caption, "Ten Years");
  demand->SubItems[0].OnClick();
  EXPECT_EQ(symbol, "BHP");
  EXPECT_EQ(compression, dcDaily);
  EXPECT_TRUE(chart.PopupMenu().Find("Print Preview")->Visible);
  EXPECT_FALSE(chart.PopupMenu().Find("Increase Bar Spacing")->Enabled);
  chart.PopupMenu().Find("&Unlock Chart")->OnClick();
  EXPECT_FALSE(chart.Locked);
  EXPECT_TRUE(chart.Modified());
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

class TValuesSeries : public test::TTestBar, public IDataWindowSource {
public:
  std::string GetTypeName() const override { return "Values"; }
  std::vector<std::pair<std::string, double>> DataWindowValues(TDateTime) const override { return Values; }
  std::vector<std::pair<std::string, double>> Values;
};

class THiLiteValues : public TValuesSeries, public IChartHiLite {
public:
  void SetHiLiteChart(TCharter*) override {}
  void SetActive(bool) override {}
  void SetMode(bool) override {}
  void SetEvaluationDate(TDateTime) override {}
  void Recalculate() override {}
};

TEST_F(InteractionFixture, IndicatorAndHiLiteValuesFollowThePrices) {
  // A highlighter placed first still lists after the indicators, in a group of its own.
  auto* marks = static_cast<THiLiteValues*>(
      chart.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<THiLiteValues>()));
  marks->PriceScale()->DisplayFormat = dfDecimal;
  marks->Values = {{"W3|Ebot", 41.5}};
  auto* values = static_cast<TValuesSeries*>(
      chart.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TValuesSeries>()));
  values->PriceScale()->DisplayFormat = dfDecimal;
  values->Values = {{"RSI", 55.12346}, {"Gap|Up", 1}, {std::string(40, 'W'), 2}};
  const TDateTime date = chart.DateArray()[10];
  const std::vector<std::string> lines = chart.DataValueLines(date);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "RSI:\t55.1235");
  EXPECT_EQ(lines[10], "Gap Up:\t1");
  EXPECT_EQ(lines[11], std::string(40, 'W') + ":  2");  // a wide name takes two spaces
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[13], "W3 Ebot:\t41.5");

  TPriceScale scale;
  scale.DisplayFormatString = "0.0";
  struct Case {
    TScaleDisplayFormat Format;
    double Value;
    std::string Text;
  } cases[] = {{dfInteger, 12.6, "13"},     {dfFloat, 1.25, "1.3"},        {dfCompressed, 12.5, "  12.5"},
               {dfCompressed, 250000, "250.0 K"}, {df8ths, 1.5, "1.500"},
               // The unit switches where the price axis switches it.
               {dfCompressed, 1234567, "1.2 M"},  {dfCompressed, 3.2e9, "3.2 B"},
               {dfCompressed, -2.5e6, "-2.5 M"},  {dfCompressed, 999999, "1000.0 K"},
               {dfCompressed, 7.5e12, "7.5 T"},   {dfCompressed, 2e15, "2.0 Q"}};
  for (const Case& c : cases) {
    scale.DisplayFormat = c.Format;
    EXPECT_EQ(DataWindowValueText(scale, c.Value), c.Text) << c.Value;
  }
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

TEST_F(InteractionFixture, DoubleClickOnTheRightAxisEditsTheAxisEvenWithASelection) {
  base->Selected = true;
  void* edited = nullptr;
  int kind = -1;
  chart.OnEditObjectProperties = [&](void* o, int k) {
    edited = o;
    kind = k;
    return true;
  };
  int after = 0;
  chart.OnAfterDblClick = [&](TCharter*) { ++after; };
  chart.SetModified(false);
  chart.MouseDown(C::mbLeftButton, 0, chart.Width() - 10, 150, true);
  EXPECT_EQ(edited, &chart.RightPriceAxis());
  EXPECT_EQ(kind, C::hkPriceAxis);
  EXPECT_TRUE(chart.Modified());
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(chart.Drag().Any());
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

TEST_F(InteractionFixture, PastedThirdPointMovesWithTheToolExceptOnTheArrowLine) {
  DrawingToolRegister().AddAgent("Test", MakeDrawingToolAgent<TChannelTool>("TArrowLine", "Test Arrow", "an", true));
  auto stream = [](const char* name) {
    TObjectFiler filer;
    TObjectFilerObject* o = filer.GetObject("Drawing Tool");
    o->WriteString("Name", name);
    o->WriteFloat("StartDate", EncodeDate(2024, 3, 4));
    o->WriteFloat("EndDate", EncodeDate(2024, 3, 11));
    o->WriteFloat("ThirdDate", EncodeDate(2024, 3, 18) + 0.5);
    o->WriteInteger("StartValueY", 100);
    o->WriteInteger("EndValueY", 120);
    o->WriteInteger("ThirdValueY", 90);
    return filer.SaveToBytes();
  };
  chart.PopupPoint = {200, 150};
  const TDateTime at = chart.XToDate(200);
  const double third = base->YToPrice(140);
  chart.PasteDrawingTool(stream("test channel"));  // names compare without case
  chart.PasteDrawingTool(stream("Test Arrow"));
  chart.PasteDrawingTool(stream("No Such Tool"));
  ASSERT_EQ(chart.DrawingToolCount(), 2);
  TDrawingTool* channel = chart.GetDrawingTool(0);
  EXPECT_EQ(channel->ThirdDate, at + 14.5);
  EXPECT_DOUBLE_EQ(channel->ThirdValue, third);
  TDrawingTool* arrow = chart.GetDrawingTool(1);
  EXPECT_EQ(arrow->ThirdDate, EncodeDate(2024, 3, 18));
  EXPECT_DOUBLE_EQ(arrow->ThirdValue, 90);
  EXPECT_EQ(arrow->EndDate, at + 7);
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

// A bound security's prices carry the column "Open Interest": the data
// window shows it, and so does a chart of data without the column (as 0).
TEST(DataWindowPrices, OpenInterestComesFromTheColumnOfThatName) {
  test::TTestKinds kinds;
  const auto days = test::Weekdays(EncodeDate(2024, 3, 4), 30);
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close", "Volume", "Open Interest"});
  data->InitCompression(dcDaily, 1);
  data->SetSymbol("SPI");
  data->SetDateRange(days.front(), days.back());
  for (std::size_t i = 0; i < days.size(); ++i) data->AddValues({10, 11, 9, 10, 500, 7000.0 + i}, days[i]);
  TCharter chart;
  test::SetUpBase(chart, data.get());
  const auto lines = chart.DataValueLines(days[4]);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[6], "Volume:\t500");
  EXPECT_EQ(lines[7], "Open Interest:\t7004");

  auto plain = test::MakeDailyData(days);
  TCharter other;
  test::SetUpBase(other, plain.get());
  EXPECT_EQ(other.DataValueLines(days[4])[7], "Open Interest:\t0");
}

}  // namespace
}  // namespace mivo
