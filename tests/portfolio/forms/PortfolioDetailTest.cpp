// The portfolio detail window over the store's temporary tables, opened the
// way the program opens it (the interface asks the host for the registered
// window class), driven offscreen through its menus and notifications.
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QDialog>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

#include "database/PriceDataLink.h"
#include "shell/forms/MainForm.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/forms/PortfolioDetailForm.h"
#include "portfolio/forms/PortfolioOptionLinks.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/portfolio/forms/DetailWindowFixture.h"
#include "tests/portfolio/forms/FrameWindowHost.h"
#include "tests/database/StoresFixture.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

constexpr TDateTime D1 = 45001, D2 = 45002, D3 = 45003, D4 = 45004;

// Contracts and one cross rate: USD to AUD at 1.5.
class FixtureSymbols : public IPortfolioSymbolSource {
public:
  bool GetContractSpec(const TSymbolRec& s, double& size, double& value, std::string& currency) override {
    if (s.Symbol != "SPI") return false;
    size = 0.5;
    value = 25;
    currency = "AUD";
    return true;
  }
  double ConvertPrice(const std::string&, const std::string&, double pv, double ps, double price) override {
    return ps != 0 && pv != ps ? price * pv / ps : price;
  }
  bool GetRate(const std::string& from, const std::string& to, double& rate) override {
    if (from == "USD" && to == "AUD") rate = 1.5;
    else if (from == "AUD" && to == "USD") rate = 1 / 1.5;
    else return false;
    return true;
  }
};

class PortfolioDetailTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    TPortfolioInterface::ResetCounters();
    previousSymbols = PortfolioSymbolSource();
    SetPortfolioSymbolSource(&symbols);
    RegisterPortfolioDetailWindow();
    KelvarnSettings()->SetStringTreeSetting("PortfolioDetail", "Default View");
    port = SaveMainPortfolio();
    prices.Closes["BHP"] = {11, D4};
    prices.Closes["SPI"] = {101, D4};
    prices.Closes["AAPL"] = {110, D4};
    // A stock trade of two transactions, still open for 60.
    bhpBuy = Write(ttBuy, "BHP", D1, NewTradeID, 100, 10, "AUD", 3, "Stock", &bhp);
    bhpSell = Write(ttSell, "BHP", D2, bhp, 40, 12);
    // A futures trade: 2 contracts at 100 with brokerage 20.
    Write(ttBuy, "SPI", D2, NewTradeID, 2, 100, "AUD", 3, "Future", &spi, 20);
    // A second currency.
    Write(ttBuy, "AAPL", D2, NewTradeID, 10, 100, "USD", 3, "Stock", &aapl);
    // An unfilled order and a split.
    order = Write(ttBuy, "CBA", D3, NewTradeID, 10, 30, "AUD", 1);
    Write(ttStockSplit, "BHP", D3, NoTradeID, 2, 0);
  }
  void TearDown() override {
    host.windows.clear();
    SetPortfolioSymbolSource(previousSymbols);
    TGlobalForms::UnregisterWindowClass("Portfolio Details");
    StoresFixture::TearDown();
  }

  std::int32_t Write(std::uint8_t type, const std::string& code, TDateTime fill, std::int32_t trade, double quantity,
                     double price, const std::string& currency = "AUD", std::uint8_t fillType = 3,
                     const std::string& instrument = "Stock", std::int32_t* tradeOut = nullptr,
                     double fees = 0) {
    auto* t = NewRow(port, 1, type, code, fill, trade, quantity, price, currency, fillType, instrument);
    t->Symbol.Description = code + " Ltd";
    t->NewTradeType = instrument == "Future" ? 5 : 1;
    t->OldQuantity = type == ttStockSplit ? 1 : 0;
    t->Fees = fees;
    std::unique_ptr<TTransBase> object = MakeTransactionWrapper(t);
    EXPECT_TRUE(object->Save());
    if (tradeOut) *tradeOut = t->TradeID;
    return t->TransID;
  }

  TfrmPortfolioDetail& Open() {
    TPortfolio p(port);
    TPortfolioInterface::Instance().ShowPortfolioDetail(p);
    EXPECT_EQ(host.windows.size(), 1u);
    QApplication::processEvents();
    return *host.windows.back();
  }

  static std::vector<std::string> Column(TVirtualStringTree* tree, int column, const QModelIndex& parent = {}) {
    std::vector<std::string> texts;
    for (int r = 0; r < tree->model()->rowCount(parent); ++r)
      texts.push_back(tree->model()->index(r, column, parent).data().toString().toStdString());
    return texts;
  }
  static int RowOf(TVirtualStringTree* tree, int column, const std::string& text, const QModelIndex& parent = {}) {
    const auto texts = Column(tree, column, parent);
    for (int r = 0; r < static_cast<int>(texts.size()); ++r)
      if (texts[r] == text) return r;
    return -1;
  }
  static std::string Cell(TVirtualStringTree* tree, int row, int column, const QModelIndex& parent = {}) {
    return tree->model()->index(row, column, parent).data().toString().toStdString();
  }
  static void Focus(TfrmPortfolioDetail& w, int tag, const QModelIndex& i) {
    w.findChild<QTabWidget*>("pcPortfolio")->setCurrentIndex(tag);
    w.Tree(tag)->setCurrentIndex(i);
  }
  static void Choose(QToolButton* button, const QString& caption) {
    for (QAction* a : button->menu()->actions())
      if (a->text() == caption) a->trigger();
  }

  FixtureSymbols symbols;
  IPortfolioSymbolSource* previousSymbols = nullptr;
  LocalPrices prices;
  RouterScope router;
  DetailWindowHost host;
  ScriptedDialogs dialogs;
  std::int32_t port = 0, bhp = 0, spi = 0, aapl = 0, order = 0, bhpBuy = 0, bhpSell = 0;
};

TEST_F(PortfolioDetailTest, OpensThroughTheInterfaceAsItsOwnWindowWithFivePages) {
  TfrmPortfolioDetail& w = Open();
  ASSERT_EQ(host.Windows.size(), 1u);
  EXPECT_EQ(host.Windows[0].Request.ClassCaption, "Portfolio Details");
  EXPECT_EQ(host.Windows[0].Request.Caption, "Portfolio - Main");
  EXPECT_EQ(w.GetWindowTitle(), "Portfolio - Main");
  EXPECT_EQ(w.GetTabCaption(), "Main");
  EXPECT_EQ(w.windowTitle().toStdString(), "Portfolio - Main");
  auto* pages = w.findChild<QTabWidget*>("pcPortfolio");
  ASSERT_EQ(pages->count(), 5);
  const char* captions[] = {" Positions ", " Trades ", " Transactions ", " Orders ", "Greeks"};
  const char* trees[] = {"vstPositions", "vstTrades", "vstTransactions", "vstOrders", "vstGreeks"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pages->tabText(i).toStdString(), captions[i]);
    EXPECT_EQ(pages->widget(i)->objectName().toStdString(), trees[i]);
  }
  EXPECT_EQ(pages->currentIndex(), 1);
  EXPECT_EQ(w.findChild<QToolButton*>("btnTradeStatus")->text(), "Active Trades");
  EXPECT_EQ(w.findChild<QToolButton*>("btnCurrency")->text(), "AUD");
  EXPECT_EQ(w.CurrencyFormat3(), "$ 0.00#");
  EXPECT_EQ(w.ViewName(), "Default View");
  // The window holds its own copy: the portfolio shown is not the caller's.
  EXPECT_EQ(w.Portfolio()->Name, "Main");
  // Column captions come from the catalogue under "PortfolioDetail".
  EXPECT_EQ(w.Tree(1)->model()->headerData(0, Qt::Horizontal).toString(), "Trade #");
  EXPECT_TRUE(w.Tree(1)->header()->isSectionHidden(2));  // Exchange starts hidden
}

TEST_F(PortfolioDetailTest, PagesShowTheFixtureRows) {
  TfrmPortfolioDetail& w = Open();
  // Positions: one per open security and the Total row.
  TVirtualStringTree* positions = w.Tree(0);
  auto codes = Column(positions, 0);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), "Total");
  EXPECT_NE(RowOf(positions, 0, "BHP"), -1);
  EXPECT_NE(RowOf(positions, 0, "AAPL"), -1);
  const int bhpRow = RowOf(positions, 0, "BHP");
  EXPECT_EQ(Cell(positions, bhpRow, 9), "-");
  // 60 held after the sale, doubled by the split; profit 140 on a cost of 600.
  EXPECT_EQ(Cell(positions, bhpRow, 4), "120");
  EXPECT_EQ(Cell(positions, bhpRow, 11), "$ 140.00");
  EXPECT_EQ(Cell(positions, bhpRow, 12), "23.33%");
  const QModelIndex bhpPosition = positions->model()->index(bhpRow, 0);
  EXPECT_EQ(Cell(positions, 0, 1, bhpPosition), "Trade for BHP");
  // The futures position is valued in points: (101 - 100) x 25 / 0.5 x 2 - 20.
  const int spiRow = RowOf(positions, 0, "SPI");
  EXPECT_EQ(Cell(positions, spiRow, 11), "$ 80.00");
  EXPECT_EQ(Cell(positions, spiRow, 5), "100.00");
  // The AAPL position's profit of 100 USD shows as 150 AUD.
  EXPECT_EQ(Cell(positions, RowOf(positions, 0, "AAPL"), 11), "$ 150.00");
  // The Total row takes the positions' own sums at the portfolio currency's rate.
  EXPECT_EQ(Cell(positions, static_cast<int>(codes.size()) - 1, 11), "$ 320.00");
  // Trades: the active trades; the two-transaction trade starts expanded.
  TVirtualStringTree* trades = w.Tree(1);
  const int bhpTrade = RowOf(trades, 0, std::to_string(bhp));
  ASSERT_NE(bhpTrade, -1);
  const QModelIndex bhpIndex = trades->model()->index(bhpTrade, 0);
  EXPECT_TRUE(trades->isExpanded(bhpIndex));
  EXPECT_EQ(Column(trades, 0, bhpIndex), (std::vector<std::string>{"Buy (Entry)", "Sell (Exit)"}));
  // A transaction row under a trade: "-" where the trade row tells it.
  EXPECT_EQ(Cell(trades, 0, 5, bhpIndex), "-");
  EXPECT_EQ(Cell(trades, 1, 6, bhpIndex), "$ 12.00");
  const int aaplTrade = RowOf(trades, 0, std::to_string(aapl));
  ASSERT_NE(aaplTrade, -1);
  EXPECT_FALSE(trades->isExpanded(trades->model()->index(aaplTrade, 0)));
  // Transactions: every executed row, flat, with its type text.
  auto actions = Column(w.Tree(2), 0);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "Buy (Entry)"), 3);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "Sell (Exit)"), 1);
  // Orders: the unfilled order.
  EXPECT_EQ(Column(w.Tree(3), 1), std::vector<std::string>{"CBA"});
  // Greeks: the trades of the filter and a Total row.
  EXPECT_EQ(Column(w.Tree(4), 0).back(), "Total");
  // The Total rows stand out: bold and half again as high.
  const QModelIndex total = positions->model()->index(static_cast<int>(codes.size()) - 1, 0);
  EXPECT_EQ(positions->visualRect(total).height(),
            static_cast<int>(std::lround(positions->visualRect(positions->model()->index(0, 0)).height() * 1.5)));
}

TEST_F(PortfolioDetailTest, TheActionMenuFollowsTheSelection) {
  TfrmPortfolioDetail& w = Open();
  TVirtualStringTree* trades = w.Tree(1);
  const QModelIndex trade = trades->model()->index(RowOf(trades, 0, std::to_string(bhp)), 0);
  Focus(w, 1, trade);
  w.UpdateActionMenu();
  EXPECT_TRUE(w.Action("actDeleteTrade")->isVisible());
  EXPECT_TRUE(w.Action("actTradeIsActive")->isChecked());
  EXPECT_FALSE(w.Action("actModifyTransaction")->isVisible());
  EXPECT_FALSE(w.Action("actTradeAnalysis")->isVisible());
  auto* actionsFor = w.findChild<QMenu*>("mnuActionsFor");
  EXPECT_EQ(actionsFor->title().toStdString(), "Actions for \"BHP\"");
  EXPECT_TRUE(w.Action("actPriceData")->isEnabled());
  EXPECT_FALSE(w.Action("actOptionGraphs")->isEnabled());
  // A transaction row.
  Focus(w, 1, trades->model()->index(0, 0, trade));
  w.UpdateActionMenu();
  EXPECT_TRUE(w.Action("actModifyTransaction")->isVisible());
  EXPECT_FALSE(w.Action("actDeleteTrade")->isVisible());
  EXPECT_FALSE(w.Action("actFillOrder")->isVisible());
  // The order.
  Focus(w, 3, w.Tree(3)->model()->index(0, 0));
  w.UpdateActionMenu();
  EXPECT_TRUE(w.Action("actFillOrder")->isVisible());
  EXPECT_TRUE(w.Action("actCancelOrder")->isVisible());
  EXPECT_EQ(actionsFor->title().toStdString(), "Actions for \"CBA\"");
  // Nothing focused.
  Focus(w, 2, QModelIndex());
  w.UpdateActionMenu();
  EXPECT_EQ(actionsFor->title().toStdString(), "Actions for ...");
  EXPECT_FALSE(actionsFor->isEnabled());
  // Modify asks the interface for the dialog; cancelled, nothing changes.
  Focus(w, 1, trades->model()->index(0, 0, trade));
  w.Action("actModifyTransaction")->trigger();
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Values.TransID, bhpBuy);
  EXPECT_EQ(w.EditingTransaction(), nullptr);
}

TEST_F(PortfolioDetailTest, TradeStatusFilterAndToggle) {
  TfrmPortfolioDetail& w = Open();
  auto* status = w.findChild<QToolButton*>("btnTradeStatus");
  const int active = static_cast<int>(Column(w.Tree(1), 0).size());
  Choose(status, "Closed Trades");
  EXPECT_EQ(status->text(), "Closed Trades");
  EXPECT_TRUE(Column(w.Tree(1), 0).empty());
  Choose(status, "Active Trades");
  // Closing a trade through "Trade Is Active" takes it off the Active page.
  TVirtualStringTree* trades = w.Tree(1);
  Focus(w, 1, trades->model()->index(RowOf(trades, 0, std::to_string(aapl)), 0));
  w.UpdateActionMenu();
  w.Action("actTradeIsActive")->trigger();
  EXPECT_EQ(static_cast<int>(Column(trades, 0).size()), active - 1);
  Choose(status, "Closed Trades");
  EXPECT_EQ(Column(trades, 0), std::vector<std::string>{std::to_string(aapl)});
  Focus(w, 1, trades->model()->index(0, 0));
  w.UpdateActionMenu();
  EXPECT_FALSE(w.Action("actTradeIsActive")->isChecked());
  w.Action("actTradeIsActive")->trigger();
  EXPECT_TRUE(Column(trades, 0).empty());
  Choose(status, "All Trades");
  EXPECT_EQ(static_cast<int>(Column(trades, 0).size()), active);
}

TEST_F(PortfolioDetailTest, NotificationsRebuildAndCloseTheWindow) {
  TfrmPortfolioDetail& w = Open();
  const std::size_t before = Column(w.Tree(2), 0).size();
  // A new row of this portfolio is saved elsewhere: 41 reaches the window's portfolio.
  Write(ttBuy, "NAB", D3, NewTradeID, 5, 20);
  QApplication::processEvents();
  EXPECT_EQ(Column(w.Tree(2), 1).size(), before + 1);
  EXPECT_NE(RowOf(w.Tree(0), 0, "NAB"), -1);
  // A deleted row (43) goes from every page.
  TPortfolioInterface::Instance().DeleteTradeByID(spi, false);
  QApplication::processEvents();
  EXPECT_EQ(RowOf(w.Tree(1), 1, "SPI"), -1);
  EXPECT_EQ(RowOf(w.Tree(0), 0, "SPI"), -1);
  // 52 for another account, and 44 with an empty text, leave it open.
  host.NotifyWindows(52, "77");
  host.NotifyWindows(44, "");
  EXPECT_TRUE(w.isVisible());
  host.NotifyWindows(44, std::to_string(port));
  EXPECT_FALSE(w.isVisible());
}

TEST_F(PortfolioDetailTest, ExpandedRowsStayExpandedAcrossRebuilds) {
  TfrmPortfolioDetail& w = Open();
  TVirtualStringTree* trades = w.Tree(1);
  const QModelIndex aaplIndex = trades->model()->index(RowOf(trades, 0, std::to_string(aapl)), 0);
  trades->expand(aaplIndex);
  ASSERT_EQ(w.ExpandedKeys().size(), 1u);
  EXPECT_EQ(w.ExpandedKeys()[0], "1 Trade " + std::to_string(aapl) + " AAPL");
  w.RebuildAllTrees();
  EXPECT_TRUE(trades->isExpanded(trades->model()->index(RowOf(trades, 0, std::to_string(aapl)), 0)));
  trades->collapse(trades->model()->index(RowOf(trades, 0, std::to_string(aapl)), 0));
  EXPECT_TRUE(w.ExpandedKeys().empty());
  w.RebuildAllTrees();
  EXPECT_FALSE(trades->isExpanded(trades->model()->index(RowOf(trades, 0, std::to_string(aapl)), 0)));
}

TEST_F(PortfolioDetailTest, CurrencyAndAnalysisDateRebuildTheTrees) {
  TfrmPortfolioDetail& w = Open();
  TVirtualStringTree* trades = w.Tree(1);
  const int row = RowOf(trades, 0, std::to_string(aapl));
  const std::string aud = Cell(trades, row, 12);
  Choose(w.findChild<QToolButton*>("btnCurrency"), "USD");
  EXPECT_EQ(w.DisplayCurrency(), "USD");
  EXPECT_EQ(w.findChild<QToolButton*>("btnCurrency")->text(), "USD");
  EXPECT_NE(Cell(trades, RowOf(trades, 0, std::to_string(aapl)), 12), aud);
  // Back before any fill: the trades leave the pages.
  w.SetAnalysisDate(D1 - 1);
  EXPECT_TRUE(Column(w.Tree(2), 0).empty());
  EXPECT_EQ(Column(w.Tree(0), 0), std::vector<std::string>{"Total"});
  w.SetAnalysisDate(D4);
  EXPECT_FALSE(Column(w.Tree(2), 0).empty());
}

TEST_F(PortfolioDetailTest, TransactionsSortByTheClickedColumn) {
  TfrmPortfolioDetail& w = Open();
  TVirtualStringTree* tree = w.Tree(2);
  emit tree->header()->sectionClicked(1);
  auto up = Column(tree, 1);
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  emit tree->header()->sectionClicked(1);
  auto down = Column(tree, 1);
  EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
  EXPECT_EQ(tree->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(PortfolioDetailTest, ADeletedRowHandsTheFocusToItsNeighbour) {
  TfrmPortfolioDetail& w = Open();
  TVirtualStringTree* tree = w.Tree(2);
  const int sell = RowOf(tree, 0, "Sell (Exit)");
  ASSERT_NE(sell, -1);
  const std::string next = Cell(tree, sell + 1, 1);
  Focus(w, 2, tree->model()->index(sell, 0));
  dialogs.Ok();  // "Type 'YES' to confirm", answered
  w.Action("actDeleteTransaction")->trigger();
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Dialog, "Delete Transaction");
  QApplication::processEvents();
  EXPECT_EQ(RowOf(tree, 0, "Sell (Exit)"), -1);
  EXPECT_EQ(w.FocusMemory()[2].Level, 0);
  ASSERT_TRUE(tree->currentIndex().isValid());
  EXPECT_EQ(Cell(tree, tree->currentIndex().row(), 1), next);
  // The Positions page now holds the whole purchase again, doubled by the split.
  EXPECT_EQ(Cell(w.Tree(0), RowOf(w.Tree(0), 0, "BHP"), 4), "200");
}

TEST_F(PortfolioDetailTest, ViewsAreSavedUnderTheirNameBeforeAnotherApplies) {
  TfrmPortfolioDetail& w = Open();
  w.Tree(2)->header()->hideSection(2);
  w.ApplyView("Narrow");
  EXPECT_EQ(w.ViewName(), "Narrow");
  EXPECT_EQ(w.findChild<QToolButton*>("btnViews")->text(), "Narrow");
  EXPECT_NE(StringTreeHeaders().Entries().Find("PortfolioDetail", "Default View", "vstTransactions"), nullptr);
  w.Tree(2)->header()->showSection(2);
  w.ApplyView("Default View");
  EXPECT_TRUE(w.Tree(2)->header()->isSectionHidden(2));
  // "Configure View" opens the view dialog for the current view; cancelled, nothing changes.
  std::string shown;
  auto* timer = new QTimer(&w);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [&shown, timer] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    timer->stop();
    shown = d->metaObject()->className();
    d->reject();
  });
  timer->start();
  w.Action("actConfigureView")->trigger();
  EXPECT_EQ(shown, "mivo::TfrmConfigureView");
  EXPECT_EQ(w.ViewName(), "Default View");
  // Closing keeps the view in force for the next window.
  w.ApplyView("Narrow");
  w.close();
  EXPECT_EQ(KelvarnSettings()->GetStringTreeSetting("PortfolioDetail", ""), "Narrow");
}

TEST_F(PortfolioDetailTest, AStrategiesPortfolioShowsOnlyItsTradesAndStreamingEndsOnClose) {
  TPortfolio p(port);
  p.PortfolioType = 1;
  TPortfolioInterface::Instance().ShowPortfolioDetail(p);
  ASSERT_EQ(host.windows.size(), 1u);
  TfrmPortfolioDetail& w = *host.windows.back();
  auto* pages = w.findChild<QTabWidget*>("pcPortfolio");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pages->isTabVisible(i), i == 1) << i;
  EXPECT_FALSE(w.findChild<QToolButton*>("btnCurrency")->isVisibleTo(&w));
  EXPECT_FALSE(w.Action("actCashIn")->isVisible());
  // Streaming asks the router for live quotes and stops when the window closes.
  w.findChild<QAction*>("btnStream")->setChecked(true);
  EXPECT_TRUE(w.Streaming());
  EXPECT_TRUE(w.Portfolio()->LiveQuotes);
  w.close();
  EXPECT_FALSE(w.Streaming());
  EXPECT_FALSE(w.Portfolio()->LiveQuotes);
}

TEST_F(PortfolioDetailTest, TheMainFrameOpensOneWindowPerPortfolio) {
  TempDir program;
  auto frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
  frame->show();
  {
    FrameWindowHost frameHost;
    TPortfolio p(port);
    TPortfolioInterface::Instance().ShowPortfolioDetail(p);
    TPortfolioInterface::Instance().ShowPortfolioDetail(p);
    QApplication::processEvents();
    const auto children = frame->ClientArea()->subWindowList();
    ASSERT_EQ(children.size(), 1);
    auto* w = qobject_cast<TfrmPortfolioDetail*>(children[0]->widget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetWindowTitle(), "Portfolio - Main");
    ASSERT_NE(w->Portfolio(), nullptr);
    EXPECT_EQ(w->Portfolio()->ID, port);
    EXPECT_FALSE(Column(w->Tree(1), 0).empty());
  }
  frame.reset();
}

// An option leg read from its row has only its symbol: opening the window
// reads its contract, ties it to its underlying and prices it there, so the
// Greeks page shows its delta rather than 0. Without the link (the model
// not installed) the leg stays unpriced.
TEST_F(PortfolioDetailTest, OptionLegsArePricedThroughTheirUnderlyingsWhenTheWindowOpens) {
  const std::int32_t today = static_cast<std::int32_t>(DayNumber(mivo::Today()));
  TOptionServices services = OptionServices();
  services.ReadOptionDetails = [today](TOptionBase& o) {
    if (o.Symbol != "BHPC12") return false;
    o.OptionType = otCall;
    o.Strike = 12;
    o.ExpiryDate = today + 91;
    o.Underlying = Sym("BHP");
    o.InterestRate = 0.05;
    o.Bid = 0.95;
    o.Ask = 1.05;
    o.QuoteDate = today;
    return true;
  };
  const TOptionServices previousServices = SetOptionServices(services);
  const TOptionModelSettings previousModel = KelvarnSettings()->OptionModel();
  TOptionModelSettings model = previousModel;
  model.VolatilityType = vtImplied;
  model.ImpliedVolatilityType = ivBidAsk;
  model.PricingModel = pmBlackScholes;
  model.DividendType = dtNone;
  model.ManualVolatility = false;
  KelvarnSettings()->SetOptionModel(model);
  TPriceDataLink link;
  link.HasSecurity = [](const TSymbolRec& s) { return s.Symbol == "BHP"; };
  TPriceRecordValues close;
  close.Date = today;
  close.Values["Close"] = 11.5;
  link.RecordAt = [close](const TSymbolRec& s, TDateTime, TPriceRecordValues& r) {
    r = close;
    return s.Symbol == "BHP";
  };
  link.LastRecords = [close](const TSymbolRec&, TDateTime, int, std::string& name) {
    name = "BHP Ltd";
    return std::vector<TPriceRecordValues>{close};
  };
  SetPriceDataLink(link);
  struct Restore {
    TOptionServices services;
    TOptionModelSettings model;
    ~Restore() {
      SetPortfolioOptionLinker({});
      FreeUnderlyingAssets();
      KelvarnSettings()->SetOptionModel(model);
      SetOptionServices(services);
    }
  } restore{previousServices, previousModel};
  std::int32_t optionTrade = 0;
  const std::int32_t legId = Write(ttBuy, "BHPC12", D2, NewTradeID, 10, 0.9, "AUD", 3, "Option", &optionTrade);

  auto legOf = [&](TfrmPortfolioDetail& w) -> TOptionTransBase* {
    TTransBase* t = w.Portfolio()->StoredTransactions->GetItem(
        w.Portfolio()->StoredTransactions->IndexOfTransID(legId));
    return dynamic_cast<TOptionTransBase*>(t);
  };
  // The Delta column of the Greeks page: the trade's row, or its leg's.
  auto deltaShown = [&](TfrmPortfolioDetail& w, bool leg = false) {
    TVirtualStringTree* greeks = w.Tree(4);
    int column = -1;
    for (int c = 0; c < greeks->model()->columnCount(); ++c)
      if (greeks->model()->headerData(c, Qt::Horizontal).toString() == "Delta") column = c;
    EXPECT_GE(column, 0);
    const int row = RowOf(greeks, 0, "BHPC12");
    EXPECT_GE(row, 0);
    const QModelIndex trade = greeks->model()->index(row, 0);
    const std::string text = leg ? Cell(greeks, 0, column, trade) : Cell(greeks, row, column);
    return QString::fromStdString(text).remove(',').toDouble();
  };

  // Without the options model's link: no contract, no price.
  {
    TfrmPortfolioDetail& w = Open();
    ASSERT_NE(legOf(w), nullptr);
    EXPECT_EQ(deltaShown(w), 0);
    EXPECT_EQ(deltaShown(w, true), 0);
    host.windows.clear();
  }

  SetPortfolioOptionLinker(LinkPortfolioOptions);  // as the program installs it
  TfrmPortfolioDetail& w = Open();
  TOptionTransBase* leg = legOf(w);
  ASSERT_NE(leg, nullptr);
  TOptionBase& option = *leg->Option;
  EXPECT_EQ(option.Strike, 12);
  EXPECT_EQ(option.Underlying.Symbol, "BHP");
  // The underlying is the program's own, and the contract's volatility the
  // one implied there by its quote; priced at it, the model value gives the
  // quote's mid price back.
  TUnderlyingAsset* asset = UnderlyingAssets().FindOrCreateAsset(Sym("BHP"), false, false);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(UnderlyingAssets().Count(), 1);
  EXPECT_GT(option.Volatility, 0.05);
  EXPECT_LT(option.Volatility, 1.5);
  EXPECT_NEAR(option.Volatility, asset->GetVolatility(option, 0), 1e-12);
  EXPECT_DOUBLE_EQ(leg->Volatility, option.Volatility);
  ASSERT_TRUE(option.Values.Valid);
  EXPECT_NEAR(option.ModelPrice, 1.0, 1e-3);
  // A call just out of the money: delta between 0 and 1, shown on the page.
  const double delta = leg->GetGreek(0);
  EXPECT_GT(delta, 0.2);
  EXPECT_LT(delta, 0.8);
  EXPECT_GT(option.GetGreek(2), 0);  // gamma
  // The leg's delta by its quantity, and the trade's the sum of its legs'.
  EXPECT_NEAR(deltaShown(w, true), delta * 10, 0.05);
  EXPECT_NEAR(deltaShown(w), delta * 10, 0.05);
  {
    // A trade's delta is that of what it holds: BHP bought 100 and sold 40,
    // AAPL holds 10; the Total row adds the active trades' deltas.
    TVirtualStringTree* greeks = w.Tree(4);
    int column = -1;
    for (int c = 0; c < greeks->model()->columnCount(); ++c)
      if (greeks->model()->headerData(c, Qt::Horizontal).toString() == "Delta") column = c;
    auto shown = [&](const char* row) {
      return QString::fromStdString(Cell(greeks, RowOf(greeks, 0, row), column)).remove(',').toDouble();
    };
    EXPECT_DOUBLE_EQ(shown("BHP"), 60);
    EXPECT_DOUBLE_EQ(shown("AAPL"), 10);
    EXPECT_NEAR(shown("Total"), 70 + delta * 10, 0.05);
  }
  w.findChild<QTabWidget*>("pcPortfolio")->setCurrentIndex(4);
  w.Tree(4)->expandAll();
  QApplication::processEvents();
  TempDir d;
  const auto file = d.Path() / "portfolio-detail-option-greeks.png";
  ASSERT_TRUE(w.grab().save(QString::fromStdString(file.string())));
  KeepPicture(file, file.filename().string());
}

TEST_F(PortfolioDetailTest, PicturesOfTheFivePages) {
  TfrmPortfolioDetail& w = Open();
  auto* pages = w.findChild<QTabWidget*>("pcPortfolio");
  const char* names[] = {"positions", "trades", "transactions", "orders", "greeks"};
  for (int i = 0; i < 5; ++i) {
    pages->setCurrentIndex(i);
    w.Tree(i)->expandAll();
    QApplication::processEvents();
    TempDir d;
    const auto file = d.Path() / (std::string("portfolio-detail-") + names[i] + ".png");
    ASSERT_TRUE(w.grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, file.filename().string());
  }
}

}  // namespace
}  // namespace mivo::test
