// The market scanner window in the main frame, opened by the scanner
// commands, over a price database written through the MIVO Int plug-in:
// building a scan, running it locally, the results frame, saving and
// reopening scans and results, the rule-editing and result-only modes.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "core/ObjectFilers.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "indicators/IndicatorRegistration.h"
#include "scanner/ABCScannerItems.h"
#include "scanner/ChartScannerItems.h"
#include "scanner/ElliottWaveScannerItems.h"
#include "fundamentals/FundamentalScannerItems.h"
#include "scanner/PatternScannerItems.h"
#include "scanner/ScannerFiles.h"
#include "scanner/ScannerInitialisationUnit.h"
#include "scanner/forms/ElliottWaveScannerForms.h"
#include "scanner/forms/FundamentalScannerForms.h"
#include "scanner/forms/PatternScanForms.h"
#include "scanner/forms/ScanResultsFrame.h"
#include "scanner/forms/ScannerParameterForms.h"
#include "scanner/forms/ScannerWindow.h"
#include "settings/FormSettings.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SampleDatabase.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "online/PrecomputedLists.h"
#include "tests/chartwindows/forms/ChartListSteps.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/scanner/ScanServiceTestServer.h"
#include "tests/scanner/FakeElliottWaveCounter.h"
#include "tests/scanner/FundamentalScanFixture.h"
#include "tests/scanner/TestCriterion.h"
#include "tests/support/DemandServer.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/WhenModal.h"
#include "tests/support/QtDispatcher.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// A test criterion that runs a step of the test the first time it is asked.
class TSteppingCriterion : public TTestCriterion {
public:
  static inline std::function<void()> Step;
  static inline int Asked = 0;
  bool EvaluatePriceData(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                         TDateTime Date, std::string& Text) override {
    ++Asked;
    if (auto step = std::exchange(Step, nullptr)) step();
    return TTestCriterion::EvaluatePriceData(Prices, LastIndex, Symbol, Date, Text);
  }

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override { return std::make_unique<TSteppingCriterion>(); }
};

class ScannerWindowTest : public PriceDataFixture {
protected:
  static void SetUpTestSuite() {
    PriceDataFixture::SetUpTestSuite();
    RegisterChartSeries();
    RegisterIndicators();
    InstallPatternScannerSteps();
    RegisterScannerItems();
    ScannerRegistry().RegisterItem("Fundamental", "Test Value",
                                   CreateScannerItem<TTestCriterion>("Fundamental", "Test Value"));
    ScannerRegistry().RegisterItem("Testing", "Stepper", CreateScannerItem<TSteppingCriterion>("Testing", "Stepper"));
  }

  void SetUp() override {
    PriceDataFixture::SetUp();
    previousProvider = SetScanDatabaseProvider([] { return TPriceDatabases::DefaultDatabase(false); });
    // Closes of AAA run 10 + day, BBB 20 + day, CCC 30 + day over ten weekdays.
    for (const auto& [symbol, base] : {std::pair{"AAA", 10.0}, {"BBB", 20.0}, {"CCC", 30.0}}) {
      std::map<int, double> closes;
      for (int d = 0; d < 10; ++d) closes[45300 + d] = base + d;
      WriteSecurity(Location("Default"), symbol, closes);
    }
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    for (const char* symbol : {"AAA", "BBB", "CCC"}) AddSymbolRow(symbol, "ASX", std::string(symbol) + " Limited");
    RegisterScannerWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1100, 760);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    for (const char* c : {"Scanner", "Online Market Scanner"}) TGlobalForms::UnregisterWindowClass(c);
    SetScanDatabaseProvider(previousProvider);
    PriceDataFixture::TearDown();
  }

  std::string File(const std::string& name) const { return (dir.Path() / name).string(); }

  // The result file the scans search: the three securities, unless others are named.
  std::string SymbolsFile(const std::vector<const char*>& symbols = {"AAA", "BBB", "CCC"},
                          const std::string& name = "three") {
    TScanerResult r;
    for (const char* s : symbols) {
      auto row = std::make_unique<TScannerResultItem>(0);
      row->Symbol = s;
      row->Exchange = "ASX";
      row->Occurrence = 1;
      r.AllRows.Add(std::move(row));
    }
    const std::string file = File(name + ".msr");
    r.SaveToFile(file, name, true);
    return file;
  }

  TfrmScannerServerSide* LastScanner() {
    for (auto it = frame->OpenWindows.rbegin(); it != frame->OpenWindows.rend(); ++it)
      if (auto* w = dynamic_cast<TfrmScannerServerSide*>((*it)->Form)) return w;
    return nullptr;
  }

  // A new scan from the main window's command, answered Yes (local) or No (server).
  TfrmScannerServerSide* NewScan(bool local) {
    answer = local ? mrYes : mrNo;
    frame->Commands()->Execute("actScannerMarketNew");
    QApplication::processEvents();
    answer = mrOk;
    return LastScanner();
  }

  static void AddFromTree(TfrmScannerServerSide* w, const char* category, const char* item) {
    QTreeWidget* tree = w->tvAvailable;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* c = tree->topLevelItem(i);
      if (c->text(0) != category) continue;
      for (int k = 0; k < c->childCount(); ++k)
        if (c->child(k)->text(0) == item) {
          tree->setCurrentItem(c->child(k));
          w->btnAdd->click();
          return;
        }
    }
    ADD_FAILURE() << category << "/" << item << " is not in the tree";
  }

  // Price: Close of the current day Is Greater Than the value, set through the embedded form.
  static void PriceAbove(TfrmScannerServerSide* w, const char* value) {
    auto* form = w->findChild<TfrmSearchCriteriaParametersEmbedded*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    TComparisonControls* c = form->Controls();
    c->cboSeries1->setCurrentIndex(c->cboSeries1->findText("Close"));
    c->cboOperator->setCurrentIndex(c->cboOperator->findText("Is Greater Than"));
    c->cboSeries2->setCurrentIndex(c->cboSeries2->findText("Numeric Value..."));
    c->edtValue->setText(value);
  }

  static void ScanResultsSearch(TfrmScannerServerSide* w, const std::string& file) {
    w->cbxSearchType->setCurrentIndex(w->cbxSearchType->findText("Scan Results"));
    w->beScanResults->setText(QString::fromStdString(file));
  }

  // A new local scan for closes above 15 over the result file of the three securities, run: all three are found.
  TfrmScannerServerSide* ScanOfAllThree() {
    TfrmScannerServerSide* w = NewScan(true);
    if (!w) return nullptr;
    AddFromTree(w, "Chart", "Price");
    PriceAbove(w, "15");
    ScanResultsSearch(w, SymbolsFile());
    RunScan(w);
    EXPECT_EQ(Column(w->frmResults, "Symbol"), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
    return w;
  }

  static void RunScan(TfrmScannerServerSide* w) {
    w->actStart->trigger();
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->actStart->isEnabled(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->actStart->isEnabled() && !w->Scanning(); }, 20000));
  }

  static std::vector<std::string> Column(TFrameScanResultsDisplay* f, const std::string& caption) {
    std::vector<std::string> cells;
    auto* model = f->grdResults->model();
    for (int c = 0; c < model->columnCount(); ++c) {
      if (model->headerData(c, Qt::Horizontal).toString().toStdString() != caption) continue;
      for (int r = 0; r < model->rowCount(); ++r) cells.push_back(model->index(r, c).data().toString().toStdString());
    }
    return cells;
  }

  static void ClickHeading(TFrameScanResultsDisplay* f, const char* caption) {
    auto* model = f->grdResults->model();
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == caption) emit f->grdResults->horizontalHeader()->sectionClicked(c);
  }

  bool Shown(const std::string& text) const {
    return std::find(messages.begin(), messages.end(), text) != messages.end();
  }

  std::unique_ptr<TfrmMain> frame;
  TScanDatabaseProvider previousProvider;
  FileDialogRecorder files;
};

TEST_F(ScannerWindowTest, ANewLocalScanFromTheMenuFindsTheSecuritiesAndShowsThem) {
  TfrmScannerServerSide* w = NewScan(true);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Shown("Would you like to scan on your local database?\r\rBy selecting \"No\", Indicators, Hi-Lites and "
                    "Signals will not be available as you will be scanning on the Mivo Price Servers."));
  EXPECT_FALSE(w->ServerScan);
  EXPECT_EQ(w->GetWindowTitle(), "Scanner - Untitled 1");
  // Every registered category is offered for a local scan.
  std::vector<std::string> categories;
  for (int i = 0; i < w->tvAvailable->topLevelItemCount(); ++i)
    categories.push_back(w->tvAvailable->topLevelItem(i)->text(0).toStdString());
  EXPECT_NE(std::find(categories.begin(), categories.end(), "Chart"), categories.end());
  EXPECT_NE(std::find(categories.begin(), categories.end(), "Indicators"), categories.end());

  w->actStart->trigger();
  EXPECT_TRUE(Shown("There is nothing to Scan with."));

  AddFromTree(w, "Chart", "Price");
  ASSERT_EQ(w->tvSelected->topLevelItemCount(), 1);
  EXPECT_EQ(w->tvSelected->topLevelItem(0)->text(0).toStdString(), "Chart: Price");
  PriceAbove(w, "25");
  EXPECT_TRUE(w->Modified);
  const auto* price = dynamic_cast<TChartScannerPriceField*>(w->Criteria->ScanItems.GetItem(0));
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->Operator, ioIsGreaterThan);
  EXPECT_EQ(price->Series2Type, istValue);
  EXPECT_DOUBLE_EQ(price->Value, 25);
  // The node's description follows the edit.
  std::string description;
  price->GetDescription(description);
  EXPECT_EQ(w->tvSelected->topLevelItem(0)->text(1).toStdString(), description);
  {
    w->parentWidget()->resize(1000, 720);
    const fs::path picture = dir.Path() / "scanner-price-form.png";
    w->grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "scanner-price-form.png");
  }

  ScanResultsSearch(w, SymbolsFile());
  RunScan(w);
  EXPECT_EQ(w->pgScanner->currentWidget(), w->tsSearchResults);
  EXPECT_EQ(w->lblSearched->text().toStdString(), "100%");
  EXPECT_EQ(w->lblMeetsAll->text().toStdString(), "2");
  EXPECT_EQ(w->lblMeetsNone->text().toStdString(), "1");
  EXPECT_EQ(w->lblAreShown->text().toStdString(), "2");
  TFrameScanResultsDisplay* f = w->frmResults;
  EXPECT_EQ(Column(f, "Symbol"), (std::vector<std::string>{"BBB", "CCC"}));
  EXPECT_EQ(Column(f, "Data Date"), (std::vector<std::string>{FormatDateTime("ddddd", 45309), FormatDateTime("ddddd", 45309)}));
  EXPECT_EQ(Column(f, "Price"), (std::vector<std::string>{"29 > 25", "39 > 25"}));
  // Icons of the action columns; rows alternate light grey and white.
  EXPECT_EQ(f->IconOf(0, f->PriceChartColumn), 101);
  EXPECT_EQ(f->IconOf(0, f->BuyColumn), 282);
  EXPECT_EQ(f->IconOf(0, f->SellColumn), 283);
  EXPECT_EQ(f->grdResults->model()->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(227, 234, 238));
  EXPECT_EQ(f->grdResults->model()->index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_TRUE(w->actExportResults->isEnabled());
  {
    w->parentWidget()->resize(1000, 720);
    const fs::path picture = dir.Path() / "scanner-local-result.png";
    w->grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "scanner-local-result.png");
  }

  // Export Results writes one "symbol,exchange" line per shown row.
  files.Answer({File("export.csv")});
  w->actExportResults->trigger();
  ASSERT_FALSE(files.shown.empty());
  EXPECT_EQ(files.shown.back().caption, "Export Results As...");
  EXPECT_EQ(files.shown.back().filter, "Comma Seperated|*.csv");
  EXPECT_EQ(ReadFileBytes(File("export.csv")), "BBB,ASX\r\nCCC,ASX\r\n");

  // A new scan is always saved under a name asked for.
  files.Answer({File("Above 35.mks")});
  w->mitmSaveSearchCriteria->trigger();
  EXPECT_EQ(files.shown.back().caption, "Save Market Scanner As...");
  EXPECT_TRUE(fs::exists(File("Above 35.mks")));
  EXPECT_EQ(w->GetWindowTitle(), "Scanner - Above 35");
  EXPECT_FALSE(w->Modified);
  EXPECT_FALSE(w->NewScan);

  files.Answer({File("Above 35 results.msr")});
  w->mitmSaveSearchResult->trigger();
  EXPECT_EQ(files.shown.back().caption, "Save Scan Results As...");
  TScanerResult saved;
  ASSERT_TRUE(saved.LoadFromFile(File("Above 35 results.msr")));
  EXPECT_EQ(saved.AllRows.Count(), 2);
  EXPECT_NE(saved.ScanDescription.find("Price"), std::string::npos);
}

// A row's chart cell opens its chart with the shown rows to step through.
TEST_F(ScannerWindowTest, TheChartOfAResultRowStepsThroughTheShownRows) {
  InstallChartWindow();
  TfrmScannerServerSide* w = ScanOfAllThree();
  ASSERT_NE(w, nullptr);
  TFrameScanResultsDisplay* f = w->frmResults;
  w->parentWidget()->resize(1000, 720);
  QApplication::processEvents();
  const QModelIndex bbb = f->grdResults->model()->index(1, f->PriceChartColumn);
  f->grdResults->setCurrentIndex(bbb);
  QTest::mouseClick(f->grdResults->viewport(), Qt::LeftButton, {}, f->grdResults->visualRect(bbb).center());
  QApplication::processEvents();
  TfrmChart* chart = NewestChart(*frame);
  ASSERT_NE(chart, nullptr);
  // Every row found on the last day of the prices.
  const std::string last = FormatDateTime("yyyy-mm-dd", 45309);
  EXPECT_EQ(ChartShows(chart), "BBB " + last + " #1");
  struct {
    int step;
    std::string shows;
  } steps[] = {{1, "CCC " + last + " #2"}, {1, "CCC " + last + " #2"}, {-1, "BBB " + last + " #1"},
               {-1, "AAA " + last + " #0"}, {-1, "AAA " + last + " #0"}};
  for (const auto& s : steps) {
    StepChart(chart, s.step);
    EXPECT_EQ(ChartShows(chart), s.shows) << s.step;
  }
  EXPECT_EQ(ChartWindowCount(*frame), 1);
  RemoveChartWindow();
}

// "Trade Analysis" and "Options Chain" of the results' popup and of the
// tool bar's "Actions For..." open the portfolio's option windows for the row.
TEST_F(ScannerWindowTest, TheOptionActionsOfARowOpenThePortfoliosWindows) {
  TfrmScannerServerSide* w = ScanOfAllThree();
  ASSERT_NE(w, nullptr);
  TFrameScanResultsDisplay* f = w->frmResults;
  RecordingWindowHost windows;
  // Without a focused row the tool bar's entries are off.
  emit w->mitmActionsFor->aboutToShow();
  EXPECT_EQ(w->mitmActionsFor->title().toStdString(), "Actions for ...");
  for (const char* n : {"mitmActTradeAnalysis", "mitmActOptionsChain"}) {
    QAction* a = w->mitmActionsFor->findChild<QAction*>(n);
    ASSERT_NE(a, nullptr) << n;
    EXPECT_FALSE(a->isEnabled()) << n;
  }
  f->grdResults->selectRow(1);
  emit f->pmnuSearchResults->aboutToShow();
  for (const char* n : {"mitmTradeAnalysis", "mitmOptionsChain"}) {
    QAction* a = f->pmnuSearchResults->findChild<QAction*>(n);
    EXPECT_TRUE(a->isVisible() && a->isEnabled()) << n;
    a->trigger();
  }
  emit w->mitmActionsFor->aboutToShow();
  EXPECT_EQ(w->mitmActionsFor->title().toStdString(), "Actions for \"BBB\"");
  QStringList entries;
  for (QAction* a : w->mitmActionsFor->actions()) entries << a->text();
  EXPECT_EQ(entries, (QStringList{"Price Data", "Fundamental Data", "Price Chart", "Volatility Chart", "Trade Analysis",
                                  "Options Chain", "Information"}));
  f->grdResults->selectRow(2);
  for (const char* n : {"mitmActTradeAnalysis", "mitmActOptionsChain"}) {
    QAction* a = w->mitmActionsFor->findChild<QAction*>(n);
    EXPECT_TRUE(a->isEnabled()) << n;
    a->trigger();
  }
  std::vector<std::string> opened;
  for (const auto& o : windows.Windows)
    opened.push_back(o.Request.ClassCaption + " " + o.Request.Symbol.Symbol + " " + o.Request.View);
  EXPECT_EQ(opened, (std::vector<std::string>{"Option Analysis BBB CrossTab", "Option Quotes BBB ",
                                              "Option Analysis CCC CrossTab", "Option Quotes CCC "}));
}

// "Precomputed Lists": the market's list of the chosen name gives the rows of
// the chosen compression, from its stored results or, when it has none, from
// its download, after which the scan runs again.
TEST_F(ScannerWindowTest, APrecomputedListIsScannedForItsRowsOfTheChosenCompression) {
  const TDateTime day = 45303;
  const std::string folder = (dir.Path() / "PrecomputedLists").string() + "/";
  {
    const std::string stamp = FormatDateTime("yyyymmdd", day);
    const std::string catalogue =
        "<Lists><r co=\"Australia\" rc=\"2\" wrc=\"1\" d=\"" + stamp + "\" group=\"Movers\" scan=\"Risers\" sr_o=\"1\" "
        "dm=\"" + stamp + "120000\"/><r co=\"Australia\" rc=\"2\" d=\"" + stamp + "\" group=\"Movers\" "
        "scan=\"Fallers\" sr_o=\"2\" dm=\"" + stamp + "120000\"/><r co=\"United States\" rc=\"1\" d=\"" + stamp +
        "\" group=\"Momentum\" scan=\"Elsewhere\" sr_o=\"1\" dm=\"" + stamp + "120000\"/></Lists>";
    TCountryGroupList writer;
    writer.Folder = folder;
    writer.ParseCatalogue(catalogue);
    writer.SaveCatalogue(catalogue, day);
    TDownloadList& risers = *writer.FindList("Australia", "Risers");
    risers.Results->ServerDate = risers.Modified;
    for (const auto& [symbol, compression] : {std::pair{"AAA", scDaily}, {"BBB", scWeekly}, {"CCC", scDaily}}) {
      auto row = std::make_unique<TScannerResultItem>(0);
      row->Symbol = symbol;
      row->Exchange = "ASX";
      row->Occurrence = 1;
      row->Compression = compression;
      risers.Results->AllRows.Add(std::move(row));
    }
    risers.SaveResults();
  }
  // The scan service sends the list without stored results.
  HttpTestServer server{true};  // the services receive the login: over https
  ScanServiceTestServer service(server);
  service.Queue({0, "", "<scanner><scaninfo d=\"20240111\"/><detail seq=\"0\" inst=\"Stock\">"
                        "<r s=\"BBB\" e=\"ASX\" u=\"1\" sr=\"x\"/><r s=\"CCC\" e=\"ASX\" u=\"1\" sr=\"x\"/></detail></scanner>"});
  UseDemandServer(server.HostPort());
  KelvarnSettings()->SetLoginID("acct");
  KelvarnSettings()->SetLoginPassword("pw");
  RunDispatcherOnQtLoop();

  TfrmScannerServerSide* w = NewScan(true);
  ASSERT_NE(w, nullptr);
  w->PrecomputedLists->IsOnline = [] { return true; };
  AddFromTree(w, "Chart", "Price");
  PriceAbove(w, "15");
  w->chkUseCurrentData->setChecked(false);
  for (QDateEdit* d : {w->deStartDate, w->deEndDate}) d->setDate(QDate(1899, 12, 30).addDays(static_cast<qint64>(day)));
  if (w->cbxCountry->findText("Australia") < 0) w->cbxCountry->addItem("Australia");
  w->cbxCountry->setCurrentIndex(w->cbxCountry->findText("Australia"));
  w->cbxSearchType->setCurrentIndex(w->cbxSearchType->findText("Precomputed Lists"));
  // The combo offers the market's lists; only a list with a weekly variant offers "Weekly".
  QStringList lists;
  for (int i = 0; i < w->cbxPrecomputed->count(); ++i) lists << w->cbxPrecomputed->itemText(i);
  EXPECT_EQ(lists, (QStringList{"Risers", "Fallers"}));
  EXPECT_TRUE(w->cbxScanCompression->isVisibleTo(w));
  EXPECT_TRUE(w->cbxScanCompression->isEnabled());
  w->cbxScanCompression->setCurrentIndex(1);
  w->cbxPrecomputed->setCurrentIndex(w->cbxPrecomputed->findText("Fallers"));
  EXPECT_FALSE(w->cbxScanCompression->isEnabled());
  EXPECT_EQ(w->cbxScanCompression->currentText().toStdString(), "Daily");
  EXPECT_EQ(w->PrecomputedName, "Fallers");
  EXPECT_EQ(w->PrecomputedCompression, scDaily);
  {
    w->parentWidget()->resize(1000, 720);
    const fs::path picture = dir.Path() / "scanner-precomputed-source.png";
    w->grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "scanner-precomputed-source.png");
  }

  // The stored list: its weekly row, then its daily rows (AAA closes at 13, under 15).
  w->cbxPrecomputed->setCurrentIndex(w->cbxPrecomputed->findText("Risers"));
  struct TCase {
    int compression;
    std::vector<std::string> found;
  } cases[] = {{1, {"BBB"}}, {0, {"CCC"}}};
  for (const TCase& c : cases) {
    w->cbxScanCompression->setCurrentIndex(c.compression);
    RunScan(w);
    EXPECT_EQ(Column(w->frmResults, "Symbol"), c.found) << c.compression;
    EXPECT_EQ(w->lblSearched->text().toStdString(), "100%");
  }
  EXPECT_TRUE(service.Requests().empty());

  // A list without stored results is fetched, and the scan runs again once it is here.
  messages.clear();
  w->cbxPrecomputed->setCurrentIndex(w->cbxPrecomputed->findText("Fallers"));
  w->actStart->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Column(w->frmResults, "Symbol") == std::vector<std::string>{"BBB", "CCC"}; },
                              20000))
      << ::testing::PrintToString(messages);
  ASSERT_TRUE(QTest::qWaitFor([w] { return w->actStart->isEnabled() && !w->Scanning(); }, 20000));
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(service.Requests().size(), 1u);
  EXPECT_NE(service.Requests()[0].find("ScanName=|Fallers|"), std::string::npos);
  EXPECT_TRUE(fs::exists(folder + FormatDateTime("yyyymmdd", day) + "/Australia/Mivo Lists/Fallers.MSR"));

  // The scan keeps the list it searches.
  files.Answer({File("Fallers scan.mks")});
  w->mitmSaveSearchCriteria->trigger();
  TStandardScannerSearchCriteria saved;
  saved.LoadFromFile(File("Fallers scan.mks"));
  EXPECT_TRUE(saved.PrecomputedUse);
  EXPECT_EQ(saved.PrecomputedName, "Fallers");
  TMainThreadDispatcher::Instance().SetWakeUp({});
}

TEST_F(ScannerWindowTest, SavedScansAndResultsReopenFromTheMenus) {
  TfrmScannerServerSide* w = NewScan(true);
  ASSERT_NE(w, nullptr);
  AddFromTree(w, "Chart", "Price");
  PriceAbove(w, "20");
  AddFromTree(w, "Chart", "Gap Up");
  auto* days = w->findChild<TfrmScannerNumberOfDaysPreviousEmbedded*>();
  ASSERT_NE(days, nullptr);
  EXPECT_TRUE(days->isVisible());
  days->findChild<QSpinBox*>("seNumDays")->setValue(7);
  EXPECT_EQ(dynamic_cast<TChartScannerPriceGap*>(w->Criteria->ScanItems.GetItem(1))->NumberOfDaysPrevious, 7);
  const std::string source = SymbolsFile();
  ScanResultsSearch(w, source);
  w->chkUseCurrentData->setChecked(false);
  w->deStartDate->setDate(QDate(2024, 1, 12));
  w->deEndDate->setDate(QDate(2024, 1, 12));
  w->reAbout->setHtml("<b>Breakouts</b> above <i>25</i>");
  files.Answer({File("Kept.mks")});
  w->mitmSaveSearchCriteria->trigger();
  ASSERT_TRUE(fs::exists(File("Kept.mks")));
  RunScan(w);
  // No gap: the rows show once the gap is no longer required.
  EXPECT_EQ(w->frmResults->ShownCount(), 0);
  ClickHeading(w->frmResults, "Gap Up");
  EXPECT_EQ(Column(w->frmResults, "Symbol"), (std::vector<std::string>{"BBB", "CCC"}));
  files.Answer({File("Kept.msr")});
  w->mitmSaveSearchResult->trigger();
  w->SaveOnClose = false;
  w->CloseWindow();
  QApplication::processEvents();

  // "Open Market Scanner" asks for the file and shows the scan as saved.
  files.Answer({File("Kept.mks")});
  frame->Commands()->Execute("actScannerMarket");
  QApplication::processEvents();
  TfrmScannerServerSide* opened = LastScanner();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetWindowTitle(), "Scanner - Kept");
  ASSERT_EQ(opened->tvSelected->topLevelItemCount(), 2);
  EXPECT_EQ(opened->tvSelected->topLevelItem(1)->text(0).toStdString(), "Chart: Gap Up");
  EXPECT_EQ(opened->cbxSearchType->currentText().toStdString(), "Scan Results");
  EXPECT_EQ(opened->beScanResults->text().toStdString(), source);
  EXPECT_FALSE(opened->chkUseCurrentData->isChecked());
  EXPECT_EQ(opened->deEndDate->date(), QDate(2024, 1, 12));
  EXPECT_EQ(opened->reAbout->toPlainText().toStdString(), "Breakouts above 25");
  EXPECT_FALSE(opened->Modified);
  EXPECT_EQ(dynamic_cast<TChartScannerPriceGap*>(opened->Criteria->ScanItems.GetItem(1))->NumberOfDaysPrevious, 7);
  opened->CloseWindow();
  QApplication::processEvents();

  // "Market Scanner Results" shows a result file on its own.
  files.Answer({File("Kept.msr")});
  frame->Commands()->Execute("actScannerMarketResults");
  QApplication::processEvents();
  TfrmScannerServerSide* result = LastScanner();
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->actStart->isVisible());
  EXPECT_FALSE(result->btnAdd->isVisibleTo(result));
  EXPECT_FALSE(result->pgScanner->isTabVisible(result->pgScanner->indexOf(result->tsSearchCriteria)));
  EXPECT_FALSE(result->pgScanner->isTabVisible(result->pgScanner->indexOf(result->tsAboutThisScan)));
  EXPECT_FALSE(result->pnlProgress->isVisibleTo(result));
  EXPECT_TRUE(result->actExportResults->isEnabled());
  EXPECT_EQ(result->Result->AllRows.Count(), 2);
  // Every criterion is required again in the reopened result.
  EXPECT_EQ(result->frmResults->ShownCount(), 0);
  ClickHeading(result->frmResults, "Gap Up");
  EXPECT_EQ(Column(result->frmResults, "Symbol"), (std::vector<std::string>{"BBB", "CCC"}));
  EXPECT_FALSE(result->Modified);
}

TEST_F(ScannerWindowTest, ServerScansOfferOnlyChartCriteriaAndPresetsCannotChange) {
  TfrmScannerServerSide* w = NewScan(false);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->ServerScan);
  EXPECT_FALSE(w->mitmScanOffline->isChecked());
  ASSERT_EQ(w->tvAvailable->topLevelItemCount(), 1);
  EXPECT_EQ(w->tvAvailable->topLevelItem(0)->text(0).toStdString(), "Chart");
  EXPECT_FALSE(w->AddCriterion("Indicators", "Moving Average"));
  EXPECT_EQ(w->cbxSearchType->count(), 1);
  EXPECT_EQ(w->lblEndDate->text().toStdString(), "Search Date");
  AddFromTree(w, "Chart", "Price");
  // The embedded form offers "Range" for local scans only.
  auto* form = w->findChild<TfrmSearchCriteriaParametersEmbedded*>();
  EXPECT_EQ(form->Controls()->cboSeries2->findText("Range"), -1);
  // The first market is chosen; without one the service is not asked.
  EXPECT_EQ(w->cbxCountry->currentIndex(), w->cbxCountry->count() > 0 ? 0 : -1);
  w->cbxCountry->setCurrentIndex(-1);
  w->actStart->trigger();
  EXPECT_TRUE(Shown("Please select a market to scan."));

  // Switching to an offline scan reminds of the local data once.
  messages.clear();
  w->mitmScanOffline->trigger();
  EXPECT_FALSE(w->ServerScan);
  EXPECT_TRUE(Shown("Please ensure that your local database is up to date before performing an Offline market "
                    "scan.\rPrice data can be updated from the Tools > Update Manager menu item, which needs a login "
                    "at the data service (File > Settings > Data Providers); without one, View > Price Data "
                    "edits a security's prices."));
  EXPECT_GE(form->Controls()->cboSeries2->findText("Range"), 0);

  // A preset scan takes no criteria and loses none.
  TStandardScannerSearchCriteria preset;
  preset.Predefined = true;
  preset.ScanItems.AddItem(CreateScannerItem<TChartScannerGapUp>("Chart", "Gap Up"));
  preset.SaveToFile(File("Preset.mks"));
  files.Answer({File("Preset.mks")});
  frame->Commands()->Execute("actScannerMarket");
  QApplication::processEvents();
  TfrmScannerServerSide* p = LastScanner();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->Predefined);
  EXPECT_FALSE(p->btnAdd->isEnabled());
  EXPECT_FALSE(p->AddCriterion("Chart", "Price"));
  p->tvSelected->setCurrentItem(p->tvSelected->topLevelItem(0));
  p->RemoveFocusedCriterion();
  EXPECT_EQ(p->Criteria->ScanItems.Count(), 1);
}

TEST_F(ScannerWindowTest, ALocalScanWithoutSecuritiesSaysWhy) {
  TfrmScannerServerSide* w = NewScan(true);
  AddFromTree(w, "Chart", "Gap Up");
  struct Case {
    const char* searchOn;
    bool market;
    const char* message;
  };
  for (const Case& c : {Case{"Entire Market", false, "Please select market to scan"},
                        Case{"Precomputed Lists", true, "Can not find precomputed scan"},
                        Case{"Scan Results", false, "No symbols to scan"}}) {
    messages.clear();
    w->cbxSearchType->setCurrentIndex(w->cbxSearchType->findText(c.searchOn));
    if (c.market) {
      w->cbxCountry->addItem("Australia");
      w->cbxCountry->setCurrentIndex(w->cbxCountry->findText("Australia"));
    } else {
      w->cbxCountry->setCurrentIndex(-1);
    }
    RunScan(w);
    EXPECT_EQ(messages, (std::vector<std::string>{c.message})) << c.searchOn;
    EXPECT_TRUE(w->tsSearchCriteria->isEnabled());
  }
}

TEST_F(ScannerWindowTest, AQuoteListIsScannedForItsSecurities) {
  // A quote list of two groups holding AAA and CCC, as the watch-list window saves it.
  TObjectFiler doc;
  doc.SetFileType("Quote List");
  doc.SetVersion(1.0);
  TObjectFilerObject* items = doc.GetObject("WatchList")->GetObject("ItemList");
  for (const auto& [symbol, group] : {std::pair{"Group", -1}, {"AAA", 1}, {"Group", -2}, {"CCC", 2}}) {
    auto item = std::make_unique<TObjectFilerObject>("Item");
    item->WriteString("Exchange", "ASX");
    item->WriteString("Symbol", symbol);
    item->WriteInteger("Occurrence", 1);
    item->WriteInteger("Group", group);
    items->Objects().Add(std::move(item));
  }
  const std::string list = File("Two.mql");
  doc.SaveToFile(list);

  TfrmScannerServerSide* w = NewScan(true);
  AddFromTree(w, "Chart", "Price");
  PriceAbove(w, "0");
  w->cbxSearchType->setCurrentIndex(w->cbxSearchType->findText("Quote Lists"));
  w->beWatchList->setText(QString::fromStdString(list));
  RunScan(w);
  EXPECT_EQ(Column(w->frmResults, "Symbol"), (std::vector<std::string>{"AAA", "CCC"}));
}

// The quote list and scan result boxes hold only a file picked in their
// dialog: a button at their end and any key but Tab open it on the box's
// folder and filter; a file gone by Start is named and nothing is scanned.
TEST_F(ScannerWindowTest, TheFileBoxesOpenTheirDialogAndHoldOnlyAPickedFile) {
  TfrmScannerServerSide* w = NewScan(true);
  ASSERT_NE(w, nullptr);
  std::ofstream(File("Picked.mql")) << "a quote list";
  struct Box {
    const char* searchOn;
    QLineEdit* box;
    const char* filter;
    const char* folder;
    std::string file;
  };
  const Box boxes[] = {{"Quote Lists", w->beWatchList, "Quote List|*.mql", "Quote Lists", File("Picked.mql")},
                       {"Scan Results", w->beScanResults, "Market Scan Results|*.msr", "Market Scan Results",
                        SymbolsFile({"AAA"}, "picked")}};
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.searchOn);
    w->cbxSearchType->setCurrentIndex(w->cbxSearchType->findText(b.searchOn));
    QApplication::processEvents();
    ASSERT_TRUE(b.box->isVisible());
    auto* button = b.box->findChild<QToolButton*>(b.box->objectName() + "Button");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), "...");
    EXPECT_GT(button->width(), 0);
    EXPECT_TRUE(b.box->rect().contains(button->geometry()));

    // A typed letter opens the dialog and puts nothing into the box; cancelled, the box stays.
    files.shown.clear();
    files.Cancel();
    b.box->setFocus();
    QTest::keyClick(b.box, Qt::Key_K);
    ASSERT_EQ(files.shown.size(), 1u);
    EXPECT_EQ(files.shown[0].caption, "Select a file...");
    EXPECT_EQ(files.shown[0].filter, b.filter);
    EXPECT_EQ(fs::path(files.shown[0].initialDir), dir.Path() / b.folder);
    EXPECT_TRUE(fs::is_directory(dir.Path() / b.folder));
    EXPECT_EQ(b.box->text(), "");
    // Tab moves on without a dialog; Backspace opens it too.
    QTest::keyClick(b.box, Qt::Key_Tab);
    EXPECT_EQ(files.shown.size(), 1u);
    files.Answer({b.file});
    QTest::keyClick(b.box, Qt::Key_Backspace);
    ASSERT_EQ(files.shown.size(), 2u);
    EXPECT_EQ(b.box->text().toStdString(), b.file);
    files.Cancel();
    button->click();
    ASSERT_EQ(files.shown.size(), 3u);
    EXPECT_EQ(b.box->text().toStdString(), b.file);
    EXPECT_TRUE(b.box->isReadOnly());
  }
  w->cbxSearchType->setCurrentIndex(w->cbxSearchType->findText("Quote Lists"));
  w->parentWidget()->resize(1000, 720);
  QApplication::processEvents();
  {
    const fs::path picture = dir.Path() / "scanner-file-box.png";
    w->grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "scanner-file-box.png");
  }

  // The picked files go before Start: each is named, and no row is added.
  AddFromTree(w, "Chart", "Price");
  PriceAbove(w, "0");
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.searchOn);
    fs::remove(b.file);
    w->cbxSearchType->setCurrentIndex(w->cbxSearchType->findText(b.searchOn));
    messages.clear();
    RunScan(w);
    const std::string kind = b.box == w->beWatchList ? "quote list" : "scan result file";
    EXPECT_EQ(messages, (std::vector<std::string>{"The " + kind + " \"" + b.file + "\" cannot be read."}));
    EXPECT_EQ(w->Result->AllRows.Count(), 0);
    EXPECT_EQ(w->frmResults->grdResults->model()->rowCount(), 0);
  }
}

// Offline with no market downloaded, the markets of the local symbols tables
// are offered: a New High scan over the sample market of a first start lists
// scored rows, and a double click on a row opens its chart.
TEST_F(ScannerWindowTest, OfflineTheSampleMarketIsScannedAndARowOpensItsChart) {
  const TDateTime today = EncodeDate(2026, 12, 30);
  SetTestClock(today);
  SetSampleDataCountrySource([] { return std::string("United States"); });
  Configure({});
  KelvarnSettings()->SetSampleDatabaseCreated(false);
  ASSERT_TRUE(CreateSampleDatabaseIfNone(dir.Path(), today));
  std::vector<std::string> sample;
  for (const TSampleHolding& h : SampleSecurities()) {
    const std::string key = h.Key;
    if (key.find(";Stock;") != std::string::npos) sample.push_back(key.substr(0, key.find(';')));
  }
  InstallChartWindow();

  TfrmScannerServerSide* w = NewScan(true);
  ASSERT_NE(w, nullptr);
  std::vector<std::string> markets;
  for (int i = 0; i < w->cbxCountry->count(); ++i) markets.push_back(w->cbxCountry->itemText(i).toStdString());
  // The sample's exchanges (NASD, NYSE) by their country, once.
  EXPECT_EQ(markets, (std::vector<std::string>{"United States"}));
  w->cbxSearchType->setCurrentIndex(w->cbxSearchType->findText("Entire Market"));
  EXPECT_TRUE(w->cbxCountry->isVisible());
  w->cbxCountry->setCurrentIndex(w->cbxCountry->findText("United States"));
  AddFromTree(w, "Chart", "New High");
  auto* days = w->findChild<QSpinBox*>("seNumDays");
  ASSERT_NE(days, nullptr);
  ASSERT_TRUE(days->isVisible());
  days->setValue(3);
  messages.clear();
  RunScan(w);
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
  TFrameScanResultsDisplay* f = w->frmResults;
  const std::vector<std::string> found = Column(f, "Symbol");
  ASSERT_FALSE(found.empty());
  for (const std::string& symbol : found)
    EXPECT_NE(std::find(sample.begin(), sample.end(), symbol), sample.end()) << symbol;
  for (int i = 0; i < w->Result->AllRows.Count(); ++i) EXPECT_GT(w->Result->AllRows.GetItem(i)->Score, 0);
  EXPECT_EQ(w->lblMeetsAll->text().toStdString(), std::to_string(found.size()));
  w->parentWidget()->resize(1000, 720);
  QApplication::processEvents();
  {
    const fs::path picture = dir.Path() / "scanner-sample-market.png";
    w->grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "scanner-sample-market.png");
  }

  // A double click on the last row's symbol opens that security's chart.
  int symbolColumn = -1;
  for (int c = 0; c < f->grdResults->model()->columnCount(); ++c)
    if (f->grdResults->model()->headerData(c, Qt::Horizontal).toString() == "Symbol") symbolColumn = c;
  const QModelIndex cell = f->grdResults->model()->index(static_cast<int>(found.size()) - 1, symbolColumn);
  const QPoint at = f->grdResults->visualRect(cell).center();
  QTest::mouseClick(f->grdResults->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(f->grdResults->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  TfrmChart* chart = NewestChart(*frame);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(ChartShows(chart).substr(0, found.back().size() + 1), found.back() + " ");
  EXPECT_EQ(ChartWindowCount(*frame), 1);
  RemoveChartWindow();
  SetSampleDataCountrySource(nullptr);
  SetTestClock(0);
}

TEST_F(ScannerWindowTest, FundamentalCriteriaAlwaysUseTheLatestData) {
  TfrmScannerServerSide* w = NewScan(true);
  w->chkUseCurrentData->setChecked(false);
  AddFromTree(w, "Fundamental", "Test Value");
  EXPECT_FALSE(w->chkUseCurrentData->isEnabled());
  EXPECT_TRUE(w->chkUseCurrentData->isChecked());
  w->tvSelected->setCurrentItem(w->tvSelected->topLevelItem(0));
  QTest::keyClick(w->tvSelected, Qt::Key_Delete);
  EXPECT_EQ(w->Criteria->ScanItems.Count(), 0);
  EXPECT_TRUE(w->chkUseCurrentData->isEnabled());
}

TEST_F(ScannerWindowTest, ARuleOfATradingSystemIsHandedBackNotWritten) {
  TScannerCriteriaItemList rule;
  rule.AddItem(CreateScannerItem<TChartScannerGapUp>("Chart", "Gap Up"));
  rule.AddItem(CreateScannerItem<TTestCriterion>("Fundamental Experts", "Expert"));
  TSimpleSubjectForm* opened = TGlobalForms::OpenScannerFile(File("System.tds"), false, true);
  auto* w = dynamic_cast<TfrmScannerServerSide*>(opened);
  ASSERT_NE(w, nullptr);
  w->SetRuleSide(false, true);
  w->SetRuleCriteria(rule);
  EXPECT_EQ(w->GetWindowTitle(), "System - Long Exit Criteria");
  EXPECT_EQ(w->GetDescription(), "System(Long Exit)");
  EXPECT_EQ(w->Criteria->ScanItems.Count(), 1);  // the experts cannot be back-tested
  EXPECT_FALSE(w->Modified);
  EXPECT_FALSE(w->actStart->isVisible());
  EXPECT_FALSE(w->pgScanner->isTabVisible(w->pgScanner->indexOf(w->tsSearchResults)));
  for (int i = 0; i < w->tvAvailable->topLevelItemCount(); ++i)
    EXPECT_NE(w->tvAvailable->topLevelItem(i)->text(0).toStdString(), "Fundamental Experts");
  int handed = -1;
  bool entry = true, isLong = false;
  w->OnRuleChanged = [&](TfrmScannerServerSide*, const TScannerCriteriaItemList& list, bool e, bool l) {
    handed = list.Count();
    entry = e;
    isLong = l;
  };
  AddFromTree(w, "Chart", "New High");
  answer = mrYes;
  QPointer<TfrmScannerServerSide> guard(w);
  w->CloseWindow();
  QApplication::processEvents();
  EXPECT_TRUE(Shown("Search criteria for this  Long Exit scan have changed.\r\rDo you want to save?"));
  EXPECT_EQ(handed, 2);
  EXPECT_FALSE(entry);
  EXPECT_TRUE(isLong);
  EXPECT_FALSE(fs::exists(File("System.tds")));
  EXPECT_FALSE(fs::exists(File("System.mks")));
  EXPECT_TRUE(files.shown.empty());
}

TEST_F(ScannerWindowTest, AReadOnlyScanIsSavedUnderANewName) {
  TStandardScannerSearchCriteria scan;
  scan.ScanItems.AddItem(CreateScannerItem<TChartScannerGapUp>("Chart", "Gap Up"));
  scan.SaveToFile(File("Locked.mks"));
  fs::permissions(File("Locked.mks"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  files.Answer({File("Locked.mks")});
  frame->Commands()->Execute("actScannerMarket");
  QApplication::processEvents();
  TfrmScannerServerSide* w = LastScanner();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->ReadOnlyPreset);
  AddFromTree(w, "Chart", "New Low");
  answer = mrYes;
  files.Answer({File("Unlocked.mks")});
  w->mitmSaveSearchCriteria->trigger();
  EXPECT_TRUE(Shown("The scanner you are trying to modify is preset and is not able to be changed.\rWould you like to "
                    "save this scanner as a new scanner?"));
  EXPECT_EQ(files.shown.back().caption, "Save Market Scanner As...");
  TStandardScannerSearchCriteria reread;
  ASSERT_TRUE(reread.LoadFromFile(File("Unlocked.mks")));
  EXPECT_EQ(reread.ScanItems.Count(), 2);
  EXPECT_FALSE(w->ReadOnlyPreset);
  fs::permissions(File("Locked.mks"), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ScannerWindowTest, NotificationsCloseOrRenameTheWindow) {
  TStandardScannerSearchCriteria scan;
  scan.ScanItems.AddItem(CreateScannerItem<TChartScannerGapUp>("Chart", "Gap Up"));
  const std::string folder = (fs::path(MainProgramFolder()) / "Market Scans").string();
  fs::create_directories(folder);
  for (const char* n : {"One", "Two", "Three"}) scan.SaveToFile((fs::path(folder) / (std::string(n) + ".mks")).string());
  auto open = [&](const char* n) {
    TGlobalForms::OpenScannerResults((fs::path(folder) / (std::string(n) + ".mks")).string());
    QApplication::processEvents();
    return QPointer<TfrmScannerServerSide>(LastScanner());
  };
  QPointer<TfrmScannerServerSide> one = open("One"), two = open("Two"), three = open("Three");
  ASSERT_TRUE(one && two && three);
  for (auto& w : {one, two, three}) w->SetModified(true);  // closing must not ask
  one->Update(12, ScannerFileKindName(kFileKindMarketScan) + "|" + (fs::path(folder) / "ONE.mks").string());
  two->Update(31, "two");
  three->Update(30, "Three;Renamed");
  EXPECT_TRUE(QTest::qWaitFor([&] { return one.isNull() && two.isNull(); }, 10000));
  EXPECT_TRUE(one.isNull());
  EXPECT_TRUE(two.isNull());
  ASSERT_FALSE(three.isNull());
  EXPECT_EQ(three->GetWindowTitle(), "Scanner - Renamed");
  EXPECT_TRUE(fs::exists(fs::path(folder) / "Renamed.mks"));
  EXPECT_FALSE(three->Modified);
  EXPECT_TRUE(std::none_of(messages.begin(), messages.end(),
                           [](const std::string& m) { return m.find("have changed") != std::string::npos; }));
}

TEST_F(ScannerWindowTest, TheFormSettingsAreKeptBetweenWindows) {
  {
    TfrmScannerServerSide* w = NewScan(true);
    EXPECT_EQ(w->tvSelected->columnWidth(0), 150);
    w->tvSelected->setColumnWidth(0, 210);
    for (int i = 0; i < w->tvAvailable->topLevelItemCount(); ++i)
      if (w->tvAvailable->topLevelItem(i)->text(0) == "Chart") w->tvAvailable->topLevelItem(i)->setExpanded(false);
    w->SaveOnClose = false;
    w->CloseWindow();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings("frmScannerServerSide", dir.Path().string() + "/");
  EXPECT_EQ(s->ReadString("Collapsed", ""), "Chart");
  EXPECT_EQ(s->ReadInteger("CriteriaHeight", 0), 155);
  EXPECT_EQ(s->ReadInteger("CriteriaCol0Width", 0), 210);
  TfrmScannerServerSide* again = NewScan(true);
  EXPECT_EQ(again->tvSelected->columnWidth(0), 210);
  for (int i = 0; i < again->tvAvailable->topLevelItemCount(); ++i) {
    QTreeWidgetItem* c = again->tvAvailable->topLevelItem(i);
    EXPECT_EQ(c->isExpanded(), c->text(0) != "Chart") << c->text(0).toStdString();
  }
}

TEST_F(ScannerWindowTest, ClosingDuringALocalScanWaitsUntilTheScanHasReturned) {
  QPointer<TfrmScannerServerSide> w = NewScan(true);
  AddFromTree(w, "Testing", "Stepper");
  ScanResultsSearch(w, SymbolsFile());
  TSteppingCriterion::Asked = 0;
  bool closedDuringScan = false;
  TSteppingCriterion::Step = [&] {
    w->CloseWindow();  // the scan's own event pump is running this
    closedDuringScan = !w.isNull() && w->Scanning();
  };
  w->actStart->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 20000));
  EXPECT_TRUE(closedDuringScan);
  EXPECT_EQ(TSteppingCriterion::Asked, 1);  // the scan stopped at the next security
}

TEST_F(ScannerWindowTest, ResultsFrameFiltersSortsAndChecksSymbols) {
  TScanerResult r;
  auto column = [&](const char* name, const char* hint, int seq) {
    auto c = std::make_unique<TScannerResultColumn>();
    c->ColumnName = name;
    c->ColumnHint = hint;
    c->Sequence = seq;
    c->Filter = 1;
    r.Columns.Add(std::move(c));
  };
  column("", "Price Chart", -2);
  column("", "Result Type", -2);
  column("Symbol", "", -1);
  column("Data Date", "", -1);
  column("First", "First", 0);
  column("Second", "Second", 1);
  auto row = [&](const char* symbol, int date, bool first, bool second, int type) {
    auto i = std::make_unique<TScannerResultItem>(2);
    i->Symbol = symbol;
    i->Exchange = "ASX";
    i->Occurrence = 1;
    i->DataDate = date;
    i->Results = {first, second};
    i->Display = {first ? "yes" : "-", second ? "yes" : "-"};
    i->ResultType = static_cast<std::uint8_t>(type);
    r.AllRows.Add(std::move(i));
  };
  row("AAA", 45300, true, true, 0);
  row("ZZZ", 0, true, false, 1);
  row("BBB", 45200, true, true, 2);
  TFrameScanResultsDisplay f;
  f.resize(600, 300);
  f.show();
  // A frame that does not keep filters shows every row at first.
  f.SetScanResult(&r);
  EXPECT_EQ(f.ShownCount(), 3);
  EXPECT_EQ(Column(&f, "Data Date")[1], "Current");
  EXPECT_EQ(f.IconOf(0, f.ResultTypeColumn), 156);
  EXPECT_EQ(f.IconOf(1, f.ResultTypeColumn), 165);
  EXPECT_EQ(f.IconOf(2, f.ResultTypeColumn), 209);
  // Requiring the second criterion hides the row that misses it; again shows it.
  auto* header = f.grdResults->horizontalHeader();
  const int second = 5;
  ASSERT_EQ(f.grdResults->model()->headerData(second, Qt::Horizontal).toString().toStdString(), "Second");
  emit header->sectionClicked(second);
  EXPECT_EQ(Column(&f, "Symbol"), (std::vector<std::string>{"AAA", "BBB"}));
  emit header->sectionClicked(second);
  EXPECT_EQ(f.ShownCount(), 3);
  // "Data Date" sorts by date between dated rows and by text against "Current".
  emit header->sectionClicked(3);
  EXPECT_EQ(Column(&f, "Symbol"), (std::vector<std::string>{"BBB", "AAA", "ZZZ"}));

  // Only the row the focus rests on when the timer fires is reported.
  std::vector<std::string> reported;
  f.OnSymbolSelected = [&](const TSymbolRec& rec, std::uint8_t, std::uint8_t, TDateTime) {
    reported.push_back(rec.Symbol);
  };
  AddSymbolRow("ZZZ");
  f.SetSelectDelay(30);
  f.grdResults->setFocus();
  f.grdResults->selectRow(0);
  QTest::keyClick(f.grdResults, Qt::Key_Down);
  QTest::keyClick(f.grdResults, Qt::Key_Down);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.empty(); }, 10000));
  EXPECT_EQ(reported, (std::vector<std::string>{"ZZZ"}));
  f.FocusNextRow();
  EXPECT_EQ(f.FocusedRow()->Symbol, "BBB");  // wraps to the first row
  f.FocusPriorRow();
  EXPECT_EQ(f.FocusedRow()->Symbol, "ZZZ");

  // A security the symbols database does not know: one message, nothing opened.
  TScanerResult unknown;
  auto u = std::make_unique<TScannerResultItem>(0);
  u->Symbol = "QQQ";
  u->Exchange = "ASX";
  u->Occurrence = 1;
  unknown.AllRows.Add(std::move(u));
  TFrameScanResultsDisplay g;
  g.SetScanResult(&unknown);
  g.grdResults->selectRow(0);
  messages.clear();
  const std::size_t windows = frame->OpenWindows.size();
  g.OpenPriceChart();
  EXPECT_EQ(messages, (std::vector<std::string>{"Symbol information missing for \"QQQ\" on \"ASX\".  Please run the "
                                                "Symbols Maintentance Wizard."}));
  EXPECT_EQ(frame->OpenWindows.size(), windows);
}

// The real fundamental criteria over the fixture fundamentals database: FIX
// has figures but no prices, NOI neither, AAA prices but no figures. A scan
// of fundamental criteria alone finds FIX, dated by its latest period.
TEST_F(ScannerWindowTest, AScanOfFundamentalCriteriaAloneRunsWithoutPrices) {
  TFundamentalScanDatabase fundamentals(dir.Path());
  RegisterFundamentalScannerItems();
  InstallFundamentalScannerForms();
  TfrmScannerServerSide* w = NewScan(true);
  ASSERT_NE(w, nullptr);
  std::vector<std::string> categories;
  for (int i = 0; i < w->tvAvailable->topLevelItemCount(); ++i)
    categories.push_back(w->tvAvailable->topLevelItem(i)->text(0).toStdString());
  EXPECT_NE(std::find(categories.begin(), categories.end(), "Fundamental Experts"), categories.end());

  AddFromTree(w, "Fundamental", "Price/Earnings");
  auto* form = w->findChild<TfrmFundamentalScannerCriteriaEmbedded*>();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->isVisible());
  EXPECT_EQ(form->Controls()->edtFundamentalValue->text().toStdString(), "Price/Earnings");
  EXPECT_TRUE(form->chkUseCurrent->isChecked());
  form->chkUseCurrent->setChecked(false);
  form->Controls()->edtValue->setText("10");
  EXPECT_EQ(w->tvSelected->topLevelItem(0)->text(1).toStdString(), "Price/Earnings Is Greater Than 10");
  {
    w->parentWidget()->resize(1000, 720);
    const fs::path picture = dir.Path() / "scanner-fundamental-form.png";
    w->grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "scanner-fundamental-form.png");
  }

  AddFromTree(w, "Fundamental Experts", "Graham");
  auto* expert = w->findChild<TfrmFundamentalExpertScannerCriteriaEmbedded*>();
  ASSERT_NE(expert, nullptr);
  ASSERT_TRUE(expert->isVisible());
  EXPECT_FALSE(form->isVisible());
  expert->cboOperator->setCurrentIndex(expert->cboOperator->findText("Is Greater Than"));
  expert->edtValue->setText("80");
  EXPECT_EQ(w->tvSelected->topLevelItem(1)->text(1).toStdString(), "Graham Is Greater Than");

  // A double-click on the first criterion opens its dialog over what the form set.
  w->tvSelected->setCurrentItem(w->tvSelected->topLevelItem(0));
  std::string shown;
  OnNextModal([&](QDialog* d) {
    shown = d->findChild<QLineEdit*>("edtValue")->text().toStdString();
    d->findChild<QComboBox*>("cboRanking")->setCurrentIndex(1);
    d->findChild<QPushButton*>("btnOK")->click();
  });
  const QRect at = w->tvSelected->visualItemRect(w->tvSelected->topLevelItem(0));
  QTest::mouseClick(w->tvSelected->viewport(), Qt::LeftButton, {}, at.center());
  QTest::mouseDClick(w->tvSelected->viewport(), Qt::LeftButton, {}, at.center());
  EXPECT_EQ(shown, "10");
  EXPECT_EQ(w->Criteria->ScanItems.GetItem(0)->Ranking, 1);

  ScanResultsSearch(w, SymbolsFile({"FIX", "NOI", "AAA"}, "fundamental"));
  RunScan(w);
  EXPECT_EQ(w->lblMeetsAll->text().toStdString(), "1");
  EXPECT_EQ(w->lblMeetsNone->text().toStdString(), "2");
  TFrameScanResultsDisplay* f = w->frmResults;
  EXPECT_EQ(Column(f, "Symbol"), (std::vector<std::string>{"FIX"}));
  EXPECT_EQ(Column(f, "Data Date"), (std::vector<std::string>{FormatDateTime("ddddd", kYearEnd[4])}));
  EXPECT_EQ(Column(f, "Price/Earnings"), (std::vector<std::string>{"13.31"}));
  EXPECT_EQ(Column(f, "Graham"), (std::vector<std::string>{"85%"}));
  {
    const fs::path picture = dir.Path() / "scanner-fundamental-result.png";
    w->grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "scanner-fundamental-result.png");
  }
}

// The Elliott-wave criterion on a counter serving given counts: only AAA's
// count stands in wave 5. It is added from the tree, edited in its embedded
// form, opened in its dialog by a double-click and scanned.
TEST_F(ScannerWindowTest, AnElliottWaveScanFindsTheSecurityInWaveFive) {
  TFakeCounterInstall fake;
  fake.Source->Default.CurrentWave = 3;
  test::TFakeCount five;
  five.CurrentWave = 5;
  five.Points = test::WavePointsAt({10, 12, 11, 14, 13, 15});
  fake.Source->BySymbol["AAA"] = five;
  RegisterElliottWaveScannerItem();
  InstallElliottWaveScannerForms();
  TfrmScannerServerSide* w = NewScan(true);
  ASSERT_NE(w, nullptr);
  AddFromTree(w, "HiLites", "Elliott Wave");
  auto* form = w->findChild<TfrmElliottWaveScanPropertiesEmbedded*>();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->isVisible());
  for (QCheckBox* box : {form->chkUseDivergence, form->chkUseRetracement, form->chkUseOscillatorRetracement,
                         form->chkUseWaveAge, form->chkUseStdDev})
    box->click();
  auto* item = dynamic_cast<TElliottWaveScannerItem*>(w->Criteria->ScanItems.GetItem(0));
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->UseDivergence || item->UseRetracement || item->UseOscillatorRetracement || item->UseWaveAge ||
               item->UseStdDev);
  EXPECT_EQ(w->tvSelected->topLevelItem(0)->text(1).toStdString(),
            "Current wave is equal to wave 5,  moving in an upward direction.");
  {
    w->parentWidget()->resize(1000, 720);
    const fs::path picture = dir.Path() / "scanner-elliottwave-form.png";
    QApplication::processEvents();
    w->grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "scanner-elliottwave-form.png");
  }

  // The dialog shows what the form set; its OK keeps a new age bound.
  w->tvSelected->setCurrentItem(w->tvSelected->topLevelItem(0));
  bool ageTicked = true;
  OnNextModal([&](QDialog* d) {
    ageTicked = d->findChild<QCheckBox*>("chkUseWaveAge")->isChecked();
    d->findChild<QCheckBox*>("chkUseWaveAge")->click();
    d->findChild<QLineEdit*>("edtWaveAge")->setText("50");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  const QRect at = w->tvSelected->visualItemRect(w->tvSelected->topLevelItem(0));
  QTest::mouseClick(w->tvSelected->viewport(), Qt::LeftButton, {}, at.center());
  QTest::mouseDClick(w->tvSelected->viewport(), Qt::LeftButton, {}, at.center());
  EXPECT_FALSE(ageTicked);
  EXPECT_TRUE(item->UseWaveAge);
  EXPECT_EQ(item->WaveAge, 50);

  ScanResultsSearch(w, SymbolsFile());
  RunScan(w);
  EXPECT_EQ(w->lblMeetsAll->text().toStdString(), "1");
  EXPECT_EQ(Column(w->frmResults, "Symbol"), (std::vector<std::string>{"AAA"}));
}

// The pattern criteria in a local scan and in a trading system's rule: the
// "HiLites" category, the ABC form bound to the added criterion, and no
// "ABC Points" for a rule.
TEST_F(ScannerWindowTest, TheHiLitesCategoryOffersThePatternCriteria) {
  auto names = [](TfrmScannerServerSide* w) {
    std::vector<std::string> items;
    for (int i = 0; i < w->tvAvailable->topLevelItemCount(); ++i) {
      QTreeWidgetItem* c = w->tvAvailable->topLevelItem(i);
      if (c->text(0) != "HiLites") continue;
      for (int k = 0; k < c->childCount(); ++k) items.push_back(c->child(k)->text(0).toStdString());
    }
    return items;
  };
  TfrmScannerServerSide* w = NewScan(true);
  ASSERT_NE(w, nullptr);
  const std::vector<std::string> items = names(w);
  for (const char* name : {"ABC Points", "Candlestick Pattern", "Gartley Pattern"})
    EXPECT_NE(std::find(items.begin(), items.end(), name), items.end()) << name;

  AddFromTree(w, "HiLites", "ABC Points");
  auto* form = w->findChild<TfrmABCScanPropertiesEmbedded*>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  auto* abc = dynamic_cast<TABCScannerItem*>(w->Criteria->ScanItems.GetItem(0));
  ASSERT_NE(abc, nullptr);
  form->chkConfirmedCOnly->click();
  EXPECT_TRUE(abc->ConfirmedCOnly);
  EXPECT_TRUE(w->Modified);
  AddFromTree(w, "HiLites", "Gartley Pattern");
  EXPECT_FALSE(form->isVisible());
  auto* gartley = w->findChild<TfrmGartleyPatternScanPropertiesEmbedded*>();
  ASSERT_NE(gartley, nullptr);
  EXPECT_TRUE(gartley->isVisible());
  w->tvSelected->setCurrentItem(w->tvSelected->topLevelItem(0));
  EXPECT_TRUE(form->isVisible());
  {
    QImage image(frame->size(), QImage::Format_ARGB32);
    frame->render(&image);
    const auto file = dir.Path() / "scanner-abc-criterion.png";
    image.save(QString::fromStdString(file.string()));
    KeepPicture(file, "scanner-abc-criterion.png");
  }

  TSimpleSubjectForm* opened = TGlobalForms::OpenScannerFile(File("Rules.tds"), false, true);
  auto* rule = dynamic_cast<TfrmScannerServerSide*>(opened);
  ASSERT_NE(rule, nullptr);
  rule->SetRuleSide(true, true);
  const std::vector<std::string> ruleItems = names(rule);
  EXPECT_EQ(std::find(ruleItems.begin(), ruleItems.end(), "ABC Points"), ruleItems.end());
  EXPECT_EQ(ruleItems.size(), items.size() - 1);
}

}  // namespace
}  // namespace mivo::test
