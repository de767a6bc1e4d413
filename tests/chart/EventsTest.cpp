// Significant events: the week and month spans of an event date, the
// filter, the searches and copying.
#include <gtest/gtest.h>

#include "chart/SignificantEventClasses.h"

namespace mivo {
namespace {

TEST(EventItemList, WeekAndMonthSpans) {
  struct Case {
    TDateTime Date, Monday, Friday, MonthEnd;
  } cases[] = {
      // Wednesday 6 March 2024
      {EncodeDate(2024, 3, 6), EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 8), EncodeDate(2024, 3, 31)},
      // Sunday 10 March 2024: the week that follows it
      {EncodeDate(2024, 3, 10), EncodeDate(2024, 3, 11), EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 31)},
      // December ends in the same year
      {EncodeDate(2024, 12, 18), EncodeDate(2024, 12, 16), EncodeDate(2024, 12, 20), EncodeDate(2024, 12, 31)},
      // February of a leap year
      {EncodeDate(2024, 2, 14), EncodeDate(2024, 2, 12), EncodeDate(2024, 2, 16), EncodeDate(2024, 2, 29)},
  };
  for (const Case& c : cases) {
    TEventItemList list(c.Date);
    EXPECT_EQ(list.Monday, c.Monday);
    EXPECT_EQ(list.Friday, c.Friday);
    EXPECT_EQ(list.MonthEnd, c.MonthEnd);
  }
  TEventItemList wednesday(EncodeDate(2024, 3, 6));
  EXPECT_EQ(wednesday.Monday, wednesday.Date - 2);
  EXPECT_EQ(wednesday.Friday, wednesday.Date + 2);
  TEventItemList sunday(EncodeDate(2024, 3, 10));
  EXPECT_EQ(sunday.Monday, sunday.Date + 1);
  EXPECT_EQ(sunday.Friday, sunday.Date + 5);
}

struct EventsFixture : ::testing::Test {
  TEventItemListList lists;
  TSignificantEventItem* earnings = nullptr;
  TSignificantEventItem* dividend = nullptr;
  TSymbolTradeEventItem* trade = nullptr;
  void SetUp() override {
    auto* a = new TEventItemList(EncodeDate(2024, 3, 6) + 10.0 / 24);
    earnings = new TSignificantEventItem(2, 2, "Half year", "https://example.com/a", "Result", 1.5,
                                         EncodeDate(2024, 3, 6));
    a->Add(earnings);
    lists.Add(a);
    auto* b = new TEventItemList(EncodeDate(2024, 4, 15));
    dividend = new TSignificantEventItem(3, 0, "Final", "", "Dividend", 0.8, EncodeDate(2024, 4, 15));
    b->Add(dividend);
    trade = new TSymbolTradeEventItem;
    trade->Date = EncodeDate(2024, 4, 15);
    b->Add(trade);
    lists.Add(b);
  }
};

TEST_F(EventsFixture, FilterShowsTheChosenKindsAndHidesTrades) {
  lists.SetFilter("seEarnings=False,seDividends=T");
  EXPECT_FALSE(earnings->Visible);
  EXPECT_TRUE(dividend->Visible);
  EXPECT_FALSE(trade->Visible);
  EXPECT_FALSE(lists.IsEventTypeShown(2));
  EXPECT_TRUE(lists.IsEventTypeShown(41));
  lists.SetFilter("seEarnings=-1");
  EXPECT_TRUE(earnings->Visible);
  EXPECT_FALSE(dividend->Visible);
  EXPECT_EQ(TEventItemListList::EventTypeToKind(2), 2);
  EXPECT_EQ(TEventItemListList::EventTypeToKind(41), 3);
  EXPECT_EQ(TEventItemListList::EventTypeToKind(7), 0);
}

TEST_F(EventsFixture, SearchesByDayWeekMonthAndRange) {
  // A list dated 10:00 on a day matches that day.
  EXPECT_EQ(lists.IndexOfDate(false, false, EncodeDate(2024, 3, 6)), 0);
  EXPECT_EQ(lists.IndexOfDate(false, false, EncodeDate(2024, 3, 7)), -1);
  EXPECT_EQ(lists.IndexOfDate(true, false, EncodeDate(2024, 3, 8)), 0);
  EXPECT_EQ(lists.IndexOfDate(false, true, EncodeDate(2024, 4, 30)), 1);
  EXPECT_EQ(lists.IndexOfDay(EncodeDate(2024, 4, 15)), 1);
  EXPECT_TRUE(lists.HasEventOfKind(3, EncodeDate(2024, 4, 15)));
  EXPECT_FALSE(lists.HasEventOfKind(2, EncodeDate(2024, 4, 15)));
  EXPECT_EQ(lists.IndexOfLastInRange(false, false, EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31)), 1);
  EXPECT_EQ(lists.IndexOfLastInRange(false, false, EncodeDate(2025, 1, 1), EncodeDate(2025, 12, 31)), -1);
}

TEST_F(EventsFixture, FindEventsAtReportsEveryHit) {
  lists.SetFilter("seEarnings=True,seDividends=True");
  for (TEventItem* e : {static_cast<TEventItem*>(earnings), static_cast<TEventItem*>(dividend)}) {
    e->MarkerLeft = 10;
    e->MarkerRight = 20;
    e->MarkerTop = 10;
    e->MarkerBottom = 20;
  }
  int item = 0, list = 0;
  std::vector<std::string> hits;
  EXPECT_TRUE(lists.FindEventsAt(20, 10, item, list, hits));
  EXPECT_EQ(hits, (std::vector<std::string>{"0,0", "1,0"}));
  EXPECT_EQ(list, 1);
  EXPECT_EQ(item, 0);
  hits.clear();
  EXPECT_FALSE(lists.FindEventsAt(21, 10, item, list, hits));
  EXPECT_EQ(item, -1);
  EXPECT_EQ(list, -1);
}

TEST_F(EventsFixture, AssignClonesListsAndItems) {
  trade->Side = 1;
  trade->OrderID = "X1";
  TEventItemListList copy;
  copy.Assign(lists);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Filter(), "seEarnings=True");
  EXPECT_NE(copy.GetList(1)->GetItem(1), trade);
  auto* t = dynamic_cast<TSymbolTradeEventItem*>(copy.GetList(1)->GetItem(1));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->OrderID, "X1");
  EXPECT_EQ(TradeSideText(*t), "Sell");
  EXPECT_EQ(t->GetDescription(), "No details available.");
  EXPECT_EQ(copy.GetList(0)->Monday, lists.GetList(0)->Monday);
  EXPECT_EQ(EventKindName(7), "Trade Fill");
  EXPECT_EQ(EventKindName(9), "");
}

}  // namespace
}  // namespace mivo

#include "chart/MIVOCharter.h"
#include "tests/chart/ChartTestSupport.h"

namespace mivo {
namespace {

class THintHiLite : public test::TTestBar, public IChartHiLite {
public:
  void SetHiLiteChart(TCharter*) override {}
  void SetActive(bool) override {}
  void SetMode(bool) override {}
  void SetEvaluationDate(TDateTime) override {}
  void Recalculate() override {}
};

struct TRecordingFrame : IChartInformationFrame {
  void SetFrameVisible(bool V) override { Visible = V; }
  void SetFrameTop(int T) override { Top = T; }
  int FrameHeight() const override { return 180; }
  void SetFrameSymbol(const std::string& S, const std::string&, int) override { Symbol = S; }
  void SetCompanyEvents(const TEventItemListList& E) override { Lists = E.Count(); }
  void ShowEventText(const std::string& T, TDateTime) override { Shown.push_back(T); }
  bool Visible = false;
  int Top = 0, Lists = -1;
  std::string Symbol;
  std::vector<std::string> Shown;
};

TEST(HiLiteHints, BalloonShowsOnceAndTheFrameHearsTheEvent) {
  test::TTestKinds kinds;
  auto data = test::MakeDailyData(test::Weekdays(EncodeDate(2024, 3, 4), 60));
  TCharter chart;
  TSeries* base = test::SetUpBase(chart, data.get());
  TRecordingFrame frame;
  chart.InformationFrame = &frame;
  std::string heard;
  chart.OnHiLiteEvent = [&](TSeries*, const std::string& title, const std::string&, TDateTime) { heard = title; };
  THintHiLite hilite;
  hilite.SetPriceScale(base->PriceScale());
  const TDateTime day = data->GetLastDate();
  chart.ShowHiLiteEventHint(&hilite, "  Gap up ", " Opened above the high ", 5, day);
  EXPECT_EQ(heard, "Gap up");
  EXPECT_TRUE(chart.Balloon.Visible);
  EXPECT_EQ(chart.Balloon.Duration, 5);
  EXPECT_EQ(chart.Balloon.Title, "Gap up");
  EXPECT_EQ(chart.Balloon.Text, "Opened above the high");
  EXPECT_EQ(chart.Balloon.At.X, chart.DateToX(day));
  // The same event again does not flash the balloon.
  chart.ShowHiLiteEventHint(&hilite, "Gap up", "Opened above the high", 5, day);
  EXPECT_EQ(chart.Balloon.ShowCount, 1);
  EXPECT_TRUE(frame.Shown.empty());  // the frame is hidden
  chart.SetInformationFrameVisible(true);
  EXPECT_TRUE(frame.Visible);
  EXPECT_EQ(frame.Symbol, "BHP");
  EXPECT_EQ(frame.Lists, 0);
  EXPECT_EQ(frame.Top, chart.Height() - (chart.ScrollBar().Visible ? chart.ScrollBar().Height : 0) - 180 -
                           (chart.BottomDateAxis().Visible() ? chart.BottomDateAxis().Height : 0));
  chart.ShowHiLiteEventHint(&hilite, "Gap up", "Opened above the high", 5, day);
  EXPECT_EQ(frame.Shown, (std::vector<std::string>{"Opened above the high", "Gap up"}));
  // Without base data showing the frame does nothing.
  TCharter empty;
  TRecordingFrame other;
  empty.InformationFrame = &other;
  empty.SetInformationFrameVisible(true);
  EXPECT_FALSE(other.Visible);
  EXPECT_FALSE(empty.InformationFrameVisible());
}

}  // namespace
}  // namespace mivo
