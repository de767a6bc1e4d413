// One owner for every series, tool and text item: objects that ask to be
// removed from inside their own notifications are freed only after the
// asking call has returned. Built with AddressSanitizer, so a use of a freed
// object, a double free or a leak fails the test.
#include <gtest/gtest.h>

#include "chart/MIVOCharter.h"
#include "base/MainThreadDispatcher.h"
#include "drawingtools/MIVODrawingTool.h"
#include "hilites/MIVOCharterHiLites.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/support/EventLoop.h"

namespace mivo {
namespace {

using test::Drain;
using test::kDispatcher;
using test::MakeDailyData;
using test::SetUpBase;
using test::TTestBar;
using test::Weekdays;

const TDateTime kMonday = EncodeDate(2024, 3, 4);

// Touches itself after its removal request, as menu handlers do.
class TSelfTouchingSeries : public TTestBar {
public:
  void Delete() override {
    TTestBar::Delete();
    ++Requests;  // the series must still exist here
    Name = GetTypeName() + " asked";
  }
  int Requests = 0;
  std::string Name;
};

class THighlighter : public THiLite {
public:
  std::string GetTypeName() const override { return "Test HiLite"; }
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<THighlighter>(); }
};

// Runs a call inside another subject's notification.
struct TCallOnNotify : IObserver {
  std::int32_t kind = 0;
  std::function<void()> call;
  void Update(std::int32_t Kind, const std::string&) override {
    if (Kind == kind && call) {
      auto c = std::move(call);
      c();
    }
  }
};

class Ownership : public ::testing::Test {
protected:
  void SetUp() override {
    Drain(kDispatcher, 1);
    RegisterDrawingTools();
    data = MakeDailyData(Weekdays(kMonday, 40));
    chart = std::make_unique<TCharter>();
    SetUpBase(*chart, data.get());
    chart->AddChartWindow();
  }
  void TearDown() override {
    chart.reset();
    Drain(kDispatcher, 1);
    SetSeriesPropertiesDialog(nullptr);
  }
  TChartWindow* Pane(int i) { return chart->GetChartWindows().GetWindow(i); }

  test::TTestKinds kinds;
  std::unique_ptr<TSeriesData> data;
  std::unique_ptr<TCharter> chart;
};

TEST_F(Ownership, SeriesDeletedFromItsOwnMenuLivesUntilTheCallReturns) {
  auto* s = static_cast<TSelfTouchingSeries*>(Pane(0)->AddSeries(std::make_unique<TSelfTouchingSeries>()));
  int deleted = 0;
  chart->OnSeriesDeleted = [&](TCharter*) { ++deleted; };
  TChartMenuItem* item = s->PopupMenu().Find("&Delete");
  ASSERT_NE(item, nullptr);
  item->OnClick();
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(Pane(0)->SeriesCount(), 1);
  EXPECT_FALSE(chart->OwnsSeries(s));
  EXPECT_EQ(chart->RetiredCount(), 1);
  EXPECT_GE(Drain(kDispatcher, 1), 1);
  EXPECT_EQ(chart->RetiredCount(), 0);
}

TEST_F(Ownership, SeriesRemovedFromInsideItsPropertiesNotification) {
  TSeries* s = Pane(1)->AddSeries(std::make_unique<TTestBar>());
  TSeries* sharer = Pane(1)->AddSeries(std::make_unique<TTestBar>());
  sharer->SetScaleSeries(s);
  SetSeriesPropertiesDialog([](TSeries&) { return true; });
  TCallOnNotify remover;
  remover.kind = kNotifySeriesEdited;
  remover.call = [s] { s->Delete(); };
  s->Attach(&remover);  // heard before the chart: the chart hears 204 from a removed series
  EXPECT_TRUE(s->EditProperties());
  s->Detach(&remover);
  EXPECT_EQ(Pane(1)->SeriesCount(), 1);
  EXPECT_EQ(sharer->GetScaleSeries(), nullptr);
  Drain(kDispatcher, 1);
  // The sharer goes too, by Cut from inside a redraw of its own pane.
  std::string copied;
  SetChartClipboardTextHandler([&](const std::string& t) { copied = t; });
  sharer->Cut();
  SetChartClipboardTextHandler(nullptr);
  EXPECT_EQ(chart->GetChartWindows().Count(), 1);  // the emptied pane was deleted
  Drain(kDispatcher, 1);
  EXPECT_EQ(chart->RetiredCount(), 0);
}

TEST_F(Ownership, ToolsAndTextItemsDeletedFromInsideTheirNotifications) {
  auto line = std::make_unique<TVerticalLine>();
  line->SetChartWindow(Pane(0));
  TDrawingTool* tool = chart->AddDrawingTool(std::move(line));
  TMIVOTextItem* text = chart->AddTextItem(std::make_unique<TMIVOTextItem>());
  TCallOnNotify remover;
  remover.kind = kNotifyTextEdited;
  remover.call = [text] { text->Delete(); };
  text->Attach(&remover);
  text->Changed();  // the item asks to go while it tells of its change
  static_cast<TMIVODrawingTool*>(tool)->PopupMenu().Find("&Delete")->OnClick();
  EXPECT_EQ(chart->DrawingToolCount(), 0);
  EXPECT_EQ(chart->TextItemCount(), 0);
  EXPECT_EQ(chart->RetiredCount(), 2);
  Drain(kDispatcher, 1);
  EXPECT_EQ(chart->RetiredCount(), 0);
}

TEST_F(Ownership, AChartDestroyedBeforeItsQueuedFreeRuns) {
  TSeries* s = Pane(1)->AddSeries(std::make_unique<TTestBar>());
  auto line = std::make_unique<TVerticalLine>();
  line->SetChartWindow(Pane(1));
  line->SetSeries(s);
  chart->AddDrawingTool(std::move(line));
  s->Delete();  // takes its tool along
  EXPECT_EQ(chart->RetiredCount(), 2);
  chart.reset();  // frees what was retired
  EXPECT_GE(Drain(kDispatcher, 1), 1);  // the queued free finds no chart
}

TEST_F(Ownership, KindChangesPaneDeletionClearingAndExtraction) {
  TSeries* other = Pane(1)->AddSeries(std::make_unique<TTestBar>());
  other->SetScaleSeries(chart->BaseSeries());
  for (const char* kind : {"Test Line", "Test Bar", "Test Line"})
    ASSERT_TRUE(chart->ChangeSeriesType(chart->BaseSeries(), kind, false));
  EXPECT_EQ(other->GetScaleSeries(), nullptr);  // pane 1 does not follow the first pane's changes
  std::unique_ptr<TSeries> kept = chart->ExtractSeries(other);
  ASSERT_EQ(kept.get(), other);
  EXPECT_EQ(other->GetChartWindow(), nullptr);
  EXPECT_EQ(chart->ExtractSeries(other), nullptr);
  Pane(1)->AddSeries(std::make_unique<TTestBar>());
  chart->GetChartWindows().Delete(1);
  chart->ClearChart();
  Drain(kDispatcher, 1);
  EXPECT_EQ(chart->RetiredCount(), 0);
}

TEST_F(Ownership, APaletteKeepsItsHighlighterWhenTheChartLetsItGo) {
  THiLiteDetailList palette;
  palette.Add(std::make_unique<THiLiteDetail>("Test HiLite", true, std::make_unique<THighlighter>()));
  palette.Add(std::make_unique<THiLiteDetail>("Second", true, std::make_unique<THighlighter>()));
  THiLite* h = palette.GetHiLite("test hilite");
  Pane(0)->AddSeries(h);  // shown, not handed over
  Pane(0)->AddSeries(palette.GetHiLite("Second"));
  EXPECT_FALSE(chart->OwnsSeries(h));
  EXPECT_EQ(h->HiLiteChart(), chart.get());
  h->Delete();
  EXPECT_EQ(h->GetChartWindow(), nullptr);
  EXPECT_FALSE(h->Active());
  EXPECT_EQ(chart->RetiredCount(), 0);
  Drain(kDispatcher, 1);
  EXPECT_EQ(palette.GetHiLite("Test HiLite"), h);  // still the palette's
  // The palette frees its highlighters first: they leave the pane.
  palette = THiLiteDetailList();
  EXPECT_EQ(Pane(0)->SeriesCount(), 1);
}

}  // namespace
}  // namespace mivo
