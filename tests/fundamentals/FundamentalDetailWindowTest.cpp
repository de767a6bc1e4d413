// The fundamental detail window reached from the main frame's fundamentals
// commands and the openers, over a fixture stock in the fundamentals
// database and the symbols table.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

#include "base/DateTime.h"
#include "fundamentals/FundamentalDataModule.h"
#include "startpage/forms/FundamentalOverviewNews.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/frameFundamentalComparison.h"
#include "fundamentals/forms/frameFundamentalCriteria.h"
#include "fundamentals/forms/frameFundamentalEventsCalendar.h"
#include "fundamentals/forms/frameFundamentalExpertDetail.h"
#include "fundamentals/forms/frameFundamentalReport.h"
#include "fundamentals/forms/frameFundamentalStatements.h"
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "scanner/ScannerResults.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/WindowTestSupport.h"
#include "tests/fundamentals/FundFixture.h"
#include "tests/fundamentals/FundamentalsRouter.h"
#include "tests/fundamentals/StocksFixture.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/WhenModal.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
namespace {

// Beside BHP's figures: reported items, a ratio group, a balance sheet of
// 2024, two analyses and two kinds of events.
constexpr const char* kDetailFigures = R"(
insert into tblFundamentalReportItems values (95, 2130, 'EPS Reported', '$', '0.00', '', 1),
  (95, 2140, 'Dividends per Share', '$', '0.00', '', 1);
insert into tblRatioGroups values (1, 'Valuation', 1);
insert into tblRatioItems values (1, 2290);
insert into tblFundamentalReportTypes values (11, 'Balance Sheet', 1);
insert into tblFundamentalData values (13, 11, 1011, 1500000.0);
insert into tblAnalysis values (1, 'Growth at a price', 'Ann Growth', 'Buys growth.', null, 1),
  (2, 'Deep value', 'Bob Value', 'Buys cheap.', null, 1);
insert into tblAnalysisGroup values (1, 1), (2, 2);
insert into tblAnalysisScores values (10, 46000.0, 1, 80, 1, null), (10, 46000.0, 2, 55, 1, null);
insert into tblStreetEventTypes values (1, 'Results'), (2, 'Dividend');
insert into tblStreetEvents (EventID, IssuerId, TickerSymbol, IssuerName, CountryCode, ExchangeId, StartDate,
  EventType, EventName) values (11, 10, 'BHP', 'Big Miner', 'AUS', 5, 46010.0, 2, 'Final dividend'),
  (12, 10, 'BHP', 'Big Miner', 'AUS', 5, 46020.0, 1, 'Full year results');
)";

// The seven page commands of the frame's "Fundamental" menu, in page order.
const char* const kCommands[] = {"btnStockOverview", "mnuExpertsAnalysis", "mnuFundFinStat", "mnuReportedData",
                                 "mnuFundRationAnalysis", "mnuFundComparison", "mnuStreetEventSymbol"};

class DetailWindow : public StocksFixture {
protected:
  void SetUp() override {
    StocksFixture::SetUp();
    fund.Run(kDetailFigures);
    // No question about remote servers unless a test asks for one.
    KelvarnSettings()->SetOldFundDataUpdateType(duNone);
    RegisterFundamentalDetail();
    frame = ShownMainFrame(dir.Path().string());
  }
  void TearDown() override {
    frame.reset();
    TSQLiteThreadProcessor::Free();
    UnregisterFundamentalDetail();
    TFundamentalData::AskHook = nullptr;
    FundamentalOverviewFrames() = TFundamentalOverviewFrames();
    StocksFixture::TearDown();
  }
  std::vector<TfrmFundamentalDetail*> Windows() const { return OpenWindowsOf<TfrmFundamentalDetail>(*frame); }
  // The command as a user gives it: the symbol typed into "Enter Symbol", OK.
  TfrmFundamentalDetail* OpenFromMenu(const char* Command, const std::string& Symbol) {
    std::string title;
    bool kinds = true;
    AnswerEnterSymbol(Symbol, &title, &kinds);
    QAction* action = frame->findChild<QAction*>(Command);
    EXPECT_NE(action, nullptr) << Command;
    if (!action) return nullptr;
    action->trigger();
    EXPECT_EQ(title, "Enter Symbol");
    EXPECT_FALSE(kinds);
    const auto open = Windows();
    return open.empty() ? nullptr : open.back();
  }
  static QStringList Column(QTableView* Grid, int Column = 0) {
    QStringList out;
    for (int r = 0; r < Grid->model()->rowCount(); ++r) out << Grid->model()->index(r, Column).data().toString();
    return out;
  }
  static QStringList Items(QListWidget* List) {
    QStringList out;
    for (int i = 0; i < List->count(); ++i) out << List->item(i)->text();
    return out;
  }
  // The provider's answer for NEW (issuer 30), written by the update queue.
  static void WriteNewThroughTheQueue() {
    TSQLiteThreadProcessor& queue = TSQLiteThreadProcessor::Create();
    queue.Timer().stop();
    queue.EnqueueScript(Rec("NEW"),
                        "insert into tblSecurityIssuers values (30, 'New', 1, 'A12', 1, 'AUS', 1);"
                        "insert into tblSecuritySymbols values (102, 5, 'NEW', 0, 2, 30, 'NEW', 1);",
                        8, 0);
    queue.ProcessNext();
  }
  static QStringList Listed(TFundamentalComparisonPage* Page) {
    QStringList out;
    for (int i = 0; i < Page->Symbols()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* r = Page->Symbols()->topLevelItem(i);
      out << r->text(0) + "|" + r->text(1) + "|" + r->text(2);
    }
    return out;
  }
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(DetailWindow, EveryFundamentalsCommandOpensItsPageForTheStock) {
  QMenu* menu = frame->findChild<QMenu*>("btnFundamentalMenu");
  ASSERT_NE(menu, nullptr);
  QStringList captions;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) captions << a->text();
  for (const char* c : {"Stock Overview", "Experts Analysis", "Financial Statements", "Reported Data",
                        "Ratio Analysis", "Company Comparison", "Street Events"})
    EXPECT_TRUE(captions.contains(c)) << c;
  const char* const names[] = {"overview", "experts", "statements", "reported-data", "ratios", "comparison", "events"};
  for (int page = 0; page < TfrmFundamentalDetail::kPageCount; ++page) {
    SCOPED_TRACE(kCommands[page]);
    TfrmFundamentalDetail* w = OpenFromMenu(kCommands[page], "BHP");
    ASSERT_NE(w, nullptr);
    // One window per caption: every command reaches the same window.
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(w->GetWindowTitle(), "Fundamental (BHP Group)");
    EXPECT_EQ(w->windowTitle(), "Fundamental (BHP Group)");
    EXPECT_EQ(w->GetDescription(), "Fundamental (BHP)");
    EXPECT_EQ(w->Pages()->currentIndex(), page);
    EXPECT_EQ(w->HelpContext(), TfrmFundamentalDetail::kHelpContexts[page]);
    EXPECT_EQ(frame->CurrentWindow, w);
    w->parentWidget()->resize(1220, 780);
    QApplication::processEvents();
    KeepWidgetPicture(*w, std::string("fundamental-detail-") + names[page] + ".png");
  }
  TfrmFundamentalDetail* w = Windows().front();
  const QStringList tabs = [&] {
    QStringList t;
    for (int i = 0; i < w->Pages()->count(); ++i) t << w->Pages()->tabText(i);
    return t;
  }();
  EXPECT_EQ(tabs, (QStringList{"Stock Overview", "Experts Analysis", "Financial Statements", "Reported Data",
                               "Ratio Analysis", "Company Comparison", "Events Calendar"}));
  // The tool bar the frame shows: Refresh with its drop-down, the lookup, the date text.
  EXPECT_EQ(w->GetChildToolbar()->objectName(), "barTools");
  EXPECT_EQ(frame->MergedToolbar, w->GetChildToolbar());
  EXPECT_FALSE(w->GetChildToolbar()->isVisible());
  EXPECT_TRUE(WindowControl<QToolButton>(w, "btnGo")->isEnabled());
  TTradeItemArray trade;
  w->GetTradeItems(trade);
  ASSERT_EQ(trade.size(), 1u);
  EXPECT_EQ(trade[0].Symbol.Symbol, "BHP");
  EXPECT_EQ(trade[0].Quantity, 1);
  EXPECT_EQ(trade[0].Price1, 0);
}

TEST_F(DetailWindow, EachPageShowsTheStocksData) {
  TfrmFundamentalDetail* w = OpenFromMenu("btnStockOverview", "BHP");
  ASSERT_NE(w, nullptr);
  // Overview: the key figures in grid mode and the slots of the start pages' frames.
  for (const char* name : {"QuoteDetailFrame", "FundKeyFrame", "FrameKeyChart", "NewsFrame", "ArticlesListingFrame"})
    EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(w->findChild<QWidget*>("pnlQuoteDetailFrame")->height(), 165);
  EXPECT_EQ(w->findChild<QWidget*>("FundKeyFrame")->height(), 217);
  // Experts: all groups, the growth analysis listed.
  auto* experts = w->findChild<TFundamentalExpertDetailFrame*>("FundamentalExpertAnalysisFrame");
  EXPECT_EQ(experts->Group(), 4);
  EXPECT_EQ(Column(experts->GroupGrid(1)).size(), 1);
  // Statements: the report list and last year in the year list.
  TFundamentalStatementsPage* statements = w->Statements();
  EXPECT_EQ(Column(statements->Reports()), QStringList{"Balance Sheet"});
  int y = 0, m = 0, d = 0;
  DecodeDate(Now(), y, m, d);
  EXPECT_EQ(Items(statements->findChild<QListWidget*>("lbYear")), QStringList{QString::number(y - 1)});
  // Reported data: the listed items by name, the first one shown.
  auto* raw = w->findChild<QTableView*>("grdRawData");
  EXPECT_EQ(Column(raw), (QStringList{"Dividends per Share", "EPS Reported"}));
  auto* reported = w->findChild<TFundamentalCriteriaFrame*>("FundamentalReportedDataFrame");
  EXPECT_EQ(reported->GridData().RecordCount(), 0);  // no dividends reported
  raw->setCurrentIndex(raw->model()->index(1, 0));
  EXPECT_EQ(reported->GridData().RecordCount(), 2);  // EPS of 2022 and 2024
  // Ratios: the group and its ratio.
  EXPECT_EQ(Column(w->findChild<QTableView*>("grdRatioGroup")), QStringList{"Valuation"});
  EXPECT_EQ(Column(w->findChild<QTableView*>("grdRatioItem")), QStringList{"Price/Earnings"});
  // Comparison: the window's stock.
  EXPECT_EQ(Listed(w->Comparison()), QStringList{"BHP|BHP GROUP|10"});
  // Events: the issuer's types sorted and ticked; unticking one filters it out.
  auto* types = w->findChild<QListWidget*>("clbEventTypes");
  EXPECT_EQ(Items(types), (QStringList{"Dividend", "Results"}));
  auto* events = w->findChild<TFundamentalEventsCalendar*>("FundamentalEventsCalendarFrame");
  EXPECT_EQ(events->FilterText(), "EventType = 2 OR EventType = 1");
  types->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(events->FilterText(), "EventType = 1");
  // Settings changed after the pages were loaded: nothing reloads.
  w->Update(231, "");
  EXPECT_EQ(types->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(events->FilterText(), "EventType = 1");
}

TEST_F(DetailWindow, TheDateTextNamesTheLastReportedDay) {
  TfrmFundamentalDetail* w = OpenFromMenu("mnuFundFinStat", "BHP");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DateText()->text(), "Last reported date for (BHP, AUS): ");
  // The history arrives: the queue's change reloads the window.
  fund.Run("insert into tblRequestHistory values (100, 5, 2, 46000.5);");
  w->ChangeSymbol(Rec("BHP"));
  EXPECT_EQ(w->DateText()->text(), "Last reported date for (BHP, AUS): 09 DECEMBER 25");
}

TEST_F(DetailWindow, TheReportedDataOpenerPositionsOnTheItem) {
  // The earnings chart of the portfolio frame opens item 2130 on "Reported Data".
  auto* w = dynamic_cast<TfrmFundamentalDetail*>(OpenFundamentalPage(Rec("BHP"), 3, 2130));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Pages()->currentIndex(), 3);
  auto* raw = w->findChild<QTableView*>("grdRawData");
  EXPECT_EQ(raw->currentIndex().data().toString(), "EPS Reported");
  auto* reported = w->findChild<TFundamentalCriteriaFrame*>("FundamentalReportedDataFrame");
  EXPECT_EQ(reported->GridData().RecordCount(), 2);
}

TEST_F(DetailWindow, TheSymbolOpenerReusesItsWindowWithoutReloading) {
  TSimpleSubjectForm* first = TGlobalForms::OpenFundamentalDetail(Rec("BHP"));
  auto* w = dynamic_cast<TfrmFundamentalDetail*>(first);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Pages()->currentIndex(), 0);
  EXPECT_EQ(w->windowTitle(), "Fundamental (BHP Group)");
  w->Pages()->setCurrentIndex(4);
  auto* types = w->findChild<QListWidget*>("clbEventTypes");
  types->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(TGlobalForms::OpenFundamentalDetail(Rec("BHP")), first);
  EXPECT_EQ(Windows().size(), 1u);
  // Not shown again: the page and the event filter stay as the user left them.
  EXPECT_EQ(w->Pages()->currentIndex(), 4);
  EXPECT_EQ(types->item(1)->checkState(), Qt::Unchecked);
}

TEST_F(DetailWindow, SelectedYearsOnlyWithoutYearsShowsTheEmptyPage) {
  // The statements are of fixed years (2024 the last): the page runs on the
  // day the figures were taken, when 2024 is among the last three years and
  // last year is another.
  ScopedTestClock figuresDay(EncodeDateTime(2026, 6, 15, 12, 0, 0, 0));
  TfrmFundamentalDetail* w = OpenFromMenu("mnuFundFinStat", "BHP");
  ASSERT_NE(w, nullptr);
  TFundamentalStatementsPage* page = w->Statements();
  // The last three years: the balance sheet of 2024.
  EXPECT_EQ(page->ReportFrame()->Statement().Years, std::vector<std::string>{"2024"});
  auto* years = page->findChild<QListWidget*>("lbYear");
  EXPECT_FALSE(years->isEnabled());
  page->findChild<QRadioButton*>("rbSelectedYears")->click();
  EXPECT_TRUE(years->isEnabled());
  // "Add" reaches "Input a Year"; a year already listed is not listed twice.
  for (int year : {2024, 2024}) {
    OnNextModal([year](QDialog* d) {
      d->findChild<QSpinBox*>("edtYear")->setValue(year);
      d->findChild<QPushButton*>("btnOK")->click();
    });
    page->findChild<QPushButton*>("btnAddYear")->click();
  }
  int y = 0, m = 0, d = 0;
  DecodeDate(Now(), y, m, d);
  EXPECT_EQ(Items(years), (QStringList{QString::number(y - 1), "2024"}));
  EXPECT_EQ(page->ReportFrame()->Statement().Years, std::vector<std::string>{"2024"});
  // Every year removed: the report is built for none and shows the empty page.
  for (int i = 0; i < 2; ++i) {
    years->setCurrentRow(0);
    page->findChild<QPushButton*>("btnRemoveYear")->click();
  }
  EXPECT_EQ(years->count(), 0);
  EXPECT_TRUE(page->ReportFrame()->Statement().Years.empty());
  EXPECT_EQ(page->ReportFrame()->Html(), TdmFundamental::EnsureDataModule().Template("pcEmpty").Items.at(0));
}

TEST_F(DetailWindow, MissingHistoryAndEventsAreAskedForOnceAskedToCheck) {
  UseFundamentalsRouter online;
  KelvarnSettings()->SetOldFundDataUpdateType(duAsk);
  int asked = 0;
  TFundamentalData::AskHook = [&asked](const std::string& Text, bool& Ticked) {
    ++asked;
    EXPECT_EQ(Text, "Data for BHP on Exchange ASX is out of date.\r\rWould you like to check the remote data servers?");
    Ticked = false;
    return true;
  };
  const int months = TFundamentalData::GetRequestMonths();
  const std::string today = std::to_string(DayNumber(Now()));
  TfrmFundamentalDetail* w = OpenFromMenu("btnStockOverview", "BHP");
  ASSERT_NE(w, nullptr);
  ASSERT_NE(online.router, nullptr);
  // One question for the symbol change; the whole history (never asked),
  // today's issuer events, and the comparison figures of the listed stock.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(online.router->details,
            (std::vector<std::string>{"BHP 2 from -1 months " + std::to_string(months),
                                      "BHP 4 from " + today + " months 0",
                                      "BHP 8 from -1 months " + std::to_string(months)}));
  // Refresh asks from the last history day; the drop-down names the request length.
  online.router->details.clear();
  fund.Run("insert into tblRequestHistory values (100, 5, 2, 46000.5);");
  w->ChangeSymbol(Rec("BHP"));
  WindowControl<QToolButton>(w, "btnGo")->click();
  ASSERT_FALSE(online.router->details.empty());
  EXPECT_EQ(online.router->details[0], "BHP 2 from 46000 months " + std::to_string(months));
  emit w->GoMenu()->aboutToShow();
  TMIVOKelvarnSettings* s = KelvarnSettings();
  EXPECT_EQ(w->findChild<QAction*>("mnuSettings")->text().toStdString(),
            std::to_string(std::abs(s->ReadFundRequestNumber())) + " " + s->ReadFundRequestType());
  online.router->details.clear();
  w->findChild<QAction*>("mnuSettings")->trigger();
  ASSERT_FALSE(online.router->details.empty());
  EXPECT_EQ(online.router->details[0], "BHP 2 from -1 months " + std::to_string(months));
  // "Download Custom": three years asked from the start.
  online.router->details.clear();
  OnNextModal([](QDialog* d) {
    d->findChild<QLineEdit*>("edMonthsToRequest")->setText("3");
    auto* unit = d->findChild<QComboBox*>("cbxMonths");
    unit->setCurrentIndex(unit->findText("Years"));
    d->findChild<QPushButton*>("btnOK")->click();
  });
  w->findChild<QAction*>("mnuCustom")->trigger();
  ASSERT_FALSE(online.router->details.empty());
  EXPECT_EQ(online.router->details[0], "BHP 2 from -1 months 36");
}

TEST_F(DetailWindow, ComparisonSymbolsAreRequestedAndCompletedThroughTheQueue) {
  TfrmFundamentalDetail* w = OpenFromMenu("mnuFundComparison", "BHP");
  ASSERT_NE(w, nullptr);
  TFundamentalComparisonPage* page = w->Comparison();
  auto add = [&](const char* Symbol) {
    AnswerEnterSymbol(Symbol);
    page->findChild<QPushButton*>("btnAddSymbol")->click();
  };
  // Offline, a stock without issuer data is refused.
  add("NEW");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(),
            "Selected symbol can not be added to comparison sheet.\r\n\r\nReason:\r\n  - Symbol does not exist in "
            "local database and you are not \r\n  currently connected to remote server to request additional "
            "information;");
  EXPECT_EQ(Listed(page), QStringList{"BHP|BHP GROUP|10"});
  // Online it is asked for and listed as requested until the queue writes it.
  {
  UseFundamentalsRouter online;
  add("NEW");
  add("new");  // listed already
  EXPECT_EQ(Listed(page), (QStringList{"BHP|BHP GROUP|10", "NEW|Requesting data...|-1"}));
  EXPECT_EQ(online.router->requests, std::vector<std::string>{"NEW 8"});
  WriteNewThroughTheQueue();
  EXPECT_EQ(Listed(page), (QStringList{"BHP|BHP GROUP|10", "NEW|NEW CO|30"}));
  EXPECT_EQ(page->Sheet()->ComparisonIssuers(), (std::vector<int>{10, 30}));
  w->parentWidget()->resize(1220, 780);
  QApplication::processEvents();
  KeepWidgetPicture(*w, "fundamental-detail-comparison-sheet.png");
  }

  // "Open" reaches "Market Scan Results"; the chosen stocks replace the list.
  TScanerResult scan;
  for (const char* s : {"RIO", "ZZZ"}) {
    auto row = std::make_unique<TScannerResultItem>();
    row->Symbol = s;
    row->Exchange = "ASX";
    row->Description = s;
    scan.AllRows.Add(std::move(row));
  }
  const std::string file = (dir.Path() / "Miners.msr").string();
  ASSERT_TRUE(scan.SaveToFile(file, "Miners", true));
  FileDialogRecorder files;
  files.Answer({file});
  std::string title;
  OnNextModal([&title](QDialog* d) {
    title = d->windowTitle().toStdString();
    auto* tree = d->findChild<QTreeWidget*>("tlSymbols");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) tree->topLevelItem(i)->setCheckState(1, Qt::Checked);
    d->findChild<QPushButton*>("btnOK")->click();
  });
  answer = mrYes;
  page->findChild<QPushButton*>("btnOpenSymbols")->click();
  EXPECT_EQ(title, "Market Scan Results");
  EXPECT_EQ(messages.back(), "The existing list of symbols will be lost. Do you wish to continue?");
  EXPECT_EQ(Listed(page), QStringList{"RIO|RIO TINTO|20"});
}

// A comparison request that fails (the provider could not deliver it, or
// nobody took it) ends its row's "Requesting data..." once: the row shows the
// stock's description and waits no longer; Refresh asks for it again, and
// data written later completes it.
TEST_F(DetailWindow, AFailedComparisonRequestEndsItsRowAndRefreshAsksAgain) {
  for (const bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce ? "refused at once" : "fails later");
    fund.TearDown();
    fund.SetUp();
    fund.Run(kBhpFigures);
    fund.Run(kRioIssuer);
    fund.Run(kDetailFigures);
    // The window observes the router it finds when it opens.
    UseFundamentalsRouter online;
    TfrmFundamentalDetail* w = OpenFromMenu("mnuFundComparison", "BHP");
    ASSERT_NE(w, nullptr);
    TFundamentalComparisonPage* page = w->Comparison();
    auto row = [page](const char* Code) -> QString {
      for (const QString& r : Listed(page))
        if (r.startsWith(QString(Code) + "|")) return r;
      return "(none)";
    };
    int changes = 0;
    QObject::connect(page->Symbols(), &QTreeWidget::itemChanged, page, [&](QTreeWidgetItem* Item, int Column) {
      changes += Item->text(0) == "NEW" && Column == 1;
    });
    online.router->refuse = atOnce;
    online.router->requests.clear();
    AnswerEnterSymbol("NEW");
    page->findChild<QPushButton*>("btnAddSymbol")->click();
    EXPECT_EQ(online.router->requests, std::vector<std::string>{"NEW 8"});
    if (!atOnce) {
      EXPECT_EQ(row("NEW"), "NEW|Requesting data...|-1");
      online.router->Fail(Rec("RIO"));  // another stock's failure changes nothing
      EXPECT_EQ(row("NEW"), "NEW|Requesting data...|-1");
      changes = 0;
      online.router->Fail(Rec("NEW"));
    }
    EXPECT_EQ(row("NEW"), "NEW|NEW CO|0");
    if (!atOnce) EXPECT_EQ(changes, 1);
    online.router->Fail(Rec("NEW"));  // told again: nothing is waiting any more
    EXPECT_EQ(row("NEW"), "NEW|NEW CO|0");

    // Refresh asks for it again; data written then completes the row.
    online.router->refuse = false;
    online.router->requests.clear();
    w->Refresh();
    EXPECT_NE(std::find(online.router->requests.begin(), online.router->requests.end(), "NEW 8"),
              online.router->requests.end());
    EXPECT_EQ(row("NEW"), "NEW|Requesting data...|-1");
    WriteNewThroughTheQueue();
    EXPECT_EQ(row("NEW"), "NEW|NEW CO|30");
    w->close();
    QApplication::processEvents();
    TSQLiteThreadProcessor::Free();
  }
}

TEST_F(DetailWindow, TheScanResultsCompareCommandAddsKnownStocksOnce) {
  const std::vector<std::string> list = {"RIO;ASX", "ZZZ;ASX", "rio;ASX", "BHP;ASX", "bad"};
  TSymbolRec bhp = Rec("BHP");
  bhp.Description = "BHP Group";
  auto* w = dynamic_cast<TfrmFundamentalDetail*>(TGlobalForms::OpenFundamentalList(bhp, &list));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Pages()->currentIndex(), 5);
  EXPECT_EQ(w->windowTitle(), "Fundamental (BHP Group)");
  EXPECT_EQ(Listed(w->Comparison()), (QStringList{"BHP|BHP GROUP|10", "RIO|RIO TINTO|20"}));
  EXPECT_EQ(w->Comparison()->Sheet()->ComparisonIssuers(), (std::vector<int>{10, 20}));
  // The menu's "Company Comparison" for the same stock finds the same window.
  EXPECT_EQ(OpenFromMenu("mnuFundComparison", "BHP"), w);
  EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(DetailWindow, TheProgramsOverviewHoldsTheStartPagesFrames) {
  // What the program installs: the start pages' quote detail, key chart,
  // headline and article lists.
  InstallFundamentalOverviewNews();
  InstallFundamentalOverviewQuoteAndChart();
  TfrmFundamentalDetail* w = OpenFromMenu("btnStockOverview", "BHP");
  ASSERT_NE(w, nullptr);
  auto* news = w->findChild<TSorvaneNewsFrame*>("NewsFrame");
  ASSERT_NE(news, nullptr);
  EXPECT_NE(w->findChild<TArticlesListingFrame*>("ArticlesListingFrame"), nullptr);
  auto* quote = w->findChild<TSorvaneQuoteDetailFrame*>("QuoteDetailFrame");
  ASSERT_NE(quote, nullptr);
  EXPECT_FALSE(quote->Mode());  // the overview grid, not the labels
  auto* chart = w->findChild<TFrameKeyChart*>("FrameKeyChart");
  ASSERT_NE(chart, nullptr);
  // The window's stock is the chart's one entry.
  ASSERT_EQ(chart->Entries().size(), 1u);
  EXPECT_EQ(chart->Entries()[0].Symbol.Symbol, "BHP");
  w->parentWidget()->resize(1220, 780);
  QApplication::processEvents();
  KeepWidgetPicture(*w, "fundamental-detail-overview-key-chart.png");
  frame->CloseAllChildren();
  QApplication::processEvents();
}

}  // namespace
}  // namespace mivo::test
