// The option chain window opened from Quotes > Option Chain over a fixture
// underlying: its lists, filtering, the broadcasts it acts on, quotes
// streamed through the router with the flash and checker timers on a fake
// clock, cell colours, a shown strategy with the risk graph's hook, saved
// settings, and Buy.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

#include <QChartView>
#include <QLineSeries>
#include <gtest/gtest.h>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "options/OptionTransactions.h"
#include "optionquotes/OptionQuoteColumns.h"
#include "optionquotes/forms/OptionChainFrame.h"
#include "optionquotes/forms/OptionFiltersForm.h"
#include "optionquotes/forms/RiskGraphFrame.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/forms/FrameTransactions.h"
#include "settings/FormSettings.h"
#include "shell/kit/DataBar.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/optionquotes/forms/OptionChainWindowFixture.h"
#include "tests/support/WhenModal.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
namespace {

class OptionQuotesWindow : public OptionChainWindowFixture {
protected:
  static QTreeView* List(TfrmOptionQuotes* w, const char* name) { return Find<QTreeView>(w, name); }
  static QToolButton* Button(TfrmOptionQuotes* w, const char* name) { return Find<QToolButton>(w, name); }
  // A filter of options last traded above the price.
  static void AddLastAboveFilter(const std::string& name, double price) {
    auto f = std::make_unique<TOptionFilter>();
    f->Name = name;
    f->Criteria[2] = {true, otGreaterThan, price};
    OptionFilterList().Add(std::move(f));
  }
  TColor Background(TfrmOptionQuotes* w, bool calls, const std::string& code, TMivoDisplayField field) {
    QTreeView* l = List(w, calls ? "Calls" : "Puts");
    const int row = RowOfSymbol(l, code);
    int column = -1;
    for (int c = 0; c < kQuoteColumnCount; ++c)
      if (QuoteColumnField(c) == field) column = c;
    return w->CellLook(calls, row, column, false, false).Background;
  }
};

TEST_F(OptionQuotesWindow, TheMenuOpensTheChainOfTheLastSymbol) {
  QuotedAsset("BHP");
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(dialogs.shown.empty()) << "no stand-in message";
  EXPECT_EQ(w->windowTitle(), "BHP Options Chain");
  EXPECT_EQ(w->GetTabCaption(), "BHP Options Chain");
  EXPECT_EQ(w->GetDescription(), "BHP");
  QTreeView* calls = List(w, "Calls");
  QTreeView* puts = List(w, "Puts");
  ASSERT_EQ(calls->model()->rowCount(), 15);
  ASSERT_EQ(puts->model()->rowCount(), 15);
  EXPECT_EQ(calls->model()->columnCount(), kQuoteColumnCount);
  // The symbol column carries each list's name; the first column never shows.
  EXPECT_EQ(calls->model()->headerData(1, Qt::Horizontal).toString(), "Calls");
  EXPECT_EQ(puts->model()->headerData(1, Qt::Horizontal).toString(), "Puts");
  EXPECT_TRUE(calls->header()->isSectionHidden(0));
  std::vector<int> shown;
  for (int c = 0; c < kQuoteColumnCount; ++c)
    if (!calls->header()->isSectionHidden(c)) shown.push_back(c);
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 10, 14, 20, 23, 30}));
  // Texts in their formats: expiry "MMM YY", strike and last "0.000".
  const int row = RowOfSymbol(calls, "BHPC95-60");
  ASSERT_GE(row, 0);
  EXPECT_EQ(CellText(calls, row, 10).toStdString(), FormatDateTime("MMM YY", today + 60));
  EXPECT_EQ(CellText(calls, row, 14), "95.000");
  EXPECT_EQ(CellText(calls, row, 20), "6.000");
  EXPECT_EQ(CellText(calls, row, 15), "5.950");
  // The data bar shows the underlying's quote; Refresh and streaming are ready.
  EXPECT_EQ(Find<TDatabar>(w, "Databar1")->CellLabel(dvSymbol)->text(), "BHP");
  EXPECT_TRUE(Button(w, "btnDataOnDemand")->isEnabled());
  EXPECT_TRUE(Button(w, "btnStream")->isEnabled());
  EXPECT_FALSE(Button(w, "btnDataOnDemand")->isChecked()) << "a full chain asks for nothing";
  EXPECT_TRUE(router->requests.empty() || router->requests.front().key != "BHP");
  w->parentWidget()->resize(1100, 560);
  Drain();
  KeepWindowPicture(w, "option-quotes-window.png");
  // Both lists side by side: the calls on the left.
  EXPECT_TRUE(calls->isVisible() && puts->isVisible());
  EXPECT_LT(calls->geometry().left(), puts->geometry().left());
  Button(w, "btnHorz")->click();
  EXPECT_LT(calls->geometry().top(), puts->geometry().top());
  Button(w, "btnCalls")->click();
  EXPECT_FALSE(calls->isVisible());
  EXPECT_FALSE(Button(w, "btnVert")->isEnabled());
}

TEST_F(OptionQuotesWindow, FiltersShowOnlyThePassingOptions) {
  QuotedAsset("BHP");
  AddLastAboveFilter("Dear", 5.5);
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  auto* filters = Find<TFrameOptionFilters>(w, "FrameOptionFilters1");
  EXPECT_EQ(filters->FilterName(), kNoFilterSet);
  EXPECT_EQ(List(w, "Calls")->model()->rowCount(), 15) << "with no filter every option shows";
  filters->SelectFilter("Dear");
  // Calls last at 11, 6, 1, 1, 1 by strike: two strikes in each month pass; no put (2) does.
  EXPECT_EQ(w->ShownCalls().Count(), 6);
  EXPECT_EQ(List(w, "Calls")->model()->rowCount(), 6);
  EXPECT_EQ(List(w, "Puts")->model()->rowCount(), 0);
  for (int r = 0; r < 6; ++r) EXPECT_GT(CellText(List(w, "Calls"), r, 20).toDouble(), 5.5);
  filters->SelectFilter(kNoFilterSet);
  EXPECT_EQ(List(w, "Puts")->model()->rowCount(), 15);
}

TEST_F(OptionQuotesWindow, ACallsOnlyChainIsAskedForAndReloadsWhenItArrives) {
  QuotedAsset("WES");
  TfrmOptionQuotes* w = OpenFromMenu("WES");
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(router->requests.empty());
  EXPECT_EQ(router->requests.back().key, FakeQuoteRouter::KeyOf(ChainSym("WES")));
  EXPECT_EQ(router->requests.back().flags, 18);
  EXPECT_TRUE(w->ChainPending());
  EXPECT_TRUE(w->QuotePending());
  EXPECT_TRUE(Button(w, "btnDataOnDemand")->isChecked());
  EXPECT_EQ(List(w, "Puts")->model()->rowCount(), 0);

  // The chain arrives with its puts: the window loads them.
  TUnderlyingAsset* wes = w->Underlying();
  for (double strike : kStrikes) {
    const std::string code = Code("WES", otPut, strike, 30);
    contracts[code] = {otPut, strike, 30, "WES"};
    wes->Puts.AddOption(TOption::CreateFor(ChainSym(code, "Option"), 0, false));
  }
  Broadcast(203, "WES");
  EXPECT_FALSE(w->ChainPending());
  EXPECT_TRUE(Button(w, "btnDataOnDemand")->isChecked()) << "the quote is still outstanding";
  EXPECT_EQ(List(w, "Puts")->model()->rowCount(), 5);
  router->Deliver(ChainSym("WES"), Quote(101, 100));
  EXPECT_FALSE(w->QuotePending());
  EXPECT_FALSE(Button(w, "btnDataOnDemand")->isChecked());
  EXPECT_TRUE(Find<TDatabar>(w, "Databar1")->CellLabel(dvLast)->text().contains("101"));
}

TEST_F(OptionQuotesWindow, NotificationsActOnlyForTheUnderlying) {
  QuotedAsset("BHP");
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  struct Case {
    std::int32_t code;
    const char* symbol;
    bool chainAfter, quoteAfter;
  } cases[] = {
      {62, "BHP", true, false},  {66, "BHP", true, false},  {203, "BHP", false, true}, {204, "BHP", false, true},
      {205, "BHP", false, true}, {62, "RIO", true, true},   {203, "RIO", true, true},  {205, "RIO", true, true},
  };
  for (const Case& c : cases) {
    Button(w, "btnDataOnDemand")->click();  // both requests outstanding
    ASSERT_TRUE(w->ChainPending() && w->QuotePending()) << c.code;
    frame->NotifyWindows(c.code, SymbolRecToKey(ChainSym(c.symbol)));
    EXPECT_EQ(w->ChainPending(), c.chainAfter) << c.code << " " << c.symbol;
    EXPECT_EQ(w->QuotePending(), c.quoteAfter) << c.code << " " << c.symbol;
    EXPECT_TRUE(Button(w, "btnDataOnDemand")->isChecked()) << "one answer is still outstanding";
    frame->NotifyWindows(205, SymbolRecToKey(ChainSym("BHP")));
    frame->NotifyWindows(66, SymbolRecToKey(ChainSym("BHP")));
    EXPECT_FALSE(Button(w, "btnDataOnDemand")->isChecked()) << c.code;
  }
  // Reloads rebuild the rows from the underlying: 60, 206 and, for any
  // data, the default model's 255.
  TOptionBase* call = w->Underlying()->FindOption(ChainSym("BHPC90-30", "Option"));
  for (std::int32_t code : {60, 206, 255}) {
    call->Last += 1;
    frame->NotifyWindows(code, code == 255 ? std::string() : SymbolRecToKey(ChainSym("BHP")));
    EXPECT_EQ(CellText(List(w, "Calls"), RowOfSymbol(List(w, "Calls"), "BHPC90-30"), 20).toDouble(), call->Last) << code;
  }
}

TEST_F(OptionQuotesWindow, StreamedQuotesUpdateTheirRowsAndFlash) {
  QuotedAsset("BHP");
  AddLastAboveFilter("Dear", 5.5);
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  Find<TFrameOptionFilters>(w, "FrameOptionFilters1")->SelectFilter("Dear");
  QTreeView* calls = List(w, "Calls");
  ASSERT_EQ(calls->model()->rowCount(), 6);
  Button(w, "btnStream")->click();
  EXPECT_TRUE(w->Streaming());
  EXPECT_TRUE(w->Underlying()->IsWatching(w));
  EXPECT_FALSE(Button(w, "btnDataOnDemand")->isEnabled()) << "no refresh while streaming";

  // A shown call's bid changes: its row takes the new texts and the Bid cell flashes.
  TQuoteValues v = Quote(11, 10, 10.5, 11.2);
  Stream("BHPC90-30", v);
  const int row = RowOfSymbol(calls, "BHPC90-30");
  ASSERT_GE(row, 0);
  EXPECT_EQ(CellText(calls, row, 15), "10.500");
  EXPECT_EQ(w->StreamedCalls().count("BHPC90-30"), 1u);
  EXPECT_EQ(Background(w, true, "BHPC90-30", mdfBid), clYellow);
  EXPECT_NE(Background(w, true, "BHPC90-30", mdfStrikePrice), clYellow) << "only quote columns flash";
  calls->header()->showSection(15);
  w->parentWidget()->resize(1100, 420);
  Drain();
  KeepWindowPicture(w, "option-quotes-streaming.png");
  ticks += 1500;
  w->CheckCalls();
  EXPECT_EQ(w->StreamedCalls().count("BHPC90-30"), 1u) << "not yet quiet for 2000 ms";
  ticks += 1499;  // 2999 ms after the change
  EXPECT_EQ(Background(w, true, "BHPC90-30", mdfBid), clYellow);
  w->CheckCalls();
  EXPECT_TRUE(w->StreamedCalls().empty()) << "quiet for 2000 ms: dropped at the next check";
  ticks += 2;  // 3001 ms
  EXPECT_NE(Background(w, true, "BHPC90-30", mdfBid), clYellow);

  // A call whose new last fails the filter leaves the list; a put stays.
  Stream("BHPC95-30", Quote(3, 6, 2.9, 3.1));
  EXPECT_EQ(RowOfSymbol(calls, "BHPC95-30"), -1);
  EXPECT_EQ(calls->model()->rowCount(), 5);
  // A call that now passes joins the list.
  Stream("BHPC105-60", Quote(7, 1, 6.9, 7.1));
  EXPECT_GE(RowOfSymbol(calls, "BHPC105-60"), 0);
  // A put streamed above the filter's price shows once filtered again, and
  // keeps its row when a later quote fails the filter.
  auto* filters = Find<TFrameOptionFilters>(w, "FrameOptionFilters1");
  QTreeView* puts = List(w, "Puts");
  ASSERT_EQ(puts->model()->rowCount(), 0);
  filters->SelectFilter(kNoFilterSet);
  Stream("BHPP110-90", Quote(12, 2, 11.9, 12.1));
  filters->SelectFilter("Dear");
  ASSERT_EQ(puts->model()->rowCount(), 1);
  Stream("BHPP110-90", Quote(0.1, 2, 0.05, 0.15));
  EXPECT_EQ(puts->model()->rowCount(), 1) << "the filter is not applied again to a put";
  EXPECT_EQ(CellText(puts, 0, 20), "0.100");

  // Closing stops the live quotes.
  TUnderlyingAsset* bhp = w->Underlying();
  w->parentWidget()->close();
  Drain();
  EXPECT_FALSE(bhp->IsWatching(w));
}

TEST_F(OptionQuotesWindow, CellColoursInTheirOrder) {
  TQuote quote(ChainSym("BHPC90-30", "Option"));
  quote.SetValue(qvBid, 1.5);  // changed now
  const TColor money = 0x00CCFFCC;
  struct Case {
    const char* name;
    bool streaming;
    const TQuote* quote;
    TMivoDisplayField field;
    bool selected;
    int row;
    TColor position;
    TColor expected;
  } cases[] = {
      {"flash over the selection", true, &quote, mdfBid, true, 0, 0, clYellow},
      {"no flash without streaming", false, &quote, mdfBid, true, 0, 0, kQuoteSelectedColour},
      {"no flash outside the quote columns", true, &quote, mdfStrikePrice, false, 0, 0, money},
      {"moneyness", true, &quote, mdfSymbol, false, 1, 0, money},
      {"a position row is white", true, &quote, mdfBid, false, 0, kPositionBoughtColour, clWhite},
      {"a selected position row", false, &quote, mdfBid, true, 0, kPositionSoldColour, kQuoteSelectedColour},
      {"no quote: even rows white", false, nullptr, mdfBid, false, 2, 0, clWhite},
      {"no quote: odd rows shaded", false, nullptr, mdfBid, false, 3, 0, kQuoteOddRowColour},
      {"no quote: selected", true, nullptr, mdfBid, true, 3, 0, kQuoteSelectedColour},
      {"no quote: a position row", false, nullptr, mdfBid, false, 3, kPositionSoldColour, clWhite},
  };
  for (const Case& c : cases) {
    TQuoteCellState s;
    s.Streaming = c.streaming;
    s.Quote = c.quote;
    s.Field = c.field;
    s.Selected = c.selected;
    s.RowIndex = c.row;
    s.RowColour = money;
    s.PositionColour = c.position;
    EXPECT_EQ(QuoteCellBackground(s), c.expected) << c.name;
  }
  EXPECT_EQ(QuoteCellTextColour(true, true, 0), clBlack);
  EXPECT_EQ(QuoteCellTextColour(false, true, 0), clBlue);
  EXPECT_EQ(QuoteCellTextColour(false, false, 0), clWindowText);
  EXPECT_EQ(QuoteCellTextColour(true, false, kPositionSoldColour), kPositionSoldColour);
  // The last matching leg with a buy or sell decides.
  const TStrategyLegCodes legs = {{"A", 1}, {"B", 2}, {"A", 2}, {"A", 0}, {"C", 1}};
  EXPECT_EQ(PositionColourOf(legs, "A"), kPositionSoldColour);
  EXPECT_EQ(PositionColourOf(legs, "C"), kPositionBoughtColour);
  EXPECT_EQ(PositionColourOf(legs, "D"), TColor(0));
}

// Records what the window asks of the risk graph.
class RecordingGraph : public IOptionRiskGraph {
public:
  RecordingGraph(QWidget* owner, std::vector<std::string>& log) : widget_(new QWidget(owner)), log_(log) {}
  QWidget* Widget() override { return widget_; }
  void SetLinesOnProfitChart(bool on) override { log_.push_back(std::string("lines on profit ") + (on ? "on" : "off")); }
  void SetPopupMenuEnabled(bool on) override { log_.push_back(std::string("menu ") + (on ? "on" : "off")); }
  void SetScale(double sd) override { log_.push_back("scale " + std::to_string(static_cast<int>(sd))); }
  void SetLineVisible(int line, bool visible) override {
    log_.push_back("line " + std::to_string(line) + (visible ? " shown" : " hidden"));
  }
  void HideToolbar() override { log_.push_back("hide toolbar"); }
  void ApplyGraphProperties(bool take) override { log_.push_back(std::string("properties ") + (take ? "with" : "without") + " lines"); }
  void Redraw() override { log_.push_back("redraw"); }
  void PlotStrategy(TOptionTradeDetail& s, TUnderlyingAssetBase& u) override {
    log_.push_back("plot " + std::to_string(s.Transactions->Count()) + " legs on " + u.Symbol.Symbol);
  }

private:
  QWidget* widget_;
  std::vector<std::string>& log_;
};

TEST_F(OptionQuotesWindow, AShownStrategyColoursItsLegsAndIsPlotted) {
  std::vector<std::string> log;
  OptionRiskGraphFactory() = [&log](QWidget* owner) { return std::make_unique<RecordingGraph>(owner, log); };
  QuotedAsset("BHP");
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"lines on profit off", "menu off", "scale 3"}));
  EXPECT_FALSE(Find<QWidget>(w, "pnlStrategy")->isVisible());
  log.clear();

  auto strategy = std::make_unique<TOptionTradeDetail>();
  std::vector<std::unique_ptr<TTransBase>> legs;
  auto leg = [&](std::int32_t id, const std::string& code, std::uint8_t type) {
    TPersistedTransactionBase* row = Repository().AcquireByID<TPersistedTransaction>(id);
    row->SetSymbolCode(code);
    row->SetInstrument("Option");
    row->TransType = type;
    row->FillQuantity = 1;
    row->FillPrice = 2;
    row->FillDate = today;
    row->PointSize = 1;
    row->PointValue = 1;
    auto* t = new TOptionTransaction(row, false, false, false);
    t->Owner = strategy.get();
    strategy->Transactions->Add(t);
    legs.emplace_back(t);
  };
  leg(-8801, "BHPC100-60", 1);
  leg(-8802, "BHPP95-60", 2);
  TOptionTradeDetail* shown = strategy.get();
  w->ShowStrategy(std::move(strategy), w->Underlying());
  EXPECT_EQ(w->Strategy(), shown);
  EXPECT_TRUE(Find<QWidget>(w, "pnlStrategy")->isVisible());
  EXPECT_EQ(log, (std::vector<std::string>{"line 0 shown", "line 1 hidden", "line 2 hidden", "line 3 hidden",
                                           "line 4 shown", "hide toolbar", "properties without lines", "redraw",
                                           "plot 2 legs on BHP"}));
  // Each leg took the chain's option, valued at the underlying's data date.
  auto* first = dynamic_cast<TOptionTransBase*>(shown->Transactions->GetItem(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetOption(), w->Underlying()->FindOption(ChainSym("BHPC100-60", "Option")));
  EXPECT_EQ(shown->ValuationDate, today);
  // Bought legs green, sold red, both bold on white.
  QTreeView* calls = List(w, "Calls");
  QTreeView* puts = List(w, "Puts");
  const TOptionCellLook bought = w->CellLook(true, RowOfSymbol(calls, "BHPC100-60"), 20, false, false);
  EXPECT_EQ(bought.Text, kPositionBoughtColour);
  EXPECT_TRUE(bought.Bold);
  EXPECT_EQ(bought.Background, clWhite);
  EXPECT_EQ(w->CellLook(false, RowOfSymbol(puts, "BHPP95-60"), 20, false, false).Text, kPositionSoldColour);
  EXPECT_FALSE(w->CellLook(true, RowOfSymbol(calls, "BHPC95-60"), 20, false, false).Bold);
  // The transactions frame shows the strategy's columns only.
  EXPECT_TRUE(Find<QWidget>(w, "TransactionsFrame")->isVisible());
  w->parentWidget()->resize(1100, 700);
  Drain();
  KeepWindowPicture(w, "option-quotes-strategy.png");
  frame.reset();  // the window frees the strategy before its legs go
  for (auto& l : legs) l->Owner = nullptr;
}

TEST_F(OptionQuotesWindow, TheProgramsGraphIsTheRiskGraphFramePlottingTheShownStrategy) {
  OptionRiskGraphFactory() = MakeRiskGraphFrame;
  // Volatility and rate, as the pricing wants them.
  TUnderlyingAsset* asset = QuotedAsset("BHP");
  for (TOptionList* l : {&asset->Calls, &asset->Puts})
    for (TOptionBase* o : l->Items()) {
      o->Volatility = 0.3;
      o->InterestRate = 0.05;
    }
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  auto* graph = qobject_cast<TOptionRiskGraphFrame*>(Find<QWidget>(w, "OptionRiskGraphFrame"));
  ASSERT_NE(graph, nullptr);
  EXPECT_FALSE(graph->LinesOnProfitChart());

  auto strategy = std::make_unique<TOptionTradeDetail>();
  std::vector<std::unique_ptr<TTransBase>> legs;
  TPersistedTransactionBase* row = Repository().AcquireByID<TPersistedTransaction>(-8811);
  row->SetSymbolCode("BHPC100-30");
  row->SetInstrument("Option");
  row->TransType = 1;
  row->FillQuantity = 100;  // one contract
  row->FillPrice = 2;
  row->FillDate = today;
  row->PointSize = 1;
  row->PointValue = 1;
  auto* t = new TOptionTransaction(row, false, false, false);
  t->Owner = strategy.get();
  strategy->Transactions->Add(t);
  legs.emplace_back(t);
  w->parentWidget()->resize(1100, 700);
  Drain();
  w->ShowStrategy(std::move(strategy), w->Underlying());
  Drain();
  // Lines 0 and 4 only, plotted over the price range: the bought call loses
  // its premium below the strike and gains above it.
  EXPECT_TRUE(graph->Line(0).Visible);
  EXPECT_FALSE(graph->Line(2).Visible);
  EXPECT_TRUE(graph->Line(4).Visible);
  const auto views = graph->findChildren<QChartView*>();
  ASSERT_FALSE(views.isEmpty());
  bool plotted = false;
  for (QAbstractSeries* series : views.front()->chart()->series())
    if (auto* line = qobject_cast<QLineSeries*>(series); line && line->isVisible() && line->count() > 10) {
      const QList<QPointF> points = line->points();
      plotted = plotted || (points.front().y() < 0 && points.back().y() > 0);
    }
  EXPECT_TRUE(plotted);
  // The strategy panel names the leg's contract: one contract of the
  // chain's 100 call, its expiry and strike.
  auto* grid = Find<QTableView>(w, "gvTransactions");
  ASSERT_NE(grid, nullptr);
  const auto cell = [grid](TTransactionsFrame::TColumn c) {
    return grid->model()->index(0, c).data().toString().toStdString();
  };
  EXPECT_EQ(cell(TTransactionsFrame::colContracts), "1");
  EXPECT_EQ(cell(TTransactionsFrame::ColExpire), FormatDateTime("MMM YY", today + 30));
  EXPECT_EQ(cell(TTransactionsFrame::ColStrike), "100.000");
  KeepWindowPicture(w, "option-quotes-risk-graph.png");
  frame.reset();
  for (auto& l : legs) l->Owner = nullptr;
}

TEST_F(OptionQuotesWindow, WithoutAGraphMakerThePanelIsEmpty) {
  QuotedAsset("BHP");
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->RiskGraph(), nullptr);
  QWidget* graph = Find<QWidget>(w, "OptionRiskGraphFrame");
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->children().isEmpty());
  w->ShowStrategy(std::make_unique<TOptionTradeDetail>(), w->Underlying());
  EXPECT_TRUE(Find<QWidget>(w, "pnlStrategy")->isVisible());
}

TEST_F(OptionQuotesWindow, SettingsAreKeptUnderTheWindowsClassName) {
  QuotedAsset("BHP");
  AddLastAboveFilter("Dear", 5.5);
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  Button(w, "btnHorz")->click();
  Button(w, "btnPuts")->click();
  List(w, "Calls")->header()->sectionClicked(14);
  List(w, "Calls")->header()->sectionClicked(14);  // strike, descending
  EXPECT_EQ(CellText(List(w, "Calls"), 0, 14), "110.000");
  Find<TFrameOptionFilters>(w, "FrameOptionFilters1")->SelectFilter("Dear");
  QAction* synch = w->findChild<QAction*>("mit2SynchScroll");
  ASSERT_NE(synch, nullptr);
  EXPECT_TRUE(synch->isChecked());
  synch->trigger();
  w->parentWidget()->close();
  Drain();
  std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings("TfrmOptionQuotes", dir.Path().string() + "/");
  EXPECT_TRUE(s->ReadBoolean("ButtonCallsDown", false));
  EXPECT_FALSE(s->ReadBoolean("ButtonPutsDown", true));
  EXPECT_FALSE(s->ReadBoolean("ButtonVertDown", true));
  EXPECT_FALSE(s->ReadBoolean("SynchScroll", true));
  EXPECT_EQ(s->ReadInteger("SortColumn", -1), 14);
  EXPECT_EQ(s->ReadString("SortDirection", ""), "sdDescending");
  EXPECT_EQ(s->ReadString("FilterName", ""), "Dear");

  // A new window starts as the last one was left.
  TfrmOptionQuotes* again = OpenFromMenu();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(Button(again, "btnPuts")->isChecked());
  EXPECT_TRUE(Button(again, "btnHorz")->isChecked());
  EXPECT_EQ(Find<TFrameOptionFilters>(again, "FrameOptionFilters1")->FilterName(), "Dear");
  // The "Dear" calls (strikes 90 and 95 of three months), strike descending.
  ASSERT_EQ(List(again, "Calls")->model()->rowCount(), 6);
  EXPECT_EQ(CellText(List(again, "Calls"), 2, 14), "95.000");
  EXPECT_EQ(CellText(List(again, "Calls"), 3, 14), "90.000");
  EXPECT_FALSE(again->findChild<QAction*>("mit2SynchScroll")->isChecked());
}

TEST_F(OptionQuotesWindow, BuyAndSellTradeTheSelectedOptionOrTheUnderlying) {
  QuotedAsset("BHP");
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  std::vector<TTradeItemArray> placed;
  FrameCommandHooks().PlaceTrade = [&](const TTradeItemArray& items) { placed.push_back(items); };
  QMenu* action = Find<QMenu>(w, "pmnuAction");
  emit action->aboutToShow();
  EXPECT_EQ(w->findChild<QAction*>("mitmActionsFor")->text(), "Actions for ...");
  EXPECT_FALSE(w->findChild<QAction*>("mitmPriceData")->isEnabled());
  w->findChild<QAction*>("mitmBuy")->trigger();
  PickRow(List(w, "Puts"), RowOfSymbol(List(w, "Puts"), "BHPP100-90"));
  emit action->aboutToShow();
  EXPECT_EQ(w->findChild<QAction*>("mitmActionsFor")->text(), "Actions for \"BHPP100-90\"");
  EXPECT_TRUE(w->findChild<QAction*>("mitmPriceData")->isEnabled());
  w->findChild<QAction*>("mit2Sell")->trigger();
  ASSERT_EQ(placed.size(), 2u);
  ASSERT_EQ(placed[0].size(), 1u);
  EXPECT_EQ(placed[0][0].Symbol.Symbol, "BHP");
  EXPECT_EQ(placed[0][0].Quantity, 1);
  EXPECT_EQ(placed[0][0].Action, baBUY);
  EXPECT_EQ(placed[0][0].Price1, 0);
  EXPECT_EQ(placed[1][0].Symbol.Symbol, "BHPP100-90");
  EXPECT_EQ(placed[1][0].Action, baSELL);
  // The main frame's trade list: the same symbol, no action.
  TTradeItemArray items;
  w->GetTradeItems(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Symbol.Symbol, "BHPP100-90");
  EXPECT_EQ(items[0].Action, 0);
}

TEST_F(OptionQuotesWindow, ListsScrollTogetherWhileSynchronised) {
  QuotedAsset("BHP");
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  // Lists shorter than their rows, so that each scrolls.
  for (const char* name : {"Calls", "Puts"}) List(w, name)->setMaximumHeight(200);
  Drain();
  QScrollBar* calls = List(w, "Calls")->verticalScrollBar();
  QScrollBar* puts = List(w, "Puts")->verticalScrollBar();
  ASSERT_GE(calls->maximum(), 2);
  calls->setValue(2);
  EXPECT_EQ(puts->value(), 2);
  w->findChild<QAction*>("mit2SynchScroll")->trigger();  // off
  calls->setValue(1);
  EXPECT_EQ(puts->value(), 2);
  w->findChild<QAction*>("mit2SynchScroll")->trigger();  // on again
  puts->setValue(0);
  EXPECT_EQ(calls->value(), 0);
}

TEST_F(OptionQuotesWindow, StreamOnOpenStartsTheLiveQuotes) {
  QuotedAsset("BHP");
  const bool previous = KelvarnSettings()->StreamOnOpen();
  KelvarnSettings()->SetStreamOnOpen(true);
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Button(w, "btnStream")->isChecked());
  EXPECT_EQ(Button(w, "btnStream")->toolTip(), "Stream Data");
  EXPECT_TRUE(w->Streaming());
  EXPECT_TRUE(w->Underlying()->IsWatching(w));
  EXPECT_FALSE(router->stops.empty() && router->requests.empty()) << "the quotes were asked for";
  // Another symbol: the old underlying stops, the new one streams.
  TUnderlyingAsset* bhp = w->Underlying();
  QuotedAsset("WES");
  w->ShowSymbol(ChainSym("WES"));
  EXPECT_FALSE(bhp->IsWatching(w));
  EXPECT_TRUE(w->Underlying()->IsWatching(w));
  KelvarnSettings()->SetStreamOnOpen(previous);
}

TEST_F(OptionQuotesWindow, RefreshLoadsASymbolTypedInTheLookupFirst) {
  QuotedAsset("BHP");
  QuotedAsset("WES");
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  router->requests.clear();
  Find<TFrameSymbolLookup>(w, "FrameSymbolLookup1")->SetSymbolText("WES");
  Button(w, "btnDataOnDemand")->click();
  EXPECT_EQ(w->windowTitle(), "WES Options Chain");
  ASSERT_FALSE(router->requests.empty());
  EXPECT_EQ(router->requests.back().key, FakeQuoteRouter::KeyOf(ChainSym("WES")));
  EXPECT_TRUE(w->ChainPending() && w->QuotePending());
  EXPECT_TRUE(Button(w, "btnDataOnDemand")->isChecked());
}

TEST_F(OptionQuotesWindow, TheActionMenuOpensTheModelVolatilityAndViewDialogs) {
  QuotedAsset("BHP");
  TfrmOptionQuotes* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* command;
    const char* dialog;
  } cases[] = {{"mitmModel", "frmOptionModel"},
               {"mitmManualVolatilities", "frmManualVolatility"},
               {"mitmConfigureView", "frmConfigureView"}};
  for (const Case& c : cases) {
    std::string seen, defaultBox;
    OnNextModal([&](QDialog* d) {
      seen = d->objectName().toStdString();
      if (auto* box = d->findChild<QCheckBox*>("chkSaveAsDefault")) defaultBox = box->isChecked() ? "checked" : "clear";
      d->reject();
    });
    w->findChild<QAction*>(c.command)->trigger();
    EXPECT_EQ(seen, c.dialog) << c.command;
    if (std::string(c.command) == "mitmModel") {
      EXPECT_EQ(defaultBox, "checked") << "OK stores the default";
    }
  }
  EXPECT_EQ(WindowControl<QToolButton>(w, "btnViews")->text(), kDefaultViewName);
  // Help: the chain's context, the strategy's while one is shown.
  std::vector<int> contexts;
  TfrmOptionQuotes::ShowHelp = [&](int c) { contexts.push_back(c); };
  w->findChild<QAction*>("mitmHelp")->trigger();
  w->ShowStrategy(std::make_unique<TOptionTradeDetail>(), w->Underlying());
  w->findChild<QAction*>("mitmHelp")->trigger();
  TfrmOptionQuotes::ShowHelp = nullptr;
  EXPECT_EQ(contexts, (std::vector<int>{2100, 14250}));
}

}  // namespace
}  // namespace mivo::test
