// The account detail window opened in the main frame by the portfolio
// interface: the union of its portfolios' and its own cash transactions
// with one running balance, its Action menu and its notifications.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QMenu>

#include "portfolio/forms/AccountDetailForm.h"
#include "shell/forms/MainForm.h"
#include "tests/portfolio/forms/DetailWindowFixture.h"
#include "tests/portfolio/forms/FrameWindowHost.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
namespace {

constexpr TDateTime D1 = 45001, D2 = 45002, D3 = 45003, D4 = 45004;

class AccountDetailTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    InstallProgramPortfolioDialogs();
    RegisterAccountDetailWindow();
    TAccount a;
    a.Name = "Broker A";
    a.Description = "Trading";
    a.Currency = "AUD";
    ASSERT_TRUE(a.Save());
    account = a.ID;
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->show();
    host = std::make_unique<FrameWindowHost>();
  }
  void TearDown() override {
    host.reset();
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Account Details");
    StoresFixture::TearDown();
  }
  std::int32_t MakePortfolio(const std::string& name) {
    TPortfolio p;
    p.Name = name;
    p.DefaultAccountID = account;
    p.DefaultCurrency = "AUD";
    EXPECT_TRUE(p.Save());
    return p.ID;
  }
  void Write(std::int32_t portfolio, std::uint8_t type, const std::string& code, TDateTime day, double quantity,
             double price, double total) {
    auto* t = NewRow(portfolio, account, type, code, day, code.empty() ? NoTradeID : NewTradeID, quantity, price,
                     "AUD", 3, "Stock");
    t->Total = total;
    t->Status = fsFilled;
    std::unique_ptr<TTransBase> object = MakeTransactionWrapper(t);
    EXPECT_TRUE(object->Save());
  }
  TfrmAccountDetail* Show() {
    TAccount a(account);
    TPortfolioInterface::Instance().ShowAccountDetail(a);
    QApplication::processEvents();
    const auto children = frame->ClientArea()->subWindowList();
    if (children.isEmpty()) return nullptr;
    return qobject_cast<TfrmAccountDetail*>(children.back()->widget());
  }
  static std::vector<std::vector<std::string>> Rows(TfrmAccountDetail& w) {
    QApplication::processEvents();
    std::vector<std::vector<std::string>> rows;
    auto* m = w.Tree()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      std::vector<std::string> cells;
      for (int c = 0; c < m->columnCount(); ++c) cells.push_back(m->index(r, c).data().toString().toStdString());
      rows.push_back(cells);
    }
    return rows;
  }

  TempDir program;
  std::unique_ptr<TfrmMain> frame;
  std::unique_ptr<FrameWindowHost> host;
  std::int32_t account = 0;
};

TEST_F(AccountDetailTest, ListsEveryPortfolioAndItsOwnCashWithOneRunningBalance) {
  const std::int32_t growth = MakePortfolio("Growth"), income = MakePortfolio("Income");
  Write(-1, ttCashIn, "", D1, 0, 0, 5000);
  Write(growth, ttBuy, "BHP", D2, 100, 10, 1000);
  Write(income, ttBuy, "CBA", D3, 10, 50, 500);
  Write(growth, ttSell, "BHP", D4, 50, 12, 600);
  TfrmAccountDetail* w = Show();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "Account Details - Broker A");
  const auto rows = Rows(*w);
  ASSERT_EQ(rows.size(), 4u);
  // Date order across both portfolios and the account's own cash, one balance
  // through them all, and the entry or exit after every type.
  const std::vector<std::vector<std::string>> expected = {
      {"Cash In (Entry)", "", "$ 5000.000"},
      {"Buy (Entry)", "BHP", "$ 4000.000"},
      {"Buy (Entry)", "CBA", "$ 3500.000"},
      {"Sell (Exit)", "BHP", "$ 4100.000"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], expected[i][0]) << i;
    EXPECT_EQ(rows[i][1], expected[i][1]) << i;
    EXPECT_EQ(rows[i][8], expected[i][2]) << i;
  }
  // The header names the columns of the account view.
  std::vector<std::string> headers;
  for (int c = 0; c < w->Tree()->model()->columnCount(); ++c)
    headers.push_back(w->Tree()->model()->headerData(c, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ(headers.back(), "Cash Bal.");
  TempDir dir;
  w->parentWidget()->resize(900, 260);
  // The frame stays disabled until the program's start-up ends; the picture wants it live.
  frame->setEnabled(true);
  QApplication::processEvents();
  const auto file = dir / "account-detail.png";
  ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
  KeepPicture(file, "account-detail.png");
  // Even rows in the band colour, odd rows white; the focused row (the
  // second, unselected) shows its pointer in the first cell.
  TVirtualStringTree* tree = w->Tree();
  tree->clearSelection();
  tree->selectionModel()->setCurrentIndex(tree->model()->index(1, 0), QItemSelectionModel::NoUpdate);
  QApplication::processEvents();
  const QImage shot = tree->viewport()->grab().toImage();
  const auto focusFile = dir / "account-detail-focus.png";
  ASSERT_TRUE(shot.save(QString::fromStdString(focusFile.string())));
  KeepPicture(focusFile, "account-detail-focus.png");
  const int x = tree->header()->sectionViewportPosition(1) + 1;
  EXPECT_EQ(QColor(shot.pixel(x, tree->visualRect(tree->model()->index(0, 1)).center().y())), QColor(227, 234, 238));
  EXPECT_EQ(QColor(shot.pixel(x, tree->visualRect(tree->model()->index(1, 1)).center().y())), QColor(Qt::white));
  EXPECT_EQ(QColor(shot.pixel(x, tree->visualRect(tree->model()->index(2, 1)).center().y())), QColor(227, 234, 238));
  const auto pointerAt = [&](int row) {
    const QRect r = tree->visualRect(tree->model()->index(row, 0));
    return QColor(shot.pixel(r.left() + 7, r.center().y()));
  };
  EXPECT_EQ(pointerAt(1), QColor(Qt::black));
  EXPECT_NE(pointerAt(0), QColor(Qt::black));
  // A second request activates the same window.
  Show();
  EXPECT_EQ(frame->ClientArea()->subWindowList().size(), 1);
}

TEST_F(AccountDetailTest, WithoutPortfoliosOnlyItsOwnCashAndTheActionMenuAddsMore) {
  // Another account's cash stays out.
  Write(-1, ttCashIn, "", D1, 0, 0, 300);
  {
    auto* other = NewRow(-1, account + 1, ttCashIn, "", D1, NoTradeID, 0, 0, "AUD", 3, "Stock");
    other->Total = 99;
    other->Status = fsFilled;
    std::unique_ptr<TTransBase> object = MakeTransactionWrapper(other);
    ASSERT_TRUE(object->Save());
  }
  TfrmAccountDetail* w = Show();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Rows(*w).size(), 1u);
  EXPECT_EQ(Rows(*w)[0][7], "$ 300.000");
  // Action > Transfer > Cash Out: the dialog, then the row in the list.
  std::string title;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    Type(d, "edtAmount", "120");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  w->Action("actCashOut")->trigger();
  EXPECT_EQ(title, "Transfer Cash Out");
  const auto rows = Rows(*w);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "Cash Out (Entry)");
  EXPECT_EQ(rows[1][8], "$ 180.000");
  // A double-click edits the row in its dialog.
  std::string shown;
  OnNextModal([&](QDialog* d) {
    shown = d->windowTitle().toStdString() + " " + Text(d, "edtAmount");
    d->reject();
  });
  emit w->Tree()->doubleClicked(w->Tree()->model()->index(0, 0));
  EXPECT_EQ(shown, "Transfer Cash In 300");
}

TEST_F(AccountDetailTest, AccountDeletionClosesOnlyItsOwnWindow) {
  TfrmAccountDetail* w = Show();
  ASSERT_NE(w, nullptr);
  QPointer<TfrmAccountDetail> alive(w);
  for (const char* data : {"abc", "", "999"}) {
    frame->NotifyWindows(52, data);
    QApplication::processEvents();
    ASSERT_FALSE(alive.isNull()) << data;
  }
  frame->NotifyWindows(52, std::to_string(account));
  for (int i = 0; i < 5 && !alive.isNull(); ++i) QApplication::processEvents();
  EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

// The Currency drop-down shows the amounts with the chosen currency's sign.
TEST_F(AccountDetailTest, CurrencyDropDownChangesTheDisplayCurrency) {
  Write(-1, ttCashIn, "", D1, 0, 0, 250);
  TfrmAccountDetail* w = Show();
  ASSERT_NE(w, nullptr);
  auto* button = WindowControl<QToolButton>(w, "btnCurrency");
  EXPECT_EQ(button->text().toStdString(), "AUD");
  QAction* euros = nullptr;
  for (QAction* a : button->menu()->actions())
    if (a->text() == "EUR") euros = a;
  ASSERT_NE(euros, nullptr);
  euros->trigger();
  EXPECT_EQ(w->DisplayCurrency(), "EUR");
  EXPECT_EQ(button->text().toStdString(), "EUR");
  EXPECT_EQ(Rows(*w)[0][7].rfind("€ ", 0), 0u) << Rows(*w)[0][7];
}

}  // namespace
}  // namespace mivo::test
