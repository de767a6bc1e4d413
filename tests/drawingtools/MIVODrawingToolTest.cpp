// The common tool base and the vertical line, step-through line and price target.
#include <gtest/gtest.h>

#include "core/ObjectFilers.h"
#include "drawingtools/MIVODrawingTool.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/support/RecordingObserver.h"

namespace mivo {
namespace {

using test::MakeDailyData;
using test::SetUpBase;
using test::Weekdays;

const TDateTime kMonday = EncodeDate(2024, 3, 4);

class DrawingTools : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterDrawingTools();
    data = MakeDailyData(Weekdays(kMonday, 40));
    base = SetUpBase(chart, data.get());
    chart.LayoutChartWindows();
  }
  void TearDown() override { FreeChartRegistries(); }
  std::unique_ptr<TSeriesData> data;
  TCharter chart;
  TSeries* base = nullptr;
};

TEST_F(DrawingTools, KeysRoundTripThroughTheFiler) {
  TVerticalLine line;
  line.Color = clRed;
  line.Style = 2;
  line.StartDate = kMonday + 3;
  line.StartValue = 12.5;
  line.EndDate = kMonday + 7;
  line.EndValue = 14.25;
  line.ThirdDate = kMonday + 9;
  line.ThirdValue = 9;
  line.ExtendLeft = true;
  line.ExtendRight = true;
  line.Weighting = 3;
  line.Locked = true;
  TObjectFilerObject o("DrawingTool");
  line.SaveToFiler(o);
  EXPECT_EQ(o.ReadString("Name", ""), "Vertical Line");
  TVerticalLine back;
  back.LoadFromFiler(o);
  EXPECT_EQ(back.Color, clRed);
  EXPECT_EQ(back.Style, 2);
  EXPECT_EQ(back.StartDate, kMonday + 3);
  EXPECT_EQ(back.StartValue, 12.5);
  EXPECT_EQ(back.EndDate, kMonday + 7);
  EXPECT_EQ(back.EndValue, 14.25);
  EXPECT_EQ(back.ThirdDate, kMonday + 9);
  EXPECT_EQ(back.ThirdValue, 9);
  EXPECT_TRUE(back.ExtendLeft && back.ExtendRight && back.Locked);
  EXPECT_EQ(back.Weighting, 3);
  std::unique_ptr<TDrawingTool> clone = line.Clone();
  EXPECT_NE(dynamic_cast<TVerticalLine*>(clone.get()), nullptr);
  EXPECT_EQ(clone->StartValue, 12.5);
  EXPECT_TRUE(clone->CalculationSucceeded);
}

TEST_F(DrawingTools, ClipboardObjectCarriesDatesAndPixelRows) {
  auto made = std::make_unique<TVerticalLine>();
  made->SetChartWindow(chart.GetChartWindows().GetWindow(0));
  made->SetSeries(base);
  made->StartDate = chart.DateArray()[30];
  made->StartValue = 40;
  auto* line = static_cast<TVerticalLine*>(chart.AddDrawingTool(std::move(made)));
  std::string format, bytes;
  SetChartClipboardDataHandler([&](const std::string& f, const std::string& b) {
    format = f;
    bytes = b;
  });
  line->Copy();
  SetChartClipboardDataHandler(nullptr);
  EXPECT_EQ(format, "CF_CHART_DRAWING_TOOL");
  TObjectFiler filer;
  filer.LoadFromBytes(bytes);
  TObjectFilerObject* o = filer.Objects().FindByName("Drawing Tool");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->ReadString("Name", ""), "Vertical Line");
  EXPECT_EQ(o->ReadFloat("StartDate", 0), chart.DateArray()[30]);
  EXPECT_EQ(o->ReadInteger("StartValueY", -1), base->PriceToY(40));
}

TEST_F(DrawingTools, VerticalLineIsHitWithinFivePixels) {
  auto made = std::make_unique<TVerticalLine>();
  made->SetChartWindow(chart.GetChartWindows().GetWindow(0));
  made->SetSeries(base);
  made->StartDate = chart.DateArray()[35];
  TVerticalLine* line = static_cast<TVerticalLine*>(chart.AddDrawingTool(std::move(made)));
  const int x = chart.DateToX(chart.DateArray()[35]);
  ASSERT_GT(x, 0);
  EXPECT_EQ(line->LineX(), x);
  const int y = chart.GetChartWindows().GetWindow(0)->ChartTop() + 20;
  EXPECT_TRUE(line->HitTest(x + 4, y));
  EXPECT_FALSE(line->HitTest(x + 5, y));
  line->StartDate = chart.DateArray()[0];  // scrolled out of view
  EXPECT_FALSE(line->HitTest(x, y));
  EXPECT_TRUE(line->IsOnePointTool());
}

TEST_F(DrawingTools, MenuLockAndAcceptedPropertiesNotify) {
  auto made = std::make_unique<TVerticalLine>();
  made->SetChartWindow(chart.GetChartWindows().GetWindow(0));
  auto* line = static_cast<TVerticalLine*>(chart.AddDrawingTool(std::move(made)));
  test::RecordingObserver observer;
  line->Attach(&observer);
  line->PopupMenu().Find("&Lock")->OnClick();
  EXPECT_TRUE(line->Locked);
  EXPECT_TRUE(chart.Modified());
  line->UpdatePopupMenu({0, 0});
  EXPECT_NE(line->PopupMenu().Find("&Unlock"), nullptr);
  EXPECT_EQ(line->PopupMenu().Items[0].Caption, "Vertical Line &Properties");
  EXPECT_FALSE(line->EditProperties());  // no dialog installed
  int changed = 0;
  line->OnPropertiesChanged = [&](TDrawingTool*) { ++changed; };
  SetDrawingToolPropertiesDialog([](TDrawingTool& t) {
    t.Color = clBlue;
    return true;
  });
  EXPECT_TRUE(line->EditProperties());
  SetDrawingToolPropertiesDialog(nullptr);
  EXPECT_EQ(line->Color, clBlue);
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(observer.calls.size(), 1u);
  EXPECT_EQ(observer.calls[0].kind, kNotifyToolEdited);
  line->Detach(&observer);
}

TEST_F(DrawingTools, PriceTargetRecalculatesOnRequestAndItsRemovalIsNoted) {
  std::unique_ptr<TDrawingTool> made = DrawingToolRegister().FindAgent("Price Target")->CreateTool();
  auto* target = static_cast<TPriceTarget*>(made.get());
  int asked = 0;
  target->OnRecalculate = [&](TPriceTarget& t) {
    ++asked;
    t.EndValue = 55;
    return false;
  };
  target->Recalculate();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(target->EndValue, 55);
  EXPECT_FALSE(target->CalculationSucceeded);
  target->SetChartWindow(chart.GetChartWindows().GetWindow(0));
  chart.AddDrawingTool(std::move(made));
  chart.DeleteDrawingTool(target);
  EXPECT_TRUE(chart.PriceTargetRemoved);
  EXPECT_FALSE(chart.PlacingPriceTarget);
  chart.FreeRetired();
}

}  // namespace
}  // namespace mivo
