// A first start on an empty data folder with no service reachable: the
// generated sample database carries a chain for its first stock, and the
// option windows chosen from the frame's Options menu show it. A bull
// call spread bought in the strategy page's crosstab shows its premium, its
// maximum profit and loss and its break-even in the trade frame, each
// checked against the spread's payoff worked out from the chain's quotes.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QThread>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>

#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/MainDatabaseUnit.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "database/PriceDataLink.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/MivoThread.h"
#include "optionanalysis/forms/OptionAnalysisWindow.h"
#include "optionanalysis/forms/OptionCrosstab.h"
#include "optionanalysis/forms/PositionsForm.h"
#include "optionanalysis/forms/TradeFrame.h"
#include "optionquotes/forms/FloatingTablesForm.h"
#include "options/UnderlyingAssets.h"
#include "shell/SampleDatabase.h"
#include "shell/SampleOptionChain.h"
#include "shell/SecurityServices.h"
#include "shell/forms/InitialisingForm.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/SplashForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "portfolio/forms/AdjustTransForm.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WhenModal.h"
#include "tests/support/TestSupport.h"
#include "tests/support/RefusingServers.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
std::shared_ptr<void> InstallStyleController();
namespace {

namespace fs = std::filesystem;

// The underlyings read the symbols store and the default database as the
// program has them read (its start-up wires the same store calls).
TOptionServices StoreOptionServices() {
  TOptionServices s;
  s.CompleteSymbol = [](TSymbolRec& r) {
    if (SymbolsDatabase) SymbolsDatabase->CompleteSymbolRec(r);
  };
  s.LoadOptionChain = [](TOptionList& calls, TOptionList& puts, TDateTime day, const TSymbolRec& entry) {
    if (SymbolsDatabase) SymbolsDatabase->GetOptionChain(calls, puts, entry, day);
  };
  s.ReadOptionDetails = [](TOptionBase& o) { return SymbolsDatabase && SymbolsDatabase->LoadOptionDetails(o); };
  s.ExchangeCountry = [](const std::string& code) {
    TClientExchangeList* exchanges = SymbolsDatabase ? SymbolsDatabase->GetExchanges() : nullptr;
    const TExchange* e = exchanges ? exchanges->FindByCode(code) : nullptr;
    return e ? e->Country : std::string();
  };
  s.BondRates = [] { return SymbolsDatabase ? SymbolsDatabase->GetBondRates() : nullptr; };
  s.LoadDividends = [](TDividendList& list, const TSymbolRec& r, TDateTime from, TDateTime to) {
    return SymbolsDatabase && SymbolsDatabase->GetDividends(list, r, from, to);
  };
  s.HasDefaultDatabase = [] { return TGlobalFunctions::HasDefaultDatabase(); };
  s.PriceHistory = [](const TSymbolRec& security, bool&, TMIVOPriceDataRecordArray& records) {
    const TPriceDataLink& link = PriceDataLink();
    if (!link.HasSecurity || !link.LastRecords || !link.HasSecurity(security)) return false;
    std::string name;
    for (const TPriceRecordValues& r : link.LastRecords(security, 0, 1000, name))
      records.push_back({r.Date, r.Value("Open"), r.Value("High"), r.Value("Low"), r.Value("Close"), 0, 0,
                         static_cast<std::int64_t>(r.Value("Volume")), 0});
    return true;
  };
  s.IsDataOutOfDate = [](const std::string& e, bool afterClose, TDateTime d) {
    return TSecurityServices::IsDataOutOfDate(e, afterClose, d);
  };
  s.DaysOutOfDate = [](const std::string& e, bool afterClose, TDateTime d) {
    return TSecurityServices::DaysOutOfDate(e, afterClose, d);
  };
  s.Notify = [](std::int32_t code, const std::string& text) {
    if (auto* f = TGlobalForms::MainForm()) f->NotifyWindows(code, text);
  };
  // Loading an underlying's options under the modal "Initialising" window.
  s.ShowProgress = [](const std::string& caption, const std::string& text, const std::function<void()>& work) {
    TfrmInitialising form(QApplication::activeWindow());
    form.SetTitle(caption);
    form.Label1->setText(QString::fromStdString(text));
    form.OnInitialise = [&work](TfrmInitialising&) { work(); };
    form.exec();
  };
  return s;
}

// The contract of the generated chain at a strike of its first expiry.
const TSampleOption* ChainOption(const std::vector<TSampleOption>& chain, bool call, double strike) {
  std::int32_t first = 0;
  for (const TSampleOption& o : chain)
    if (!first || o.Expiry < first) first = o.Expiry;
  for (const TSampleOption& o : chain)
    if (o.Call == call && o.Expiry == first && std::fabs(o.Strike - strike) < 1e-6) return &o;
  return nullptr;
}

double Number(const QString& text) {
  QString t = text;
  t.remove(',').remove('$').remove('%');
  bool ok = false;
  const double v = t.trimmed().toDouble(&ok);
  return ok ? v : std::nan("");
}

// Stands in for the price-data window, which lives in another subsystem:
// the securities it was given.
class TPriceDataStandIn : public TSubjectForm, public IOpenedWindow {
public:
  explicit TPriceDataStandIn(QWidget* Owner) : TSubjectForm(Owner) {}
  std::string GetTabCaption() override { return "Price Data"; }
  std::string GetWindowTitle() override { return "Price Data"; }
  std::string GetGroupName() override { return "Price Data"; }
  void SetSecurity(TVKTSecurity* s) override { Shown.push_back(s ? s->GetSymbol() : std::string()); }
  void SetSymbol(const TSymbolRec& r) override { Shown.push_back(r.Symbol); }
  static inline std::vector<std::string> Shown;
};

class SampleChainWindows : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    style = InstallStyleController();
    SetSampleDataCountrySource([] { return std::string("Australia"); });
    Configure({});
    KelvarnSettings()->SetSampleDatabaseCreated(false);
    SaveRefusingServers();
    if (HasFatalFailure()) return;
    keepTimeout = TMivoThread::DefaultReadTimeoutMs;
    TMivoThread::DefaultReadTimeoutMs = 400;
    // The start-up's database step makes the sample database.
    TGlobalFunctions::ResetDefaultDatabase();
    TSplashSteps(dir.Path().string() + "/").OpenDefaultDatabase();
    ASSERT_TRUE(fs::exists(dir.Path() / kSampleDatabaseName));
    previousServices = SetOptionServices(StoreOptionServices());
    OptionAnalysisHooks() = TOptionAnalysisHooks{};
    // The analysis window's floating tables, as the program gives them.
    OptionAnalysisHooks().FloatingTables = [](QWidget* owner, IObserver* observer) {
      TfrmFloatingOptionTables* tables = CreateFloatingOptionTables(owner);
      if (observer) tables->Attach(observer);
      return std::unique_ptr<IFloatingOptionTables>(tables);
    };
    RegisterOptionAnalysisWindow();
    RegisterPositionsWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->setEnabled(true);
    frame->resize(1400, 900);
    frame->show();
    KeyToSymbolRec(SampleSecurities().front().Key, stock);
  }
  void TearDown() override {
    TGlobalFunctions::SetCloseSaveMode(csmWithoutSaving);
    frame.reset();
    TGlobalFunctions::SetCloseSaveMode(csmAsk);
    TGlobalForms::UnregisterWindowClass(TfrmOptionAnalysis::kClassCaption);
    TGlobalForms::UnregisterWindowClass("Positions");
    OptionAnalysisHooks() = TOptionAnalysisHooks{};
    FreeUnderlyingAssets();
    SetOptionServices(previousServices);
    TMivoThread::DefaultReadTimeoutMs = keepTimeout;
    KelvarnSettings()->SetSampleDatabaseCreated(false);
    SetSampleDataCountrySource(nullptr);
    style.reset();
    PriceDataFixture::TearDown();
  }

  // The frame's menu item of that name, chosen; then the window it opened.
  template <class T>
  T* Choose(const char* name) {
    QAction* item = nullptr;
    for (QMenu* m : frame->findChildren<QMenu*>())
      for (QAction* a : m->actions())
        if (a->objectName() == name) item = a;
    EXPECT_NE(item, nullptr) << name;
    if (!item) return nullptr;
    item->trigger();
    QApplication::processEvents();
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<T*>(s->widget())) return w;
    return nullptr;
  }
  // Types the symbol into a window's lookup (on the frame's bar while the
  // window is active) and presses Enter.
  static void Type(QWidget* window, const std::string& symbol) {
    auto* lookup = WindowControl<TFrameSymbolLookup>(window, "FrameSymbolLookup");
    ASSERT_NE(lookup, nullptr);
    auto* box = lookup->findChild<QLineEdit*>("edSymbol");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::fromStdString(symbol));
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
  }
  // The sample stock's generated chain, priced off its generated closes.
  std::vector<TSampleOption> GeneratedChain() const {
    const TSampleHolding h = SampleSecurities().front();
    std::vector<std::pair<std::int32_t, double>> closes;
    for (const TVKTPriceDataRecord& bar : SampleBars(h.Key, h.Price, Today(), {{"Close", 3}}))
      if (!bar.Values.empty()) closes.emplace_back(static_cast<std::int32_t>(bar.Date), bar.Values[0]);
    return SampleOptionChain(stock.Symbol, closes, Today());
  }
  // The message boxes the windows showed: none, offline as online.
  std::string Boxes() const {
    std::string shown;
    for (const std::string& m : messages) shown += m + "; ";
    return shown;
  }
  // The window at a desktop's size (the offscreen frame's client area is
  // narrow), its picture in the test's folder and a copy where
  // MIVO_PICTURES_DIR says.
  void Keep(QWidget* w, const char* name) {
    w->parentWidget()->showNormal();
    w->parentWidget()->resize(1300, 860);
    QApplication::processEvents();
    QApplication::processEvents();
    const fs::path file = dir.Path() / name;
    w->grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name);
  }

  std::shared_ptr<void> style;
  std::unique_ptr<TfrmMain> frame;
  TOptionServices previousServices;
  TSymbolRec stock;
  long keepTimeout = 0;
};

TEST_F(SampleChainWindows, ABullCallSpreadBoughtInTheCrosstabShowsItsFigures) {
  ASSERT_EQ(stock.Symbol, "BHP");
  const std::vector<TSampleOption> chain = GeneratedChain();
  ASSERT_EQ(chain.size(), 54u);

  TfrmOptionAnalysis* w = Choose<TfrmOptionAnalysis>("mitmNewStrategyAnalysis");
  ASSERT_NE(w, nullptr);
  Type(w, "BHP");
  TFrameTrade* trade = w->Frame();
  ASSERT_TRUE(Until([&] { return trade->Underlying() && trade->CallOptions().Count() == 27; }));
  EXPECT_EQ(trade->PutOptions().Count(), 27);
  EXPECT_EQ(Boxes(), "");
  auto* crosstab = trade->PageControl()->widget(0)->findChild<TFrameOptionCrosstab*>();
  ASSERT_NE(crosstab, nullptr);
  auto* calls = crosstab->findChild<QTableWidget*>("vdtCalls");
  auto* strikes = crosstab->findChild<QTableWidget*>("vdtCallStrikes");
  ASSERT_TRUE(calls && strikes);
  ASSERT_EQ(calls->columnCount(), 3);  // three expiries
  ASSERT_EQ(calls->rowCount(), 9);     // nine strikes

  // The spread: buy the call at the money, sell the next strike up, both of
  // the first expiry; a row's strike is read off the strike column.
  const auto rowOf = [&](double strike) {
    for (int r = 0; r < strikes->rowCount(); ++r)
      if (strikes->item(r, 0) && std::fabs(Number(strikes->item(r, 0)->text()) - strike) < 1e-6) return r;
    return -1;
  };
  std::vector<double> listed;
  for (const TSampleOption& o : chain)
    if (o.Call && o.Expiry == chain.front().Expiry) listed.push_back(o.Strike);
  std::sort(listed.begin(), listed.end());
  const double low = listed[4], high = listed[5];
  const TSampleOption* bought = ChainOption(chain, true, low);
  const TSampleOption* sold = ChainOption(chain, true, high);
  ASSERT_TRUE(bought && sold);
  ASSERT_GE(rowOf(low), 0);
  ASSERT_GE(rowOf(high), 0);
  calls->setFocus();
  calls->setCurrentCell(rowOf(low), 0);
  QTest::keyClick(calls, Qt::Key_Plus);
  calls->setCurrentCell(rowOf(high), 0);
  QTest::keyClick(calls, Qt::Key_Minus);
  QApplication::processEvents();
  TOptionTradeDetail* detail = crosstab->TradeDetail();
  ASSERT_NE(detail, nullptr);
  ASSERT_EQ(detail->Transactions->Count(), 2);

  // By hand, per share: the debit is the bought call's ask less the sold
  // call's bid; the spread earns at most the strikes' distance less it, loses
  // at most the debit, and breaks even at the lower strike plus the debit.
  const double ask = bought->Bars.back().Ask, bid = sold->Bars.back().Bid;
  const double debit = ask - bid;
  ASSERT_GT(debit, 0);
  ASSERT_LT(debit, high - low);
  const double premium = debit * 100, maxProfit = (high - low - debit) * 100, maxLoss = debit * 100;
  const double breakEven = low + debit;

  // The strategy summary's totals: the premium paid, a debit.
  TVirtualStringTree* summary = crosstab->findChild<TVirtualStringTree*>("vdtSummary");
  ASSERT_NE(summary, nullptr);
  QAbstractItemModel* sm = summary->model();
  const int totals = sm->rowCount() - 1;
  ASSERT_EQ(totals, 2);
  int totalColumn = -1;
  for (int c = 0; c < sm->columnCount(); ++c)
    if (sm->headerData(c, Qt::Horizontal).toString() == "Total") totalColumn = c;
  ASSERT_GE(totalColumn, 0);
  EXPECT_NEAR(Number(sm->index(totals, totalColumn).data().toString()), premium, 0.005);
  EXPECT_EQ(sm->index(totals, totalColumn + 1).data().toString().toStdString(), "Debit");

  // The Trade row: the maximum profit and risk of the spread at expiry.
  auto* tradeRow = crosstab->findChild<QTableWidget*>("vdtTrade");
  ASSERT_NE(tradeRow, nullptr);
  ASSERT_EQ(tradeRow->horizontalHeaderItem(15)->text().toStdString(), "Max Profit");
  ASSERT_EQ(tradeRow->horizontalHeaderItem(16)->text().toStdString(), "Max Risk");
  EXPECT_NEAR(Number(tradeRow->item(0, 15)->text()), maxProfit, 0.5);
  EXPECT_NEAR(std::fabs(Number(tradeRow->item(0, 16)->text())), maxLoss, 0.5);

  // The Summary page: the same figures and the break-even.
  QTabWidget* pages = trade->PageControl();
  for (int i = 0; i < pages->count(); ++i)
    if (pages->tabText(i) == "Summary") pages->setCurrentIndex(i);
  QApplication::processEvents();
  auto* strategies = trade->findChild<QWidget*>("tsSummary")->findChild<TVirtualStringTree*>("vdtSummary");
  ASSERT_NE(strategies, nullptr);
  QAbstractItemModel* m = strategies->model();
  ASSERT_GE(m->rowCount(), 1);
  const auto shown = [&](const char* caption) {
    for (int c = 0; c < m->columnCount(); ++c) {
      QString header = m->headerData(c, Qt::Horizontal).toString();
      header.replace('|', ' ');
      if (header == caption) return m->index(0, c).data().toString();
    }
    return QString("no column ") + caption;
  };
  // One break-even: the upper one when the stock stands below it, else the lower.
  const double price = trade->Underlying()->GetUnderlyingValue(4);
  ASSERT_GT(price, 0);
  const char* side = price < breakEven ? "Upper Breakeven" : "Lower Breakeven";
  const char* other = price < breakEven ? "Lower Breakeven" : "Upper Breakeven";
  EXPECT_NEAR(Number(shown(side)), breakEven, 0.005) << shown(side).toStdString();
  EXPECT_EQ(shown(other).toStdString(), "n/a");
  EXPECT_NEAR(Number(shown("Max Profit")), maxProfit, 0.5) << shown("Max Profit").toStdString();
  EXPECT_NEAR(std::fabs(Number(shown("Max Risk"))), maxLoss, 0.5) << shown("Max Risk").toStdString();

  // The trade frame with the spread, on its strategy page and its graphs.
  pages->setCurrentIndex(0);
  QApplication::processEvents();
  Keep(w, "sample-chain-bull-call-spread.png");
  for (int i = 0; i < pages->count(); ++i)
    if (pages->tabText(i) == "Graphs") pages->setCurrentIndex(i);
  QApplication::processEvents();
  Keep(w, "sample-chain-bull-call-spread-graphs.png");

  // The strategy page's Trade row and the Graphs page's show one figure of
  // the spread in every column, whichever page was shown last.
  auto* graphsRow = trade->findChild<QWidget*>("tsCharts")->findChild<QTableWidget*>("vdtTrade");
  ASSERT_NE(graphsRow, nullptr);
  const auto texts = [](QTableWidget* row) {
    std::vector<std::string> t;
    for (int c = 0; c < row->columnCount(); ++c)
      t.push_back(row->horizontalHeaderItem(c)->text().toStdString() + " " + row->item(0, c)->text().toStdString());
    return t;
  };
  EXPECT_EQ(texts(tradeRow), texts(graphsRow));
  pages->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_EQ(texts(tradeRow), texts(graphsRow));
  EXPECT_EQ(Number(tradeRow->item(0, 15)->text()), Number(graphsRow->item(0, 15)->text()));

  // Every heading of the Graphs page's Trade row whole, at a desktop's width
  // and in a narrow window (which then scrolls to its last columns).
  for (int width : {1300, 900}) {
    SCOPED_TRACE(width);
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == "Graphs") pages->setCurrentIndex(i);
    w->parentWidget()->resize(width, 860);
    QApplication::processEvents();
    QApplication::processEvents();
    QHeaderView* header = graphsRow->horizontalHeader();
    int total = 0;
    for (int c = 0; c < header->count(); ++c) {
      EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << header->model()->headerData(c, Qt::Horizontal).toString().toStdString();
      total += header->sectionSize(c);
    }
    if (total > graphsRow->viewport()->width())
      EXPECT_TRUE(graphsRow->horizontalScrollBar()->isVisible()) << "\"Max Risk\" cut off at the edge";
    if (width == 900) {
      const fs::path file = dir.Path() / "sample-chain-graphs-narrow.png";
      w->grab().save(QString::fromStdString(file.string()));
      KeepPicture(file, "sample-chain-graphs-narrow.png");
    }
  }
  EXPECT_EQ(Boxes(), "");
}

TEST_F(SampleChainWindows, PositionsShowsTheChainOfTheSampleStock) {
  auto* w = Choose<TfrmVerdanoOption>("mitmNewPositions");
  ASSERT_NE(w, nullptr);
  Type(w, "BHP");
  ASSERT_TRUE(Until([&] { return w->Document().Pairs.Count() > 0; }));
  // A row for each strike and expiry, a call and a put in each.
  EXPECT_EQ(w->Document().Pairs.Count(), 27);
  auto* grid = w->findChild<QTableView*>("gvOptions");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->model()->rowCount(), 27);
  EXPECT_EQ(w->windowTitle().toStdString(), "BHP Positions");
  // The first row is the first expiry's lowest strike, quoted as generated.
  const std::vector<TSampleOption> chain = GeneratedChain();
  const TOptionPairItem* first = w->Document().Pairs.GetItem(0);
  ASSERT_NE(first, nullptr);
  const TSampleOption* call = ChainOption(chain, true, first->StrikePrice);
  const TSampleOption* put = ChainOption(chain, false, first->StrikePrice);
  ASSERT_TRUE(call && put);
  const auto shown = [&](const char* caption) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (grid->model()->headerData(c, Qt::Horizontal).toString() == caption)
        return Number(grid->model()->index(0, c).data().toString());
    return std::nan("");
  };
  EXPECT_DOUBLE_EQ(shown("Call Bid"), call->Bars.back().Bid);
  EXPECT_DOUBLE_EQ(shown("Call Ask"), call->Bars.back().Ask);
  EXPECT_DOUBLE_EQ(shown("Put Bid"), put->Bars.back().Bid);
  EXPECT_DOUBLE_EQ(shown("Put Ask"), put->Bars.back().Ask);
  EXPECT_EQ(Boxes(), "");
  Keep(w, "sample-chain-positions.png");
}

// Options > New Position with the sample stock typed in: the bar's and the
// menu's Adjust, Buy/Sell, Clear, Price Data and Information act on the
// option under the options grid's focused cell, else on the underlying, and
// are greyed where that grid's own command is.
TEST_F(SampleChainWindows, PositionsCommandsActOnTheGridThatHasTheFocus) {
  TGlobalForms::RegisterWindowClass("Price Data", FormClassOf<TPriceDataStandIn>("TPriceDataStandIn"));
  TPriceDataStandIn::Shown.clear();
  auto* w = Choose<TfrmVerdanoOption>("mitmNewPositions");
  ASSERT_NE(w, nullptr);
  Type(w, "BHP");
  ASSERT_TRUE(Until([&] { return w->Document().Pairs.Count() > 0; }));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  auto* options = w->findChild<QTableView*>("gvOptions");
  auto* underlying = w->findChild<QTableView*>("gvUnderlyingSym");
  auto* menu = WindowControl<QMenu>(w, "pmAction");
  auto* actionsFor = WindowControl<QMenu>(w, "mnuActionsFor");
  ASSERT_TRUE(options && underlying && menu && actionsFor);
  const auto columnOf = [](int id) {
    const auto& ids = OptionColumnIds();
    return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin());
  };
  const TOptionPairItem* pair = w->Document().Pairs.GetItem(0);
  ASSERT_TRUE(pair && pair->CallOption);
  const std::string call = pair->CallOption->Symbol;
  const auto focus = [&](bool onOptions, int column) {
    // A closed dialog leaves no active window offscreen; a window manager
    // gives the frame its activation back, as done here.
    if (!frame->isActiveWindow()) {
      frame->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    // Back on the positions window, as a click on it brings it back.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (sub && frame->ClientArea()->activeSubWindow() != sub) frame->ClientArea()->setActiveSubWindow(sub);
    QTableView* grid = onOptions ? options : underlying;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, column));
    QApplication::processEvents();
    EXPECT_TRUE(grid->hasFocus());
  };
  const auto log = [&] { return w->Document().Strategy->StoredTransactions.get(); };
  const auto countOf = [&](int kind) {  // 1 call legs, 2 stock
    int n = 0;
    for (int i = 0; i < log()->Count(); ++i)
      if ((dynamic_cast<TOptionTransBase*>(log()->GetItem(i)) != nullptr) == (kind == 1)) ++n;
    return n;
  };

  // What each command opened or did, as the user sees it.
  ScriptedDialogs entries;
  struct TCase {
    const char* action;
    bool onOptions;
    std::string expected;
  };
  const std::vector<TCase> cases = {
      {"actAdjustDisp", true, "Adjust Transactions 15610"},
      {"actAdjustDisp", false, "Adjust Transactions 15615"},
      {"actBuySellDisp", true, "transaction of " + call},
      {"actBuySellDisp", false, "transaction of BHP"},
      {"actClearDisp", true, "1 call, 1 stock left: 0 call, 1 stock"},
      {"actClearDisp", false, "1 call, 1 stock left: 1 call, 0 stock"},
      {"actPriceDataDisp", true, "price data of " + call},
      {"actPriceDataDisp", false, "price data of BHP"},
      {"actInformationDisp", true, "information on " + call},
      {"actInformationDisp", false, "information on BHP"},
  };
  QToolBar* bar = w->GetChildToolbar();
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.action) + (c.onOptions ? " on the options grid" : " on the underlying grid"));
    if (std::string(c.action) == "actClearDisp") {
      // One call and one stock entry, typed into their cells (the same
      // entry again adds nothing).
      options->model()->setData(options->model()->index(0, columnOf(18)), "1 2.00", Qt::EditRole);
      underlying->model()->setData(underlying->model()->index(0, 0), "100 40.00", Qt::EditRole);
    }
    focus(c.onOptions, c.onOptions ? columnOf(18) : 0);
    // The menu names what the commands act on.
    emit menu->aboutToShow();
    EXPECT_EQ(actionsFor->title().toStdString(), "Actions for \"" + (c.onOptions ? call : std::string("BHP")) + "\"");
    EXPECT_TRUE(actionsFor->isEnabled());
    QAction* command = nullptr;
    for (QAction* a : actionsFor->actions())
      if (a->objectName() == c.action) command = a;
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    std::string done;
    OnNextModal([&](QDialog* d) {
      if (auto* adjust = dynamic_cast<TfrmAdjustTrans*>(d))
        done = d->windowTitle().toStdString() + " " + std::to_string(adjust->HelpContext);
      else if (auto* code = d->findChild<QLineEdit*>("edSymbol"))
        done = "information on " + code->text().toStdString();
      d->reject();
    });
    const std::size_t asked = entries.Shown.size(), priced = TPriceDataStandIn::Shown.size();
    const std::string before = std::to_string(countOf(1)) + " call, " + std::to_string(countOf(2)) + " stock left: ";
    // Adjust from the bar's button, the others from the menu.
    if (command == w->findChild<QAction*>("actAdjustDisp") && bar->widgetForAction(command))
      QTest::mouseClick(bar->widgetForAction(command), Qt::LeftButton);
    else
      command->trigger();
    QApplication::processEvents();
    if (entries.Shown.size() > asked) done = "transaction of " + entries.Shown.back().Values.Symbol.Symbol;
    if (TPriceDataStandIn::Shown.size() > priced) done = "price data of " + TPriceDataStandIn::Shown.back();
    if (std::string(c.action) == "actClearDisp")
      done = before + std::to_string(countOf(1)) + " call, " + std::to_string(countOf(2)) + " stock";
    EXPECT_EQ(done, c.expected);
    EXPECT_TRUE(options->hasFocus() == c.onOptions || underlying->hasFocus() == !c.onOptions);
  }

  // Greyed by the options grid's own rules, never on the underlying's grid;
  // off the Positions page all are.
  struct TEnabled {
    bool onOptions;
    int id;  // the focused column's
    const char* enabled;
  };
  const TEnabled states[] = {
      {true, 0, ""},        // "Option Type": no option
      {true, 33, "Clear"},  // "Call/Put Volatility": only its value to clear
      {true, 8, "Adjust Buy/Sell Clear Price Data Information"},
      {false, -1, "Adjust Buy/Sell Clear Price Data Information"},
  };
  const auto enabledNow = [&] {
    std::string list;
    for (QAction* a : actionsFor->actions())
      if (a->isEnabled()) list += (list.empty() ? "" : " ") + a->text().remove('&').toStdString();
    return list;
  };
  for (const TEnabled& e : states) {
    SCOPED_TRACE(e.id);
    focus(e.onOptions, e.onOptions ? columnOf(e.id) : 1);
    EXPECT_EQ(enabledNow(), e.enabled);
    EXPECT_EQ(bar->widgetForAction(w->findChild<QAction*>("actAdjustDisp"))->isEnabled(),
              std::string(e.enabled).find("Adjust") == 0);
  }
  w->findChild<QTabBar*>("tcPages")->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(enabledNow(), "");
  emit menu->aboutToShow();
  EXPECT_FALSE(actionsFor->isEnabled());
  EXPECT_EQ(Boxes(), "");
  TGlobalForms::UnregisterWindowClass("Price Data");
}

}  // namespace
}  // namespace mivo::test
