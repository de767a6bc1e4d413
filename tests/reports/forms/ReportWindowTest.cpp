// "Portfolio Reports" from the main frame's menu: the "Reports" list, the
// report window's preview, tool bar, paging and zoom, the parameter dialog
// and its period arithmetic, the filled portfolio reports and their PDF
// files through "Print to PDF" on a machine without printers, offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "database/PriceDataLink.h"
#include "reports/PortfolioReports.h"
#include "reports/forms/ReportParamsForm.h"
#include "reports/forms/ReportWindows.h"
#include "shell/forms/MainForm.h"
#include "tests/database/StoresFixture.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/shell/UsageRecording.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/NoPrinterSession.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

constexpr TDateTime kToday = 45010;

// Answers the modal widget of that name once it is up (nested dialogs too);
// the answers a test leaves unused go with it.
QObject* Answers() {
  static QObject* owner = new QObject;
  return owner;
}
void DropAnswers() {
  for (QTimer* t : Answers()->findChildren<QTimer*>()) delete t;
}
void WhenShown(const char* name, std::function<void(QDialog*)> act) { OnModalNamed(name, std::move(act), Answers()); }

// A click on a list's item, as the user picks it.
void ClickItem(QListWidget* list, const QString& text) {
  const auto items = list->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1) << text.toStdString();
  list->scrollToItem(items.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
}

void Click(QWidget* parent, const char* name) {
  auto* b = parent->findChild<QPushButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

class ReportWindowTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    TPortfolioReportForm::Today = [] { return kToday; };
    RegisterPortfolioReports();
    RegisterReportWindows();
    TPriceDataLink link;
    link.RecordAt = [this](const TSymbolRec& s, TDateTime, TPriceRecordValues& r) {
      const auto at = closes.find(s.Symbol);
      if (at == closes.end()) return false;
      r.Values["Close"] = at->second;
      return true;
    };
    SetPriceDataLink(std::move(link));
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->setEnabled(true);
    frame->resize(1200, 800);
    frame->show();
  }
  void TearDown() override {
    DropAnswers();
    frame.reset();
    NeighbourServices().UsageFactory = nullptr;
    FreeUsageController();
    TPortfolioReportForm::Today = {};
    StoresFixture::TearDown();
  }
  // Growth (AUD) holds BHP: Buy 100 and 50, Sell 30; Europa (EUR, 1.6 AUD) a SAP Buy and a dividend.
  void Fill() {
    MainDatabase->SetCrossRate("EUR", "AUD", 45000, 1.6);
    const std::int32_t broker = SavedAccount("Broker One", "AUD");
    const std::int32_t euro = SavedAccount("Euro Trading", "EUR");
    growth = SavedPortfolio("Growth", broker, "AUD");
    europa = SavedPortfolio("Europa", euro, "EUR");
    closes["BHP"] = 11;
    closes["SAP"] = 120;
    const std::int32_t bhp = Add(growth, broker, ttBuy, "BHP", 45002, NewTradeID, 100, 10, "AUD");
    Add(growth, broker, ttBuy, "BHP", 45003, bhp, 50, 10, "AUD");
    Add(growth, broker, ttSell, "BHP", 45004, bhp, 30, 12, "AUD");
    const std::int32_t sap = Add(europa, euro, ttBuy, "SAP", 45003, NewTradeID, 10, 100, "EUR");
    Add(europa, euro, ttDividendIncome, "SAP", 45005, sap, 0, 0, "EUR", 25);
  }
  static std::int32_t Add(std::int32_t portfolio, std::int32_t account, std::uint8_t type, const std::string& code,
                          TDateTime day, std::int32_t trade, double quantity, double price, const std::string& currency,
                          double total = -1) {
    auto* row = NewRow(portfolio, account, type, code, day, trade, quantity, price, currency, 0, "Stock");
    if (total >= 0) row->Total = total;
    auto t = MakeTransactionWrapper(row);
    EXPECT_TRUE(t->Save());
    return t->GetTradeID();
  }
  // Portfolio Reports, the report chosen in the list, then the parameter dialog's answer.
  TfrmReport* Open(const std::string& name, std::function<void(TfrmReportParams*)> params = {}) {
    const bool first = Window("Report - " + name) == nullptr;
    WhenShown("frmReportList", [name, params, first](QDialog* d) {
      ClickItem(d->findChild<QListWidget*>("lbReports"), QString::fromStdString(name));
      // Only a new report asks for its parameters.
      if (first)
        WhenShown("frmReportParams", [params](QDialog* p) {
          if (params) params(static_cast<TfrmReportParams*>(p));
          if (p->isVisible()) Click(p, "btnOK");
        });
      Click(d, "btnOpen");
    });
    frame->findChild<QAction*>("actPortfolioReports")->trigger();
    QApplication::processEvents();
    return Window("Report - " + name);
  }
  TfrmReport* Window(const std::string& title) {
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<TfrmReport*>(s->widget()); w && w->GetWindowTitle() == title) return w;
    return nullptr;
  }
  int ReportWindows() {
    int n = 0;
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList()) n += qobject_cast<TfrmReport*>(s->widget()) != nullptr;
    return n;
  }
  static std::string Enabled(TfrmReport* w) {
    std::string s;
    for (const char* a : {"btnSettings", "btnRefresh", "btnZoomIn", "btnZoomOut", "btnPrintSetup", "btnPrint",
                          "btnPreviousPage", "btnNextPage"})
      s += w->findChild<QAction*>(a)->isEnabled() ? '1' : '0';
    return s;
  }
  static std::vector<std::vector<std::string>> Rows(TMemoryTable& t, const std::vector<std::string>& fields) {
    std::vector<std::vector<std::string>> rows;
    for (t.First(); !t.Eof(); t.Next()) {
      rows.emplace_back();
      for (const std::string& f : fields) rows.back().push_back(t.DisplayText(f));
    }
    return rows;
  }
  void Picture(QWidget* w, const std::string& name) {
    const auto file = program.Path() / (name + ".png");
    frame->grab().save(QString::fromStdString(file.string()));
    (void)w;
    KeepPicture(file, name);
  }

  TempDir program;
  std::unique_ptr<TfrmMain> frame;
  std::map<std::string, double> closes;
  std::int32_t growth = 0, europa = 0;
  std::vector<std::int32_t> usage;
};

TEST_F(ReportWindowTest, ListSortsIgnoringCaseAndOpenAsksForASelection) {
  RegisterReport("aardvark Listing", ReportFormClassOf<TfrmStockHolding>());
  RecordUsageInto(usage);
  DialogRecorder boxes;
  std::vector<std::string> names;
  bool openWasEnabled = true;
  WhenShown("frmReportList", [&](QDialog* d) {
    auto* list = d->findChild<QListWidget*>("lbReports");
    for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
    openWasEnabled = d->findChild<QPushButton*>("btnOpen")->isEnabled();
    d->findChild<QPushButton*>("btnOpen")->setEnabled(true);
    Click(d, "btnOpen");  // nothing selected: the message, the dialog stays
    EXPECT_TRUE(d->isVisible());
    Click(d, "btnCancel");
  });
  frame->findChild<QAction*>("actPortfolioReports")->trigger();
  ReportRegistry().pop_back();
  const std::vector<std::string> expected = {"aardvark Listing", "Capital Gains", "Investment Transactions", "Stock Holding Report",
                                             "Trade Detail", "Trade Listing", "Trade Listing Detail", "Trade Summary"};
  EXPECT_EQ(names, expected);
  EXPECT_FALSE(openWasEnabled);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Please select a report from the list to open.");
  EXPECT_EQ(ReportWindows(), 0);
  EXPECT_EQ(usage, std::vector<std::int32_t>{83});
}

TEST_F(ReportWindowTest, StartupRegistrationSkipsPresentNamesButRegisterReportDoesNot) {
  const size_t before = ReportRegistry().size();
  AddStartupReport("investment TRANSACTIONS", ReportFormClassOf<TfrmStockHolding>());
  AddStartupReport("Blank Listing", ReportFormClassOf<TfrmStockHolding>());
  RegisterReports();
  ASSERT_EQ(ReportRegistry().size(), before + 1);
  EXPECT_EQ(ReportRegistry().back().Name, "Blank Listing");
  RegisterReport("Blank Listing", ReportFormClassOf<TfrmStockHolding>());
  EXPECT_EQ(ReportRegistry().size(), before + 2);
  ReportRegistry().resize(before);
}

TEST_F(ReportWindowTest, OneWindowPerReportWithToolbarPagingAndZoom) {
  Fill();
  TfrmReport* w = Open("Stock Holding Report");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTabCaption(), "Stock Holding Report");
  TReportPreview* preview = w->Preview();
  ASSERT_TRUE(preview->HasPages());
  EXPECT_EQ(preview->Zoom(), 70);
  EXPECT_EQ(preview->PageCount(), 1);
  EXPECT_EQ(Enabled(w), "11111100");  // one page: neither way to page
  w->findChild<QAction*>("btnZoomIn")->trigger();
  EXPECT_EQ(preview->Zoom(), 90);
  w->findChild<QAction*>("btnZoomOut")->trigger();
  w->findChild<QAction*>("btnZoomOut")->trigger();
  EXPECT_EQ(preview->Zoom(), 50);
  Picture(w, "report_stock_holding");

  // A second request brings the window forward.
  EXPECT_EQ(Open("Stock Holding Report"), w);
  EXPECT_EQ(ReportWindows(), 1);

  // Refresh never asks; Settings always does.
  int asked = 0;
  TPortfolioReportForm::ParameterDialog = [&asked](TPortfolioReportForm&) { ++asked; return true; };
  w->findChild<QAction*>("btnRefresh")->trigger();
  EXPECT_EQ(asked, 0);
  w->findChild<QAction*>("btnSettings")->trigger();
  EXPECT_EQ(asked, 1);
  InstallReportParamsDialog();
}

TEST_F(ReportWindowTest, CancelledParametersLeaveNoPagesAndSettingsStartsAgain) {
  Fill();
  WhenShown("frmReportList", [](QDialog* d) {
    ClickItem(d->findChild<QListWidget*>("lbReports"), "Investment Transactions");
    WhenShown("frmReportParams", [](QDialog* p) { Click(p, "btnCancel"); });
    Click(d, "btnOpen");
  });
  frame->findChild<QAction*>("actPortfolioReports")->trigger();
  TfrmReport* w = Window("Report - Investment Transactions");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Preview()->HasPages());
  EXPECT_EQ(Enabled(w), "11000000");
  WhenShown("frmReportParams", [](QDialog* p) { Click(p, "btnOK"); });
  w->findChild<QAction*>("btnSettings")->trigger();
  EXPECT_TRUE(w->Preview()->HasPages());
}

TEST_F(ReportWindowTest, PagesLongReportsWithPreviousAndNextDisabledAtTheEnds) {
  Fill();
  for (int i = 0; i < 80; ++i) Add(growth, 1, ttBuy, "ANZ" + std::to_string(i % 3), 45004, NewTradeID, 1, 20, "AUD");
  TfrmReport* w = Open("Investment Transactions");
  ASSERT_NE(w, nullptr);
  TReportPreview* p = w->Preview();
  ASSERT_GE(p->PageCount(), 2);
  EXPECT_EQ(Enabled(w), "11111101");
  while (p->PageNumber() < p->PageCount()) w->findChild<QAction*>("btnNextPage")->trigger();
  EXPECT_EQ(Enabled(w), "11111110");
  w->findChild<QAction*>("btnPreviousPage")->trigger();
  EXPECT_EQ(Enabled(w).substr(6), p->PageCount() > 2 ? "11" : "01");
}

TEST_F(ReportWindowTest, InvestmentTransactionsListsThePeriodInReportOrder) {
  Fill();
  TfrmReport* w = Open("Investment Transactions", [](TfrmReportParams* d) {
    // The period's own dates: from the second day on.
    d->findChild<QRadioButton*>("rbReportFrom")->setChecked(true);
    d->findChild<QDateEdit*>("dtStart")->setDate(QDate(2023, 3, 18));  // day 45003
  });
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<TfrmInvestmentTrans*>(w->ReportForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->StartDate, 45003);
  const auto rows = Rows(form->mdTransactions, {"Account", "Action", "Symbol", "Cash"});
  // By day, then account; the euro amounts at 1.6; a dividend neither buys nor sells.
  const std::vector<std::vector<std::string>> expected = {{"Broker One", "Buy", "BHP", "(500.00)"},
                                                          {"Euro Trading", "Buy", "SAP", "(1,600.00)"},
                                                          {"Broker One", "Sell", "BHP", "360.00"},
                                                          {"Euro Trading", "Dividend Income", "SAP", "0.00"},
                                                          {"", "", "", ""}};
  EXPECT_EQ(rows, expected);
}

TEST_F(ReportWindowTest, TradeSummaryCountsThePeriodAndRealisesTheSell) {
  Fill();
  TfrmReport* w = Open("Trade Summary", [](TfrmReportParams* d) {
    d->findChild<QRadioButton*>("rbReportFrom")->setChecked(true);
    d->findChild<QDateEdit*>("dtStart")->setDate(QDate(2023, 3, 19));  // day 45004: the Buys are before it
  });
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<TfrmTradingSummary*>(w->ReportForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Report()->Orientation, platform::poLandscape);
  const auto rows = Rows(form->mdTrades, {"Symbol", "BuyQuantity", "SellQuantity", "ExitValue", "RProfit"});
  ASSERT_GE(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"BHP", "0", "1", "360.00", "60.00"}));
  const auto texts = form->Report()->Pages()[0].Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Totals"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Movement"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "No"), texts.end());  // trade numbers shown
  Picture(w, "report_trade_summary");
}

TEST_F(ReportWindowTest, TradeSummaryBySymbolMergesTradesAndHidesNumbers) {
  Fill();
  Add(growth, 1, ttBuy, "BHP", 45006, NewTradeID, 10, 10, "AUD");  // a second BHP trade
  TfrmReport* w = Open("Trade Summary", [](TfrmReportParams* d) {
    d->findChild<QCheckBox*>("chkReportBySymbol")->setChecked(true);
    EXPECT_FALSE(d->findChild<QComboBox*>("cbTradeType")->isEnabled());
  });
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<TfrmTradingSummary*>(w->ReportForm());
  const auto rows = Rows(form->mdTrades, {"Symbol", "BuyQuantity", "SellQuantity"});
  // Every transaction counts from the first one: three BHP Buys of two trades in one row.
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"BHP", "3", "1"}, {"SAP", "1", "0"}}));
  const auto texts = form->Report()->Pages()[0].Texts();
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "No"), texts.end());
}

TEST_F(ReportWindowTest, StockHoldingRunsTheHoldingAndShadesGroups) {
  Fill();
  // Money in and out of the account holds no security and opens no stock group.
  const std::int32_t broker = SavedAccount("Cash Broker", "AUD");
  Add(growth, broker, ttCashIn, "", 45001, NoTradeID, 0, 0, "AUD", 50000);
  Add(growth, broker, ttInterestIncome, "", 45003, NoTradeID, 0, 0, "AUD", 12);
  TfrmReport* w = Open("Stock Holding Report", [this](TfrmReportParams* d) {
    auto* portfolios = d->findChild<QComboBox*>("cbPortfolios");
    portfolios->setCurrentIndex(portfolios->findText("Growth"));
    // Trade type and status are hidden for this report.
    EXPECT_FALSE(d->findChild<QComboBox*>("cbTradeType")->isVisible());
    EXPECT_FALSE(d->findChild<QComboBox*>("cbTradeStatus")->isVisible());
    const auto file = program.Path() / "report_params.png";
    d->grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, "report_params");
  });
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<TfrmStockHolding*>(w->ReportForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->StartDateText(), "First Transaction");
  const auto holding = Rows(form->mdHolding, {"Type", "Quantity", "Holding"});
  const std::vector<std::vector<std::string>> expected = {{"Buy", "100", "100"}, {"Buy", "50", "150"}, {"Sell", "(30)", "120"}};
  EXPECT_EQ(holding, expected);
  const auto stock = Rows(form->mdStocks, {"Symbol", "Price", "HoldingValue"});
  EXPECT_EQ(stock, (std::vector<std::vector<std::string>>{{"BHP", "11.00", "1,320.00"}}));
  const std::vector<TBandType> order = {rbPageHeader, rbGroupHeader, rbChildHeader, rbSubDetail, rbSubDetail,
                                        rbSubDetail,  rbGroupFooter, rbSummary,    rbSummary,   rbPageFooter};
  EXPECT_EQ(form->Report()->BandOrder(), order);
  const auto texts = form->Report()->Pages()[0].Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "120"), texts.end());  // the footer's current holding
  EXPECT_TRUE(form->Report()->FindBand(rbGroupHeader)->Colour.isValid());
}

// The text of a page line by line: the texts of one height joined left to
// right, from the first line that begins with `from` to the first after it
// that begins with `to`.
std::vector<std::string> PageLines(const TReportPage& page, const std::string& from, const std::string& to) {
  std::map<int, std::vector<std::pair<double, std::string>>> rows;
  for (const TReportStep& s : page.Steps)
    if (s.Kind == TReportStep::Text && !s.Value.isEmpty())
      rows[static_cast<int>(std::lround(s.Rect.top()))].emplace_back(s.Rect.left(), s.Value.toStdString());
  std::vector<std::string> lines;
  bool in = false;
  for (auto& [top, texts] : rows) {
    std::sort(texts.begin(), texts.end());
    std::string line;
    for (const auto& [left, text] : texts) line += (line.empty() ? "" : " | ") + text;
    if (!in && line.rfind(from, 0) != 0) continue;
    in = true;
    lines.push_back(line);
    if (lines.size() > 1 && line.rfind(to, 0) == 0) break;
  }
  return lines;
}

// The text of a printed report as its reader sees it: the printed "fi" and
// "fl" come back as their ligatures.
std::string ReportPdfText(const std::string& pdf) {
  std::string text = PdfText(pdf);
  for (const auto& [ligature, letters] : {std::pair<std::string, std::string>{"\xef\xac\x81", "fi"}, {"\xef\xac\x82", "fl"}})
    for (std::size_t at; (at = text.find(ligature)) != std::string::npos;) text.replace(at, ligature.size(), letters);
  return text;
}

// The lines ("a | b | c": cells apart by any space) appear in the file in that order.
void ExpectLinesInPdf(const std::string& pdf, const std::vector<std::string>& lines) {
  const std::string text = ReportPdfText(pdf);
  std::size_t from = 0;
  for (const std::string& line : lines) {
    std::string pattern;
    for (std::size_t at = 0; at <= line.size();) {
      const std::size_t bar = std::min(line.find(" | ", at), line.size());
      if (!pattern.empty()) pattern += "\\s+";
      for (char ch : line.substr(at, bar - at)) pattern += std::string(std::strchr("()*.+?[]^$\\|{}", ch) ? "\\" : "") + ch;
      at = bar + 3;
    }
    std::smatch found;
    const std::string rest = text.substr(from);
    ASSERT_TRUE(std::regex_search(rest, found, std::regex(pattern))) << line << " is not in the PDF:\n" << text;
    from += static_cast<std::size_t>(found.position(0) + found.length(0));
  }
}

// Small portfolios of one security (Buy 100 at 25, brokerage 10 on every
// transaction, a last price of 27): the group of the Stock Holding Report
// line for line. Realised profits are matched first in, first out; an entry
// sold out shows "-" and adds nothing unrealised.
TEST_F(ReportWindowTest, StockHoldingRowsAndTotalsOfHoldingsSoldDown) {
  struct TStep {
    std::uint8_t Type;
    TDateTime Day;
    double Quantity, Price;
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
    std::vector<std::string> Lines;
    bool StoredWithoutTotal = false;  // rows of an older sample: quantity x price plus costs is shown
  };
  const std::vector<TCase> cases = {
      {"bought and held",
       {{ttBuy, 45002, 100, 25}},
       {"Stock | MSFT | First Held | 17/03/2023 | Last Price | 27.00",
        "Date | Type | Quantity | Price | Costs | Total | Holding | Net Movement | Profit*",
        "17/03/2023 | Buy | 100 | 25.00 | 10.00 | 2,510.00 | 100 | (2,510.00) | *190.00",
        "Current Holding | 100 | 2,700.00 | Total | 190.00 | *190.00"}},
      {"sold in part",
       {{ttBuy, 45002, 100, 25}, {ttSell, 45003, 50, 28}},
       {"Stock | MSFT | First Held | 17/03/2023 | Last Price | 27.00",
        "Date | Type | Quantity | Price | Costs | Total | Holding | Net Movement | Profit*",
        "17/03/2023 | Buy | 100 | 25.00 | 10.00 | 2,510.00 | 100 | (2,510.00) | *95.00",
        "18/03/2023 | Sell | (50) | 28.00 | 10.00 | 1,390.00 | 50 | (1,120.00) | 135.00",
        "Current Holding | 50 | 1,350.00 | Total | 230.00 | *95.00"}},
      {"sold out",
       {{ttBuy, 45002, 100, 25}, {ttSell, 45003, 50, 28}, {ttSell, 45004, 50, 28}},
       {"Stock | MSFT | First Held | 17/03/2023 | Last Price | 27.00",
        "Date | Type | Quantity | Price | Costs | Total | Holding | Net Movement | Profit*",
        "17/03/2023 | Buy | 100 | 25.00 | 10.00 | 2,510.00 | 100 | (2,510.00) | -",
        "18/03/2023 | Sell | (50) | 28.00 | 10.00 | 1,390.00 | 50 | (1,120.00) | 135.00",
        "19/03/2023 | Sell | (50) | 28.00 | 10.00 | 1,390.00 | 0 | 270.00 | 135.00",
        "Current Holding | 0 | 0.00 | Total | 270.00 | *0.00"}},
      {"sold out and bought again",
       {{ttBuy, 45002, 100, 25}, {ttSell, 45003, 100, 28}, {ttBuy, 45004, 50, 26}},
       {"Stock | MSFT | First Held | 17/03/2023 | Last Price | 27.00",
        "Date | Type | Quantity | Price | Costs | Total | Holding | Net Movement | Profit*",
        "17/03/2023 | Buy | 100 | 25.00 | 10.00 | 2,510.00 | 100 | (2,510.00) | -",
        "18/03/2023 | Sell | (100) | 28.00 | 10.00 | 2,790.00 | 0 | 280.00 | 280.00",
        "19/03/2023 | Buy | 50 | 26.00 | 10.00 | 1,310.00 | 50 | (1,030.00) | *40.00",
        "Current Holding | 50 | 1,350.00 | Total | 320.00 | *40.00"}},
      {"stored without totals",
       {{ttBuy, 45002, 100, 25}, {ttSell, 45003, 50, 28}},
       {"Stock | MSFT | First Held | 17/03/2023 | Last Price | 27.00",
        "Date | Type | Quantity | Price | Costs | Total | Holding | Net Movement | Profit*",
        "17/03/2023 | Buy | 100 | 25.00 | 10.00 | 2,510.00 | 100 | (2,510.00) | *95.00",
        "18/03/2023 | Sell | (50) | 28.00 | 10.00 | 1,390.00 | 50 | (1,120.00) | 135.00",
        "Current Holding | 50 | 1,350.00 | Total | 230.00 | *95.00"},
       true},
  };
  const std::int32_t broker = SavedAccount("Broker One", "AUD");
  closes["MSFT"] = 27;
  NoPrinterSession noPrinters;
  FileDialogRecorder files;
  // Each portfolio twice: its sells marked as exits of the buy's trade, and
  // as Enter Transaction leaves them by default (an entry, each in a new trade).
  for (const TCase& c : cases)
    for (const bool asEntered : {false, true}) {
    const std::string name = std::string(c.Name) + (asEntered ? ", as entered" : "");
    SCOPED_TRACE(name);
    const std::int32_t portfolio = SavedPortfolio(name, broker, "AUD");
    std::int32_t trade = NewTradeID;
    for (const TStep& step : c.Steps) {
      auto* row = NewRow(portfolio, broker, step.Type, "MSFT", step.Day, asEntered ? NewTradeID : trade, step.Quantity,
                         step.Price, "AUD", 0, "Stock");
      row->Commission = 10;
      row->Total = c.StoredWithoutTotal ? 0 : step.Quantity * step.Price + (step.Type == ttBuy ? 10 : -10);
      if (asEntered) row->Exit = false;
      auto t = MakeTransactionWrapper(row);
      ASSERT_TRUE(t->Save());
      trade = t->GetTradeID();
    }
    auto choose = [&](TfrmReportParams* d) {
      auto* portfolios = d->findChild<QComboBox*>("cbPortfolios");
      portfolios->setCurrentIndex(portfolios->findText(QString::fromStdString(name)));
      auto* method = d->findChild<QComboBox*>("cbProfitCalc");
      ASSERT_NE(method, nullptr);
      method->setCurrentIndex(method->findText("FIFO"));
    };
    TfrmReport* w = Window("Report - Stock Holding Report");
    if (!w) {
      w = Open("Stock Holding Report", choose);
    } else {
      // The open report asks again through its Settings.
      WhenShown("frmReportParams", [&](QDialog* p) {
        choose(static_cast<TfrmReportParams*>(p));
        Click(p, "btnOK");
      });
      w->findChild<QAction*>("btnSettings")->trigger();
      QApplication::processEvents();
    }
    ASSERT_NE(w, nullptr);
    auto* form = dynamic_cast<TfrmStockHolding*>(w->ReportForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->LotMethodText(), "FIFO");
    ASSERT_FALSE(form->Report()->Pages().empty());
    EXPECT_EQ(PageLines(form->Report()->Pages()[0], "Stock |", "Current Holding"), c.Lines);
    Picture(w, "stock-holding-" + name);
    // The printed file reads the same, line after line, as its reader sees it.
    const std::string pdf = (program.Path() / (name + ".pdf")).string();
    files.Answer({pdf});
    w->findChild<QAction*>("btnPrint")->trigger();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    ExpectLinesInPdf(pdf, c.Lines);
  }
}

TEST_F(ReportWindowTest, StockHoldingOfTheSamplePortfoliosListsSecuritiesOnly) {
  SetSampleDataCountrySource([] { return std::string("Australia"); });
  SetTestClock(kToday);  // the paper trade deposit is dated today
  ASSERT_TRUE(PortfolioDatabase->InstallSampleData());
  SetTestClock(0);
  SetSampleDataCountrySource(nullptr);
  for (const auto& [code, close] : std::map<std::string, double>{
           {"ANZ", 18.2}, {"BHP", 30}, {"CBA", 41.5}, {"NAB", 25.1}, {"RIO", 60.4}, {"TLS", 4.1}})
    closes[code] = close;
  TfrmReport* w = Open("Stock Holding Report");  // every portfolio, the paper trade deposit of 50,000 among them
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<TfrmStockHolding*>(w->ReportForm());
  ASSERT_NE(form, nullptr);
  const auto stocks = Rows(form->mdStocks, {"Symbol"});
  const std::vector<std::vector<std::string>> expected = {{"ANZ"}, {"BHP"}, {"CBA"}, {"NAB"}, {"RIO"}, {"TLS"}};
  EXPECT_EQ(stocks, expected);
  for (const auto& row : Rows(form->mdHolding, {"Symbol", "Type"})) EXPECT_NE(row[0], "") << row[1];
  const auto texts = form->Report()->Pages()[0].Texts();
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Cash In"), texts.end());
  Picture(w, "stock-holding-sample-portfolio");
}

// The United States sample portfolio as a first start installs it, through
// Portfolio > Report Manager and Print to PDF: each sample Buy of 100 with its
// total, and each heading on the page of its rows.
TEST_F(ReportWindowTest, StockHoldingOfTheUnitedStatesSamplePortfolioAddsUp) {
  SetSampleDataCountrySource([] { return std::string("United States"); });
  SetTestClock(kToday);
  ASSERT_TRUE(PortfolioDatabase->InstallSampleData());
  SetTestClock(0);
  SetSampleDataCountrySource(nullptr);
  const struct {
    const char *symbol, *description, *close, *price, *total, *value, *profit;
  } stocks[] = {
      // Total = 100 x price, Net Movement = (total), Profit = 100 x close - total.
      {"C", "Citigroup Inc", "40.00", "36.35", "3,635.00", "4,000.00", "365.00"},
      {"CSCO", "Cisco Systems, Inc.", "20.00", "13.64", "1,364.00", "2,000.00", "636.00"},
      {"DELL", "Dell Computer Corporation", "30.00", "27.71", "2,771.00", "3,000.00", "229.00"},
      {"GE", "General Electric Company", "27.00", "25.48", "2,548.00", "2,700.00", "152.00"},
      {"INTC", "Intel Corporation", "20.00", "16.69", "1,669.00", "2,000.00", "331.00"},
      {"MO", "Philip Morris Companies", "45.00", "40.34", "4,034.00", "4,500.00", "466.00"},
      {"MSFT", "Microsoft Corporation", "28.03", "26.86", "2,686.00", "2,803.00", "117.00"},
      {"ORCL", "Oracle Corporation", "12.00", "11.21", "1,121.00", "1,200.00", "79.00"},
      {"PFE", "Pfizer Inc", "33.00", "31.53", "3,153.00", "3,300.00", "147.00"},
      {"YHOO", "Yahoo! Inc.", "35.00", "17.60", "1,760.00", "3,500.00", "1,740.00"},
  };
  std::vector<std::string> lines;
  for (const auto& s : stocks) {
    closes[s.symbol] = std::stod(s.close);
    lines.push_back(std::string("Stock | ") + s.symbol + " | " + s.description + " | First Held | 03/01/2003 | Last Price | " + s.close);
    lines.push_back("Date | Type | Quantity | Price | Costs | Total | Holding | Net Movement | Profit*");
    lines.push_back(std::string("03/01/2003 | Buy | 100 | ") + s.price + " | 0.00 | " + s.total + " | 100 | (" + s.total + ") | *" + s.profit);
    lines.push_back(std::string("Current Holding | 100 | ") + s.value + " | Total | " + s.profit + " | *" + s.profit);
  }
  // Portfolio > Report Manager, as the main button bar offers it.
  QAction* manager = nullptr;
  for (QToolButton* b : frame->findChildren<QToolButton*>())
    if (b->menu() && b->text().remove('&') == "Portfolio")
      for (QAction* a : b->menu()->actions())
        if (a->text().remove('&') == "Report Manager") manager = a;
  ASSERT_NE(manager, nullptr) << "Portfolio > Report Manager";
  WhenShown("frmReportList", [](QDialog* d) {
    ClickItem(d->findChild<QListWidget*>("lbReports"), "Stock Holding Report");
    WhenShown("frmReportParams", [](QDialog* p) { Click(p, "btnOK"); });
    Click(d, "btnOpen");
  });
  manager->trigger();
  QApplication::processEvents();
  TfrmReport* w = Window("Report - Stock Holding Report");
  ASSERT_NE(w, nullptr);
  NoPrinterSession noPrinters;
  FileDialogRecorder files;
  const std::string pdf = (program.Path() / "sample.pdf").string();
  files.Answer({pdf});
  w->findChild<QAction*>("btnPrint")->trigger();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  ExpectLinesInPdf(pdf, lines);
  // A heading's column headings and first row follow it on its page.
  std::stringstream pages(ReportPdfText(pdf));
  std::string page;
  int number = 0;
  while (std::getline(pages, page, '\f')) {
    ++number;
    std::stringstream in(page);
    std::vector<std::string> shown;
    for (std::string line; std::getline(in, line);)
      if (line.find_first_not_of(' ') != std::string::npos) shown.push_back(line.substr(line.find_first_not_of(' ')));
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i].rfind("Stock ", 0) == 0 && shown[i].rfind("Stock Holding", 0) != 0) {
        EXPECT_TRUE(i + 2 < shown.size() && shown[i + 1].rfind("Date ", 0) == 0 && shown[i + 2].rfind("03/01/2003", 0) == 0)
            << "page " << number << ": " << shown[i] << " stands alone";
      }
  }
  Picture(w, "stock-holding-united-states-sample");
}

TEST_F(ReportWindowTest, ReportsPrintToPdfWithoutAnyPrinter) {
  Fill();
  NoPrinterSession noPrinters;
  FileDialogRecorder files;
  for (const char* name : {"Trade Summary", "Investment Transactions", "Stock Holding Report", "Trade Listing",
                           "Trade Listing Detail", "Trade Detail", "Capital Gains"}) {
    TfrmReport* w = Open(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_TRUE(w->findChild<QAction*>("btnPrint")->isEnabled());
    EXPECT_TRUE(w->findChild<QAction*>("btnPrintSetup")->isEnabled());
    const std::string pdf = (program.Path() / (std::string(name) + ".pdf")).string();
    files.Answer({pdf});
    w->findChild<QAction*>("btnPrint")->trigger();
    ASSERT_TRUE(std::filesystem::exists(pdf)) << name;
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), w->Preview()->PageCount()) << info;
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_NE(text.find("BHP"), std::string::npos) << text;
    EXPECT_NE(text.find("Printed By Mivo Desk"), std::string::npos) << text;
  }
}

TEST_F(ReportWindowTest, TradeListingPrintsOneLinePerTrade) {
  Fill();
  TfrmReport* w = Open("Trade Listing", [](TfrmReportParams* d) {
    EXPECT_FALSE(d->findChild<QCheckBox*>("chkShadeGroups")->isVisible());
  });
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<TfrmTradeListing*>(w->ReportForm());
  ASSERT_NE(form, nullptr);
  const auto rows = Rows(form->mdTrades, {"Symbol", "Description", "Status", "Quantity", "Profit"});
  // Net quantity after the Sell; the euro trade's profit at 1.6.
  const std::vector<std::vector<std::string>> expected = {{"BHP", "Trade for BHP", "Active", "120", "180.00"},
                                                          {"SAP", "Trade for SAP", "Active", "10", "320.00"}};
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(form->mdTransactions.RecordCount(), 0);
  EXPECT_EQ(Rows(form->mdTrades, {"Last"}), (std::vector<std::vector<std::string>>{{"11.00"}, {"120.00"}}));
  const std::vector<TBandType> order = {rbPageHeader, rbColumnHeader, rbGroupHeader, rbGroupHeader,
                                        rbSummary,    rbSummary,      rbPageFooter};
  EXPECT_EQ(form->Report()->BandOrder(), order);
  EXPECT_FALSE(form->Report()->FindBand(rbGroupHeader)->Colour.isValid());
}

TEST_F(ReportWindowTest, TradeListingDetailAddsEveryTransactionOfTheTrade) {
  Fill();
  TfrmReport* w = Open("Trade Listing Detail", [](TfrmReportParams* d) {
    // From the Sell's day: the Buys before it still show under their trade.
    d->findChild<QRadioButton*>("rbReportFrom")->setChecked(true);
    d->findChild<QDateEdit*>("dtStart")->setDate(QDate(2023, 3, 19));
    auto* portfolios = d->findChild<QComboBox*>("cbPortfolios");
    portfolios->setCurrentIndex(portfolios->findText("Growth"));
  });
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<TfrmTradeListing*>(w->ReportForm());
  ASSERT_NE(form, nullptr);
  form->mdTransactions.SetFilter({});
  const auto rows = Rows(form->mdTransactions, {"TradeNo", "Status", "Quantity", "EntryPrice", "Total", "Profit"});
  // The Sell's quantity negative; open entries show their unrealised profit.
  const std::vector<std::vector<std::string>> expected = {{"1", "Entry", "100", "10.00", "1,000.00", "*70.00"},
                                                          {"1", "Entry", "50", "10.00", "500.00", "*50.00"},
                                                          {"1", "Exit", "(30)", "12.00", "360.00", "60.00"}};
  EXPECT_EQ(rows, expected);
  const std::vector<TBandType> order = {rbPageHeader, rbColumnHeader, rbGroupHeader, rbSubDetail, rbSubDetail,
                                        rbSubDetail,  rbGroupFooter,  rbSummary,     rbSummary,   rbPageFooter};
  EXPECT_EQ(form->Report()->BandOrder(), order);
  EXPECT_TRUE(form->Report()->FindBand(rbGroupHeader)->Colour.isValid());
}

TEST_F(ReportWindowTest, TradeDetailSplitsEntriesExitsAndHoldings) {
  Fill();
  // Two lots a hundred days apart, sold 365 and 366 days after the first, then across both.
  const std::int32_t rio = Add(growth, 1, ttBuy, "RIO", 44000, NewTradeID, 10, 5, "AUD");
  Add(growth, 1, ttBuy, "RIO", 44100, rio, 10, 5, "AUD");
  Add(growth, 1, ttSell, "RIO", 44365, rio, 4, 6, "AUD");
  Add(growth, 1, ttSell, "RIO", 44366, rio, 4, 6, "AUD");
  Add(growth, 1, ttSell, "RIO", 44400, rio, 4, 6, "AUD");
  TfrmReport* w = Open("Trade Detail", [](TfrmReportParams* d) {
    EXPECT_TRUE(d->findChild<QCheckBox*>("chkReportBySymbol")->isVisible());
  });
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<TfrmTradeDetail*>(w->ReportForm());
  ASSERT_NE(form, nullptr);
  form->mdExits.SetFilter({});
  form->mdHoldings.SetFilter({});
  const auto exits = Rows(form->mdExits, {"Symbol", "Quantity", "Proceeds", "Cost", "Profit", "PeriodHeld"});
  // 365 days held, 366 days, then across lots of two days.
  const std::vector<std::vector<std::string>> expectedExits = {{"BHP", "30", "360.00", "(300.00)", "60.00", "< 1 yr"},
                                                               {"RIO", "4", "24.00", "(20.00)", "4.00", "< 1 yr"},
                                                               {"RIO", "4", "24.00", "(20.00)", "4.00", "> 1 yr"},
                                                               {"RIO", "4", "24.00", "(20.00)", "4.00", "Partial"}};
  EXPECT_EQ(exits, expectedExits);
  const auto holdings = Rows(form->mdHoldings, {"Symbol", "Quantity", "Cost", "Profit"});
  // Open quantities after first-in first-out matching; the euro holding at 1.6.
  const std::vector<std::vector<std::string>> expectedHoldings = {{"BHP", "70", "700.00", "*70.00"},
                                                                  {"BHP", "50", "500.00", "*50.00"},
                                                                  {"RIO", "8", "40.00", "*0.00"},
                                                                  {"SAP", "10", "1,600.00", "*320.00"}};
  EXPECT_EQ(holdings, expectedHoldings);
  EXPECT_EQ(form->ExitList, (std::vector<std::string>{"1", std::to_string(rio)}));
  form->mdTrades.First();
  EXPECT_NE(form->mdTrades.AsString("Last").find("11.00"), std::string::npos) << form->mdTrades.AsString("Last");
  // The entries-only SAP trade prints no exits heading and no total.
  const auto texts = form->Report()->Pages()[0].Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Exit Date"), 2);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Total"), 2);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Entry Date"), 6);
  std::vector<std::string> order;
  for (TBandType b : form->Report()->BandOrder()) order.push_back(BandTypeName(b));
  // SAP (the second group) has an entry and a holding only.
  const std::vector<std::string> expectedOrder = {
      "PageHeader",  "GroupHeader", "ChildHeader", "SubDetail",   "SubDetail",   "ChildHeader", "SubDetail",
      "ChildFooter", "ChildHeader", "SubDetail",   "SubDetail",   "GroupHeader", "ChildHeader", "SubDetail",
      "ChildHeader", "SubDetail",   "GroupHeader", "ChildHeader", "SubDetail",   "SubDetail",   "ChildHeader",
      "SubDetail",   "SubDetail",   "SubDetail",   "ChildFooter", "ChildHeader", "SubDetail",   "Summary",
      "Summary",     "PageFooter"};
  EXPECT_EQ(order, expectedOrder);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "72.00"), texts.end());  // the RIO exits' proceeds
  Picture(w, "report_trade_detail");
}

TEST_F(ReportWindowTest, TradeDetailBySymbolGathersTradesOfOneSymbol) {
  Fill();
  Add(growth, 1, ttBuy, "BHP", 45006, NewTradeID, 10, 10, "AUD");  // a second BHP trade
  TfrmReport* w = Open("Trade Detail", [](TfrmReportParams* d) {
    d->findChild<QCheckBox*>("chkReportBySymbol")->setChecked(true);
  });
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<TfrmTradeDetail*>(w->ReportForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Rows(form->mdTrades, {"Symbol"}), (std::vector<std::vector<std::string>>{{"BHP"}, {"SAP"}}));
  form->mdEntries.SetFilter({});
  EXPECT_EQ(form->mdEntries.RecordCount(), 4);
  EXPECT_EQ(form->EntryList, (std::vector<std::string>{"BHP", "SAP"}));
  EXPECT_EQ(form->ExitList, std::vector<std::string>{"BHP"});
  const auto texts = form->Report()->Pages()[0].Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Total"), 1);
}

TEST_F(ReportWindowTest, CapitalGainsListsThePeriodsExitsByAccountAndSymbol) {
  Fill();
  const std::int32_t aardvark = SavedAccount("aardvark Broking", "AUD");
  // A short trade: the Sell opens it, the Buy closes it.
  std::int32_t ncm = NewTradeID;
  for (const auto& [type, day, price] : std::vector<std::tuple<std::uint8_t, TDateTime, double>>{
           {ttSell, 45003, 15}, {ttBuy, 45005, 12}}) {
    auto* row = NewRow(growth, aardvark, type, "NCM", day, ncm, 20, price, "AUD", 0, "Stock");
    row->Exit = type == ttBuy;
    auto t = MakeTransactionWrapper(row);
    ASSERT_TRUE(t->Save());
    ncm = t->GetTradeID();
  }
  Add(growth, aardvark, ttSell, "ZZZ", 45004, NewTradeID, 5, 10, "AUD");  // an exit matching no lot: no cost
  TfrmReport* w = Open("Capital Gains", [](TfrmReportParams* d) {
    EXPECT_FALSE(d->findChild<QCheckBox*>("chkShadeGroups")->isVisible());
    EXPECT_FALSE(d->findChild<QComboBox*>("cbTradeStatus")->isVisible());
  });
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<TfrmCapitalGains*>(w->ReportForm());
  ASSERT_NE(form, nullptr);
  const auto rows =
      Rows(form->mdExits, {"Account", "Symbol", "Quantity", "Brought", "Sold", "Proceeds", "Cost", "Gain", "PeriodHeld"});
  // By account ignoring case; the short trade's Sell value is its proceeds, the Buy's total its cost;
  // the exit without cost is left out.
  const std::vector<std::vector<std::string>> expected = {
      {"aardvark Broking", "NCM", "20", "18/03/2023", "20/03/2023", "300.00", "240.00", "60.00", "< 1 yr"},
      {"Broker One", "BHP", "30", "17/03/2023", "19/03/2023", "360.00", "(300.00)", "60.00", "< 1 yr"}};
  EXPECT_EQ(rows, expected);
  const auto texts = form->Report()->Pages()[0].Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Totals"), texts.end());
}

TEST_F(ReportWindowTest, OkNeedsAnAccountAndAStartNotAfterTheEnd) {
  bool okWithoutAccount = true, pageEnabled = true;
  WhenShown("frmReportList", [&](QDialog* d) {
    ClickItem(d->findChild<QListWidget*>("lbReports"), "Investment Transactions");
    WhenShown("frmReportParams", [&](QDialog* p) {
      okWithoutAccount = p->findChild<QPushButton*>("btnOK")->isEnabled();
      pageEnabled = p->findChild<QWidget*>("tsGeneral")->isEnabled();
      Click(p, "btnCancel");
    });
    Click(d, "btnOpen");
  });
  frame->findChild<QAction*>("actPortfolioReports")->trigger();
  EXPECT_FALSE(okWithoutAccount);
  EXPECT_FALSE(pageEnabled);
  Window("Report - Investment Transactions")->close();

  Fill();
  bool okReversed = true, okAgain = false;
  TfrmReport* w = Open("Stock Holding Report", [&](TfrmReportParams* d) {
    d->findChild<QRadioButton*>("rbReportFrom")->setChecked(true);
    d->findChild<QDateEdit*>("dtStart")->setDate(QDate(2023, 3, 26));  // a day after the end
    okReversed = d->findChild<QPushButton*>("btnOK")->isEnabled();
    d->findChild<QDateEdit*>("dtStart")->setDate(QDate(2023, 3, 25));
    okAgain = d->findChild<QPushButton*>("btnOK")->isEnabled();
    auto* portfolios = d->findChild<QComboBox*>("cbPortfolios");
    portfolios->setCurrentIndex(portfolios->findText("Growth"));
  });
  EXPECT_FALSE(okReversed);
  EXPECT_TRUE(okAgain);
  ASSERT_NE(w, nullptr);
  auto* form = dynamic_cast<TPortfolioReportForm*>(w->ReportForm());
  EXPECT_EQ(form->PortfolioIDs, std::vector<std::int32_t>{growth});
  // Cancel keeps the selection for the next Settings.
  WhenShown("frmReportParams", [](QDialog* p) {
    auto* portfolios = p->findChild<QComboBox*>("cbPortfolios");
    EXPECT_EQ(portfolios->currentText().toStdString(), "Growth");
    portfolios->setCurrentIndex(0);
    Click(p, "btnCancel");
  });
  w->findChild<QAction*>("btnSettings")->trigger();
  EXPECT_EQ(form->PortfolioIDs, std::vector<std::int32_t>{growth});
  EXPECT_EQ(form->StartDate, 45010);
}

TEST(ReportPeriods, FinancialYearsMonthsAndWeeks) {
  struct Case {
    int value;
    QDate today, start, end;
  };
  const Case cases[] = {
      {5, {2008, 6, 30}, {2007, 7, 1}, {2008, 6, 30}}, {5, {2008, 6, 29}, {2006, 7, 1}, {2007, 6, 30}},
      {6, {2008, 3, 15}, {2007, 7, 1}, {2008, 3, 15}}, {6, {2008, 7, 1}, {2008, 7, 1}, {2008, 7, 1}},
      {3, {2008, 3, 31}, {2008, 2, 29}, {2008, 3, 31}}, {2, {2008, 3, 5}, {2008, 2, 27}, {2008, 3, 5}},
      {4, {2008, 2, 29}, {2007, 2, 28}, {2008, 2, 29}}, {5, {2008, 8, 1}, {2007, 7, 1}, {2008, 6, 30}}};
  auto day = [](QDate d) { return EncodeDate(d.year(), d.month(), d.day()); };
  for (const Case& c : cases) {
    TDateTime start = 0, end = 0;
    ReportPeriod(c.value, day(c.today), start, end);
    EXPECT_EQ(start, day(c.start)) << c.value << " " << c.today.toString().toStdString();
    EXPECT_EQ(end, day(c.end)) << c.value << " " << c.today.toString().toStdString();
  }
}

}  // namespace
}  // namespace mivo::test
