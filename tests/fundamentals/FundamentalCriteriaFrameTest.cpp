// The criteria frame: an item's history, a ratio with its test column, and
// the company comparison sheet with its spreadsheet export.
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <QXmlStreamReader>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/forms/frameFundamentalChart.h"
#include "fundamentals/forms/frameFundamentalCriteria.h"
#include "platform/qt/SystemColors.h"
#include "platform/qt/WindowUtils.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/FundFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

// Issuers 10, 20 ("Big Miner" both) and 30 ("Iron & <Co>"), each with a
// latest annual report; market cap (2060) and P/E (2290) of each, issuer 30
// without P/E; benchmark results of BHP's P/E.
constexpr const char* kComparison = R"(
insert into tblSecurityIssuers values (20, 'Big Miner', 1, 'A12', 1, 'AUS', 1), (30, 'Iron & <Co>', 1, 'A12', 1, 'AUS', 1);
insert into tblFundamentalPeriods values (21, 1, 1, 2024, 1, 45292.0, 45657.0), (31, 1, 1, 2024, 1, 45292.0, 45657.0);
insert into tblFundamentalReports values (21, 20, 21, 45700.0, 1, null), (31, 30, 31, 45700.0, 1, null);
insert into tblFundamentalReportItems values (95, 2060, 'Market Cap', '$', '0.00', '', 1);
insert into tblFundamentalKeys values
  (13, 95, 2060, 2500000.0), (13, 95, 2290, 14.5), (12, 95, 2290, 3000000000.0),
  (21, 95, 2060, 999999.0), (21, 95, 2290, 9.75),
  (31, 95, 2060, 3000000000.0);
insert into tblFundamentalBenchmarks (ReportId, ReportItemId, TestResult) values (13, 2290, 2);
)";

class CriteriaFrame : public FundFixture {
protected:
  void SetUp() override {
    FundFixture::SetUp();
    Run(kBhpFigures);
    Run(kComparison);
    data.SetSymbol(Bhp());
    frame.SetFundamentalData(&data);
    frame.resize(700, 500);
    frame.show();
  }
  QString Cell(int Row, int Column) const { return frame.Grid()->model()->index(Row, Column).data().toString(); }
  int Column(const char* Caption) const {
    for (int c = 0; c < frame.Grid()->model()->columnCount(); ++c)
      if (frame.Grid()->model()->headerData(c, Qt::Horizontal).toString() == Caption) return c;
    return -1;
  }
  std::vector<TComparisonSymbol> symbols{{"Big Miner", 10, "BHP"}, {"Big Miner", 20, "BML"}, {"Iron & <Co>", 30, "IRC"}};
  std::vector<TComparisonItem> items{{true, "Market Cap", 2060, 0}, {true, "Price/Earnings", 2290, 1},
                                     {false, "Unchosen", 2180, 1}};
  TFundamentalData data;
  TFundamentalCriteriaFrame frame;
  DialogRecorder dialogs;
};

TEST_F(CriteriaFrame, RatioShowsItsTestColumnAndBenchmark) {
  frame.ShowRatio(2290, "   ");
  EXPECT_EQ(frame.InfoText(), "The benchmark for current item is:  N/A");
  const int test = Column("Test Result");
  ASSERT_GE(test, 0);
  EXPECT_FALSE(frame.Grid()->isColumnHidden(test));
  const int value = Column("Value");
  ASSERT_GE(value, 0);
  // The years shown (2022 and 2024), oldest first: no test stored, PASS.
  ASSERT_EQ(frame.Grid()->model()->rowCount(), 2);
  EXPECT_EQ(Cell(0, test), "NO INFO");
  EXPECT_EQ(Cell(1, test), "PASS");
  QAbstractItemModel* m = frame.Grid()->model();
  EXPECT_EQ(m->index(1, test).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
  EXPECT_EQ(m->index(0, test).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
  // Value columns are shortened; the period type columns are hidden.
  EXPECT_EQ(Cell(0, value), "3.000 b.");
  EXPECT_EQ(Cell(1, value), "14.500");
  Run("update tblFundamentalBenchmarks set TestResult = 1;");
  frame.ShowRatio(2290, "Below 15");
  EXPECT_EQ(Cell(1, test), "FAIL");
  EXPECT_EQ(m->index(1, test).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_TRUE(frame.Grid()->isColumnHidden(Column("PeriodType")));
  frame.ShowRatio(2290, "Below 15");
  EXPECT_EQ(frame.InfoText(), "The benchmark for current item is:  Below 15");
  frame.ShowItem(2290);
  EXPECT_TRUE(frame.Grid()->isColumnHidden(Column("Test Result")));
}

TEST_F(CriteriaFrame, ComparisonIsOneRowPerCompanyKeyedByIssuer) {
  frame.ShowComparison(&symbols, &items);
  EXPECT_EQ(frame.ComparisonIssuers(), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(frame.ComparisonItems(), (std::vector<int>{2060, 2290}));
  QAbstractItemModel* m = frame.Grid()->model();
  ASSERT_EQ(m->rowCount(), 3);  // two "Big Miner" companies kept apart
  const int company = Column("Company"), cap = Column("Market Cap"), pe = Column("Price/Earnings");
  ASSERT_GE(cap, 0);
  ASSERT_GE(pe, 0);
  std::map<QString, std::pair<QString, QString>> rows;
  for (int r = 0; r < 3; ++r) rows[Cell(r, company)] = {Cell(r, cap), Cell(r, pe)};
  EXPECT_EQ(rows["Big Miner (BHP)"], (std::pair<QString, QString>{"2.500 m.", "14.500"}));
  EXPECT_EQ(rows["Big Miner (BML)"], (std::pair<QString, QString>{"999999.000", "9.750"}));
  EXPECT_EQ(rows["Iron & <Co> (IRC)"], (std::pair<QString, QString>{"3.000 b.", ""}));
  EXPECT_TRUE(frame.Grid()->isColumnHidden(Column("Issuer")));
  // Highlighted items in green; the focused column tinted.
  EXPECT_EQ(m->index(0, pe).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
  EXPECT_NE(m->index(0, cap).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
  EXPECT_EQ(frame.FocusedColumn(), cap);
  EXPECT_EQ(m->index(0, cap).data(Qt::BackgroundRole).value<QColor>(), platform::ToQColor(13626611));
  // The chart follows the focused column: a point per company, empty without a value.
  frame.Grid()->setCurrentIndex(m->index(0, pe));
  EXPECT_EQ(frame.FocusedColumn(), pe);
  const auto* standard = frame.Chart()->Series("Standard");
  ASSERT_NE(standard, nullptr);
  ASSERT_EQ(standard->Points.size(), 3u);
  int nulls = 0;
  for (const auto& p : standard->Points) nulls += p.Null;
  EXPECT_EQ(nulls, 1);
  EXPECT_TRUE(frame.Chart()->Title().empty());
  KeepWidgetPicture(frame, "company-comparison.png");
}

TEST_F(CriteriaFrame, NothingChosenRunsWithMinusOneLists) {
  const std::vector<TComparisonSymbol> none;
  frame.ShowComparison(&none, &items);
  EXPECT_EQ(frame.ComparisonIssuers(), std::vector<int>{-1});
  EXPECT_EQ(frame.ComparisonItems(), std::vector<int>{-1});
  EXPECT_EQ(frame.Grid()->model()->rowCount(), 0);
  frame.ShowComparison(nullptr, &items);
  EXPECT_EQ(frame.Grid()->model()->rowCount(), 0);
}

TEST_F(CriteriaFrame, ExportWritesAnEscapedSpreadsheetAndOffersToOpenIt) {
  frame.ShowComparison(&symbols, &items);
  FileDialogRecorder files;
  const std::string target = (dir.Path() / "Company Comparison.xls").string();
  files.Answer({target});
  dialogs.Answer(mrYes);
  std::vector<std::string> opened;
  auto previous = platform::SetOpenUrlHandler([&](const std::string& Url) { opened.push_back(Url); });
  frame.ExportToExcel();
  platform::SetOpenUrlHandler(previous);
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Export to an Excel File...");
  EXPECT_EQ(files.shown[0].fileName, "Company Comparison.xls");
  EXPECT_EQ(files.shown[0].filter, "Excel Files (*.xls)|*.xls");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Open Exported File?");
  EXPECT_EQ(opened, std::vector<std::string>{target});
  // Read back: the header row, then one row per company; the names escaped.
  QFile f(QString::fromStdString(target));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QXmlStreamReader x(&f);
  std::vector<std::vector<QString>> rows;
  std::vector<QString> types;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("Row")) rows.emplace_back();
    if (x.isStartElement() && x.name() == QLatin1String("Data")) {
      types.push_back(x.attributes().value("urn:schemas-microsoft-com:office:spreadsheet", "Type").toString());
      rows.back().push_back(x.readElementText());
    }
  }
  ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<QString>{"Company", "Market Cap", "Price/Earnings"}));
  bool iron = false;
  for (const auto& r : rows)
    if (!r.empty() && r[0] == "Iron & <Co> (IRC)") iron = true;
  EXPECT_TRUE(iron);
  EXPECT_NE(std::find(types.begin(), types.end(), "Number"), types.end());
  // No answer: no file written, nothing opened.
  files.Cancel();
  dialogs.shown.clear();
  frame.ExportToExcel();
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CriteriaFrame, GridPrintsLandscapeFittedToThePage) {
  frame.ShowComparison(&symbols, &items);
  bool landscape = false;
  std::string name;
  OnNextModal([&](QDialog* d) {
    name = d->objectName().toStdString();
    if (auto* p = qobject_cast<QPrintPreviewDialog*>(d))
      landscape = p->printer()->pageLayout().orientation() == QPageLayout::Landscape;
    d->reject();
  });
  frame.PrintPreview();
  EXPECT_EQ(name, "dlgGridPreview");
  EXPECT_TRUE(landscape);
  // What the preview shows, written to a PDF.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const auto pdf = dir.Path() / "grid.pdf";
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  printer.setPageOrientation(QPageLayout::Landscape);
  frame.PrintGrid(printer);
  const std::string text = PdfText(pdf);
  for (const char* part : {"Company", "Market Cap", "Big Miner (BML)", "Iron & <Co> (IRC)", "2.500 m."})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  EXPECT_EQ(text.find("Issuer"), std::string::npos);  // hidden columns stay out
}

}  // namespace
}  // namespace mivo::test
