// "Adjust Transactions" over one security of an option strategy: keys that
// step the legs, New, Edit and Delete, and the window's size, offscreen.
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "portfolio/forms/AdjustTransForm.h"
#include "tests/optionanalysis/forms/CrosstabFixture.h"

namespace mivo::test {
namespace {

class AdjustTransTest : public ::testing::Test {
protected:
  void Open(const TSymbolRec& symbol) {
    window = std::make_unique<TfrmAdjustTrans>();
    window->TradeDetail = &chain.detail;
    window->Underlying = &chain.asset;
    window->OnChange = [this](TfrmAdjustTrans&) { ++changes; };
    window->SetSymbol(symbol);
    window->show();
    tree = window->findChild<QTreeWidget*>("vdtTransactions");
    ASSERT_NE(tree, nullptr);
  }
  QString Cell(int row, int column) const { return tree->topLevelItem(row)->text(column); }
  void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(tree, static_cast<Qt::Key>(key), m); }

  CrosstabChain chain;
  std::unique_ptr<TfrmAdjustTrans> window;
  QTreeWidget* tree = nullptr;
  int changes = 0;
};

TEST_F(AdjustTransTest, KeysStepTheFocusedLegAcrossSides) {
  TOptionBase& call = *chain.Option(otCall, 100, kNearDays);
  TTransBase* leg = chain.AddLeg(call, 3, true);
  Open(call.GetSymbolRec());
  EXPECT_EQ(tree->headerItem()->text(3), "Contracts");
  EXPECT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(Cell(0, 3), "+ 3");
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));  // the first row is selected on show

  // Shift+plus on 3 gives 103; Ctrl+minus takes 10.
  Key(Qt::Key_Plus, Qt::ShiftModifier);
  EXPECT_EQ(Cell(0, 3), "+ 103");
  EXPECT_DOUBLE_EQ(leg->GetFillQuantity(), 10300);
  // Ctrl wins over Shift.
  Key(Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Cell(0, 3), "+ 93");

  // From a Buy of 1: minus leaves "0", a second minus sells 1 at the bid.
  Key(Qt::Key_Escape);
  EXPECT_EQ(Cell(0, 3), "0");
  EXPECT_EQ(tree->topLevelItemCount(), 1);  // zero, not removed
  Key(Qt::Key_Equal);
  EXPECT_EQ(Cell(0, 3), "+ 1");
  Key(Qt::Key_Minus);
  EXPECT_EQ(Cell(0, 3), "0");
  EXPECT_EQ(leg->GetTransType(), 1);
  Key(Qt::Key_Minus);
  EXPECT_EQ(Cell(0, 3), "- 1");
  EXPECT_EQ(leg->GetTransType(), 2);
  EXPECT_DOUBLE_EQ(leg->GetFillPrice(), call.Bid);
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  Key(Qt::Key_Plus);
  EXPECT_EQ(Cell(0, 3), "+ 1");
  EXPECT_EQ(leg->GetTransType(), 1);
  EXPECT_DOUBLE_EQ(leg->GetFillPrice(), call.Ask);
  EXPECT_DOUBLE_EQ(leg->GetTotal(), 100 * call.Ask);
  // Ctrl+minus on 3 gives - 7.
  Key(Qt::Key_Plus);
  Key(Qt::Key_Plus);
  Key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(Cell(0, 3), "- 7");
  EXPECT_GE(changes, 10);  // every refresh told the opener

  // Price and entry-date cells come from the leg.
  std::string text;
  leg->GetColumnText(mdfFillPrice, text, 1);
  EXPECT_EQ(Cell(0, 1).toStdString(), text);
  KeepWidgetPicture(*window, "adjust-transactions.png");
}

TEST_F(AdjustTransTest, WithoutAFocusedRowNothingHappens) {
  TOptionBase& put = *chain.Option(otPut, 105, kFarDays);
  TTransBase* leg = chain.AddLeg(put, 2, true);
  Open(put.GetSymbolRec());
  tree->setCurrentItem(nullptr);
  EXPECT_FALSE(window->findChild<QPushButton*>("btnEdit")->isEnabled());
  EXPECT_FALSE(window->findChild<QPushButton*>("btnDelete")->isEnabled());
  Key(Qt::Key_Plus);
  Key(Qt::Key_Delete);
  window->btnEditClick();
  window->btnDeleteClick();
  EXPECT_DOUBLE_EQ(leg->GetFillQuantity(), 200);
  EXPECT_EQ(chain.detail.Transactions->Count(), 1);
  EXPECT_TRUE(chain.dialogs.Shown.empty());
}

TEST_F(AdjustTransTest, NewAddsALockedLegAtTheMarketOnlyForTheChain) {
  TOptionBase& call = *chain.Option(otCall, 95, kNearDays);
  Open(call.GetSymbolRec());
  window->findChild<QPushButton*>("btnNew")->click();
  ASSERT_EQ(chain.detail.Transactions->Count(), 1);
  TTransBase* leg = chain.detail.Transactions->GetItem(0);
  EXPECT_LE(leg->GetTransID(), -10);  // a temporary id
  EXPECT_EQ(leg->GetInstrument(), "Option");
  EXPECT_TRUE(leg->GetLocked());
  EXPECT_EQ(leg->GetTransType(), 1);
  EXPECT_DOUBLE_EQ(leg->GetFillPrice(), call.Ask);
  EXPECT_EQ(DayNumber(leg->GetFillDate()), DayNumber(Today()));  // the underlying's last trade
  EXPECT_EQ(leg->GetCurrency(), "AUD");
  EXPECT_EQ(Cell(0, 3), "0");
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
  Key(Qt::Key_Plus);
  EXPECT_EQ(Cell(0, 3), "+ 1");

  // A default date (a week back) wins over the underlying's.
  window->DefaultDate = DayNumber(Today()) - 7;
  window->btnNewClick();
  ASSERT_EQ(chain.detail.Transactions->Count(), 2);
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
  const TTransBase* dated = chain.detail.Transactions->GetItem(0) == leg ? chain.detail.Transactions->GetItem(1)
                                                                          : chain.detail.Transactions->GetItem(0);
  EXPECT_EQ(DayNumber(dated->GetFillDate()), DayNumber(Today()) - 7);

  // A security that is neither the underlying nor one of its options.
  window->SetSymbol(Sym("CBA"));
  window->btnNewClick();
  EXPECT_EQ(chain.detail.Transactions->Count(), 2);

  // The underlying itself: a Stock at its last price, titled Quantity.
  window->SetSymbol(chain.asset.Symbol);
  EXPECT_EQ(tree->headerItem()->text(3), "Quantity");
  EXPECT_EQ(window->RowColor(), RGBColor(255, 255, 213));
  window->DefaultDate = 0;
  window->btnNewClick();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  TTransBase* shares = chain.detail.Transactions->GetItem(chain.detail.Transactions->IndexOfTransID(window->Ids()[0]));
  EXPECT_EQ(shares->GetInstrument(), "Stock");
  EXPECT_DOUBLE_EQ(shares->GetFillPrice(), kFixturePrice);
  Key(Qt::Key_Plus, Qt::ShiftModifier);
  EXPECT_EQ(Cell(0, 3), "+ 100");
  EXPECT_DOUBLE_EQ(shares->GetFillQuantity(), 100);
}

TEST_F(AdjustTransTest, EditAndDeleteGoThroughTheDetail) {
  TOptionBase& call = *chain.Option(otCall, 110, kFarDays);
  chain.AddLeg(call, 1, true);
  chain.AddLeg(call, 2, true);
  Open(call.GetSymbolRec());
  EXPECT_EQ(tree->topLevelItemCount(), 2);
  // Two rows still get the least client height.
  EXPECT_GE(window->height(), 217);

  chain.dialogs.Ok([](TPortfolioDialog& d) { d.Values.FillQuantity = 500; });
  tree->setCurrentItem(tree->topLevelItem(1));
  Key(Qt::Key_Return);
  ASSERT_EQ(chain.dialogs.Shown.size(), 1u);
  EXPECT_EQ(chain.dialogs.Shown[0].Dialog, "Edit Transaction");
  EXPECT_EQ(Cell(1, 3), "+ 5");

  // Deleting the last row selects the new last row.
  window->findChild<QPushButton*>("btnDelete")->click();
  EXPECT_EQ(chain.detail.Transactions->Count(), 1);
  EXPECT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
}

}  // namespace
}  // namespace mivo::test
