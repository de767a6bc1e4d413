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
  bool BalloonHintsOn() const override { return Balloons; }
  bool Balloons = true;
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
  chart.ShowHiLiteEventInfo(&hilite, "  Gap up ", " Opened above the high ", 5, day);
  EXPECT_EQ(heard, "Gap up");
  EXPECT_TRUE(chart.Balloon.Visible);
  EXPECT_EQ(chart.Balloon.Duration, 5);
  EXPECT_EQ(chart.Balloon.Title, "Gap up");
  EXPECT_EQ(chart.Balloon.Text, "Opened above the high");
  EXPECT_EQ(chart.Balloon.At.X, chart.DateToX(day));
  // The same event again does not flash the balloon.
  chart.ShowHiLiteEventInfo(&hilite, "Gap up", "Opened above the high", 5, day);
  EXPECT_EQ(chart.Balloon.ShowCount, 1);
  // A highlighter whose hints are off shows none.
  hilite.Balloons = false;
  chart.ShowHiLiteEventInfo(&hilite, "Gap down", "Opened below the low", 5, day);
  EXPECT_EQ(chart.Balloon.Text, "Opened above the high");
  hilite.Balloons = true;
  EXPECT_TRUE(frame.Shown.empty());  // the frame is hidden
  chart.SetInformationFrameVisible(true);
  EXPECT_TRUE(frame.Visible);
  EXPECT_EQ(frame.Symbol, "BHP");
  EXPECT_EQ(frame.Lists, 0);
  EXPECT_EQ(frame.Top, chart.Height() - (chart.ScrollBar().Visible ? chart.ScrollBar().Height : 0) - 180 -
                           (chart.BottomDateAxis().Visible() ? chart.BottomDateAxis().Height : 0));
  chart.ShowHiLiteEventInfo(&hilite, "Gap up", "Opened above the high", 5, day);
  EXPECT_EQ(frame.Shown, (std::vector<std::string>{"Opened above the high", "Gap up"}));
  // Without base data showing the frame does nothing.
  TCharter empty;
  TRecordingFrame other;
  empty.InformationFrame = &other;
  empty.SetInformationFrameVisible(true);
  EXPECT_FALSE(other.Visible);
  EXPECT_FALSE(empty.InformationFrameVisible());
}

// The company events as the chart window files them: by start date, the
// kinds the filter shows, one of a kind a day, the change against the
// previous event.
TEST(CompanyEvents, FilledByDateOneOfAKindADay) {
  TEventItemListList lists;
  auto row = [](TDateTime d, int type, double value, const char* name) {
    TCompanyEventRow r;
    r.StartDate = d;
    r.EventType = type;
    r.Value = value;
    r.EventName = name;
    r.URL = "https://example.com/" + std::string(name);
    return r;
  };
  const TDateTime d1 = EncodeDate(2024, 2, 1), d2 = EncodeDate(2024, 5, 2), d3 = EncodeDate(2024, 8, 1);
  FillCompanyEvents(lists, {row(d3, 2, 1.2, "Q3"), row(d1, 2, 1.5, "Q1"), row(d2, 2, 1.5, "Q2"),
                            row(d2 + 0.4, 2, 9, "Q2 again"), row(d2, 41, 0.3, "Dividend"), row(d2, 7, 1, "Other")});
  ASSERT_EQ(lists.Count(), 3);
  struct Want {
    TDateTime Date;
    const char* Name;
    std::uint8_t Change;
  } want[] = {{d1, "Q1", 0}, {d2, "Q2", 0}, {d3, "Q3", 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(lists.GetList(i)->Count(), 1);
    auto* e = dynamic_cast<TSignificantEventItem*>(lists.GetList(i)->GetItem(0));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Date, want[i].Date);
    EXPECT_EQ(e->Name, want[i].Name);
    EXPECT_EQ(e->Kind, 2);
    EXPECT_EQ(e->Change, want[i].Change);
    EXPECT_EQ(e->URL, "https://example.com/" + std::string(want[i].Name));
  }
  // A rising value, and a second filling that starts over.
  FillCompanyEvents(lists, {row(d1, 2, 1, "A"), row(d2, 2, 2, "B")});
  ASSERT_EQ(lists.Count(), 2);
  EXPECT_EQ(dynamic_cast<TSignificantEventItem*>(lists.GetList(1)->GetItem(0))->Change, 2);
  FillCompanyEvents(lists, {});
  EXPECT_EQ(lists.Count(), 0);
}

TEST(TradeEvents, OrdersAndFillsFiledUnderTheirDays) {
  TEventItemListList lists;
  TTradeEventRow order;
  order.Date = EncodeDate(2024, 3, 4) + 0.4;
  order.Quantity = 100;
  order.Price = 41.5;
  order.OrderID = "O1";
  order.AccountID = "A1";
  TTradeEventRow fill = order;
  fill.Kind = 7;
  fill.Side = 1;
  fill.Date = EncodeDate(2024, 3, 4) + 0.6;
  fill.AccountName = "Trading";
  TTradeEventRow later = order;
  later.Date = EncodeDate(2024, 3, 6);
  FillTradeEvents(lists, {order, fill, later});
  ASSERT_EQ(lists.Count(), 2);
  ASSERT_EQ(lists.GetList(0)->Count(), 2);
  auto* o = dynamic_cast<TSymbolTradeEventItem*>(lists.GetList(0)->GetItem(0));
  auto* f = dynamic_cast<TSymbolTradeEventItem*>(lists.GetList(0)->GetItem(1));
  ASSERT_TRUE(o && f);
  EXPECT_EQ(o->Kind, 6);
  EXPECT_EQ(TradeSideText(*o), "Buy");
  EXPECT_EQ(o->AccountName, "Unknown Account");
  EXPECT_EQ(o->OrderID, "O1");
  EXPECT_EQ(o->AccountDetail, "A1");
  EXPECT_EQ(f->Kind, 7);
  EXPECT_EQ(TradeSideText(*f), "Sell");
  EXPECT_EQ(f->AccountName, "Trading");
  EXPECT_EQ(o->GetDescription(), "No details available.");
}

// The frame's requests reach the chart's events once the frame is placed;
// its order handlers are the chart's as they were at that moment.
TEST(InformationFrameSetUp, HandlersConnectedWhenFirstShown) {
  struct TConnectedFrame : TRecordingFrame {
    void ConnectFrame(const THandlers& H) override {
      ++Connections;
      Handlers = H;
    }
    bool AnyPageShown() const override { return Pages; }
    int Connections = 0;
    THandlers Handlers;
    bool Pages = true;
  };
  test::TTestKinds kinds;
  auto data = test::MakeDailyData(test::Weekdays(EncodeDate(2024, 3, 4), 40));
  TCharter chart;
  test::SetUpBase(chart, data.get());
  TConnectedFrame frame;
  chart.InformationFrame = &frame;
  int refreshed = 0;
  std::string amended, cancelled;
  chart.OnInformationFrameRefresh = [&](void* Sender) {
    EXPECT_EQ(Sender, nullptr);
    ++refreshed;
  };
  chart.OnAmendOrder = [&](void*, const std::string& Order, const std::string& Account) { amended = Order + "@" + Account; };
  chart.OnCancelOrder = [&](void*, const std::string& Order, const std::string&) { cancelled = Order; };
  chart.SetInformationFrameVisible(true);
  chart.OnAmendOrder = nullptr;  // later changes are not the frame's
  chart.SetInformationFrameVisible(false);
  chart.SetInformationFrameVisible(true);
  EXPECT_EQ(frame.Connections, 1);
  frame.Handlers.Refresh();
  frame.Handlers.AmendOrder(&frame, "O7", "A2");
  frame.Handlers.CancelOrder(&frame, "O8", "A2");
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(amended, "O7@A2");
  EXPECT_EQ(cancelled, "O8");
  // No page left: the frame goes.
  frame.Pages = false;
  frame.Handlers.TabsChanged();
  EXPECT_FALSE(chart.InformationFrameVisible());
  EXPECT_FALSE(frame.Visible);
  frame.Pages = true;
  frame.Handlers.TabsChanged();
  EXPECT_TRUE(chart.InformationFrameVisible());
}

}  // namespace
}  // namespace mivo
