// The option selection dialog over a fixture chain of three expiries and
// five strikes, driven by its controls' names, and opened from the fair
// value calculator's "Select" the way a user does.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

#include <gtest/gtest.h>

#include "options/forms/OptionValueForm.h"
#include "options/forms/WarrantForms.h"
#include "portfolio/forms/EditTransactionForm.h"
#include "optionquotes/forms/OptionSelectionForm.h"
#include "tests/options/ChainFixture.h"
#include "tests/options/forms/WarrantFormsFixture.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

constexpr int kExpiries[] = {30, 60, 90};
constexpr double kStrikes[] = {90, 95, 100, 105, 110};

// The chain the dialog finds for any underlying while the test runs.
struct SelectionChain {
  SelectionChain() {
    for (int days : kExpiries)
      for (double strike : kStrikes) {
        chain.Add(otCall, strike, days, strike / 20, strike / 20 + 0.1);
        chain.Add(otPut, strike, days);
      }
    chain.Build();
    TfrmOptionSelection::FindUnderlying = [this](const TSymbolRec&) { return &chain; };
  }
  ~SelectionChain() { TfrmOptionSelection::FindUnderlying = nullptr; }
  TFixtureUnderlying chain;
};

// The frame's chain lists show the symbol in column 1.
QString Text(QTreeView* list, int row, int column) { return list->model()->index(row, column).data().toString(); }
int RowOf(QTreeView* list, const std::string& symbol) {
  for (int r = 0; r < list->model()->rowCount(); ++r)
    if (Text(list, r, 1).toStdString() == symbol) return r;
  return -1;
}
// Focuses and selects the row as a click does.
void Pick(QTreeView* list, int row) {
  const QModelIndex at = list->model()->index(row, 1);
  list->setCurrentIndex(at);
  list->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
bool IsPicked(QTreeView* list, const std::string& symbol) {
  const int row = RowOf(list, symbol);
  return row >= 0 && list->currentIndex().row() == row && list->selectionModel()->isRowSelected(row, QModelIndex());
}
QTreeView* ChainPage(QDialog* d, const char* list) {
  d->findChild<QTabWidget*>("pgcOptions")->setCurrentIndex(1);
  return d->findChild<QTreeView*>(list);
}

TEST(OptionSelectionDialog, ListsTheChainAndAnswersTheFocusedOption) {
  SelectionChain fixture;
  TfrmOptionSelection d;
  d.Initialise(0, TSymbolRec(), fixture.chain.Symbol);
  d.show();
  EXPECT_EQ(d.windowTitle(), "Options (BHP)");
  QTreeView* calls = ChainPage(&d, "Calls");
  QTreeView* puts = ChainPage(&d, "Puts");
  auto* ok = Find<QPushButton>(&d, "btnOK");
  ASSERT_EQ(calls->model()->rowCount(), 15);
  ASSERT_EQ(puts->model()->rowCount(), 15);
  // Chain order: by expiry, then strike.
  EXPECT_EQ(Text(calls, 0, 1), "C9000-30");
  EXPECT_EQ(Text(calls, 4, 1), "C11000-30");
  EXPECT_EQ(Text(calls, 5, 1), "C9000-60");
  EXPECT_EQ(Text(calls, 2, 14), "100.00");
  EXPECT_EQ(Text(calls, 2, 15), "5.000");

  // Nothing selected: OK is refused and the dialog stays open.
  EXPECT_FALSE(ok->isEnabled());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(calls, &enter);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.SelectedOption(), nullptr);

  Pick(calls, RowOf(calls, "C10500-60"));
  EXPECT_TRUE(ok->isEnabled());
  // Focusing a put leaves one option chosen across both lists.
  Pick(puts, RowOf(puts, "P9500-90"));
  EXPECT_FALSE(calls->selectionModel()->hasSelection());
  KeepWindowPicture(&d, "option-selection.png");
  ok->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  ASSERT_NE(d.SelectedOption(), nullptr);
  EXPECT_EQ(d.SelectedOption()->Symbol, "P9500-90");
  EXPECT_EQ(d.SelectedOption()->OptionType, otPut);
}

TEST(OptionSelectionDialog, KindPreselectionAndDoubleClick) {
  SelectionChain fixture;
  struct Case {
    int kind;
    bool calls, puts;
  };
  for (const Case c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}}) {
    TfrmOptionSelection d;
    TSymbolRec option = fixture.chain.Symbol;
    option.Symbol = c.kind == 2 ? "P10000-60" : "C10000-60";
    d.Initialise(c.kind, option, fixture.chain.Symbol);
    d.show();
    QTreeView* calls = ChainPage(&d, "Calls");
    QTreeView* puts = ChainPage(&d, "Puts");
    EXPECT_EQ(calls->isVisible(), c.calls) << c.kind;
    EXPECT_EQ(puts->isVisible(), c.puts) << c.kind;
    // With one kind the caller's option starts focused, so OK is ready at
    // once; with both kinds nothing is focused.
    EXPECT_EQ(Find<QPushButton>(&d, "btnOK")->isEnabled(), c.kind != 0) << c.kind;
    EXPECT_EQ(IsPicked(c.calls ? calls : puts, option.Symbol), c.kind != 0) << c.kind;
    QTreeView* list = c.calls ? calls : puts;
    Pick(list, 14);
    emit list->doubleClicked(list->model()->index(14, 1));
    EXPECT_EQ(d.result(), QDialog::Accepted) << c.kind;
    ASSERT_NE(d.SelectedOption(), nullptr);
    EXPECT_EQ(d.SelectedOption()->Symbol, Text(list, 14, 1).toStdString()) << c.kind;
  }
}

TEST(OptionSelectionDialog, AnUnderlyingWithoutOptionsOnlyCancels) {
  TFixtureUnderlying empty;
  TfrmOptionSelection::FindUnderlying = [&](const TSymbolRec&) { return &empty; };
  TfrmOptionSelection d;
  d.Initialise(0, TSymbolRec(), empty.Symbol);
  d.show();
  EXPECT_EQ(ChainPage(&d, "Calls")->model()->rowCount(), 0);
  EXPECT_FALSE(Find<QPushButton>(&d, "btnOK")->isEnabled());
  Find<QPushButton>(&d, "btnCancel")->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(d.SelectedOption(), nullptr);
  TfrmOptionSelection::FindUnderlying = nullptr;
}

class SelectFromFairValue : public WarrantFormsFixture {
protected:
  void SetUp() override {
    WarrantFormsFixture::SetUp();
    TOptionServices s = OptionServices();
    // A contract's details from its fixture symbol: kind, strike times 100, days.
    s.ReadOptionDetails = [this](TOptionBase& o) {
      const auto dash = o.Symbol.find('-');
      if (o.Symbol.size() < 2 || dash == std::string::npos) return false;
      o.OptionType = o.Symbol[0] == 'P' ? otPut : otCall;
      o.Strike = std::stod(o.Symbol.substr(1, dash - 1)) / 100;
      o.ExpiryDate = today + std::stoi(o.Symbol.substr(dash + 1));
      o.InterestRate = 0.05;
      o.Multiplier = 100;
      o.Underlying = WarrantSym("BHP", "Stock");
      return true;
    };
    previous = SetOptionServices(s);
  }
  void TearDown() override {
    TfrmEditTransaction::OptionSelection = nullptr;
    WarrantFormsFixture::TearDown();
    OptionValueDialogs() = TOptionValueDialogs();
    SetOptionServices(previous);
  }
  TOptionServices previous;
};

TEST_F(SelectFromFairValue, TheCalculatorTakesTheContractPickedInTheDialog) {
  SelectionChain fixture;
  InstallOptionSelectionDialog();
  auto* w = OpenFromMenu<TfrmOptionValue>("actCalcOptionValue");
  ASSERT_NE(w, nullptr);
  w->SymbolChosen(WarrantSym("C9000-30", "Option"));
  EXPECT_EQ(Find<QLineEdit>(w, "edStrikePrice")->text(), "90.00");

  std::string title;
  bool preselected = false;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    QTreeView* puts = ChainPage(d, "Puts");
    preselected = IsPicked(ChainPage(d, "Calls"), "C9000-30");
    Pick(puts, RowOf(puts, "P10500-60"));
    d->findChild<QPushButton*>("btnOK")->click();
  });
  Find<QAction>(w, "actSelect")->trigger();
  EXPECT_EQ(title, "Options (BHP)");
  // The calculator asks for both kinds, which leaves its contract unfocused.
  EXPECT_FALSE(preselected);
  EXPECT_EQ(w->GetSymbol().Symbol, "P10500-60");
  EXPECT_EQ(Find<QLineEdit>(w, "edStrikePrice")->text(), "105.00");
  EXPECT_EQ(Find<QComboBox>(w, "cbxOptionType")->currentText(), "Put");

  // Cancel keeps the calculator's contract.
  OnNextModal([](QDialog* d) { d->findChild<QPushButton*>("btnCancel")->click(); });
  Find<QAction>(w, "actSelect")->trigger();
  EXPECT_EQ(w->GetSymbol().Symbol, "P10500-60");
  frame.reset();
}

// The Buy/Sell dialog of an option leg picks its contract through "&Select".
TEST_F(SelectFromFairValue, TheOptionLegTakesTheContractPickedThroughSelect) {
  SelectionChain fixture;
  TfrmEditTransaction::OptionSelection = RunOptionSelection;
  TPortfolioDialog leg;
  leg.Dialog = "Edit Transaction";
  leg.NewMode = true;
  leg.OptionMode = true;
  leg.Values.Currency = "AUD";
  leg.Values.TransType = ttBuy;
  leg.Values.Symbol = WarrantSym("P9000-30", "Option");
  TfrmEditTransaction dialog;
  dialog.LoadFrom(leg);
  auto* select = Find<QPushButton>(&dialog, "btnSelect");
  ASSERT_NE(select, nullptr);
  EXPECT_FALSE(select->isHidden());

  // A leg opens the dialog on its own kind: puts.
  bool callsShown = true;
  OnNextModal([&](QDialog* d) {
    QTreeView* puts = ChainPage(d, "Puts");
    callsShown = d->findChild<QTreeView*>("Calls")->isVisible();
    EXPECT_TRUE(IsPicked(puts, "P9000-30"));
    Pick(puts, RowOf(puts, "P11000-90"));
    d->findChild<QPushButton*>("btnOK")->click();
    if (d->isVisible()) d->reject();
  });
  select->click();
  EXPECT_FALSE(callsShown);
  ASSERT_TRUE(dialog.OptionValid());
  TPortfolioDialog out = leg;
  dialog.StoreTo(out);
  EXPECT_EQ(out.Values.Symbol.Symbol, "P11000-90");
  EXPECT_EQ(out.Values.RootSymbol.Symbol, "BHP");

  // Cancel keeps the leg's contract; a plain buy has no "&Select".
  OnNextModal([](QDialog* d) { d->findChild<QPushButton*>("btnCancel")->click(); });
  select->click();
  dialog.StoreTo(out);
  EXPECT_EQ(out.Values.Symbol.Symbol, "P11000-90");
  TfrmEditTransaction plain;
  leg.OptionMode = false;
  plain.LoadFrom(leg);
  EXPECT_TRUE(Find<QPushButton>(&plain, "btnSelect")->isHidden());
}

}  // namespace
}  // namespace mivo::test
