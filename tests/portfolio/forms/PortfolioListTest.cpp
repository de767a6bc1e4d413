// The portfolio list opened from the main frame's Portfolio Manager command,
// over the store's temporary tables, offscreen.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "portfolio/forms/PortfolioDetailForm.h"
#include "shell/forms/MainForm.h"
#include "portfolio/forms/PortfolioListForm.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/ConfigureViewForm.h"
#include "tests/portfolio/forms/FrameWindowHost.h"
#include "tests/database/StoresFixture.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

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


// The quote list opened from the menu: its picture cells and its views.
class PortfolioQuoteListTest : public PortfolioListTest {
protected:
  void SetUp() override {
    PortfolioListTest::SetUp();
    Fill();
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->setEnabled(true);
    frame->resize(1400, 800);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    PortfolioListTest::TearDown();
  }
  TfrmPortfolioList* Open() {
    frame->findChild<QAction*>("actPortfolioDisplay")->trigger();
    QApplication::processEvents();
    auto* list = Child<TfrmPortfolioList>(*frame);
    if (list) list->findChild<QTabWidget*>("pcPortfolios")->setCurrentIndex(1);
    QApplication::processEvents();
    return list;
  }
  static int Column(QTreeWidget* tree, const char* caption) {
    for (int c = 0; c < tree->columnCount(); ++c)
      if (tree->headerItem()->text(c) == caption) return c;
    return -1;
  }
  // The column whose header hint is given (the pictures have no caption).
  static int HintColumn(QTreeWidget* tree, const char* hint) {
    for (int c = 0; c < tree->columnCount(); ++c)
      if (tree->headerItem()->toolTip(c) == hint) return c;
    return -1;
  }
  static QTreeWidgetItem* Row(QTreeWidget* tree, const char* symbol) {
    const int c = Column(tree, "Symbol");
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
      for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i)
        if (tree->topLevelItem(g)->child(i)->text(c) == symbol) return tree->topLevelItem(g)->child(i);
    return nullptr;
  }
  static QAction* MenuEntry(QToolButton* button, const char* caption) {
    for (QAction* a : button->menu()->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }
  TempDir program;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(PortfolioQuoteListTest, PictureCellsShowDirectionAndRunTheirSymbolCommandOnAClick) {
  FrameWindowHost host;
  TfrmPortfolioList* list = Open();
  ASSERT_NE(list, nullptr);
  QTreeWidget* tree = list->findChild<QTreeWidget*>("vdtQuotes");
  ASSERT_NE(tree, nullptr);
  QHeaderView* header = tree->header();
  const int symbol = Column(tree, "Symbol"), description = Column(tree, "Description"), open = Column(tree, "Open");
  // The command pictures follow the symbol, the direction the description
  // and type, the data pictures the open price.
  const char* const afterSymbol[] = {"Show Price Chart", "Show Volatility Chart", "Show Trade Analysis",
                                     "Show Options Chain"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(header->visualIndex(HintColumn(tree, afterSymbol[i])), header->visualIndex(symbol) + 1 + i)
        << afterSymbol[i];
  // The (hidden) type sits between the description and the direction.
  EXPECT_EQ(header->visualIndex(Column(tree, "Type")), header->visualIndex(description) + 1);
  EXPECT_EQ(header->visualIndex(HintColumn(tree, "Change direction")), header->visualIndex(description) + 2);
  EXPECT_EQ(header->visualIndex(HintColumn(tree, "Show Price Data")), header->visualIndex(open) + 1);
  EXPECT_EQ(header->visualIndex(HintColumn(tree, "Show Fundamental Data")), header->visualIndex(open) + 2);

  QTreeWidgetItem* bhp = Row(tree, "BHP");
  ASSERT_NE(bhp, nullptr);
  const struct {
    const char* hint;
    const char* cellHint;
  } pictures[] = {{"Show Price Chart", "Price Chart for BHP"},       {"Show Volatility Chart", "Volatility Chart for BHP"},
                  {"Show Trade Analysis", "Trade Analysis for BHP"}, {"Show Options Chain", "Options Chain for BHP"},
                  {"Show Price Data", "Price Data for BHP"},         {"Show Fundamental Data", "Fundamental Data for BHP"}};
  for (const auto& p : pictures) {
    const int c = HintColumn(tree, p.hint);
    ASSERT_GE(c, 0) << p.hint;
    EXPECT_FALSE(bhp->icon(c).isNull()) << p.hint;
    EXPECT_EQ(bhp->toolTip(c).toStdString(), p.cellHint);
    EXPECT_TRUE(bhp->text(c).isEmpty());
    // Group rows show no pictures.
    EXPECT_TRUE(bhp->parent()->icon(c).isNull());
  }
  const int direction = HintColumn(tree, "Change direction");
  EXPECT_FALSE(bhp->icon(direction).isNull());
  const int way = bhp->data(direction, Qt::UserRole).toInt();
  EXPECT_TRUE(way >= 1 && way <= 3) << way;
  EXPECT_EQ(bhp->toolTip(direction).toStdString(), QuoteDirectionText(way));

  {
    TempDir d;
    const auto file = d.Path() / "portfolio-quote-list.png";
    list->parentWidget()->resize(1300, 420);
    tree->scrollToItem(bhp);
    QApplication::processEvents();
    ASSERT_TRUE(list->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, file.filename().string());
  }

  // A click on the price chart picture focuses the row and runs the command:
  // without local price data it says so. A text cell runs nothing.
  DialogRecorder dialogs;
  tree->scrollToItem(bhp);
  QApplication::processEvents();
  const QRect chart = tree->visualItemRect(bhp);
  const int x = header->sectionViewportPosition(HintColumn(tree, "Show Price Chart")) + 10;
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(x, chart.center().y()));
  QApplication::processEvents();
  EXPECT_EQ(tree->currentItem(), bhp);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Price data is not available for the selected instrument");
  const int descX = header->sectionViewportPosition(description) + 10;
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(descX, chart.center().y()));
  QApplication::processEvents();
  EXPECT_EQ(dialogs.shown.size(), 1u);

  // Over a picture its hint box shows; a press released on another row runs
  // nothing, and the cell no longer shows pressed.
  QMouseEvent move(QEvent::MouseMove, QPointF(x, chart.center().y()), tree->viewport()->mapToGlobal(QPointF(x, chart.center().y())),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &move);
  auto* hint = tree->findChild<QLabel*>("lblImageHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text().toStdString(), "Price Chart for BHP");
  QTreeWidgetItem* other = nullptr;
  for (QTreeWidgetItem* below = tree->itemBelow(bhp); below && !other; below = tree->itemBelow(below))
    if (below->data(0, Qt::UserRole).toInt() >= 0) other = below;
  ASSERT_NE(other, nullptr);
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, QPoint(x, chart.center().y()));
  {
    TempDir d;
    const auto file = d.Path() / "portfolio-quote-pressed.png";
    QApplication::processEvents();
    ASSERT_TRUE(tree->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, file.filename().string());
    const auto hintFile = d.Path() / "portfolio-quote-hint.png";
    ASSERT_TRUE(hint->grab().save(QString::fromStdString(hintFile.string())));
    KeepPicture(hintFile, hintFile.filename().string());
  }
  QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, QPoint(x, tree->visualItemRect(other).center().y()));
  QApplication::processEvents();
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(PortfolioQuoteListTest, ViewsKeepTheirColumnsAndConfigureMakesANewOne) {
  FrameWindowHost host;
  TfrmPortfolioList* list = Open();
  ASSERT_NE(list, nullptr);
  QTreeWidget* tree = list->QuoteTree();
  // The views button is on the frame's bar while the list is the active window.
  ASSERT_NE(MainForm(), nullptr);
  auto* views = MainForm()->SubMenuBar()->findChild<QToolButton*>("btnDefaultView");
  ASSERT_NE(views, nullptr);
  EXPECT_EQ(views->text().toStdString(), "Default View");
  const int volume = Column(tree, "Volume");
  ASSERT_GE(volume, 0);
  EXPECT_FALSE(tree->isColumnHidden(volume));
  // The extra quote columns start hidden; a view can show them.
  for (const char* extra : {"Type", "Prev Close", "Open Interest", "Tick Size", "Chg Open", "% Open", "Previous Volume",
                            "Previous Open Int.", "Last Traded (E)", "Profit (Points)"}) {
    ASSERT_GE(Column(tree, extra), 0) << extra;
    EXPECT_TRUE(tree->isColumnHidden(Column(tree, extra))) << extra;
  }
  const int prevClose = Column(tree, "Prev Close");
  EXPECT_EQ(tree->header()->visualIndex(prevClose), tree->header()->visualIndex(Column(tree, "Last")) + 1);
  // The quote columns keep the list's order: Volume, Previous Volume, Open
  // Interest, Previous Open Int., Tick Size; the exchange time follows the
  // local one, the points the commission.
  const char* const order[] = {"Volume", "Previous Volume", "Open Interest", "Previous Open Int.", "Tick Size"};
  for (int i = 1; i < 5; ++i)
    EXPECT_EQ(tree->header()->visualIndex(Column(tree, order[i])),
              tree->header()->visualIndex(Column(tree, order[i - 1])) + 1)
        << order[i];
  EXPECT_EQ(tree->header()->visualIndex(Column(tree, "Last Traded (E)")),
            tree->header()->visualIndex(Column(tree, "Last Traded (L)")) + 1);
  EXPECT_EQ(tree->header()->visualIndex(Column(tree, "Profit (Points)")),
            tree->header()->visualIndex(Column(tree, "Comm")) + 1);
  // Without a day's records before the newest there is no previous volume;
  // a position's points are its own figure, as its other lists show it.
  QTreeWidgetItem* bhp = Row(tree, "BHP");
  ASSERT_NE(bhp, nullptr);
  EXPECT_EQ(bhp->text(Column(tree, "Previous Volume")).toStdString(), "-");
  EXPECT_FALSE(bhp->text(Column(tree, "Profit (Points)")).isEmpty());
  EXPECT_NE(bhp->text(Column(tree, "Profit (Points)")).toStdString(), "UnAvail.");

  // Configure is offered on the quote page; a new view there becomes current.
  list->ActionMenu()->popup(QPoint(0, 0));
  QApplication::processEvents();
  QAction* configure = list->findChild<QAction*>("actConfigure");
  ASSERT_NE(configure, nullptr);
  EXPECT_TRUE(configure->isVisible());
  list->ActionMenu()->hide();
  DialogRecorder dialogs;
  dialogs.Answer(mrOk, "Compact");
  OnNextModal([](QDialog* d) {
    auto* view = qobject_cast<TfrmConfigureView*>(d);
    ASSERT_NE(view, nullptr);
    view->NewView();
    view->Ok();
  });
  configure->trigger();
  QApplication::processEvents();
  EXPECT_EQ(list->CurrentView(), "Compact");
  EXPECT_EQ(views->text().toStdString(), "Compact");
  ASSERT_NE(MenuEntry(views, "Default View"), nullptr);
  ASSERT_NE(MenuEntry(views, "Compact"), nullptr);

  // The user hides Volume in Compact; Default View still shows it, and
  // Compact keeps it hidden when chosen again.
  tree->header()->hideSection(volume);
  tree->header()->showSection(prevClose);
  MenuEntry(views, "Default View")->trigger();
  EXPECT_EQ(list->CurrentView(), "Default View");
  EXPECT_FALSE(tree->isColumnHidden(volume));
  EXPECT_TRUE(tree->isColumnHidden(prevClose));
  MenuEntry(views, "Compact")->trigger();
  EXPECT_TRUE(tree->isColumnHidden(volume));
  EXPECT_FALSE(tree->isColumnHidden(prevClose));
  // A shown extra column has its text: BHP's previous close as a price.
  EXPECT_TRUE(QRegularExpression("^-?[0-9]+\\.[0-9]{3}$").match(bhp->text(prevClose)).hasMatch())
      << bhp->text(prevClose).toStdString();
  // The symbol carries the groups: no view hides it.
  EXPECT_FALSE(tree->isColumnHidden(Column(tree, "Symbol")));

  // Closed and opened again the window starts in Default View with both
  // views offered.
  frame->ClientArea()->closeAllSubWindows();
  QApplication::processEvents();
  ASSERT_EQ(Child<TfrmPortfolioList>(*frame), nullptr);
  list = Open();
  ASSERT_NE(list, nullptr);
  views = MainForm()->SubMenuBar()->findChild<QToolButton*>("btnDefaultView");
  ASSERT_NE(views, nullptr);
  EXPECT_EQ(views->text().toStdString(), "Default View");
  EXPECT_FALSE(list->QuoteTree()->isColumnHidden(volume));
  ASSERT_NE(MenuEntry(views, "Compact"), nullptr);
  MenuEntry(views, "Compact")->trigger();
  EXPECT_TRUE(list->QuoteTree()->isColumnHidden(volume));
}

TEST_F(PortfolioQuoteListTest, NewAccountsAndPortfoliosJoinWithoutReadingTheOthersAgain) {
  FrameWindowHost host;
  TfrmPortfolioList* list = Open();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Entries().size(), 2u);
  TPortfolio* before = list->Entries()[0].Portfolio;
  // Marked in memory only: a reload from the tables would lose the mark.
  before->Description = "marked";
  auto names = [list] {
    std::vector<std::string> n;
    for (const TConsolidatedPortfolioAccount& e : list->Entries()) n.push_back(e.Name());
    std::sort(n.begin(), n.end());
    return n;
  };

  // As the creation dialog announces them: the account with its portfolio,
  // then the portfolio, which is already there.
  TAccount second;
  second.Name = "Broker Two";
  second.Currency = "AUD";
  ASSERT_TRUE(second.Save());
  const std::int32_t firstAccount = accountId;
  accountId = second.ID;
  const std::int32_t pension = AddPortfolio("Pension", "Super fund");
  frame->NotifyWindows(51, std::to_string(second.ID));
  frame->NotifyWindows(48, std::to_string(pension));
  EXPECT_EQ(names(), (std::vector<std::string>{"Growth", "Income", "Pension"}));
  EXPECT_EQ(list->Grid()->rowCount(), 3);
  // The loaded portfolios are the same objects, not read again.
  EXPECT_EQ(list->Entries()[0].Portfolio->Description, "marked");

  // A portfolio for a listed account joins it once, however often announced.
  accountId = firstAccount;
  const std::int32_t extra = AddPortfolio("Extra", "Spare");
  frame->NotifyWindows(48, std::to_string(extra));
  frame->NotifyWindows(48, std::to_string(extra));
  EXPECT_EQ(names(), (std::vector<std::string>{"Extra", "Growth", "Income", "Pension"}));
  EXPECT_EQ(list->Entries()[0].Portfolio->Description, "marked");
  // An account announced twice, and ids that name nothing, change nothing.
  frame->NotifyWindows(51, std::to_string(second.ID));
  frame->NotifyWindows(51, "987654");
  frame->NotifyWindows(48, "987654");
  frame->NotifyWindows(48, "not a number");
  EXPECT_EQ(list->Entries().size(), 4u);
  EXPECT_EQ(list->Footer()->item(0, 7)->text().toStdString(), "$200.00");
}

}  // namespace
}  // namespace mivo::test
