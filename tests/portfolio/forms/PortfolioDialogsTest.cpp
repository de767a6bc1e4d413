// The delete confirmation and the holding selection, reached as the
// portfolio interface asks for them, offscreen.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "portfolio/forms/PortfolioDialogs.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/support/WhenModal.h"
#include "tests/database/StoresFixture.h"
#include "tests/portfolio/PortfolioFakes.h"

namespace mivo::test {
namespace {

class PortfolioDialogsTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    previous = SetPortfolioDialogProvider(nullptr);
    InstallPortfolioFormDialogs();
  }
  void TearDown() override {
    SetPortfolioDialogProvider(previous);
    StoresFixture::TearDown();
  }
  IPortfolioDialogProvider* previous = nullptr;
};

TEST_F(PortfolioDialogsTest, OkIsEnabledExactlyByYes) {
  TfrmDeleteTransaction d;
  auto* edit = d.findChild<QLineEdit*>("edtConfirm");
  auto* ok = d.findChild<QPushButton*>("btnOK");
  ASSERT_TRUE(edit && ok);
  EXPECT_EQ(d.windowTitle(), "Delete Transaction");
  EXPECT_EQ(d.findChild<QLabel*>("lblQuestion")->text(), "Are you sure you wish to delete the Selected Transaction?");
  struct Case {
    const char* text;
    bool enabled;
  } cases[] = {{"", false}, {"yes", true}, {"YES", true}, {"Yes", true}, {"yes ", false}, {"ye", false}, {"no", false}};
  for (const Case& c : cases) {
    edit->setText(c.text);
    EXPECT_EQ(ok->isEnabled(), c.enabled) << c.text;
  }
  d.SetMode(1);
  EXPECT_EQ(d.windowTitle(), "Delete Trade");
  EXPECT_EQ(d.findChild<QLabel*>("lblQuestion")->text(),
            "Are you sure you wish to delete the Selected Trade and all Transactions assigned to the Trade?");
  d.SetMode(5);
  EXPECT_EQ(d.Mode(), 1);
  EXPECT_EQ(d.windowTitle(), "Delete Trade");
}

TEST_F(PortfolioDialogsTest, DeletingATradeAsksForTheWordFirst) {
  std::string caption;
  // Cancelled: nothing is deleted.
  OnNextModal([&](QDialog* d) {
    caption = d->windowTitle().toStdString();
    d->reject();
  });
  EXPECT_FALSE(TPortfolioInterface::Instance().DeleteTradeByID(12345, true));
  EXPECT_EQ(caption, "Delete Trade");
  // Typed and confirmed: the interface goes on to delete.
  OnNextModal([](QDialog* d) {
    d->findChild<QLineEdit*>("edtConfirm")->setText("yes");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  TPortfolioDialog record;
  record.Dialog = "Delete Transaction";
  record.TradeMode = true;
  IPortfolioDialogProvider* mine = SetPortfolioDialogProvider(nullptr);
  SetPortfolioDialogProvider(mine);
  EXPECT_EQ(mine->Execute(record), 1);
  // Other dialogs go on to the provider that was there before (none: cancelled).
  TPortfolioDialog other;
  other.Dialog = "Edit Transaction";
  EXPECT_EQ(mine->Execute(other), 2);
}

TEST_F(PortfolioDialogsTest, HoldingSelectionListsHoldingsAndGivesTheChosenOne) {
  THoldingArray holdings(2);
  holdings[0].Symbol = Sym("BHP");
  holdings[0].Description = "BHP Group";
  holdings[0].Quantity = 100;
  holdings[1].Symbol = Sym("RIO");
  holdings[1].Description = "Rio Tinto";
  holdings[1].Quantity = -20;
  TfrmTransactionSelection d;
  EXPECT_EQ(d.windowTitle(), "Transaction Selection");
  auto* ok = d.findChild<QPushButton*>("btnOK");
  EXPECT_FALSE(ok->isEnabled());
  d.SetHoldings(holdings);
  auto* tree = d.findChild<TVirtualStringTree*>("vstTransactions");
  ASSERT_EQ(tree->model()->rowCount(), 2);
  EXPECT_EQ(tree->model()->index(1, 1).data().toString(), "RIO");
  EXPECT_EQ(tree->model()->index(1, 2).data().toString(), "Rio Tinto");
  EXPECT_EQ(tree->model()->index(1, 3).data().toString(), "-20");
  EXPECT_TRUE(ok->isEnabled());
  THolding h;
  d.GetSelectedHolding(h);
  EXPECT_EQ(h.Symbol.Symbol, "BHP");
  // Through the interface: the second row is chosen and closed.
  TPortfolioDialog record;
  record.Dialog = "Transaction Selection";
  record.Holdings = holdings;
  OnNextModal([](QDialog* dialog) {
    auto* t = dialog->findChild<TVirtualStringTree*>("vstTransactions");
    t->setCurrentIndex(t->model()->index(1, 0));
    dialog->findChild<QPushButton*>("btnOK")->click();
  });
  IPortfolioDialogProvider* mine = SetPortfolioDialogProvider(nullptr);
  SetPortfolioDialogProvider(mine);
  EXPECT_EQ(mine->Execute(record), 1);
  EXPECT_EQ(record.Chosen, 1);
}

TEST_F(PortfolioDialogsTest, AnEmptyDetailAndAStaleViewName) {
  KelvarnSettings()->SetStringTreeSetting("TransSelection", "Gone View");
  TfrmTransactionSelection d;
  EXPECT_EQ(d.CurrentView(), "Default View");
  d.SetHoldings({});
  EXPECT_FALSE(d.findChild<QPushButton*>("btnOK")->isEnabled());
  THolding h;
  h.Symbol.Symbol = "X";
  d.GetSelectedHolding(h);
  EXPECT_TRUE(h.Symbol.Symbol.empty());
  // A trade detail whose symbol nets to 0 holds nothing.
  TTradeDetail detail;
  d.SetTradeDetail(detail);
  EXPECT_EQ(d.findChild<TVirtualStringTree*>("vstTransactions")->model()->rowCount(), 0);
}

}  // namespace
}  // namespace mivo::test
