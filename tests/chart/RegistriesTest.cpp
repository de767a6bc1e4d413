// Kind registries and the line and ellipse hit tests.
#include <gtest/gtest.h>

#include <set>

#include "chart/ChartRegistries.h"
#include "drawingtools/MIVODrawingTool.h"
#include "tests/chart/ChartTestSupport.h"

namespace mivo {
namespace {

using test::TTestBar;
using test::TTestLine;

class Registries : public ::testing::Test {
protected:
  void TearDown() override {
    SetChartResourceLookup({});
    FreeChartRegistries();
  }
};

TEST_F(Registries, SeriesKindsAreFoundExactlyAndIgnoringCase) {
  ChartSeriesTypes().Add("Line", MakeSeriesAgent<TTestLine>());
  ChartSeriesTypes().Add("Bar", MakeSeriesAgent<TTestBar>());
  // Registration order, not sorted.
  EXPECT_EQ(ChartSeriesTypes().Caption(0), "Line");
  EXPECT_EQ(ChartSeriesTypes().IndexOf("bar"), 1);
  EXPECT_EQ(ChartSeriesTypes().IndexOfExact("bar"), -1);
  EXPECT_EQ(ChartSeriesTypes().IndexOf("Candle"), -1);
  EXPECT_EQ(ChartSeriesTypes().Find("LINE")->CreateSeries()->GetTypeName(), "Test Line");
  // Sorted lists keep captions in order and ignore a second one.
  EXPECT_GE(OverlayIndicators().Add("Moving Average", MakeSeriesAgent<TTestBar>()), 0);
  EXPECT_GE(OverlayIndicators().Add("Bollinger Bands", MakeSeriesAgent<TTestBar>()), 0);
  EXPECT_EQ(OverlayIndicators().Add("moving average", MakeSeriesAgent<TTestBar>()), -1);
  EXPECT_EQ(OverlayIndicators().Count(), 2);
  EXPECT_EQ(OverlayIndicators().Caption(0), "Bollinger Bands");
  HiLiteAgents().Add("Gaps", MakeSeriesAgent<TTestBar>());
  // Searches run through the lists in the order given.
  EXPECT_EQ(FindSeriesAgent({&ChartSeriesTypes(), &OverlayIndicators(), &HiLiteAgents()}, "gaps", true),
            HiLiteAgents().Agent(0));
  EXPECT_EQ(FindSeriesAgent({&ChartSeriesTypes(), &OverlayIndicators(), &HiLiteAgents()}, "gaps", false), nullptr);
  EXPECT_EQ(ChartSeriesTypes().Agent(7), nullptr);
}

TEST_F(Registries, ToolRegisterLooksUpByCaptionAndGroup) {
  TDrawingToolRegister& reg = DrawingToolRegister();
  reg.AddAgent("Line", MakeDrawingToolAgent<TVerticalLine>("THidden", "Hidden", "", false));
  EXPECT_TRUE(reg.Register("Line", MakeDrawingToolAgent<TVerticalLine>("TTrendline", "Trendline", "a", true)));
  EXPECT_FALSE(reg.Register("line", MakeDrawingToolAgent<TVerticalLine>("TTrendline", "Trendline", "a", true)));
  reg.AddAgent("gann", MakeDrawingToolAgent<TVerticalLine>("TGannFan", "Gann Fan", "", true));
  reg.AddAgent("Gann", MakeDrawingToolAgent<TVerticalLine>("TGannBox", "Gann Box", "", true));
  EXPECT_EQ(reg.Count(), 4);
  EXPECT_EQ(reg.IndexOf("trendline"), 1);
  EXPECT_EQ(reg.FindAgent("trendline"), nullptr);
  ASSERT_NE(reg.FindAgent("Trendline"), nullptr);
  EXPECT_EQ(reg.FindAgent("Trendline")->Article(), "a");
  EXPECT_EQ(reg.ListedCount(), 3);
  EXPECT_EQ(reg.IndexOfListed(0), 1);  // the unlisted agent in front is skipped
  EXPECT_EQ(reg.IndexOfListed(2), 3);
  EXPECT_EQ(reg.IndexOfListed(3), -1);
  ASSERT_EQ(reg.GroupCount(), 2);
  EXPECT_EQ(reg.GroupName(1), "gann");
  EXPECT_EQ(reg.Group(1)->Count(), 2);
  EXPECT_EQ(reg.Group(5), nullptr);
  // The kinds the engine relies on register once, however often asked.
  RegisterDrawingTools();
  RegisterDrawingTools();
  // Five more: "Trendline" is registered already, compared without case.
  EXPECT_EQ(reg.Count(), 9);
  EXPECT_EQ(reg.IndexOf("TrendLine"), 1);
  EXPECT_EQ(reg.Group(0)->Count(), 6);  // "Line": Hidden, Trendline, Horizontal Line, Arrowline, Vertical, Step Through
  ASSERT_NE(reg.FindAgent("Chart Step Through Line"), nullptr);
  EXPECT_EQ(reg.FindAgent("Price Target")->CreateTool()->GetName(), "Price Target");
}

TEST_F(Registries, ToolKindsWithCursorsGetTheirOwnIndices) {
  std::set<int> taken{51};  // already used on the screen
  std::vector<std::pair<std::string, int>> installed;
  TChartResourceLookup lookup;
  lookup.HasBitmap = [](const std::string& n) { return n == "TTRENDLINE"; };
  lookup.HasCursor = [](const std::string& n) { return n == "TTRENDLINE_CURSOR" || n == "TFAN_CURSOR"; };
  lookup.CursorInUse = [&](int i) { return taken.count(i) > 0; };
  lookup.InstallCursor = [&](const std::string& n, int i) {
    installed.emplace_back(n, i);
    taken.insert(i);
  };
  SetChartResourceLookup(lookup);
  auto a = MakeDrawingToolAgent<TVerticalLine>("TTrendline", "Trendline", "", true);
  auto b = MakeDrawingToolAgent<TVerticalLine>("TNoCursor", "Plain", "", true);
  auto c = MakeDrawingToolAgent<TVerticalLine>("TFan", "Fan", "", true);
  EXPECT_EQ(a->Cursor(), 50);
  EXPECT_EQ(b->Cursor(), 0);
  EXPECT_EQ(c->Cursor(), 52);  // 51 was in use
  EXPECT_EQ(a->ButtonBitmap(), "TTRENDLINE");
  EXPECT_EQ(b->ButtonBitmap(), "");
  EXPECT_EQ(installed.size(), 2u);
}

TEST(LineHitTest, PointNearLineCases) {
  struct Case {
    const char* name;
    TPoint p, a, b;
    bool hit;
  };
  const Case cases[] = {
      {"4 px above a horizontal segment", {50, 96}, {0, 100}, {100, 100}, true},
      {"5 px above is off", {50, 95}, {0, 100}, {100, 100}, false},
      {"4 px below", {50, 104}, {0, 100}, {100, 100}, true},
      {"on the end point", {100, 100}, {0, 100}, {100, 100}, true},
      {"beyond the end along the line", {101, 100}, {0, 100}, {100, 100}, false},
      {"vertical segment tested along y", {3, 50}, {0, 0}, {0, 100}, true},
      {"vertical, beyond its end", {0, 101}, {0, 0}, {0, 100}, false},
      {"vertical, 5 px aside", {5, 50}, {0, 0}, {0, 100}, false},
      {"diagonal on the line", {50, 50}, {0, 0}, {100, 100}, true},
      {"diagonal 5 px off", {50, 55}, {0, 0}, {100, 100}, false},
      {"steep line along y", {12, 50}, {0, 0}, {20, 100}, true},
      {"reversed end points", {50, 98}, {100, 100}, {0, 100}, true},
      {"degenerate segment is never hit", {10, 10}, {10, 10}, {10, 10}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(PointNearLine(c.p, c.a, c.b), c.hit) << c.name;
  const TLineParameters steep = LineParameters({0, 0}, {20, 100});
  EXPECT_EQ(steep.Axis, 2);
  EXPECT_DOUBLE_EQ(steep.Slope, 0.2);
}

TEST(LineHitTest, EllipseRules) {
  const TRect box{0, 0, 100, 50};
  EXPECT_EQ(EllipseHitTest(box, {50, 25}, 0.1), -1);  // the centre is inside
  EXPECT_EQ(EllipseHitTest(box, {100, 25}, 0.1), 0);  // on the rim
  EXPECT_EQ(EllipseHitTest(box, {98, 25}, 0.1), 0);   // inside the rim band
  EXPECT_EQ(EllipseHitTest(box, {80, 25}, 0.1), -1);
  EXPECT_EQ(EllipseHitTest(box, {0, 0}, 0.1), 1);     // a corner is outside
  EXPECT_EQ(EllipseHitTest(box, {50, 60}, 0.1), 1);
  for (TPoint p : {TPoint{0, 0}, TPoint{0, 25}, TPoint{1, 1}})
    EXPECT_EQ(EllipseHitTest({0, 0, 1, 50}, p, 0.1), 1);  // one pixel wide: always outside
  EXPECT_EQ(EllipseHitTest({0, 0, 100, 1}, {50, 0}, 0.5), 1);
}

}  // namespace
}  // namespace mivo
