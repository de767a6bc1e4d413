// The broker account view opened from the main frame's Broker Account View
// command, over a fake broker manager whose accounts fill their record
// lists and announce their changes, offscreen.
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include "portfolio/forms/BrokerAccountForm.h"
#include "shell/forms/MainForm.h"
#include "platform/qt/QtClock.h"
#include "portfolio/forms/PortfolioListForm.h"
#include "tests/database/StoresFixture.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/support/SymbolRecs.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class FakeBroker : public TTradingBroker {
public:
  bool EditAccountSettings(TBrokerTradingAccount& a) override {
    Edited.push_back(a.Key);
    return true;
  }
  std::vector<std::string> Edited;
  std::set<int> GetSupportedCountries() override { return Countries; }
  unsigned GetAccountViews() override { return Views; }
  bool HasOrderExchanges(const TBrokerRecord& order) override { return order.Value(7).Text == "BUY"; }
  std::set<int> Countries = {bcAU, bcUK, bcUS};
  unsigned Views = 7;
};

class FakeAccount : public TBrokerTradingAccount {
public:
  void RebuildPortfolio() override {
    Portfolios.clear();
    if (Portfolio.Name.empty()) return;
    Portfolios.push_back(Portfolio);
  }
  TBrokerAccountPortfolio Portfolio;
  void Login(std::function<void(const std::string&)> done) override {
    Calls.push_back("Login");
    pending = std::move(done);
  }
  void GetBalances(const std::string& a) override { Ask("Balances", a, [this] { TBrokerTradingAccount::GetBalances({}); }); }
  void GetPositions(const std::string& a) override { Ask("Positions", a, [this] { TBrokerTradingAccount::GetPositions({}); }); }
  void GetOrders(const std::string& a) override { Ask("Orders", a, [this] { TBrokerTradingAccount::GetOrders({}); }); }
  void GetActivity(const std::string& a) override { Ask("Activity", a, [this] { TBrokerTradingAccount::GetActivity({}); }); }
  void Ask(const char* what, const std::string& argument, const std::function<void()>& base) {
    Calls.push_back(std::string(what) + (argument.empty() ? "" : "(" + argument + ")"));
    base();
  }
  // The grids' value indexes this account's broker hides in each grid.
  void ConfigurePositionsView(IBrokerGridView& v) override { Hide(v, "Positions"); }
  void ConfigureBalancesView(IBrokerGridView& v) override { Hide(v, "Balances"); }
  void ConfigureActivityView(IBrokerGridView& v) override { Hide(v, "Activity"); }
  void ConfigureOpenOrdersView(IBrokerGridView& v) override { Hide(v, "OpenOrders"); }
  void ConfigureOrderHistoryView(IBrokerGridView& v) override { Hide(v, "OrderHistory"); }
  void ConfigureOrderEventsView(IBrokerGridView& v) override { Hide(v, "OrderEvents"); }
  // The events of the focused order, by its order id, as the host's source gives them.
  void FocusOrder(int record) override {
    Focused.push_back(record);
    const std::string id = record >= 0 && record < static_cast<int>(Orders.Records.size())
                               ? Orders.Records[static_cast<std::size_t>(record)].Value(3).Text
                               : std::string();
    OrderEvents.Records.clear();
    for (const TBrokerRecord& e : Events)
      if (!id.empty() && e.Value(1).Text == id) OrderEvents.Records.push_back(e);
    OrderEvents.DataChanged();
  }
  std::vector<TBrokerRecord> Events;
  std::vector<int> Focused;
  void Hide(IBrokerGridView& v, const std::string& grid) {
    Configured.push_back(grid);
    for (int c = 0; c < v.ColumnCount(); ++c)
      if (Hidden.count(grid + std::to_string(v.ColumnBinding(c)))) v.SetColumnVisible(c, false);
  }
  std::set<std::string> Hidden;
  std::vector<std::string> Configured;
  std::vector<std::string> Calls;
  std::function<void(const std::string&)> pending;
};

class FakeManager : public IBrokerIntegrationManager {
public:
  FakeManager() : IBrokerIntegrationManager("", "") {}
  int TradingAccountCount() override { return static_cast<int>(List.size()); }
  TBrokerTradingAccount* GetTradingAccount(int i) override { return List.at(i).get(); }
  void ClosePosition(TBrokerTradingAccount& a, const TBrokerPosition& p) override {
    Calls.push_back("Close " + a.Key + " " + p.Instrument.Symbol);
  }
  void CancelOrder(TBrokerTradingAccount& a, const TBrokerRecord& o) override {
    Calls.push_back("Cancel " + a.Key + " " + o.Value(3).Text);
  }
  void AmendOrder(TBrokerTradingAccount& a, const TBrokerRecord& o) override {
    Calls.push_back("Amend " + a.Key + " " + o.Value(3).Text);
  }
  void PlaceOrderForExisting(TBrokerTradingAccount& a, const TBrokerRecord& o, std::uint8_t action) override {
    Calls.push_back("Existing " + a.Key + " " + o.Value(3).Text + " " + std::to_string(action));
  }
  void PlaceTradeWithAccount(TBrokerTradingAccount& a, const TTradeItemArray& items) override {
    for (const TTradeItem& t : items)
      Calls.push_back("Trade " + a.Key + " " + t.Symbol.Symbol + " " + std::to_string(t.Action) + " x" +
                      std::to_string(static_cast<int>(t.Quantity)));
  }
  TBrokerTradingAccount* ShowBrokersList() override {
    Calls.push_back("BrokersList");
    return nullptr;
  }
  FakeAccount* Add(const std::string& key, const std::string& name, bool isDefault = false) {
    auto a = std::make_unique<FakeAccount>();
    a->Key = key;
    a->Name = name;
    a->Default = isDefault;
    a->Broker = &Broker;
    List.push_back(std::move(a));
    return static_cast<FakeAccount*>(List.back().get());
  }
  // Tells the windows first, then frees the account, as the real one does.
  void Remove(const std::string& key) {
    Accounts.Notify(240, key);
    List.erase(std::remove_if(List.begin(), List.end(), [&](const auto& a) { return a->Key == key; }), List.end());
  }
  std::vector<std::unique_ptr<TBrokerTradingAccount>> List;
  std::vector<std::string> Calls;
  FakeBroker Broker;
};

TBrokerValue T(const std::string& s) { return TBrokerValue::OfText(s); }
TBrokerValue N(double v) { return TBrokerValue::OfNumber(v); }
TBrokerValue D(TDateTime d) { return TBrokerValue::OfDateTime(d); }
TBrokerRecord R(std::vector<TBrokerValue> values) {
  TBrokerRecord r;
  r.Values = std::move(values);
  return r;
}
class BrokerAccountTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    SetBrokerIntegrationProgramFolder(program.Path().string() + "/");
    FreeBrokerIntegration();
    previous = NeighbourServices().BrokerFactory;
    NeighbourServices().BrokerFactory = [](const std::string&, const std::string&) {
      return std::unique_ptr<IBrokerIntegrationManager>(std::make_unique<FakeManager>());
    };
    manager = static_cast<FakeManager*>(BrokerIntegration());
    RegisterBrokerAccountWindow();
    today = DayNumber(Now());
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Broker Accounts");
    TGlobalForms::UnregisterWindowClass("Portfolio List");
    FreeBrokerIntegration();
    NeighbourServices().BrokerFactory = previous;
    StoresFixture::TearDown();
  }
  // A new frame, then the window its command opens.
  template <class W = TfrmBrokerAccountView>
  W* Open(const char* commandName = "actAccountInfo") {
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->setEnabled(true);
    frame->resize(1200, 800);
    frame->show();
    QAction* command = frame->findChild<QAction*>(commandName);
    EXPECT_NE(command, nullptr);
    if (!command) return nullptr;
    command->trigger();
    QApplication::processEvents();
    QApplication::processEvents();
    return Child<W>();
  }
  template <class W>
  W* Child() {
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<W*>(s->widget())) {
        w->parentWidget()->resize(1100, 640);
        return w;
      }
    return nullptr;
  }
  static std::vector<std::string> Captions(QMenu* menu) {
    std::vector<std::string> out;
    for (QAction* a : menu->actions()) out.push_back(a->isSeparator() ? "|" : a->text().toStdString());
    return out;
  }
  static QAction* Entry(QMenu* menu, const std::string& caption) {
    for (QAction* a : menu->actions())
      if (a->text().toStdString() == caption) return a;
    ADD_FAILURE() << caption;
    return nullptr;
  }
  static std::vector<std::string> Column(TBrokerGrid* g, const char* caption) {
    std::vector<std::string> out;
    for (int r = 0; r < g->topLevelItemCount(); ++r) out.push_back(g->CellText(r, caption));
    return out;
  }
  // An account with balances, positions, orders with events, and activity
  // in Australia and the United States.
  FakeAccount* Filled(const std::string& key, const std::string& name, bool isDefault = false) {
    FakeAccount* a = Add(key, name, isDefault);
    a->Balances.Records = {R({T("AU"), T("Cash"), N(1500), T("AUD")}), R({T("US"), T("Cash"), N(700), T("USD")})};
    auto position = [&](const char* market, const std::string& code, double value, int country) {
      a->Positions.Records.push_back(
          R({T("1"), T(market), T(code), T(code + " Ltd"), N(10), N(100), N(value), N(5), T("AUD")}));
      a->PositionList.push_back({AsxStock(code), country, value, -1, "", code + " details"});
    };
    position("AU", "BHP", 1000, bcAU);
    position("AU", "CBA", -500, bcAU);
    position("US", "AAPL", 800, bcUS);
    auto order = [&](const char* id, const char* market, const char* status, TDateTime at, const char* action) {
      TBrokerRecord r = R({T("api"), N(0), T(market), T(id), T(""), T("BHP"), T("BHP Ltd"), T(action), N(10),
                           T("LMT"), D(at), T("GTC"), T(status)});
      r.FirstLeg = AsxStock("BHP");
      r.InstrumentsText = "BHP";
      a->Orders.Records.push_back(r);
    };
    order("O1", "AU", "In Market", today - 1, "BUY");
    order("O2", "AU", "Filled", today - 2, "SELL");
    order("O3", "AU", "Submitted", today - 90, "BUY");
    order("O4", "US", "Submitted", today - 1, "BUY");
    a->Events = {R({T("api"), T("O1"), D(today - 1), T("NEW"), T("Placed")}),
                 R({T("api"), T("O1"), D(today - 1 + 0.25), T("FILL"), T("Filled 4 at 45.10")}),
                 R({T("api"), T("O2"), D(today - 2), T("NEW"), T("Placed")})};
    a->Activity.Records = {R({T("x"), T("AU"), T("TRADE"), D(today - 3), T("BHP"), T("Bought BHP")}),
                           R({T("x"), T("AU"), T("TRADE"), D(today - 60), T("CBA"), T("Old")})};
    return a;
  }
  FakeAccount* Add(const std::string& key, const std::string& name, bool isDefault = false) {
    FakeAccount* a = manager->Add(key, name, isDefault);
    a->LoginState = TBrokerTradingAccount::lsLoggedIn;
    return a;
  }

  TempDir program;
  std::unique_ptr<TfrmMain> frame;
  TBrokerIntegrationFactory previous;
  FakeManager* manager = nullptr;
  TDateTime today = 0;
};

TEST_F(BrokerAccountTest, WithoutAccountsOnlyTheNewAccountEntryAndNothingSelected) {
  TfrmBrokerAccountView* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "Broker Accounts");
  EXPECT_EQ(Captions(w->AccountMenu()), (std::vector<std::string>{"Define new Account..."}));
  EXPECT_EQ(w->CurrentAccount(), nullptr);
  EXPECT_EQ(w->AccountButton()->text().toStdString(), "Select an Account...");
  EXPECT_FALSE(w->MarketButton()->isEnabled());
  EXPECT_EQ(w->Grid("cxGridPositionsView")->topLevelItemCount(), 0);
  Entry(w->AccountMenu(), "Define new Account...")->trigger();
  EXPECT_EQ(manager->Calls, (std::vector<std::string>{"BrokersList"}));
  TTradeItemArray items;
  w->GetTradeItems(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].AccountKey, "");
  EXPECT_EQ(items[0].Symbol.Symbol, "");
}

TEST_F(BrokerAccountTest, ShowingTakesTheDefaultAccountWithTheFirstMarketChoosingTakesTheLast) {
  struct Case {
    bool secondDefault;
    const char* selected;
  };
  for (const Case c : {Case{false, ""}, Case{true, "Second"}}) {
    manager->List.clear();
    Filled("k1", "First");
    Filled("k2", "Second", c.secondDefault);
    TfrmBrokerAccountView* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Captions(w->AccountMenu()), (std::vector<std::string>{"First", "Second", "|", "Define new Account..."}));
    if (!*c.selected) {
      EXPECT_EQ(w->CurrentAccount(), nullptr);
      continue;
    }
    ASSERT_NE(w->CurrentAccount(), nullptr);
    EXPECT_EQ(w->AccountButton()->text().toStdString(), c.selected);
    EXPECT_EQ(Captions(w->MarketMenu()), (std::vector<std::string>{"AU", "UK", "US"}));
    EXPECT_EQ(w->MarketButton()->text().toStdString(), "AU");
    EXPECT_TRUE(w->MarketButton()->isEnabled());

    Entry(w->AccountMenu(), "First")->trigger();
    EXPECT_EQ(w->CurrentAccount()->Key, "k1");
    EXPECT_EQ(w->MarketButton()->text().toStdString(), "US");
    frame.reset();
  }
}

TEST_F(BrokerAccountTest, LogInAndTheDataSetsAskedForOnce) {
  FakeAccount* out = Filled("k1", "Logged Out");
  out->LoginState = TBrokerTradingAccount::lsLoggedOut;
  FakeAccount* in = Filled("k2", "Logged In");
  in->PositionsState.SetRequested(true);
  manager->Broker.Views = 3;  // no activity page
  TfrmBrokerAccountView* w = Open();
  ASSERT_NE(w, nullptr);
  Entry(w->AccountMenu(), "Logged Out")->trigger();
  EXPECT_EQ(out->Calls, (std::vector<std::string>{"Login"}));
  ASSERT_TRUE(out->pending);
  out->pending("token");
  EXPECT_EQ(out->Calls, (std::vector<std::string>{"Login", "Balances(token)", "Positions(token)", "Orders(token)",
                                                  "Activity(token)"}));
  Entry(w->AccountMenu(), "Logged In")->trigger();
  // Positions were asked for already; no activity page, no activity.
  EXPECT_EQ(in->Calls, (std::vector<std::string>{"Balances", "Orders"}));
  EXPECT_FALSE(w->OrderPages()->isTabVisible(2));
  EXPECT_TRUE(w->OrderPages()->isTabVisible(0));
  EXPECT_EQ(w->Grid("cxGridActivityView")->Source(), nullptr);
  // Refresh still asks for all four.
  in->Calls.clear();
  w->findChild<QAction*>("btnRefresh")->trigger();
  EXPECT_EQ(in->Calls, (std::vector<std::string>{"Balances", "Positions", "Orders", "Activity"}));
}

TEST_F(BrokerAccountTest, FiltersByMarketStatusAndDateAndTheDateMovesTheHistoryBack) {
  FakeAccount* a = Filled("k1", "Only");
  a->Positions.Records[0].Message = "Margin call";
  a->Positions.Records[1].Details = "CBA details";
  TfrmBrokerAccountView* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->CurrentAccount(), a);
  // A record's hint: its message, else its details.
  EXPECT_EQ(w->Grid("cxGridPositionsView")->topLevelItem(0)->toolTip(2).toStdString(), "Margin call");
  EXPECT_EQ(w->Grid("cxGridPositionsView")->topLevelItem(1)->toolTip(2).toStdString(), "CBA details");
  EXPECT_EQ(w->DateCombo()->date(), CurrentQDate().addDays(-30));
  TBrokerGrid* open = w->Grid("cxGridOpenOrdersView");
  TBrokerGrid* history = w->Grid("cxGridOrderHistoryView");
  // AU: In Market shown; Filled is not open; Submitted is older than the start.
  EXPECT_EQ(Column(open, "Order ID"), (std::vector<std::string>{"O1"}));
  // The detail grid shows the events of the focused order only.
  TBrokerGrid* events = w->Grid("cxGridOrderEventsView");
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->topLevelItemCount(), 0);
  open->setCurrentItem(open->topLevelItem(0));
  EXPECT_EQ(Column(events, "Description"), (std::vector<std::string>{"Placed", "Filled 4 at 45.10"}));
  EXPECT_EQ(Column(events, "Event Type"), (std::vector<std::string>{"NEW", "FILL"}));
  EXPECT_EQ(Column(w->Grid("cxGridBalancesView"), "Value"), (std::vector<std::string>{"1,500.00"}));
  EXPECT_EQ(Column(w->Grid("cxGridPositionsView"), "Symbol"), (std::vector<std::string>{"BHP", "CBA"}));
  EXPECT_TRUE(w->Grid("cxGridPositionsView")->isColumnHidden(0));
  EXPECT_EQ(w->Grid("cxGridPositionsView")->header()->sectionSize(0), 0);
  // A hidden column takes no room.
  EXPECT_EQ(w->Grid("cxGridPositionsView")->header()->sectionPosition(1), 0);
  EXPECT_EQ(Column(w->Grid("cxGridActivityView"), "Description"), (std::vector<std::string>{"Bought BHP"}));
  {
    TempDir d;
    const auto file = d.Path() / "broker-account-view.png";
    ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, file.filename().string());
  }
  w->OrderPages()->setCurrentIndex(1);
  EXPECT_EQ(open->Source(), nullptr);
  EXPECT_EQ(Column(history, "Order ID"), (std::vector<std::string>{"O1", "O2"}));
  // The detail moves to the shown page and follows its focus.
  EXPECT_TRUE(history->parentWidget()->isAncestorOf(events));
  EXPECT_EQ(events->topLevelItemCount(), 0);
  history->setCurrentItem(history->topLevelItem(1));
  EXPECT_EQ(Column(events, "Description"), (std::vector<std::string>{"Placed"}));
  EXPECT_EQ(a->Focused.back(), 1);
  w->SelectMarket(bcUS);
  EXPECT_EQ(Column(history, "Order ID"), (std::vector<std::string>{"O4"}));
  EXPECT_EQ(Column(w->Grid("cxGridPositionsView"), "Symbol"), (std::vector<std::string>{"AAPL"}));
  w->SelectMarket(bcAU);

  // A later date only filters again.
  a->Calls.clear();
  const TDateTime start = a->HistoryStart;
  w->DateCombo()->setDate(CurrentQDate().addDays(-1));
  EXPECT_TRUE(a->Calls.empty());
  EXPECT_EQ(a->HistoryStart, start);
  EXPECT_EQ(Column(history, "Order ID"), (std::vector<std::string>{"O1"}));
  // An earlier date moves the start back and asks again.
  w->DateCombo()->setDate(CurrentQDate().addDays(-100));
  EXPECT_EQ(a->Calls, (std::vector<std::string>{"Orders", "Activity"}));
  EXPECT_EQ(a->HistoryStart, today - 100);
  EXPECT_NEAR(a->HistoryDays, 100, 1);
}

TEST_F(BrokerAccountTest, PieSlicesColoursAndTheSliceMenuAfterAMarketSwitch) {
  FakeAccount* a = Filled("k1", "Only");
  TfrmBrokerAccountView* w = Open();
  ASSERT_NE(w, nullptr);
  TAllocationPie* pie = w->Pie();
  ASSERT_EQ(pie->Slices().size(), 2u);
  // The short CBA position gives a slice of its absolute value.
  EXPECT_EQ(pie->Slices()[1].Label, "CBA");
  EXPECT_DOUBLE_EQ(pie->Slices()[1].Value, 500);
  EXPECT_EQ(pie->Slices()[0].Colour, PiePalette()[0]);

  // After a switch to US, AAPL is slice 0; BHP keeps its old index 0.
  w->SelectMarket(bcUS);
  ASSERT_EQ(pie->Slices().size(), 1u);
  EXPECT_EQ(pie->Slices()[0].Colour, PiePalette()[2]);
  EXPECT_EQ(a->PositionList[0].SliceIndex, 0);
  pie->resize(300, 300);
  pie->grab();
  const QPoint inside(150, 140);
  ASSERT_EQ(pie->SliceAt(inside), 0);
  w->PieClicked(inside);
  EXPECT_EQ(w->PiePositionKey(), 0);
  EXPECT_EQ(Entry(w->PieMenu(), "Close AAPL Position") != nullptr, true);
  EXPECT_FALSE(Entry(w->PieMenu(), "Price Chart for AAPL")->isEnabled());
  Entry(w->PieMenu(), "Close AAPL Position")->trigger();
  w->PieMenu()->hide();
  EXPECT_EQ(manager->Calls, (std::vector<std::string>{"Close k1 AAPL"}));
  EXPECT_EQ(w->PiePositionKey(), -1);

  // Twelve positions in one market: the twelfth takes the automatic colour.
  a->PositionList.clear();
  for (int i = 0; i < 12; ++i) a->PositionList.push_back({AsxStock("S" + std::to_string(i)), bcUS, 10.0 + i, -1, "", ""});
  a->Notify(242, a->Key);
  manager->Accounts.Notify(242, a->Key);
  ASSERT_EQ(pie->Slices().size(), 12u);
  EXPECT_EQ(pie->Slices()[10].Colour, PiePalette()[10]);
  EXPECT_EQ(pie->Slices()[11].Colour, clDefault);
}

TEST_F(BrokerAccountTest, MenusTradeItemsAndTheAccountNotifications) {
  FakeAccount* a = Filled("k1", "First", true);
  Filled("k2", "Second");
  TfrmBrokerAccountView* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->CurrentAccount(), a);

  // Positions menu: without a focused row, then on BHP.
  QMenu* positions = w->PositionsMenu();
  emit positions->aboutToShow();
  EXPECT_EQ(Captions(positions), (std::vector<std::string>{"Buy", "Sell", "|", "Close Position", "Price Chart for..."}));
  for (QAction* act : positions->actions()) EXPECT_FALSE(act->isEnabled() && !act->isSeparator());
  TBrokerGrid* grid = w->Grid("cxGridPositionsView");
  grid->setCurrentItem(grid->topLevelItem(0));
  emit positions->aboutToShow();
  EXPECT_EQ(Captions(positions), (std::vector<std::string>{"Buy", "Sell", "|", "Close BHP Position", "Price Chart for BHP"}));
  EXPECT_TRUE(Entry(positions, "Buy")->isEnabled());
  EXPECT_FALSE(Entry(positions, "Price Chart for BHP")->isEnabled());
  Entry(positions, "Sell")->trigger();

  // Open orders: Amend only where the broker allows it.
  TBrokerGrid* open = w->Grid("cxGridOpenOrdersView");
  open->setCurrentItem(open->topLevelItem(0));
  QMenu* orders = w->OpenOrdersMenu();
  emit orders->aboutToShow();
  EXPECT_EQ(Captions(orders),
            (std::vector<std::string>{"Buy", "Sell", "|", "Cancel Order", "Amend Order", "Price Chart for BHP"}));
  EXPECT_TRUE(Entry(orders, "Amend Order")->isEnabled());
  Entry(orders, "Buy")->trigger();
  Entry(orders, "Cancel Order")->trigger();
  EXPECT_EQ(manager->Calls,
            (std::vector<std::string>{"Trade k1 BHP 6 x1", "Existing k1 O1 5", "Cancel k1 O1"}));
  TTradeItemArray items;
  w->GetTradeItems(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].AccountKey, "k1");
  EXPECT_EQ(items[0].Symbol.Symbol, "BHP");
  EXPECT_EQ(items[0].Action, baBUY);
  EXPECT_EQ(items[0].Quantity, 1);
  w->OrderPages()->setCurrentIndex(2);
  w->GetTradeItems(items);
  EXPECT_EQ(items[0].Symbol.Symbol, "BHP");  // the focused position

  // 241 redraws the balances from the account's records.
  a->Balances.Records[0].Values[2] = N(2500);
  manager->Accounts.Notify(241, "k1");
  EXPECT_EQ(Column(w->Grid("cxGridBalancesView"), "Value"), (std::vector<std::string>{"2,500.00"}));
  // 239 puts a new account at the top.
  Filled("k3", "Third");
  manager->Accounts.Notify(239, " K3 ");
  EXPECT_EQ(Captions(w->AccountMenu()),
            (std::vector<std::string>{"Third", "First", "Second", "|", "Define new Account..."}));
  // Removing another account only removes its entry.
  manager->Remove("k2");
  EXPECT_EQ(w->CurrentAccount(), a);
  EXPECT_EQ(Captions(w->AccountMenu()), (std::vector<std::string>{"Third", "First", "|", "Define new Account..."}));
  // Removing the current one clears the selection before it is freed.
  manager->Remove("k1");
  EXPECT_EQ(w->CurrentAccount(), nullptr);
  EXPECT_FALSE(w->MarketButton()->isEnabled());
  EXPECT_EQ(w->AccountButton()->text().toStdString(), "Select an Account...");
  EXPECT_EQ(grid->Source(), nullptr);
  EXPECT_EQ(grid->topLevelItemCount(), 0);
  EXPECT_EQ(Captions(w->AccountMenu()), (std::vector<std::string>{"Third", "|", "Define new Account..."}));
}

TEST_F(BrokerAccountTest, OpeningForAnAccountAndMarketSelectsThem) {
  Filled("k1", "First", true);
  Filled("k2", "Second");
  TfrmBrokerAccountView* w = Open();
  ASSERT_NE(w, nullptr);
  TGlobalForms::OpenBrokerAccount("k2", bcUK);
  QApplication::processEvents();
  ASSERT_NE(w->CurrentAccount(), nullptr);
  EXPECT_EQ(w->CurrentAccount()->Key, "k2");
  EXPECT_EQ(w->MarketButton()->text().toStdString(), "UK");
  // A market the broker lacks leaves the one the account choice gave.
  TGlobalForms::OpenBrokerAccount("k1", 15);
  EXPECT_EQ(w->CurrentAccount()->Key, "k1");
  EXPECT_EQ(w->MarketButton()->text().toStdString(), "US");
}

TEST_F(BrokerAccountTest, PortfolioListShowsBrokerAccountsAfterTheOwnPortfolios) {
  TAccount own;
  own.Name = "Own";
  own.Currency = "AUD";
  ASSERT_TRUE(own.Save());
  TPortfolio growth;
  growth.Name = "Growth";
  growth.Description = "Growth shares";
  growth.DefaultAccountID = own.ID;
  growth.DefaultCurrency = "AUD";
  ASSERT_TRUE(growth.Save());
  LocalPrices prices;
  prices.Closes["BHP"] = {11, 45004};
  auto* t = NewRow(growth.ID, own.ID, ttBuy, "BHP", 45002, NewTradeID, 10, 10, "AUD", 3, "Stock");
  t->NewTradeType = 1;
  ASSERT_TRUE(MakeTransactionWrapper(t)->Save());

  auto brokerPortfolio = [](const std::string& name, std::vector<TBrokerAccountPortfolioOpenPosition> positions) {
    TBrokerAccountPortfolio p;
    p.Name = name;
    p.Description = name + " Display";
    p.CashValue = 100;
    p.SecuritiesValue = 900;
    p.TotalValue = 1000;
    p.OpenTrades = static_cast<int>(positions.size());
    p.Positions = std::move(positions);
    return p;
  };
  auto position = [](const std::string& code, const std::string& exchange, double value, int quantity, bool known) {
    TBrokerAccountPortfolioOpenPosition p;
    p.Symbol = AsxStock(code);
    p.Symbol.Exchange = exchange;
    p.MarketValue = value;
    p.Quantity = quantity;
    p.Profit = 20;
    p.ProfitKnown = known;
    p.Currency = "USD";
    return p;
  };
  FakeAccount* first = Add("k1", "First");
  // WES comes without an exchange; the symbols database knows it on the ASX.
  ASSERT_TRUE(symbols->EnsureOpen());
  AddExchange("ASX", "Australia");
  SymbolsDatabase->ReloadExchanges();
  AddLocal({"WES", "ASX", 1, "Stock", "Wesfarmers"});
  TBrokerAccountPortfolioOpenPosition wes = position("WES", "", 50, 2, true);
  wes.Country = "Australia";
  first->Portfolio = brokerPortfolio("First", {position("AAPL", "NASDAQ", 500, 5, true), position("MSFT", "NASDAQ", 400, 4, false),
                                               position("NOEX", "", 10, 1, true), wes});
  FakeAccount* second = Add("k2", "Second");
  second->Portfolio = brokerPortfolio("Second", {position("TSLA", "NASDAQ", 300, 3, true)});

  RegisterPortfolioListWindow();
  RecordingWindowHost host;
  TfrmPortfolioList* list = Open<TfrmPortfolioList>("actPortfolioDisplay");
  ASSERT_NE(list, nullptr);
  const auto& entries = list->Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Kind, 0);
  EXPECT_EQ(entries[1].Kind, 1);
  // Synthetic ids and numbers continue after the own ones.
  EXPECT_EQ(entries[1].BrokerPortfolio->SyntheticAccountID, own.ID + 1);
  EXPECT_EQ(entries[1].BrokerPortfolio->SyntheticPortfolioNumber, growth.ID + 1);
  EXPECT_EQ(entries[2].BrokerPortfolio->SyntheticAccountID, own.ID + 2);
  EXPECT_EQ(entries[2].BrokerPortfolio->SyntheticPortfolioNumber, growth.ID + 2);
  const std::vector<TColor>& palette = PiePalette();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[i].Colour, palette[i]);
  // Positions are numbered across both broker entries and coloured after the own one.
  EXPECT_EQ(entries[1].BrokerPortfolio->Positions[0].Number, 0);
  EXPECT_EQ(entries[1].BrokerPortfolio->Positions[1].Number, 1);
  EXPECT_EQ(entries[2].BrokerPortfolio->Positions[0].Number, 4);
  EXPECT_EQ(entries[1].BrokerPortfolio->Positions[0].Colour, palette[1]);
  EXPECT_EQ(entries[2].BrokerPortfolio->Positions[0].Colour, palette[5]);

  QTableWidget* grid = list->Grid();
  std::vector<std::string> row;
  for (int c = 2; c < grid->columnCount(); ++c) row.push_back(grid->item(1, c)->text().toStdString());
  EXPECT_EQ(row, (std::vector<std::string>{"First", "First Display", "4", "$100.00", "$900.00", "$1,000.00"}));
  EXPECT_EQ(list->Footer()->item(0, 7)->text().toStdString(), "$2,010.00");
  // Broker slices in the symbols pie, never converted by the entry.
  EXPECT_EQ(list->PortfoliosPie()->Slices()[1].Value, 1000);

  // The quote list: broker rows with the broker's quantity and profit; a
  // position without an exchange is looked up by code, kind and country and
  // left out when the symbols database does not know it.
  QTreeWidget* tree = list->QuoteTree();
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  QTreeWidgetItem* firstGroup = tree->topLevelItem(1);
  EXPECT_EQ(firstGroup->text(0).toStdString().rfind("First Display [", 0), 0u);
  ASSERT_EQ(firstGroup->childCount(), 3);
  auto text = [&](QTreeWidgetItem* item, const char* caption) {
    for (int c = 0; c < tree->columnCount(); ++c)
      if (tree->headerItem()->text(c) == caption) return item->text(c).toStdString();
    return std::string("?");
  };
  EXPECT_EQ(text(firstGroup->child(0), "Qty"), "5");
  EXPECT_EQ(text(firstGroup->child(0), "Profit/Loss"), "20.000");
  EXPECT_EQ(text(firstGroup->child(1), "Profit/Loss"), "UnAvail.");
  EXPECT_EQ(text(firstGroup->child(0), "Exchange"), "NASDAQ");
  // The found record is kept by the position; without local prices its
  // description says so.
  EXPECT_EQ(text(firstGroup->child(2), "Symbol"), "WES");
  EXPECT_EQ(text(firstGroup->child(2), "Exchange"), "ASX");
  EXPECT_EQ(text(firstGroup->child(2), "Description"), "Price Information not available");
  EXPECT_EQ(entries[1].BrokerPortfolio->Positions[3].Symbol.Exchange, "ASX");

  // Delete is off for a broker entry; Edit goes to the broker.
  grid->setCurrentCell(1, 2);
  EXPECT_FALSE(list->findChild<QAction*>("actDelete")->isEnabled());
  list->findChild<QAction*>("actEdit")->trigger();
  EXPECT_EQ(manager->Broker.Edited, (std::vector<std::string>{"k1"}));
  {
    TempDir d;
    const auto file = d.Path() / "portfolio-list-brokers.png";
    QApplication::processEvents();
    ASSERT_TRUE(list->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, file.filename().string());
  }
  // Open shows the broker account view on that account and the US market.
  list->findChild<QAction*>("actOpen")->trigger();
  QApplication::processEvents();
  TfrmBrokerAccountView* view = Child<TfrmBrokerAccountView>();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->CurrentAccount(), nullptr);
  EXPECT_EQ(view->CurrentAccount()->Key, "k1");
  EXPECT_EQ(view->MarketButton()->text().toStdString(), "US");

  // An account added and announced by the manager joins the list.
  FakeAccount* third = Add("k3", "Third");
  third->Portfolio = brokerPortfolio("Third", {});
  manager->Accounts.Notify(239, "k3");
  EXPECT_EQ(list->Entries().size(), 4u);
}


// Each account's broker adjusts the grids as the account is chosen; what
// one broker hid shows again for the next account.
TEST_F(BrokerAccountTest, EachAccountsBrokerAdjustsTheGridsAfresh) {
  FakeAccount* first = Filled("k1", "First", true);
  first->Hidden = {"Positions7", "Balances3", "OrderEvents3"};
  Filled("k2", "Second");
  TfrmBrokerAccountView* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->CurrentAccount(), first);
  EXPECT_EQ(first->Configured, (std::vector<std::string>{"Balances", "Positions", "OrderHistory", "OpenOrders",
                                                         "OrderEvents", "Activity"}));
  TBrokerGrid* positions = w->Grid("cxGridPositionsView");
  TBrokerGrid* balances = w->Grid("cxGridBalancesView");
  TBrokerGrid* events = w->Grid("cxGridOrderEventsView");
  auto hidden = [](TBrokerGrid* g) {
    std::vector<int> out;
    for (int c = 0; c < g->ColumnCount(); ++c)
      if (g->isColumnHidden(c)) out.push_back(g->ColumnBinding(c));
    return out;
  };
  EXPECT_EQ(hidden(positions), (std::vector<int>{0, 7}));  // APIID is hidden as made
  EXPECT_EQ(hidden(balances), std::vector<int>{3});
  EXPECT_EQ(hidden(events), (std::vector<int>{0, 1, 3}));  // the ids are hidden as made
  Entry(w->AccountMenu(), "Second")->trigger();
  EXPECT_EQ(hidden(positions), std::vector<int>{0});
  EXPECT_TRUE(hidden(balances).empty());
  EXPECT_EQ(hidden(events), (std::vector<int>{0, 1}));
  // A broker without activity or order pages is not asked about them.
  manager->Broker.Views = 0;
  Entry(w->AccountMenu(), "First")->trigger();
  EXPECT_EQ(std::vector<std::string>(first->Configured.end() - 2, first->Configured.end()),
            (std::vector<std::string>{"Balances", "Positions"}));
  EXPECT_EQ(hidden(positions), (std::vector<int>{0, 7}));
}

}  // namespace
}  // namespace mivo::test
