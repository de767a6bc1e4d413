// The start page's portfolio panel over the store's temporary tables, the
// page opened from the main frame's command: positions and active trades
// with their Total rows, the notifications that rebuild the view, its kept
// settings and its menu.
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QHeaderView>
#include <QPushButton>

#include "settings/FormSettings.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/kit/ConfigureViewForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "startpage/forms/StartPageForm.h"
#include "startpage/forms/StartPagePortfolioPanel.h"
#include "startpage/forms/StartPageStrategiesPanel.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/startpage/forms/StoresStartPageFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

constexpr TDateTime D1 = 45001, D2 = 45002;

class StartPagePortfolioTest : public StoresStartPageFixture {
protected:
  void SetUp() override {
    StoresStartPageFixture::SetUp();
    FrameCommandHooks().PlaceTrade = [this](const TTradeItemArray& items) { trades.push_back(items); };
    main = Save("Main");
    Save("Empty");
    prices.Closes["BHP"] = {11, D2};
    prices.Closes["NAB"] = {30, D2};
    Write(ttBuy, "BHP", D1, 100, 10);
    Write(ttBuy, "NAB", D1, 50, 20, 5);
    StartWithPanel("StartPagePortfolio");
  }
  void TearDown() override {
    FrameCommandHooks().PlaceTrade = nullptr;
    StoresStartPageFixture::TearDown();
  }
  static std::int32_t Save(const std::string& name) {
    TPortfolio p;
    p.Name = name;
    p.DefaultAccountID = 1;
    p.DefaultCurrency = "AUD";
    EXPECT_TRUE(p.Save());
    return p.ID;
  }
  void Write(std::uint8_t type, const std::string& code, TDateTime fill, double quantity, double price,
             double fees = 0) {
    auto* t = NewRow(main, 1, type, code, fill, NewTradeID, quantity, price, "AUD", 3, "Stock");
    t->Symbol.Description = code + " Ltd";
    t->NewTradeType = 1;
    t->Fees = fees;
    std::unique_ptr<TTransBase> object = MakeTransactionWrapper(t);
    EXPECT_TRUE(object->Save());
  }
  TfrmStartPagePortfolio* Open() { return OpenPanel<TfrmStartPagePortfolio>(); }
  static std::vector<std::string> Row(QTreeWidget* tree, int row) {
    std::vector<std::string> texts;
    for (int c = 0; c < tree->columnCount(); ++c) texts.push_back(tree->topLevelItem(row)->text(c).toStdString());
    return texts;
  }

  LocalPrices prices;
  RouterScope router;
  RecordingWindowHost host;
  std::int32_t main = 0;
  std::vector<TTradeItemArray> trades;
};

TEST_F(StartPagePortfolioTest, PositionsShowWithATotalRowAndTheirShareOfThePortfolio) {
  TfrmStartPagePortfolio* p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->cbxPortfolios->currentText().toStdString(), "Main");  // none saved: the first
  EXPECT_EQ(p->cbxView->currentText().toStdString(), "Show Positions");
  EXPECT_TRUE(p->vstPositions->isVisible());
  ASSERT_EQ(p->vstPositions->topLevelItemCount(), 3);
  // Symbol, Description, Exchange, Last Traded, Qty, Entry, Last, Market Value, Comm, Points, P/L, %, % of Portfolio
  const auto bhp = Row(p->vstPositions, 0), nab = Row(p->vstPositions, 1), total = Row(p->vstPositions, 2);
  EXPECT_EQ(bhp[0], "BHP");
  EXPECT_EQ(nab[0], "NAB");
  // Market values 1,100 and 1,500 of 2,600.
  EXPECT_EQ(bhp[12], "42.31%");
  EXPECT_EQ(nab[12], "57.69%");
  EXPECT_EQ(total[0], "Total");
  EXPECT_EQ(total[4], "150.000");
  EXPECT_EQ(total[7], "2600.000");
  EXPECT_EQ(total[8], "5.000");
  EXPECT_TRUE(p->vstPositions->topLevelItem(2)->font(0).bold());
  EXPECT_FALSE(p->vstPositions->topLevelItem(0)->font(0).bold());
  for (int c : {1, 2, 3, 7, 8, 9, 12}) EXPECT_TRUE(p->vstPositions->isColumnHidden(c)) << c;
  const std::filesystem::path picture = dir.Path() / "portfolio-panel.png";
  ASSERT_TRUE(page->grab().save(QString::fromStdString(picture.string())));
  KeepPicture(picture, "start-page-portfolio.png");

  // A portfolio without positions: the Total row alone, with zero sums.
  Choose(p->cbxPortfolios, "Empty");
  ASSERT_EQ(p->vstPositions->topLevelItemCount(), 1);
  const auto empty = Row(p->vstPositions, 0);
  EXPECT_EQ(empty[0], "Total");
  EXPECT_EQ(empty[4], "0.000");
  EXPECT_EQ(empty[7], "0.000");
  EXPECT_EQ(empty[10], "0.000");
}

TEST_F(StartPagePortfolioTest, ActiveTradesAreTheOtherViewAndTheChoicesAreKept) {
  TfrmStartPagePortfolio* p = Open();
  ASSERT_NE(p, nullptr);
  Choose(p->cbxView, "Show Active Trades");
  EXPECT_TRUE(p->vstTrades->isVisible());
  EXPECT_FALSE(p->vstPositions->isVisible());
  ASSERT_EQ(p->vstTrades->topLevelItemCount(), 3);
  const auto total = Row(p->vstTrades, 2);
  EXPECT_EQ(total[0], "Total");
  EXPECT_EQ(total[4], "150");
  EXPECT_TRUE(p->vstTrades->topLevelItem(2)->font(0).bold());
  Close();
  auto entry = TFormSettings::GetSettings(kStartPageFormName, dir.Path().string() + "/");
  EXPECT_EQ(entry->ReadString("Portfolio", ""), "Main");
  EXPECT_EQ(entry->ReadString("View", ""), "Show Active Trades");
  p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->cbxView->currentText().toStdString(), "Show Active Trades");
  EXPECT_EQ(p->vstTrades->topLevelItemCount(), 3);
}

TEST_F(StartPagePortfolioTest, TheModelsChangeNotificationsRebuildTheShownView) {
  TfrmStartPagePortfolio* p = Open();
  ASSERT_NE(p, nullptr);
  for (std::int32_t kind : {41, 42, 43, 45, 47, 62, 63, 66, 203, 204}) {
    const int before = p->Rebuilds;
    p->Portfolio->Notify(kind, "");
    EXPECT_EQ(p->Rebuilds, before + 1) << kind;
  }
  for (std::int32_t kind : {2, 40, 44, 61, 205}) {
    const int before = p->Rebuilds;
    p->Portfolio->Notify(kind, "");
    EXPECT_EQ(p->Rebuilds, before) << kind;
  }
  // A rebuild does not reload: a position the model gained shows at once.
  EXPECT_EQ(p->vstPositions->topLevelItemCount(), 3);
}

TEST_F(StartPagePortfolioTest, BuyAndSellTakeTheFocusedRowsSymbolAndTheTotalRowHasNone) {
  TfrmStartPagePortfolio* p = Open();
  ASSERT_NE(p, nullptr);
  p->vstPositions->setCurrentItem(p->vstPositions->topLevelItem(1));
  emit p->vstPositions->customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(p->mitmBuy->isEnabled());
  p->PopupMenu1->hide();
  p->mitmSell->trigger();
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0][0].Symbol.Symbol, "NAB");
  EXPECT_EQ(trades[0][0].Action, kTradeActionSell);
  EXPECT_EQ(trades[0][0].Quantity, 1);
  p->vstPositions->setCurrentItem(p->vstPositions->topLevelItem(2));
  emit p->vstPositions->customContextMenuRequested(QPoint(5, 5));
  EXPECT_FALSE(p->mitmBuy->isEnabled());
  EXPECT_FALSE(p->mitmSell->isEnabled());
  p->PopupMenu1->hide();
  p->mitmOpenPortfolio->trigger();
  ASSERT_EQ(host.Windows.size(), 1u);
}

// The positions tree shows its focused row selected only while it has the focus.
TEST_F(StartPagePortfolioTest, ThePositionsTreeSelectsItsFocusedRowOnlyWhileFocused) {
  TfrmStartPagePortfolio* p = Open();
  ASSERT_NE(p, nullptr);
  p->vstPositions->clearSelection();
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(p->vstPositions, &in);
  ASSERT_NE(p->vstPositions->currentItem(), nullptr);
  EXPECT_EQ(p->vstPositions->currentItem(), p->vstPositions->topLevelItem(0));  // none focused: the first
  EXPECT_TRUE(p->vstPositions->topLevelItem(0)->isSelected());
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(p->vstPositions, &out);
  EXPECT_FALSE(p->vstPositions->topLevelItem(0)->isSelected());
  EXPECT_EQ(p->vstPositions->currentItem(), p->vstPositions->topLevelItem(0));
}

// From the context menu: the column-view dialog for the shown tree; what it
// hides stays hidden in that tree only, also after the page is reopened.
TEST_F(StartPagePortfolioTest, ConfigureViewHidesAColumnOfTheShownTreeAndTheViewIsKept) {
  TfrmStartPagePortfolio* p = Open();
  ASSERT_NE(p, nullptr);
  constexpr int kQty = 4, kTradesQty = 4, kLast = 6;
  ASSERT_FALSE(p->vstPositions->isColumnHidden(kQty));
  emit p->vstPositions->customContextMenuRequested(QPoint(5, 5));
  p->PopupMenu1->hide();
  ASSERT_TRUE(p->mitmConfigureView->isEnabled());
  bool shown = false;
  OnNextModal([&](QDialog* d) {
    shown = true;
    EXPECT_EQ(d->objectName().toStdString(), "frmConfigureView");
    EXPECT_EQ(d->property("HelpContext").toInt(), 7125);
    for (const char* hidden : {"btnNew", "btnDelete", "btnRename"})
      EXPECT_FALSE(d->findChild<QPushButton*>(hidden)->isVisible()) << hidden;
    auto* list = d->findChild<QTreeWidget*>("ListView");
    ASSERT_NE(list, nullptr);
    const QList<QTreeWidgetItem*> qty = list->findItems("Qty", Qt::MatchExactly);
    ASSERT_EQ(qty.size(), 1);
    // "% of Portfolio" belongs to the positions tree: this is its view.
    EXPECT_EQ(list->findItems("% of Portfolio", Qt::MatchExactly).size(), 1);
    qty[0]->setCheckState(0, Qt::Unchecked);
    d->findChild<QPushButton*>("btnOK")->click();
  });
  p->mitmConfigureView->trigger();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(p->vstPositions->isColumnHidden(kQty));
  EXPECT_FALSE(p->vstTrades->isColumnHidden(kTradesQty));
  // Cancel changes nothing.
  OnNextModal([](QDialog* d) { d->reject(); });
  p->mitmConfigureView->trigger();
  EXPECT_TRUE(p->vstPositions->isColumnHidden(kQty));
  p->vstPositions->header()->resizeSection(kLast, 97);
  Close();
  EXPECT_NE(StringTreeHeaders().Entries().Find(kStartPageViewsForm, kDefaultViewName, "vstPositions"), nullptr);
  ResetStringTreeHeaders(dir.Path().string() + "/");  // read back from the file
  p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->vstPositions->isColumnHidden(kQty));
  EXPECT_EQ(p->vstPositions->header()->sectionSize(kLast), 97);
  EXPECT_FALSE(p->vstPositions->isColumnHidden(0));
  EXPECT_TRUE(p->vstPositions->isColumnHidden(12));  // hidden from the start, still hidden

  // With active trades shown, the dialog works on the trades tree.
  Choose(p->cbxView, "Show Active Trades");
  OnNextModal([](QDialog* d) {
    auto* list = d->findChild<QTreeWidget*>("ListView");
    EXPECT_TRUE(list->findItems("% of Portfolio", Qt::MatchExactly).isEmpty());
    const QList<QTreeWidgetItem*> last = list->findItems("Last", Qt::MatchExactly);
    if (last.size() == 1) last[0]->setCheckState(0, Qt::Unchecked);
    d->findChild<QPushButton*>("btnOK")->click();
  });
  p->mitmConfigureView->trigger();
  EXPECT_TRUE(p->vstTrades->isColumnHidden(7));
  EXPECT_TRUE(p->vstPositions->isColumnHidden(kQty));
  EXPECT_FALSE(p->vstPositions->isColumnHidden(kLast));
}

}  // namespace
}  // namespace mivo::test
