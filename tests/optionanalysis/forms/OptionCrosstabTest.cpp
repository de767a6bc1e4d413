// The option crosstab in a small host standing in for the trade frame: the
// grids laid out by the default view, the leg keys, cell colours, flashing,
// the strategy rows and Trade Strategy, offscreen.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QComboBox>
#include <QScrollBar>
#include <QSplitter>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "database/MainDatabaseUnit.h"
#include "optionanalysis/forms/OptionCrosstab.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/NeighbourServices.h"
#include "shell/kit/StringTreeView.h"
#include "tests/optionanalysis/forms/CrosstabFixture.h"
#include "tests/support/SeamGuard.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

// Records what Trade Strategy hands the broker manager.
class RecordingBrokers : public IBrokerIntegrationManager {
public:
  RecordingBrokers() : IBrokerIntegrationManager("", "") {}
  std::uint8_t StrategyFromText(const std::string& text) override {
    Asked.push_back(text);
    return 7;
  }
  void PlaceTrade(const TTradeItemArray& items) override { Placed.push_back(items); }
  std::vector<std::string> Asked;
  std::vector<TTradeItemArray> Placed;
};
RecordingBrokers* gBrokers = nullptr;

class PercentToDouble : public IPercentToDoubleExchange {
public:
  double GetPercentToDouble(int, int) override { return Value; }
  double Value = -1;
};

class OptionCrosstabTest : public ::testing::Test {
protected:
  void SetUp() override {
    views = std::make_unique<TCrosstabViewList>(dir / "Crosstab.dat");
    views->Reload();
    host.resize(1100, 800);
    auto* layout = new QVBoxLayout(&host);
    frame = new TFrameOptionCrosstab(&host);
    layout->addWidget(frame);
    // The trade frame's order of setting a frame up.
    frame->ViewList = views.get();
    frame->PercentToDoubleExchange = &percent;
    frame->StrategyId = 0;
    frame->OnStrategyChanged = [this](TFrameOptionCrosstab&) { ++changes; };
    frame->SetTradeDetail(&chain.detail);
    frame->SetUnderlying(&chain.asset);
    frame->RefreshUnderlyingRow();
    frame->RefreshTradeRow();
    frame->ShadeCells = true;
    frame->SetView(views->DefaultView());
    frame->SetShowSummary(true);
    frame->SetCallOptions(&chain.asset.Calls);
    frame->SetPutOptions(&chain.asset.Puts);
    frame->ArrangeGrids(true, true, true);
    host.show();
    QApplication::processEvents();
    QApplication::processEvents();
    calls = frame->findChild<QTableWidget*>("vdtCalls");
    puts = frame->findChild<QTableWidget*>("vdtPuts");
    asset = frame->findChild<QTableWidget*>("vdtAsset");
    summary = frame->findChild<TVirtualStringTree*>("vdtSummary");
    ASSERT_TRUE(calls && puts && asset && summary);
  }
  // Focuses the cell of an option in its grid.
  void Focus(TOptionType type, double strike, int days) {
    QTableWidget* grid = type == otCall ? calls : puts;
    const int row = static_cast<int>(std::find(std::begin(kStrikes), std::end(kStrikes), strike) - std::begin(kStrikes));
    grid->setFocus();
    grid->setCurrentCell(row, days == kNearDays ? 0 : 1);
    (type == otCall ? puts : calls)->clearSelection();
  }
  void Key(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(w, static_cast<Qt::Key>(key), m);
  }
  std::int64_t Net(const TOptionBase& o) {
    int locked = 0;
    return chain.detail.Transactions->NetQuantity(o.GetSymbolRec(), locked);
  }
  std::string SummaryText(int row, int column) {
    return summary->Model()->index(row, column).data().toString().toStdString();
  }

  TempDir dir;
  CrosstabChain chain;
  std::unique_ptr<TCrosstabViewList> views;
  PercentToDouble percent;
  QWidget host;
  TFrameOptionCrosstab* frame = nullptr;
  QTableWidget *calls = nullptr, *puts = nullptr, *asset = nullptr;
  TVirtualStringTree* summary = nullptr;
  int changes = 0;
};

TEST_F(OptionCrosstabTest, TheDefaultViewLaysTheGridsOut) {
  ASSERT_EQ(calls->columnCount(), 2);
  ASSERT_EQ(calls->rowCount(), 6);
  // The month name and its days to expiry.
  const std::string nearName = MonthYearName(CrosstabAsset::Day() + kNearDays);
  EXPECT_EQ(calls->horizontalHeaderItem(0)->text().toStdString(), nearName + " [12]");
  EXPECT_EQ(calls->horizontalHeaderItem(1)->text().toStdString(),
            MonthYearName(CrosstabAsset::Day() + kFarDays) + " [40]");
  // 40 + 40 + 40 + 30 + 1 pixels, one line of text a row.
  EXPECT_EQ(calls->columnWidth(0), 151);
  EXPECT_EQ(puts->columnWidth(1), 151);
  const int text = QFontMetrics(calls->font()).boundingRect("0").height();
  EXPECT_EQ(frame->NodeHeight(), text + 1 + 2);
  EXPECT_EQ(calls->rowHeight(0), frame->NodeHeight());
  // The strike columns: one row more than strikes, the grid's row height.
  auto* strikes = frame->findChild<QTableWidget*>("vdtCallStrikes");
  EXPECT_EQ(strikes->rowCount(), 7);
  EXPECT_EQ(strikes->rowHeight(3), frame->NodeHeight());
  EXPECT_EQ(strikes->horizontalHeader()->height(), calls->horizontalHeader()->height());
  EXPECT_EQ(strikes->item(6, 0)->text(), "");
  // A chain scrolled so the money sits near the middle, the strikes along.
  calls->verticalScrollBar()->setValue(calls->verticalScrollBar()->maximum());
  EXPECT_EQ(strikes->verticalScrollBar()->value(), calls->verticalScrollBar()->value());
  KeepWidgetPicture(host, "option-crosstab.png");
}

TEST_F(OptionCrosstabTest, AMonthExpiringTodayShowsZeroDays) {
  chain.asset.Add(otCall, 100, 0, 1, 1.1, 1.05).Multiplier = 100;
  chain.asset.Build();
  frame->SetCallOptions(&chain.asset.Calls);
  ASSERT_EQ(calls->columnCount(), 3);
  EXPECT_TRUE(calls->horizontalHeaderItem(0)->text().endsWith(" [0]"));
}

TEST_F(OptionCrosstabTest, LegKeysCreateGrowShrinkAndRemoveLegs) {
  TOptionBase& c100 = *chain.Option(otCall, 100, kNearDays);
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    std::int64_t net;  // units after the key
    double price;      // the leg's price, 0 when no leg is left
  } steps[] = {
      {Qt::Key_Plus, Qt::NoModifier, 100, c100.Ask},        // a Buy of 1 at the ask
      {Qt::Key_Minus, Qt::NoModifier, 0, 0},                // removed
      {Qt::Key_Minus, Qt::NoModifier, -100, c100.Bid},      // a Sell of 1 at the bid
      {Qt::Key_Escape, Qt::NoModifier, 0, 0},               // removed
      {Qt::Key_Escape, Qt::NoModifier, 0, 0},               // nothing to remove
      {Qt::Key_Plus, Qt::ControlModifier, 1000, c100.Ask},  // Ctrl: 10
      {Qt::Key_Equal, Qt::ShiftModifier, 11000, c100.Ask},  // Shift: 100
      {Qt::Key_Delete, Qt::NoModifier, 0, 0},
      {Qt::Key_Minus, Qt::NoModifier, -100, c100.Bid},
      {Qt::Key_Minus, Qt::NoModifier, -200, c100.Bid},
      {Qt::Key_Minus, Qt::KeypadModifier, -300, c100.Bid},  // a Sell of 3
      {Qt::Key_Plus, Qt::NoModifier, -200, c100.Bid},       // a Sell of 2
      {Qt::Key_Plus, Qt::NoModifier, -100, c100.Bid},
      {Qt::Key_Plus, Qt::KeypadModifier, 0, 0},             // removed
      {Qt::Key_Plus, Qt::NoModifier, 100, c100.Ask},        // then a Buy of 1
  };
  Focus(otCall, 100, kNearDays);
  int step = 0;
  for (const Step& s : steps) {
    Key(calls, s.key, s.mods);
    EXPECT_EQ(Net(c100), s.net) << "step " << step;
    const int at = chain.detail.Transactions->IndexOfSymbol(c100.GetSymbolRec());
    EXPECT_EQ(at >= 0, s.price != 0) << "step " << step;
    if (at >= 0) {
      EXPECT_DOUBLE_EQ(chain.detail.Transactions->GetItem(at)->GetFillPrice(), s.price) << "step " << step;
    }
    ++step;
  }
  // Only the first Escape on no leg stopped without a change.
  EXPECT_EQ(changes, step - 1);
  EXPECT_TRUE(QApplication::focusWidget() == calls);
  // The leg's Contracts cell, bold and blue.
  const TCrosstabCellPaint& cell = frame->CellPaint(true, 2, 0);
  ASSERT_EQ(cell.Texts.size(), 4u);
  EXPECT_EQ(cell.Texts[3].Text, "+ 1");
  EXPECT_TRUE(cell.Texts[3].Bold);
  EXPECT_EQ(cell.Texts[3].Color, RGBColor(0, 0, 255));
  // Nothing selected: a beep, no leg.
  calls->clearSelection();
  Key(calls, Qt::Key_Plus);
  EXPECT_EQ(Net(c100), 100);
}

TEST_F(OptionCrosstabTest, AShortLegOfTwoHundredUnitsReadsMinusTwo) {
  TOptionBase& p95 = *chain.Option(otPut, 95, kFarDays);
  chain.AddLeg(p95, -2);
  frame->RepaintGrids();
  const TCrosstabCellPaint& cell = frame->CellPaint(false, 1, 1);
  EXPECT_EQ(cell.Texts[3].Text, "- 2");
  // A locked leg turns the count red.
  chain.AddLeg(p95, 1, true);
  frame->RepaintGrids();
  EXPECT_EQ(frame->CellPaint(false, 1, 1).Texts[3].Text, "- 1");
  EXPECT_EQ(frame->CellPaint(false, 1, 1).Texts[3].Color, RGBColor(255, 0, 0));
}

TEST_F(OptionCrosstabTest, ALockedLegOpensTheAdjustWindowInstead) {
  TOptionBase& c105 = *chain.Option(otCall, 105, kFarDays);
  chain.AddLeg(c105, 2, true);
  Focus(otCall, 105, kFarDays);
  for (int key : {int(Qt::Key_Plus), int(Qt::Key_Minus), int(Qt::Key_Delete), int(Qt::Key_Return)}) {
    std::string title;
    int rows = -1;
    OnNextModal([&](QDialog* d) {
      title = d->windowTitle().toStdString();
      rows = d->findChild<QTreeWidget*>("vdtTransactions")->topLevelItemCount();
      d->accept();
    });
    Key(calls, key);
    EXPECT_EQ(title, "Adjust Transactions") << key;
    EXPECT_EQ(rows, 1) << key;
    EXPECT_EQ(Net(c105), 200) << key;  // the keys never change a locked leg
  }
  EXPECT_EQ(changes, 0);
  // A change inside the window is recalculated and reported.
  OnNextModal([&](QDialog* d) {
    QTest::keyClick(d->findChild<QTreeWidget*>("vdtTransactions"), Qt::Key_Plus);
    d->accept();
  });
  Key(calls, Qt::Key_Plus);
  EXPECT_EQ(Net(c105), 300);
  EXPECT_EQ(changes, 1);
}

TEST_F(OptionCrosstabTest, EnterOnAnOptionWithoutALegOpensTheNewOptionDialog) {
  TOptionBase& p110 = *chain.Option(otPut, 110, kNearDays);
  chain.dialogs.Ok([](TPortfolioDialog& d) {
    d.Values.FillQuantity = 300;
    d.Values.FillPrice = 9.5;
  });
  Focus(otPut, 110, kNearDays);
  Key(puts, Qt::Key_Return);
  ASSERT_EQ(chain.dialogs.Shown.size(), 1u);
  EXPECT_EQ(chain.dialogs.Shown[0].Values.Symbol.Symbol, p110.Symbol);
  EXPECT_EQ(Net(p110), 300);
  EXPECT_EQ(changes, 1);
  // Enter on the leg edits it; a quantity of 0 removes it.
  chain.dialogs.Ok([](TPortfolioDialog& d) { d.Values.FillQuantity = 0; });
  Key(puts, Qt::Key_Enter);
  EXPECT_EQ(chain.dialogs.Shown.back().Dialog, "Edit Transaction");
  EXPECT_EQ(chain.detail.Transactions->Count(), 0);
}

TEST_F(OptionCrosstabTest, CellsAreShadedByLegQuoteAndMoneyness) {
  TOptionBase& c90 = *chain.Option(otCall, 90, kNearDays);
  TOptionBase& c115 = *chain.Option(otCall, 115, kNearDays);
  TOptionBase& p100 = *chain.Option(otPut, 100, kNearDays);
  chain.AddLeg(c90, 1);
  // Quotes held for three options: one just changed, two settled.
  for (TOptionBase* o : {&c90, &c115, &p100}) chain.asset.OptionQuotes.Add(std::make_unique<TQuote>(o->GetSymbolRec()));
  TQuote* fresh = chain.asset.OptionQuotes.FindBySymbolRec(p100.GetSymbolRec());
  fresh->SetValue(4, 2.5);
  frame->RepaintGrids();
  const TColor aqua = RGBColor(0, 255, 255);
  EXPECT_EQ(frame->CellPaint(true, 0, 0).Background, aqua);                                  // a leg
  EXPECT_EQ(frame->CellPaint(true, 5, 0).Background, static_cast<TColor>(OptionMoneynessColor(c115)));
  EXPECT_EQ(frame->CellPaint(false, 2, 0).Background, RGBColor(255, 255, 0));              // a fresh quote
  // No quote held: the strike row's colour.
  EXPECT_EQ(frame->CellPaint(true, 3, 1).Background,
            static_cast<TColor>(chain.asset.Calls.Strikes.GetPrice(3)->Colour));
  // Shading off: row colours only.
  frame->ShadeCells = false;
  frame->RepaintGrids();
  EXPECT_EQ(frame->CellPaint(true, 0, 0).Background, static_cast<TColor>(chain.asset.Calls.Strikes.GetPrice(0)->Colour));

  // The ranker fills of a view with volume and open-interest cells.
  TCrosstabView* view = views->DefaultView();
  views->VolTypeHigh = ivAsk;
  views->VolTypeLow = ivBid;
  views->UpdateRankerFields();
  view->OptionCells = {{{0, 40, mdfCumSalesVolume, "0"}, {40, 40, mdfOpenInt, "0"}, {80, 40, views->HighRankerField, "0.0%"},
                        {120, 40, views->LowRankerField, "0.0%"}}};
  c115.IsMonthHighVolume = true;
  c115.IsMonthHighOpenInterest = true;
  c115.IsMonthHighIV = true;
  c90.IsMonthLowIV = true;
  frame->SetView(view);
  const auto& ranked = frame->CellPaint(true, 5, 0).Texts;
  EXPECT_EQ(ranked[0].Fill, view->RankerColor[2]);
  EXPECT_EQ(ranked[1].Fill, view->RankerColor[3]);
  EXPECT_EQ(ranked[2].Fill, view->RankerColor[0]);
  EXPECT_EQ(ranked[3].Fill, clNone);
  EXPECT_EQ(frame->CellPaint(true, 0, 0).Texts[3].Fill, view->RankerColor[1]);
  view->RankerVisible[2] = false;
  frame->SetView(view);
  EXPECT_EQ(frame->CellPaint(true, 5, 0).Texts[0].Fill, clNone);
}

TEST_F(OptionCrosstabTest, AFlashedStrikeIsRepaintedUntilTwoSecondsHavePassed) {
  TOptionBase& c95 = *chain.Option(otCall, 95, kFarDays);
  frame->FlashStrike(c95.GetSymbolRec());
  ASSERT_EQ(frame->FlashList(true).size(), 1u);
  EXPECT_TRUE(frame->CheckerActive(true));
  EXPECT_FALSE(frame->CheckerActive(false));
  // A strike of an option the underlying does not hold is not flashed.
  frame->FlashStrike(Sym("XYZ"));
  EXPECT_EQ(frame->FlashList(true).size(), 1u);
  // The first checker tick after 2000 ms takes it out of the list.
  QElapsedTimer clock;
  clock.start();
  bool stillListedAt1s = false;
  while (!frame->FlashList(true).empty() && clock.elapsed() < 6000) {
    QTest::qWait(100);
    if (clock.elapsed() > 1200 && clock.elapsed() < 1800) stillListedAt1s = !frame->FlashList(true).empty();
  }
  EXPECT_TRUE(stillListedAt1s);
  EXPECT_TRUE(frame->FlashList(true).empty());
  EXPECT_GE(clock.elapsed(), 2000);
  EXPECT_FALSE(frame->CheckerActive(true));
}

TEST_F(OptionCrosstabTest, ArrangeGridsShowsThePanelsAsked) {
  QWidget* callsPanel = frame->findChild<QWidget*>("pnlCalls");
  QWidget* putsPanel = frame->findChild<QWidget*>("pnlPuts");
  struct Case {
    bool calls, puts, vertical;
  } cases[] = {{true, true, true}, {true, true, false}, {true, false, true}, {false, true, true},
               {false, false, true}, {false, true, false}};
  for (const Case& c : cases) {
    frame->ArrangeGrids(c.calls, c.puts, c.vertical);
    QApplication::processEvents();
    EXPECT_EQ(callsPanel->isVisible(), c.calls) << c.calls << c.puts << c.vertical;
    EXPECT_EQ(putsPanel->isVisible(), c.puts) << c.calls << c.puts << c.vertical;
    if (c.calls && c.puts) {
      auto* splitter = frame->findChild<QSplitter*>("splGrids");
      EXPECT_EQ(splitter->orientation(), c.vertical ? Qt::Horizontal : Qt::Vertical);
    }
    if (!c.calls && c.puts) {
      EXPECT_GE(putsPanel->width(), frame->findChild<QWidget*>("pnlGrids")->width() - 2);
    }
  }
}

TEST_F(OptionCrosstabTest, TheSummaryTotalsAndItsPanel) {
  // Empty: only the totals row, no Credit or Debit, 87 pixels.
  EXPECT_EQ(summary->Model()->rowCount(), 1);
  EXPECT_EQ(SummaryText(0, 13), "");
  EXPECT_EQ(frame->findChild<QWidget*>("pnlSummary")->height(), 87);
  // Sold a call for 2.00 and bought one for 1.00, one contract each.
  TOptionBase& c100 = *chain.Option(otCall, 100, kFarDays);
  TOptionBase& c110 = *chain.Option(otCall, 110, kFarDays);
  TTransBase* sold = chain.AddLeg(c100, -1);
  sold->SetFillPrice(2.0);
  sold->CalculateTotal();
  TTransBase* bought = chain.AddLeg(c110, 1);
  bought->SetFillPrice(1.0);
  bought->CalculateTotal();
  frame->Recalculate();
  ASSERT_EQ(summary->Model()->rowCount(), 3);
  EXPECT_DOUBLE_EQ(StrToFloat(SummaryText(2, 12)), 100);
  EXPECT_EQ(SummaryText(2, 13), "Credit");
  EXPECT_DOUBLE_EQ(StrToFloat(SummaryText(2, 10)), 1.0);
  EXPECT_TRUE(frame->SummaryBold(2, 5));
  EXPECT_EQ(frame->SummaryAlignment(2, 13), int(Qt::AlignLeft | Qt::AlignVCenter));
  EXPECT_EQ(SummaryText(0, 2), "Sell");
  // The Trade row: "% to D" from the trade frame.
  auto* trade = frame->findChild<QTableWidget*>("vdtTrade");
  EXPECT_EQ(trade->item(0, 14)->text(), "n/a");
  percent.Value = 12.5;
  frame->SetIVChange(0.05);
  EXPECT_EQ(trade->item(0, 14)->text(), "12.50%");
  EXPECT_EQ(trade->item(0, 7)->text(), "5.0%");
  frame->SetEvaluation(CrosstabAsset::Day(), kFixturePrice);
  EXPECT_EQ(StrToFloat(trade->item(0, 6)->text().toStdString()), kFixturePrice);
  EXPECT_EQ(frame->CellPaint(true, 2, 1).Background, RGBColor(0, 255, 255));  // the sold leg's cell
  KeepWidgetPicture(host, "option-crosstab-strategy.png");
}

TEST_F(OptionCrosstabTest, SummaryEditsOverrideVolatilityAndSide) {
  TOptionBase& c105 = *chain.Option(otCall, 105, kNearDays);
  chain.AddLeg(c105, 1);
  frame->Recalculate();
  summary->setFocus();
  summary->setCurrentIndex(summary->Model()->index(0, 13));
  summary->selectionModel()->select(summary->Model()->index(0, 13), QItemSelectionModel::ClearAndSelect);
  Key(summary, Qt::Key_2);
  auto* editor = summary->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "5");
  Key(editor, Qt::Key_Return);
  auto* leg = dynamic_cast<TOptionTransBase*>(chain.detail.Transactions->GetItem(0));
  EXPECT_DOUBLE_EQ(leg->EntryVolatility, 0.25);
  EXPECT_TRUE(frame->SummaryBold(0, 13));
  EXPECT_EQ(SummaryText(0, 13), FormatFloat(DisplayFieldFormat(mdfVolatility), 25));
  EXPECT_GE(changes, 1);
  // Escape on the cell removes the override.
  summary->setFocus();
  summary->setCurrentIndex(summary->Model()->index(0, 13));
  summary->selectionModel()->select(summary->Model()->index(0, 13), QItemSelectionModel::ClearAndSelect);
  Key(summary, Qt::Key_Escape);
  EXPECT_DOUBLE_EQ(leg->EntryVolatility, 0);
  EXPECT_FALSE(frame->SummaryBold(0, 13));
  // "s" in the Action cell opens the side list; Sell makes it a sale.
  summary->setCurrentIndex(summary->Model()->index(0, 2));
  summary->selectionModel()->select(summary->Model()->index(0, 2), QItemSelectionModel::ClearAndSelect);
  QTest::keyClick(summary, Qt::Key_S, Qt::NoModifier);
  QComboBox* combo = nullptr;
  for (QComboBox* c : summary->findChildren<QComboBox*>())
    if (c->isVisible()) combo = c;
  ASSERT_NE(combo, nullptr);
  combo->setCurrentText("Sell");
  Key(combo, Qt::Key_Return);
  EXPECT_EQ(chain.detail.Transactions->GetItem(0)->GetTransType(), 2);
  // A Qty that is no whole number is refused and the editor stays.
  summary->setFocus();
  summary->setCurrentIndex(summary->Model()->index(0, 4));
  summary->selectionModel()->select(summary->Model()->index(0, 4), QItemSelectionModel::ClearAndSelect);
  Key(summary, Qt::Key_3);
  QLineEdit* qty = nullptr;
  for (QLineEdit* e : summary->findChildren<QLineEdit*>())
    if (e->isVisible()) qty = e;
  ASSERT_NE(qty, nullptr);
  qty->setText("3x");
  Key(qty, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(chain.detail.Transactions->GetItem(0)->GetFillQuantity(), 100);
  EXPECT_TRUE(qty->isVisible());
  qty->setText("300");
  Key(qty, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(chain.detail.Transactions->GetItem(0)->GetFillQuantity(), 300);
}

TEST_F(OptionCrosstabTest, TheRepaintTimerArmsThenRepaintsFourTimesAndStops) {
  auto* timer = frame->findChild<QTimer*>("tmrRepaint");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 2001);
  frame->StartRepaintTimer();
  timer->setInterval(20);
  TOptionBase& c95 = *chain.Option(otCall, 95, kNearDays);
  chain.AddLeg(c95, 1);  // repainted by the timer, not by a key
  QElapsedTimer clock;
  clock.start();
  while (timer->isActive() && clock.elapsed() < 3000) QTest::qWait(10);
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(frame->CellPaint(true, 1, 0).Background, RGBColor(0, 255, 255));
}

TEST_F(OptionCrosstabTest, PlusInTheAssetRowBuysTheUnderlying) {
  asset->setFocus();
  asset->setCurrentCell(0, 3);
  Key(asset, Qt::Key_Plus);
  ASSERT_EQ(chain.detail.Transactions->Count(), 1);
  TTransBase* shares = chain.detail.Transactions->GetItem(0);
  EXPECT_DOUBLE_EQ(shares->GetFillQuantity(), 1);
  EXPECT_DOUBLE_EQ(shares->GetFillPrice(), kFixturePrice);
  EXPECT_DOUBLE_EQ(shares->GetCommission(), 0);
  EXPECT_EQ(asset->item(0, 11)->text(), "+ 1");
  Key(asset, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(shares->GetFillQuantity(), 11);
  EXPECT_EQ(asset->item(0, 11)->text(), "+ 11");
  Key(asset, Qt::Key_Escape);
  EXPECT_EQ(chain.detail.Transactions->Count(), 0);
  EXPECT_EQ(asset->item(0, 11)->text(), "-");
}

TEST_F(OptionCrosstabTest, ClearAllLegsEmptiesTheStrategyAndUnselects) {
  chain.AddLeg(*chain.Option(otCall, 100, kNearDays), 2);
  chain.AddLeg(*chain.Option(otPut, 95, kFarDays), -1);
  Focus(otCall, 100, kNearDays);
  frame->ClearAllLegs();
  EXPECT_EQ(chain.detail.Transactions->Count(), 0);
  EXPECT_EQ(frame->SelectedOption(), nullptr);
  EXPECT_EQ(summary->Model()->rowCount(), 1);
  EXPECT_EQ(frame->CellPaint(true, 2, 0).Texts[3].Text, "");
  EXPECT_EQ(frame->findChild<QTableWidget*>("vdtCallStrikes")->verticalScrollBar()->value(),
            calls->verticalScrollBar()->value());
}

TEST_F(OptionCrosstabTest, AFuturesRootShowsTheFuturesRowAndTradesItsContracts) {
  // The same chain as if its underlying were a futures root with two contracts.
  chain.asset.Symbol.Instrument = "Futures Root";
  chain.asset.Underlyings.Clear();
  for (int months : {1, 2}) {
    auto u = std::make_unique<TUnderlying>();
    u->Symbol = Sym("BHP" + std::to_string(months), "ASX", "Future");
    u->ExpiryDate = CrosstabAsset::Day() + 30 * months;
    u->QuoteValues[4] = 100 + months;
    u->QuoteValues[5] = 99.5 + months;
    u->QuoteValues[6] = 100.5 + months;
    u->QuoteValues[11] = Today();
    chain.asset.Underlyings.Add(std::move(u));
  }
  frame->SetUnderlying(&chain.asset);
  auto* futures = frame->findChild<QTableWidget*>("vdtFutures");
  QApplication::processEvents();
  EXPECT_TRUE(futures->isVisible());
  EXPECT_FALSE(frame->findChild<QWidget*>("pnlAsset")->isVisible());
  ASSERT_EQ(futures->columnCount(), 2);
  EXPECT_TRUE(futures->horizontalHeaderItem(0)->text().endsWith(" [30]"));
  EXPECT_EQ(futures->columnWidth(0), 40 + 40 + 30 + 1);
  EXPECT_EQ(frame->FuturePaint(1).Texts[0].Text, "101.50");
  futures->setFocus();
  futures->setCurrentCell(0, 1);
  Key(futures, Qt::Key_Plus, Qt::ControlModifier);
  ASSERT_EQ(chain.detail.Transactions->Count(), 1);
  EXPECT_EQ(chain.detail.Transactions->GetItem(0)->GetSymbolCode(), "BHP2");
  EXPECT_DOUBLE_EQ(chain.detail.Transactions->GetItem(0)->GetFillPrice(), 102);
  frame->RepaintGrids();
  EXPECT_EQ(frame->FuturePaint(1).Texts[2].Text, "+ 10");
  EXPECT_EQ(frame->FuturePaint(0).Texts[2].Text, "");
  QApplication::processEvents();
  KeepWidgetPicture(host, "option-crosstab-futures.png");
}

TEST_F(OptionCrosstabTest, TradeStrategyHandsTheLegsToTheBrokerManager) {
  TempDir program;
  SetBrokerIntegrationProgramFolder(program.Path().string() + "/");
  FreeBrokerIntegration();
  TSeamGuard previous(NeighbourServices().BrokerFactory, [](const std::string&, const std::string&) {
    auto m = std::make_unique<RecordingBrokers>();
    gBrokers = m.get();
    return std::unique_ptr<IBrokerIntegrationManager>(std::move(m));
  });
  TOptionBase& c100 = *chain.Option(otCall, 100, kNearDays);
  TOptionBase& p95 = *chain.Option(otPut, 95, kNearDays);
  chain.AddLeg(c100, 2);
  chain.AddLeg(p95, -3);
  TOptionBase& p90 = *chain.Option(otPut, 90, kNearDays);
  chain.AddLeg(p90, 1);
  chain.AddLeg(p90, -1);  // nets to nothing: no item
  frame->TradeStrategy();
  ASSERT_NE(gBrokers, nullptr);
  ASSERT_EQ(gBrokers->Placed.size(), 1u);
  const TTradeItemArray& items = gBrokers->Placed[0];
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Symbol.Symbol, c100.Symbol);
  EXPECT_EQ(items[0].Quantity, 2);
  EXPECT_EQ(items[0].Action, kTradeActionBuy);
  EXPECT_EQ(items[0].Strategy, 7);
  EXPECT_TRUE(items[0].Kind);
  EXPECT_EQ(items[0].Price1, 0);
  EXPECT_EQ(items[1].Symbol.Symbol, p95.Symbol);
  EXPECT_EQ(items[1].Quantity, 3);
  EXPECT_EQ(items[1].Action, kTradeActionSell);
  EXPECT_EQ(items[1].Symbol.Description, p95.Description);
  EXPECT_EQ(gBrokers->Asked, std::vector<std::string>{chain.detail.GetTypeText()});
  // No legs: nothing placed.
  chain.detail.ClearTransactions();
  frame->TradeStrategy();
  EXPECT_EQ(gBrokers->Placed.size(), 1u);
  FreeBrokerIntegration();
  gBrokers = nullptr;
  previous.Restore();
  SetBrokerIntegrationProgramFolder("");
}

}  // namespace
}  // namespace mivo::test
