// The statement report frame: the page built from the templates and the
// stored statement, shown in the browser and printed through the print dialog.
#include <QApplication>
#include <QDate>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QEventLoop>
#include <QTimer>

#include <filesystem>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/forms/FundamentalGridModel.h"
#include "fundamentals/forms/frameFundamentalReport.h"
#include "fundamentals/forms/frameFundamentalStatements.h"
#include "platform/qt/QtClock.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/FundFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/NoPrinterSession.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

// Balance sheets of 2005-2007 for issuer 10 (annual type 1): cash (1011),
// total assets (4990, none in 2005), common stock (6011: 0 and null).
constexpr const char* kStatements = R"(
insert into tblFundamentalPeriods values (51, 1, 1, 2005, 1, 38353.0, 38717.0), (52, 1, 1, 2006, 1, 38718.0, 39082.0),
  (53, 1, 1, 2007, 1, 39083.0, 39447.0), (54, 1, 2, 2007, 1, 39083.0, 39263.0);
insert into tblFundamentalReports values (61, 10, 51, 38800.0, 1, null), (62, 10, 52, 39100.0, 1, null),
  (63, 10, 53, 39500.0, 1, null), (64, 10, 54, 39300.0, 1, null);
insert into tblFundamentalData values
  (61, 11, 1011, 1500000.0), (62, 11, 1011, -1234567.0), (63, 11, 1011, 2000000.0),
  (62, 11, 4990, 9000000.0), (63, 11, 4990, 12500000.0),
  (62, 11, 6011, 0.0), (63, 11, 6011, null),
  (64, 11, 1011, 777000000.0), (63, 12, 1010, 3000000.0);
)";

class ReportFrame : public FundFixture {
protected:
  void SetUp() override {
    FundFixture::SetUp();
    Run(kBhpFigures);
    Run(kStatements);
    data.SetSymbol(Bhp());
    frame.SetData(&data);
  }
  static std::size_t At(const std::string& Html, const std::string& Text) { return Html.find(Text); }
  TFundamentalData data;
  TFundamentalReportFrame frame;
};

TEST_F(ReportFrame, NewestYearNextToTheLabelsAndValuesInMillions) {
  frame.ShowReport(11, "Balance Sheet", {"2005", "2006", "2007"}, false);
  const std::string& page = frame.Html();
  ASSERT_NE(At(page, "BALANCE SHEET"), std::string::npos);
  // Columns at 280 (2007), 368 (2006) and 456 (2005) px.
  EXPECT_EQ(frame.Statement().Years, (std::vector<std::string>{"2007", "2006", "2005"}));
  const std::size_t c2007 = At(page, "left:280px"), c2006 = At(page, "left:368px"), c2005 = At(page, "left:456px");
  ASSERT_NE(c2007, std::string::npos);
  ASSERT_NE(c2006, std::string::npos);
  ASSERT_NE(c2005, std::string::npos);
  EXPECT_LT(c2007, c2006);
  EXPECT_LT(c2006, c2005);
  const std::string col2007 = page.substr(c2007, c2006 - c2007), col2006 = page.substr(c2006, c2005 - c2006),
                    col2005 = page.substr(c2005);
  EXPECT_NE(col2007.find(FormatDateTime("ddddd", 39447.0)), std::string::npos);
  EXPECT_NE(col2007.find(">2.000<"), std::string::npos);
  EXPECT_NE(col2007.find(">12.500<"), std::string::npos);
  // -1,234,567 in parentheses; total assets missing in 2005: "-".
  EXPECT_NE(col2006.find(">(1.235)<"), std::string::npos);
  EXPECT_NE(col2005.find(">1.500<"), std::string::npos);
  EXPECT_EQ(col2005.find("9.000"), std::string::npos);
  // No place-holder survives; the half-year report is not a column.
  EXPECT_EQ(page.find("%MARGIN%"), std::string::npos);
  EXPECT_EQ(page.find("%PERIOD%"), std::string::npos);
  EXPECT_EQ(page.find("%4990%"), std::string::npos);
  EXPECT_EQ(page.find("777.000"), std::string::npos);
  EXPECT_EQ(page.find("left:544px"), std::string::npos);
  // The label table is 268 px wide for the balance sheet.
  EXPECT_NE(page.find("width:268px"), std::string::npos);
  // 0 and null show "-".
  struct Case {
    TFieldValue in;
    const char* out;
  };
  for (const Case& c : {Case{0.0, "-"}, Case{std::monostate{}, "-"}, Case{-1234567.0, "(1.235)"},
                        Case{2500000.0, "2.500"}, Case{std::string("x"), "-"}, Case{std::int32_t{1000000}, "1.000"}})
    EXPECT_EQ(TFundamentalReportFrame::ValueText(c.in), c.out) << FieldText(c.in);
}

TEST_F(ReportFrame, SelectedYearsOnlyAndTheEmptyPage) {
  const std::string empty = frame.Html();
  EXPECT_NE(empty.find("No data to display..."), std::string::npos);
  // No years: "in (-1)", nothing found.
  frame.ShowReport(11, "Balance Sheet", {}, false);
  EXPECT_EQ(frame.Html(), empty);
  // A text that is no whole year takes no part.
  frame.ShowReport(11, "Balance Sheet", {"2006", "2007) or (1=1", "abc"}, false);
  EXPECT_EQ(frame.Statement().Years, std::vector<std::string>{"2006"});
  // The last three years reach back from today: none of 2005-2007.
  frame.ShowReport(11, "Balance Sheet", {"2005"}, true);
  EXPECT_EQ(frame.Html(), empty);
  // An unknown statement and a missing access object leave the empty page.
  frame.ShowReport(13, "Other", {"2007"}, false);
  EXPECT_EQ(frame.Html(), empty);
  TFundamentalReportFrame orphan;
  orphan.ShowReport(11, "Balance Sheet", {"2007"}, false);
  EXPECT_EQ(orphan.Html(), empty);
  // The income statement has its own width.
  frame.ShowReport(12, "Income Statement", {"2007"}, false);
  EXPECT_NE(frame.Html().find("INCOME STATEMENT"), std::string::npos);
  EXPECT_NE(frame.Html().find("left:294px"), std::string::npos);  // 282 + 12
}

TEST_F(ReportFrame, PrintingGoesThroughThePrintDialog) {
  NoPrinterSession session;
  frame.ShowReport(11, "Balance Sheet", {"2005", "2006", "2007"}, false);
  const auto pdf = dir.Path() / "balance.pdf";
  std::vector<platform::TPrintDialogRequest> asked;
  auto previous = platform::SetPrintDialogHandler([&](const platform::TPrintDialogRequest& r) {
    asked.push_back(r);
    platform::TPrintDialogAnswer a = AcceptAsAsked(r);
    a.printToFile = true;
    a.fileName = pdf.string();
    return a;
  });
  frame.Print();
  platform::SetPrintDialogHandler(previous);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, platform::TPrintDialogRequest::pdPrint);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = PdfText(pdf);
  for (const char* part : {"BALANCE SHEET", "PERIOD ENDING", "Total Assets", "(1.235)", "12.500"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

TEST_F(ReportFrame, TheBalanceSheetInTheBrowser) {
  frame.ShowReport(11, "Balance Sheet", {"2005", "2006", "2007"}, false);
  frame.resize(760, 820);
  frame.show();
  ASSERT_NE(frame.Browser(), nullptr) << "the browser library did not load";
  // The engine renders on its own time: wait for the page's first paint.
  bool loaded = false;
  QEventLoop loop;
  QTimer poll;
  int waited = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    waited += 100;
    const QImage image = frame.grab().toImage();
    // Done when the title's dark pixels show at its place.
    for (int x = 13; x < 120 && !loaded; ++x)
      for (int y = 12; y < 30 && !loaded; ++y) loaded = qGray(image.pixel(x, y)) < 100;
    if (loaded || waited > 60000) loop.quit();
  });
  poll.start(100);
  loop.exec();
  KeepWidgetPicture(frame, "balance-sheet.png");
  EXPECT_TRUE(loaded);
}

class StatementsPage : public ReportFrame {
protected:
  void SetUp() override {
    ReportFrame::SetUp();
    Run("insert into tblFundamentalReportTypes values (11, 'Balance Sheet', 1), (12, 'Income Statement', 1),"
        " (14, 'Cash Flow', 1), (13, 'Other', 1);");
    page.SetData(&data);
    page.LoadReports();
  }
  // "Add", then the year typed into "Input a Year" and OK.
  void AddYear(int Year) {
    OnNextModal([Year](QDialog* d) {
      d->findChild<QSpinBox*>("edtYear")->setValue(Year);
      d->findChild<QPushButton*>("btnOK")->click();
    });
    page.findChild<QPushButton*>("btnAddYear")->click();
  }
  TFundamentalStatementsPage page;
  DialogRecorder dialogs;
};

TEST_F(StatementsPage, ChosenYearsComeFromInputAYear) {
  // The statements sorted by name; the first shows, for the last three years.
  ASSERT_EQ(page.Reports()->model()->rowCount(), 3);
  EXPECT_EQ(page.Reports()->model()->index(0, 0).data().toString(), "Balance Sheet");
  auto* add = page.findChild<QPushButton*>("btnAddYear");
  EXPECT_FALSE(add->isEnabled());
  page.findChild<QRadioButton*>("rbSelectedYears")->click();
  ASSERT_TRUE(add->isEnabled());
  EXPECT_NE(page.ReportFrame()->Html().find("No data to display..."), std::string::npos);  // no years yet
  // "Input a Year" proposes last year; the user types 2006, then 2007, then 2006 again.
  int proposed = 0;
  OnNextModal([&](QDialog* d) {
    proposed = d->findChild<QSpinBox*>("edtYear")->value();
    d->findChild<QPushButton*>("btnCancel")->click();
  });
  add->click();
  EXPECT_EQ(proposed, CurrentQDate().year() - 1);
  EXPECT_TRUE(page.Years().empty());
  AddYear(2006);
  AddYear(2007);
  AddYear(2006);
  EXPECT_EQ(page.Years(), (std::vector<std::string>{"2006", "2007"}));
  EXPECT_EQ(page.ReportFrame()->Statement().Years, (std::vector<std::string>{"2007", "2006"}));
  // Remove without a selection says so; with one it goes.
  page.findChild<QPushButton*>("btnRemoveYear")->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Please, select a year you want to remove from the list.");
  auto* list = page.findChild<QListWidget*>("lbYear");
  list->setCurrentRow(1);
  page.findChild<QPushButton*>("btnRemoveYear")->click();
  EXPECT_EQ(page.Years(), std::vector<std::string>{"2006"});
  EXPECT_EQ(page.ReportFrame()->Statement().Years, std::vector<std::string>{"2006"});
  // Another statement (sorted by name: the third), of 2007 again.
  AddYear(2007);
  page.Reports()->setCurrentIndex(page.Reports()->model()->index(2, 0));
  EXPECT_NE(page.ReportFrame()->Html().find("INCOME STATEMENT"), std::string::npos);
}

}  // namespace
}  // namespace mivo::test
