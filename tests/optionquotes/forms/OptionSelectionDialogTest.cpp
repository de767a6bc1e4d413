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
#include <QTreeWidget>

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

QTreeWidgetItem* RowOf(QTreeWidget* list, const std::string& symbol) {
  const auto found = list->findItems(QString::fromStdString(symbol), Qt::MatchExactly, 0);
  return found.isEmpty() ? nullptr : found.front();
}

TEST(OptionSelectionDialog, ListsTheChainAndAnswersTheFocusedOption) {
  SelectionChain fixture;
  TfrmOptionSelection d;
  d.Initialise(0, TSymbolRec(), fixture.chain.Symbol);
  d.show();
  EXPECT_EQ(d.windowTitle(), "Options (BHP)");
  auto* calls = Find<QTreeWidget>(&d, "vstCalls");
  auto* puts = Find<QTreeWidget>(&d, "vstPuts");
  auto* ok = Find<QPushButton>(&d, "btnOK");
  ASSERT_EQ(calls->topLevelItemCount(), 15);
  ASSERT_EQ(puts->topLevelItemCount(), 15);
  // Chain order: by expiry, then strike.
  EXPECT_EQ(calls->topLevelItem(0)->text(0), "C9000-30");
  EXPECT_EQ(calls->topLevelItem(4)->text(0), "C11000-30");
  EXPECT_EQ(calls->topLevelItem(5)->text(0), "C9000-60");
  EXPECT_EQ(calls->topLevelItem(2)->text(2), "100.00");
  EXPECT_EQ(calls->topLevelItem(2)->text(3), "5.000");

  // Nothing selected: OK is refused and the dialog stays open.
  EXPECT_FALSE(ok->isEnabled());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(calls, &enter);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.SelectedOption(), nullptr);

  calls->setCurrentItem(RowOf(calls, "C10500-60"));
  EXPECT_TRUE(ok->isEnabled());
  // Focusing a put leaves one option chosen across both lists.
  puts->setCurrentItem(RowOf(puts, "P9500-90"));
  EXPECT_TRUE(calls->selectedItems().isEmpty());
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
    auto* calls = Find<QTreeWidget>(&d, "vstCalls");
    auto* puts = Find<QTreeWidget>(&d, "vstPuts");
    EXPECT_EQ(calls->isVisible(), c.calls) << c.kind;
    EXPECT_EQ(puts->isVisible(), c.puts) << c.kind;
    // The caller's option starts focused, so OK is ready at once.
    EXPECT_TRUE(Find<QPushButton>(&d, "btnOK")->isEnabled()) << c.kind;
    QTreeWidget* list = c.calls ? calls : puts;
    QTreeWidgetItem* row = list->topLevelItem(14);
    list->setCurrentItem(row);
    emit list->itemDoubleClicked(row, 0);
    EXPECT_EQ(d.result(), QDialog::Accepted) << c.kind;
    ASSERT_NE(d.SelectedOption(), nullptr);
    EXPECT_EQ(d.SelectedOption()->Symbol, row->text(0).toStdString()) << c.kind;
  }
}

TEST(OptionSelectionDialog, AnUnderlyingWithoutOptionsOnlyCancels) {
  TFixtureUnderlying empty;
  TfrmOptionSelection::FindUnderlying = [&](const TSymbolRec&) { return &empty; };
  TfrmOptionSelection d;
  d.Initialise(0, TSymbolRec(), empty.Symbol);
  d.show();
  EXPECT_EQ(Find<QTreeWidget>(&d, "vstCalls")->topLevelItemCount(), 0);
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
    auto* puts = d->findChild<QTreeWidget*>("vstPuts");
    auto* calls = d->findChild<QTreeWidget*>("vstCalls");
    preselected = calls->selectedItems().size() == 1 && calls->selectedItems().front()->text(0) == "C9000-30";
    puts->setCurrentItem(RowOf(puts, "P10500-60"));
    d->findChild<QPushButton*>("btnOK")->click();
  });
  Find<QAction>(w, "actSelect")->trigger();
  EXPECT_EQ(title, "Options (BHP)");
  EXPECT_TRUE(preselected);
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
    callsShown = d->findChild<QTreeWidget*>("vstCalls")->isVisible();
    auto* puts = d->findChild<QTreeWidget*>("vstPuts");
    puts->setCurrentItem(RowOf(puts, "P11000-90"));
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
