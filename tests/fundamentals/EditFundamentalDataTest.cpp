// "Fundamental Data" opened from the main frame's Edit > Fundamental Data
// command over a real per-symbol file: showing, adding, deleting, validating,
// saving on close, finding a date, and printing two pages to PDF.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <filesystem>

#include "base/Formatting.h"
#include "fundamentals/FundamentalDataUnit.h"
#include "fundamentals/forms/EditFundamentalDataForm.h"
#include "platform/qt/ExtPrinters.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/NoPrinterSession.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class EditFundamentalData : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    WriteSecurity(Location("Default"), "BHP", {{45300, 10}});
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    AddSymbolRow("BHP", "ASX", "BHP Group");
    folder = dir / "Default" / "Fundamental";
    TFundamentalDataFunctions::SetDataFolder(folder);
    RegisterFundamentalDataEditor();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1000, 700);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    TFundamentalDataFunctions::FreeList();
    TGlobalForms::UnregisterWindowClass("Fundamental Data");
    UnregisterDialogClass("TfrmSelectEditSecurity");
    PriceDataFixture::TearDown();
  }
  // Stored figures of type 0 for BHP, written to its file.
  void Store(const std::vector<std::pair<TDateTime, double>>& Values) {
    for (const auto& [date, value] : Values) TFundamentalDataFunctions::AddValue("BHP", 0, 12, true, value, date);
    TFundamentalDataFunctions::SaveModified();
  }
  // Edit > Fundamental Data, "BHP" typed into "Enter Symbol", OK.
  TfrmEditFundamentalData* Open() {
    bool kinds = true;
    OnNextModal([&](QDialog* d) {
      kinds = d->findChild<QRadioButton*>("rbPriceData")->isVisibleTo(d);
      d->findChild<QLineEdit*>("edSymbol")->setText("BHP");
      QApplication::processEvents();
      d->findChild<QPushButton*>("btnOK")->click();
    });
    frame->findChild<QAction*>("mnuEditFundamentalData")->trigger();
    EXPECT_FALSE(kinds);
    for (const auto& info : frame->OpenWindows)
      if (auto* w = dynamic_cast<TfrmEditFundamentalData*>(info->Form)) {
        // The figures are of "Interest Paid" (type 0 of the shipped table).
        auto* types = w->findChild<QListWidget*>("lstDataTypes");
        const auto found = types->findItems("Interest Paid", Qt::MatchExactly);
        if (!found.isEmpty()) types->setCurrentItem(found.front());
        return w;
      }
    return nullptr;
  }
  static QTableWidget* Grid(QWidget* w) { return w->findChild<QTableWidget*>("grdDataFile"); }
  static std::string Cell(QWidget* w, int r, int c) {
    QTableWidgetItem* it = Grid(w)->item(r, c);
    return it ? it->text().toStdString() : std::string();
  }
  static void Click(QWidget* w, const char* Name) { w->findChild<QPushButton*>(Name)->click(); }
  static void Put(QWidget* w, int r, int c, const std::string& Text) {
    Grid(w)->item(r, c)->setText(QString::fromStdString(Text));
  }

  fs::path folder;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(EditFundamentalData, ShowsTheStoredFiguresAndAddsTheNextWeekday) {
  const TDateTime friday = EncodeDate(2024, 6, 28), earlier = EncodeDate(2024, 3, 29);
  Store({{earlier, 12.5}, {friday, 1234.5678}});
  TfrmEditFundamentalData* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Fundamental Data - BHP");
  EXPECT_EQ(w->GetTabCaption(), "BHP");
  EXPECT_EQ(w->findChild<QLabel*>("lblDescription")->text().toStdString(), "BHP Group");
  // The shipped types, sorted by their descriptions.
  auto* types = w->findChild<QListWidget*>("lstDataTypes");
  ASSERT_GT(types->count(), 2);
  EXPECT_LT(types->item(0)->text(), types->item(1)->text());
  EXPECT_EQ(w->SelectedTypeId(), 0);
  ASSERT_EQ(Grid(w)->rowCount(), 2);
  EXPECT_EQ(Cell(w, 0, 0), "1");
  EXPECT_EQ(Cell(w, 0, 1), DateToStr(earlier));
  EXPECT_EQ(Cell(w, 1, 2), "1234.568");
  EXPECT_EQ(Cell(w, 1, 3), "A");
  EXPECT_EQ(Cell(w, 1, 4), "12");
  EXPECT_EQ(Grid(w)->currentRow(), 1);

  Click(w, "btnAddRow");
  ASSERT_EQ(Grid(w)->rowCount(), 3);
  EXPECT_EQ(Cell(w, 2, 0), "3");
  EXPECT_EQ(Cell(w, 2, 1), DateToStr(EncodeDate(2024, 7, 1)));  // the Monday after
  EXPECT_EQ(Cell(w, 2, 2), "0");
  EXPECT_EQ(Cell(w, 2, 3), "A");
  EXPECT_EQ(Cell(w, 2, 4), "12");
  EXPECT_TRUE(w->GetModified());
  const fs::path shot = dir / "editor.png";
  frame->grab().save(QString::fromStdString(shot.string()));
  KeepPicture(shot, "fundamental-data-editor.png");

  // Another type while modified: Cancel keeps the shown one.
  answer = mrCancel;
  const int shown = types->currentRow();
  types->setCurrentRow(shown == 0 ? 1 : 0);
  EXPECT_EQ(w->SelectedTypeId(), 0);
  EXPECT_EQ(messages.back(), "Do you wish to save your changes?");
  EXPECT_EQ(types->currentRow(), shown);
}

TEST_F(EditFundamentalData, RefusesBadRowsAndSavesOnClose) {
  Store({{EncodeDate(2024, 3, 29), 10}});
  TfrmEditFundamentalData* w = Open();
  ASSERT_NE(w, nullptr);
  struct Case {
    int column;
    std::string text, message;
  } cases[] = {
      {4, "13", "Months must be a numeric value between 1 and 12."},
      {3, "a", "Period must be either 'A' for Annual or 'I' for Interim."},
      {2, "ten", "Value is invalid for " + DateToStr(EncodeDate(2024, 3, 29)) + "."},
      {1, "31/31/2024x", "Date is invalid for record 1."},
  };
  answer = mrYes;
  for (const Case& c : cases) {
    const std::string old = Cell(w, 0, c.column);
    Put(w, 0, c.column, c.text);
    messages.clear();
    EXPECT_FALSE(w->CloseQuery()) << c.message;
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Do you wish to save before closing?");
    EXPECT_EQ(messages[1], c.message);
    Put(w, 0, c.column, old);
  }
  // Made good, the close saves the new value into the file.
  Put(w, 0, 2, "11.5");
  Put(w, 0, 3, "I");
  Put(w, 0, 4, "6");
  w->findChild<QPushButton*>("btnClose")->click();
  QApplication::processEvents();
  for (const auto& info : frame->OpenWindows) EXPECT_EQ(dynamic_cast<TfrmEditFundamentalData*>(info->Form), nullptr);
  TFundamentalDataItem reread("BHP", (folder / "BHP.db").string());
  const auto values = reread.GetValues(0);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].Value, 11.5);
  EXPECT_EQ(values[0].Annual, 0);
  EXPECT_EQ(values[0].Months, 6);
}

TEST_F(EditFundamentalData, DeletingTheOnlyRecordLeavesNothingToPrint) {
  Store({{EncodeDate(2024, 3, 29), 10}});
  TfrmEditFundamentalData* w = Open();
  ASSERT_NE(w, nullptr);
  answer = mrYes;
  Click(w, "btnDeleteRow");
  EXPECT_EQ(messages.back(), "Are you sure you wish to delete this Data Record?");
  ASSERT_EQ(Grid(w)->rowCount(), 1);
  EXPECT_EQ(Cell(w, 0, 0), "0");
  EXPECT_EQ(Cell(w, 0, 1), "");
  EXPECT_TRUE(w->Empty());
  EXPECT_EQ(Grid(w)->editTriggers(), QAbstractItemView::NoEditTriggers);
  w->findChild<QAction*>("mnuPrint")->trigger();
  EXPECT_EQ(messages.back(), "There is nothing to Print.");
}

TEST_F(EditFundamentalData, FindDateAndThePrintRangeCheck) {
  Store({{EncodeDate(2024, 3, 29), 10}, {EncodeDate(2024, 6, 28), 20}});
  TfrmEditFundamentalData* w = Open();
  ASSERT_NE(w, nullptr);
  OnNextModal([](QDialog* d) {
    d->findChild<QDateEdit*>("edtDate")->setDate(QDate(2024, 3, 29));
    d->findChild<QPushButton*>("btnOK")->click();
  });
  Click(w, "btnFindDate");
  EXPECT_EQ(Grid(w)->currentRow(), 0);
  OnNextModal([](QDialog* d) {
    d->findChild<QDateEdit*>("edtDate")->setDate(QDate(2024, 3, 30));
    d->findChild<QPushButton*>("btnOK")->click();
  });
  Click(w, "btnFindDate");
  EXPECT_EQ(messages.back(), "The Date you have specified was not found.");

  // "Print Data": the date edits follow "Dates", start at the first and last
  // rows' dates and narrow each other, so From never passes To.
  bool editsFollow = false;
  std::string title;
  QDate from0, to0, fromAfter, toAfter;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    auto* from = d->findChild<QDateEdit*>("edtFromDate");
    auto* to = d->findChild<QDateEdit*>("edtToDate");
    from0 = from->date();
    to0 = to->date();
    editsFollow = !from->isEnabled();
    d->findChild<QRadioButton*>("rbDates")->click();
    editsFollow = editsFollow && from->isEnabled() && to->isEnabled();
    to->setDate(QDate(2024, 5, 1));
    from->setDate(QDate(2024, 6, 20));  // past To: held at To
    to->setDate(QDate(2024, 1, 1));     // before the first date: held there
    fromAfter = from->date();
    toAfter = to->date();
    const fs::path shot = dir / "printdata.png";
    d->grab().save(QString::fromStdString(shot.string()));
    KeepPicture(shot, "fundamental-print-data-dialog.png");
    d->reject();
  });
  w->findChild<QAction*>("mnuPrint")->trigger();
  EXPECT_EQ(title, "Print Data");
  EXPECT_TRUE(editsFollow);
  EXPECT_EQ(from0, QDate(2024, 3, 29));
  EXPECT_EQ(to0, QDate(2024, 6, 28));
  EXPECT_EQ(fromAfter, QDate(2024, 5, 1));
  EXPECT_EQ(toAfter, QDate(2024, 5, 1));
  EXPECT_LE(fromAfter, toAfter);
}

TEST_F(EditFundamentalData, PrintsOneColumnOfRecordsOnTwoPages) {
  std::vector<std::pair<TDateTime, double>> values;
  for (int i = 0; i < 90; ++i) values.push_back({EncodeDate(2020, 1, 1) + 7 * i, 100 + i});
  Store(values);
  TfrmEditFundamentalData* w = Open();
  ASSERT_NE(w, nullptr);
  NoPrinterSession noPrinters;
  const fs::path pdf = dir / "fundamental.pdf";
  platform::ExtPrinter()->SetOutputFileName(pdf.string());
  OnNextModal([](QDialog* d) { d->findChild<QPushButton*>("btnOK")->click(); });
  w->findChild<QAction*>("mnuPrint")->trigger();
  platform::ExtPrinter()->SetOutputFileName("");
  ASSERT_TRUE(fs::exists(pdf));
  const QString info = QString::fromStdString(CommandOutput("pdfinfo '" + pdf.string() + "'"));
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\b"))) << info.toStdString();
  EXPECT_TRUE(info.contains("Fundamental Data for BHP Group")) << info.toStdString();
  EXPECT_EQ(w->PrintedPages(), 2);
  const std::string text = PdfText(pdf);
  for (const std::string& s : {std::string("Fundamental Data [Interest Paid] for BHP Group [BHP]"),
                               std::string("Page 1 of 2"), std::string("Page 2 of 2"), std::string("Printed by"),
                               DateToStr(values.front().first), DateToStr(values.back().first), std::string("189.000")})
    EXPECT_NE(text.find(s), std::string::npos) << s;
  QProcess ppm;
  ppm.start("pdftoppm", {"-r", "50", "-png", QString::fromStdString(pdf.string()),
                         QString::fromStdString((dir / "page").string())});
  ASSERT_TRUE(ppm.waitForFinished(30000));
  for (int page : {1, 2}) {
    fs::path png = dir / ("page-" + std::to_string(page) + ".png");
    if (!fs::exists(png)) png = dir / ("page-0" + std::to_string(page) + ".png");
    EXPECT_TRUE(fs::exists(png));
    KeepPicture(png, "fundamental-data-print-" + std::to_string(page) + ".png");
  }
}

}  // namespace
}  // namespace mivo::test
