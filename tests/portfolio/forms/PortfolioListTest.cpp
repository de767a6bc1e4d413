// The portfolio list opened from the main frame's Portfolio Manager command,
// over the store's temporary tables, offscreen.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "portfolio/forms/PortfolioDetailForm.h"
#include "portfolio/forms/PortfolioListForm.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/portfolio/forms/FrameWindowHost.h"
#include "tests/database/StoresFixture.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class PortfolioListTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    TPortfolioInterface::ResetCounters();
    RegisterPortfolioDetailWindow();
    RegisterPortfolioListWindow();
    KelvarnSettings()->SetStringTreeSetting("PortfolioDetail", "Default View");
  }
  void TearDown() override {
    TGlobalForms::UnregisterWindowClass("Portfolio Details");
    TGlobalForms::UnregisterWindowClass("Portfolio List");
    StoresFixture::TearDown();
  }
  void Fill() {
    TAccount account;
    account.Name = "Broker One";
    account.Currency = "AUD";
    ASSERT_TRUE(account.Save());
    accountId = account.ID;
    growth = AddPortfolio("Growth", "Long-term shares");
    income = AddPortfolio("Income", "Dividend payers");
    prices.Closes["BHP"] = {11, 45004};
    prices.Closes["CBA"] = {95, 45004};
    // Growth holds BHP in two trades, Income holds nothing.
    Buy(growth, "BHP", 45001, 100, 10);
    Buy(growth, "BHP", 45002, 50, 10);
    Buy(growth, "CBA", 45002, 10, 90);
  }
  std::int32_t AddPortfolio(const std::string& name, const std::string& description) {
    TPortfolio p;
    p.Name = name;
    p.Description = description;
    p.DefaultAccountID = accountId;
    p.DefaultCurrency = "AUD";
    EXPECT_TRUE(p.Save());
    return p.ID;
  }
  void Buy(std::int32_t portfolio, const std::string& code, TDateTime fill, double quantity, double price) {
    auto* t = NewRow(portfolio, accountId, ttBuy, code, fill, NewTradeID, quantity, price, "AUD", 3, "Stock");
    t->NewTradeType = 1;
    std::unique_ptr<TTransBase> object = MakeTransactionWrapper(t);
    EXPECT_TRUE(object->Save());
  }
  static std::string Cell(QTableWidget* grid, int row, int column) {
    return grid->item(row, column) ? grid->item(row, column)->text().toStdString() : std::string();
  }
  template <class W>
  static W* Child(TfrmMain& frame) {
    for (QMdiSubWindow* s : frame.ClientArea()->subWindowList())
      if (auto* w = qobject_cast<W*>(s->widget())) return w;
    return nullptr;
  }

  std::int32_t accountId = -1, growth = -1, income = -1;
  LocalPrices prices;
};

TEST_F(PortfolioListTest, PortfolioManagerListsThePortfoliosAndOpensTheirDetail) {
  Fill();
  TempDir program;
  auto frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
  // The splash enables the frame once the program has started.
  frame->setEnabled(true);
  frame->resize(1200, 800);
  frame->show();
  {
    FrameWindowHost host;
    QAction* command = frame->findChild<QAction*>("actPortfolioDisplay");
    ASSERT_NE(command, nullptr);
    command->trigger();
    QApplication::processEvents();
    auto* list = Child<TfrmPortfolioList>(*frame);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetWindowTitle(), "Portfolios");
    list->parentWidget()->resize(900, 360);
    QApplication::processEvents();
    QTableWidget* grid = list->findChild<QTableWidget*>("cxGridPortfoliosView");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 2);
    std::vector<std::string> captions;
    for (int c = 0; c < grid->columnCount(); ++c) captions.push_back(grid->horizontalHeaderItem(c)->text().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"", "", "Name", "Description", "Open Trades", "Cash Balance",
                                                  "Security Balance", "Total Account Value"}));
    const int g = Cell(grid, 0, 2) == "Growth" ? 0 : 1;
    EXPECT_EQ(Cell(grid, g, 2), "Growth");
    EXPECT_EQ(Cell(grid, g, 3), "Long-term shares");
    EXPECT_EQ(Cell(grid, g, 4), "3");
    // 150 BHP at 11 and 10 CBA at 95; 2400 paid for them.
    EXPECT_EQ(Cell(grid, g, 6), "$2,600.00");
    EXPECT_EQ(Cell(grid, g, 5), "-$2,400.00");
    EXPECT_EQ(Cell(grid, g, 7), "$200.00");
    EXPECT_EQ(Cell(grid, 1 - g, 2), "Income");
    EXPECT_EQ(Cell(grid, 1 - g, 4), "0");
    EXPECT_EQ(Cell(grid, 1 - g, 7), "$0.00");

    // A second command finds the window already open.
    command->trigger();
    QApplication::processEvents();
    int lists = 0;
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList()) lists += qobject_cast<TfrmPortfolioList*>(s->widget()) != nullptr;
    EXPECT_EQ(lists, 1);

    {
      TempDir d;
      const auto file = d.Path() / "portfolio-list.png";
      ASSERT_TRUE(list->grab().save(QString::fromStdString(file.string())));
      KeepPicture(file, file.filename().string());
    }

    // Double-clicking Income opens its detail window.
    const QRect cell = grid->visualItemRect(grid->item(1 - g, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    auto* detail = Child<TfrmPortfolioDetail>(*frame);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->GetWindowTitle(), "Portfolio - Income");
    ASSERT_NE(detail->Portfolio(), nullptr);
    EXPECT_EQ(detail->Portfolio()->ID, income);

    // Open on the toolbar opens Growth's, with its trades.
    frame->ClientArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
    QApplication::processEvents();
    grid->setCurrentCell(g, 0);
    QAction* open = list->findChild<QAction*>("actOpen");
    ASSERT_TRUE(open->isEnabled());
    open->trigger();
    QApplication::processEvents();
    bool found = false;
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<TfrmPortfolioDetail*>(s->widget()); w && w->GetWindowTitle() == "Portfolio - Growth") {
        found = true;
        EXPECT_EQ(w->Portfolio()->ID, growth);
        EXPECT_EQ(w->Tree(1)->model()->rowCount(), 3);
      }
    EXPECT_TRUE(found);
  }
  frame.reset();
}

TEST_F(PortfolioListTest, WithoutPortfoliosOpenIsDisabled) {
  TempDir program;
  auto frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
  {
    FrameWindowHost host;
    frame->findChild<QAction*>("actPortfolioDisplay")->trigger();
    QApplication::processEvents();
    auto* list = Child<TfrmPortfolioList>(*frame);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Grid()->rowCount(), 0);
    QAction* open = list->findChild<QAction*>("actOpen");
    EXPECT_FALSE(open->isEnabled());
    open->trigger();
    EXPECT_TRUE(host.Windows.empty());
  }
  frame.reset();
}

}  // namespace
}  // namespace mivo::test
