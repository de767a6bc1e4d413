// A user buys 100 MSFT at 25 in a portfolio of the Portfolio Manager and
// sells them in two lots of 50 at 28, brokerage 10 each time, as the
// Enter Transaction dialog proposes: the portfolio window shows nothing left
// open and 270.00 realised, and Portfolio > Report Manager > Stock Holding
// Report says the same.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QLabel>

#include <optional>

#include <gtest/gtest.h>

#include "app/ProgramInstallation.h"
#include "database/PriceDataLink.h"
#include "portfolio/forms/PortfolioDetailForm.h"
#include "portfolio/forms/PortfolioListForm.h"
#include "reports/PortfolioReports.h"
#include "reports/forms/ReportWindows.h"
#include "shell/forms/MainForm.h"
#include "tests/database/StoresFixture.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/portfolio/forms/DetailWindowFixture.h"
#include "tests/support/SeamGuard.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class SellDown : public StoresFixture {
protected:
  void SetUp() override {
    static const bool installed = [] {
      InstallProgram();
      return true;
    }();
    (void)installed;
    StoresFixture::SetUp();
    AddLocal({"MSFT", "ASX", 1, "Stock", "Microsoft"});
    TPriceDataLink link;
    link.RecordAt = [](const TSymbolRec& s, TDateTime, TPriceRecordValues& r) {
      if (s.Symbol != "MSFT") return false;
      r.Values["Close"] = 27;
      return true;
    };
    priceLink.emplace(SetPriceDataLink, std::move(link));
    SavedPortfolio("Growth", SavedAccount("Broker One", "AUD"), "AUD");
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->setEnabled(true);
    frame->resize(1200, 800);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    // The router the installation's factory made goes with the frame, as at the end of the program's run.
    FreeRemoteData();
    StoresFixture::TearDown();
  }
  template <class T>
  T* Child() const {
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<T*>(s->widget())) return w;
    return nullptr;
  }
  static std::vector<std::vector<std::string>> Rows(TMemoryTable& t, const std::vector<std::string>& fields) {
    std::vector<std::vector<std::string>> rows;
    for (t.First(); !t.Eof(); t.Next()) {
      rows.emplace_back();
      for (const std::string& f : fields) rows.back().push_back(t.DisplayText(f));
    }
    return rows;
  }
  static int ColumnOf(TVirtualStringTree* t, const char* caption) {
    for (int c = 0; c < t->model()->columnCount(); ++c)
      if (t->model()->headerData(c, Qt::Horizontal).toString() == caption) return c;
    ADD_FAILURE() << caption;
    return 0;
  }
  static std::vector<std::string> Column(TVirtualStringTree* t, int c) {
    std::vector<std::string> texts;
    for (int r = 0; r < t->model()->rowCount(); ++r)
      texts.push_back(t->model()->index(r, c).data().toString().toStdString());
    return texts;
  }

  void Picture(const std::string& name) {
    QApplication::processEvents();
    const auto file = program.Path() / (name + ".png");
    ASSERT_TRUE(frame->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, name + ".png");
  }

  // The program's own price link comes back as the fixture goes.
  std::optional<TSetterGuard<TPriceDataLink>> priceLink;
  TempDir program;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(SellDown, TheWindowAndTheStockHoldingReportAgree) {
  // A dialog nobody answers fails the test instead of holding it.
  auto* watch = new QTimer(frame.get());
  QObject::connect(watch, &QTimer::timeout, [] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      std::string t = m->objectName().toStdString() + " / " + m->windowTitle().toStdString();
      for (QLabel* l : m->findChildren<QLabel*>()) t += " | " + l->text().toStdString();
      ADD_FAILURE() << "left open: " << t;
      m->close();
    }
  });
  watch->start(8000);
  // Portfolio > Portfolio Manager, the portfolio opened with a double click.
  frame->findChild<QAction*>("actPortfolioDisplay")->trigger();
  QApplication::processEvents();
  auto* list = Child<TfrmPortfolioList>();
  ASSERT_NE(list, nullptr);
  QTableWidget* grid = list->Grid();
  ASSERT_EQ(grid->rowCount(), 1);
  const QRect cell = grid->visualItemRect(grid->item(0, 2));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QApplication::processEvents();
  auto* detail = Child<TfrmPortfolioDetail>();
  ASSERT_NE(detail, nullptr);

  const struct {
    const char* type;
    const char* quantity;
    const char* price;
  } entries[] = {{"Buy", "100", "25"}, {"Sell", "50", "28"}, {"Sell", "50", "28"}};
  std::vector<std::string> proposed;
  for (const auto& e : entries) {
    OnNextModal([&](QDialog* d) {
      TypeSymbol(d, "msft");
      auto* type = d->findChild<QComboBox*>("cbxType");
      type->setCurrentIndex(type->findText(e.type));
      Type(d, "edtQuantity", e.quantity);
      Type(d, "edtPrice", e.price);
      Type(d, "edtBrokerage", "10");
      proposed.push_back(d->findChild<QComboBox*>("cbxEntryExit")->currentText().toStdString());
      Click(d, "btnOK");
    });
    detail->Action("actEquities")->trigger();
    QApplication::processEvents();
  }
  EXPECT_EQ(proposed, (std::vector<std::string>{"Entry", "Exit", "Exit"}));
  // Nothing open; the trade realised (1,400 - 10) x 2 - 2,510.
  EXPECT_EQ(Column(detail->Tree(0), 0), std::vector<std::string>{"Total"});
  TVirtualStringTree* trades = detail->Tree(1);
  EXPECT_EQ(Column(trades, ColumnOf(trades, "Qty")), std::vector<std::string>{"0"});
  EXPECT_EQ(Column(trades, ColumnOf(trades, "Profit/Loss")), std::vector<std::string>{"$ 270.00"});
  Picture("sold-down-portfolio-window");

  // Portfolio > Report Manager > Stock Holding Report for the portfolio.
  OnModalNamed("frmReportList", [](QDialog* d) {
    auto* reports = d->findChild<QListWidget*>("lbReports");
    const auto items = reports->findItems("Stock Holding Report", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    reports->scrollToItem(items.front());
    QTest::mouseClick(reports->viewport(), Qt::LeftButton, {}, reports->visualItemRect(items.front()).center());
    OnModalNamed("frmReportParams", [](QDialog* p) {
      auto* portfolios = p->findChild<QComboBox*>("cbPortfolios");
      portfolios->setCurrentIndex(portfolios->findText("Growth"));
      Click(p, "btnOK");
    });
    Click(d, "btnOpen");
  });
  frame->findChild<QAction*>("actPortfolioReports")->trigger();
  QApplication::processEvents();
  auto* report = Child<TfrmReport>();
  ASSERT_NE(report, nullptr);
  auto* form = dynamic_cast<TfrmStockHolding*>(report->ReportForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Rows(form->mdHolding, {"Type", "Quantity", "Holding", "Profit"}),
            (std::vector<std::vector<std::string>>{{"Buy", "100", "100", "0.00"},
                                                   {"Sell", "(50)", "50", "135.00"},
                                                   {"Sell", "(50)", "0", "135.00"}}));
  Picture("sold-down-stock-holding-report");
  EXPECT_EQ(Rows(form->mdStocks, {"Symbol", "HoldingProfit"}), (std::vector<std::vector<std::string>>{{"MSFT", "0.00"}}));
}

}  // namespace
}  // namespace mivo::test
