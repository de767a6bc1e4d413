// "Price Data" opened from the main frame's Edit > Price Data against a real
// price database of the program's own format: the grid, an edit typed into a
// cell and saved, the weekly view, Find Date, the clipboard, the printout to
// PDF and the question on closing.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "setup/forms/EditSecurityForm.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"
#include "tests/setup/PriceDataWindowOpener.h"
#include "tests/setup/SetupWindowTestSupport.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class PriceDataWindow : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    RegisterSelectEditSecurityDialogs();
    RegisterEditSecurityWindow();
    // Tuesday 9 to Monday 15 January 2024, weekdays only.
    WriteSecurity(Location("Default"), "BHP", {{45300, 10}, {45301, 11}, {45302, 12}, {45303, 13}, {45306, 14}});
    WriteSecurity(Location("Default"), "RIO", {{45300, 50}, {45301, 51}});
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    AddSymbolRow("BHP", "ASX", "BHP Group");
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(900, 600);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    for (const auto& info : frame->OpenWindows)
      if (auto* w = dynamic_cast<TfrmEditSecurity*>(info->Form)) w->CloseUnasked();
    QApplication::processEvents();
    TGlobalForms::UnregisterWindowClass("Price Data");
    frame.reset();
    PriceDataFixture::TearDown();
  }
  // Edit > Price Data, the symbol typed into "Enter Symbol", OK.
  TfrmEditSecurity* OpenFromMenu(const std::string& symbol) { return OpenPriceDataFromMenu(*frame, symbol); }
  static QString Cell(TfrmEditSecurity* w, int row, int column) {
    auto* grid = w->findChild<QTableView*>("grdPriceData");
    return grid->model()->index(row, column).data().toString();
  }
  static QAction* Item(TfrmEditSecurity* w, const char* name) { return w->findChild<QAction*>(name); }
  static void Picture(TfrmEditSecurity* w, const std::string& name) {
    QApplication::processEvents();
    KeepWindowPicture(*w->window(), name);
  }
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(PriceDataWindow, OpensFromTheEditMenuWithTheRecords) {
  TfrmEditSecurity* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "Price Data - BHP Group");
  EXPECT_EQ(w->GetTabCaption(), "BHP");
  auto* grid = w->findChild<QTableView*>("grdPriceData");
  ASSERT_EQ(grid->model()->rowCount(), 5);
  auto* model = grid->model();
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Date");
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Open");
  EXPECT_EQ(Cell(w, 0, 0), "1");
  EXPECT_EQ(Cell(w, 0, 1), "9/01/2024");
  EXPECT_EQ(Cell(w, 4, 5), "14.0000");  // Monday's close
  // Fields the instrument marks as not visible keep a hidden column.
  for (int c = 2; c < model->columnCount(); ++c) {
    const QString name = model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(grid->isColumnHidden(c), name == "Open Interest" || name == "Occurrence") << name.toStdString();
  }
  EXPECT_EQ(grid->currentIndex().row(), 4);  // the last row is selected
  EXPECT_EQ(w->findChild<QLabel*>("lblStatus")->text(), "Read/Write");
  EXPECT_EQ(w->findChild<QMenu*>("mitmActionsFor")->title(), "Actions for \"BHP\"");
  Picture(w, "price-data-daily");
}

TEST_F(PriceDataWindow, TypedEditIsSavedThroughTheFormat) {
  TfrmEditSecurity* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  auto* grid = w->findChild<QTableView*>("grdPriceData");
  const QModelIndex close = grid->model()->index(1, 5);
  grid->setCurrentIndex(close);
  grid->edit(close);
  auto* editor = grid->findChild<QLineEdit*>("edtCell");
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_A);  // refused while the editor is fresh
  EXPECT_TRUE(editor->hasSelectedText());
  QTest::keyClicks(editor, "11.75");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the commit is queued
  EXPECT_EQ(Cell(w, 1, 5), "11.75");
  EXPECT_TRUE(w->GetModified());
  Item(w, "mitmSaveData")->trigger();
  EXPECT_FALSE(w->GetModified());
  // The format itself gives back the new close.
  TSeriesData stored;
  w->Security()->FillSeriesData(stored);
  stored.GoToDate(45301);
  EXPECT_DOUBLE_EQ(stored.GetValueByName("Close"), 11.75);
}

TEST_F(PriceDataWindow, WeeklyIsReadOnlyAndDailyComesBack) {
  TfrmEditSecurity* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  Item(w, "mitmWeekly")->trigger();
  EXPECT_EQ(w->findChild<QLabel*>("lblStatus")->text(), "Read Only");
  EXPECT_EQ(w->findChild<QToolButton*>("btnDaily")->text(), "Weekly");
  EXPECT_FALSE(w->findChild<QToolButton*>("btnAddRow")->isEnabled());
  EXPECT_FALSE(Item(w, "mitmSaveData")->isEnabled());
  auto* grid = w->findChild<QTableView*>("grdPriceData");
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(Cell(w, 0, 3), "14.0000");  // the first week's high
  EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 3)) & Qt::ItemIsEditable);
  Picture(w, "price-data-weekly");
  Item(w, "mitmDaily")->trigger();
  EXPECT_EQ(grid->model()->rowCount(), 5);
  EXPECT_TRUE(w->findChild<QToolButton*>("btnAddRow")->isEnabled());
}

TEST_F(PriceDataWindow, FindDateAndClipboard) {
  TfrmEditSecurity* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  auto find = [&](QDate date) {
    OnModalNamed("frmFindDataDate", [date](QDialog* d) {
      d->findChild<QDateEdit*>("dtpDate")->setDate(date);
      d->accept();
    });
    w->findChild<QToolButton*>("btnFindDate")->click();
  };
  find(QDate(2024, 1, 10));
  EXPECT_EQ(w->SelectedRow(), 1);
  messages.clear();
  find(QDate(2024, 1, 13));  // a Saturday
  EXPECT_EQ(messages, std::vector<std::string>{"The Date you have specified was not found."});
  Item(w, "mitmCopyToClipboard")->trigger();
  const QStringList lines = QApplication::clipboard()->text().split("\r\n");
  EXPECT_EQ(lines.size(), 7);  // header, five rows and the final line end
  EXPECT_TRUE(lines[0].startsWith("Date\tOpen\tHigh\tLow\tClose")) << lines[0].toStdString();
  EXPECT_TRUE(lines[5].startsWith("15/01/2024\t14.0000\t15.0000\t13.0000\t14.0000")) << lines[5].toStdString();
}

TEST_F(PriceDataWindow, PrintsTheRangeToPdf) {
  TfrmEditSecurity* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  const auto pdf = dir.Path() / "prices.pdf";
  int pages = 0;
  OnModalNamed("frmPrintData", [&](QDialog* d) {
    pages = d->findChild<QSpinBox*>("edtLastPage")->value();
    d->findChild<QDateEdit*>("dtpFrom")->setDate(QDate(2024, 1, 10));
    d->findChild<QDateEdit*>("dtpTo")->setDate(QDate(2024, 1, 12));
    auto* printer = d->findChild<QComboBox*>("cbxPrinter");
    printer->setCurrentIndex(printer->count() - 1);
    d->findChild<QLineEdit*>("edtFileName")->setText(QString::fromStdString(pdf.string()));
    d->accept();
  });
  Item(w, "mitmPrint")->trigger();
  EXPECT_EQ(pages, 1);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = PdfText(pdf);
  if (text.empty()) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_NE(text.find("Price Data for BHP Group [BHP]"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 1 of 1"), std::string::npos);
  EXPECT_NE(text.find("10/01/2024"), std::string::npos);
  EXPECT_NE(text.find("12/01/2024"), std::string::npos);
  EXPECT_EQ(text.find("9/01/2024"), std::string::npos);  // before the range
  EXPECT_EQ(text.find("15/01/2024"), std::string::npos);  // after it
  EXPECT_NE(text.find("Printed by"), std::string::npos);
  KeepPicture(pdf, "price-data-print.pdf");
}

TEST_F(PriceDataWindow, PricesArrivingFromTheRouterAreShown) {
  TfrmEditSecurity* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  // The window is told of RIO as a symbol the router was asked for; its
  // prices are in the database by the time the router says so.
  w->SetSymbolRec(Rec("RIO"));
  EXPECT_EQ(w->GetTabCaption(), "BHP");
  ASSERT_NE(RemoteData(), nullptr);
  RemoteData()->Notify(60, SymbolRecToKey(Rec("WOW")));  // another symbol: ignored
  EXPECT_EQ(w->Security()->GetSymbol(), "BHP");
  RemoteData()->Notify(60, SymbolRecToKey(Rec("RIO")));
  ASSERT_NE(w->Security(), nullptr);
  EXPECT_EQ(w->Security()->GetSymbol(), "RIO");
  EXPECT_EQ(w->Edit().RowCount(), 2);
  EXPECT_EQ(Cell(w, 1, 5), "51.0000");
}

TEST_F(PriceDataWindow, ClosingWithChangesAsksFirst) {
  TfrmEditSecurity* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  w->findChild<QToolButton*>("btnAddRow")->click();
  EXPECT_EQ(Cell(w, 5, 1), "16/01/2024");
  messages.clear();
  answer = mrCancel;
  EXPECT_FALSE(w->CloseQuery());
  EXPECT_EQ(messages, std::vector<std::string>{"Do you wish to save before closing?"});
  answer = mrNo;
  EXPECT_TRUE(w->CloseQuery());
}

}  // namespace
}  // namespace mivo::test
