// The main frame as the program installs it, driven from its menus, its
// access panel and its page monitor: the warrant scanner from the Scanners
// drop-down, the remote-action window and picture while a request to a
// loopback server runs, the links of the "Tarnel ToolKit" page and the
// "Community" drop-down, the order of the Indicators page, and the child
// windows' tool bars, each shown once in the frame's bar.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWidgetAction>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "app/ProgramInstallation.h"
#include "base/MainThreadDispatcher.h"
#include "chart/ChartRegistries.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/RemoteData.h"
#include "database/OptionsDataModule.h"
#include "indicators/FundamentalIndicators.h"
#include "options/forms/WarrantFormHelpers.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/AccessBar.h"
#include "shell/kit/forms/ActionInProgressForm.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/MIVOControls.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/fundamentals/FundFixture.h"
#include "tests/shell/FrameMenus.h"
#include "tests/shell/FrameStoresFixture.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DemandServer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/QtDispatcher.h"
#include "tests/support/SeamGuard.h"
#include "tests/support/WhenModal.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
namespace {

// The router of a connected program: the pre-computed lists fetch their catalogue.
class TOnlineRouter : public TRemoteData {
public:
  bool IsOnline() override { return true; }
};

class FrameAccess : public FrameStoresFixture {
protected:
  static void SetUpTestSuite() {
    PriceDataFixture::SetUpTestSuite();
    InstallProgram();
  }
  void SetUp() override {
    PriceDataFixture::SetUp();
    OpenStores();
    SetRemoteDataFactory([] { return std::make_unique<TOnlineRouter>(); });
    FreeRemoteData();
    // BHP with its prices, a sample stock without warrants.
    std::map<int, double> closes;
    for (int d = 45000; d < 45300; ++d)
      if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) closes[d] = 25 + d % 9;
    WriteSecurity(Location("Default"), "BHP", closes);
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");
    TSymbolsDatabaseCB::FreeExchanges();
    AddSymbolRow("BHP", "ASX", "BHP Group");
    frame = ShowFrame(dir.Path().string() + "/");
    // The menus as the start-up leaves them (New > Trade Scanner shown again).
    TApplicationInitialisation::SetupMainToolbars();
  }
  void TearDown() override {
    CloseFrameAndStores();
    PriceDataFixture::TearDown();
  }
  void Choose(const std::string& Name) {
    QAction* item = FrameMenuItem(*frame, Name);
    ASSERT_NE(item, nullptr) << Name << " is not in the menus";
    ASSERT_TRUE(item->isEnabled()) << Name;
    item->trigger();
    Drain();
  }
  TSubjectForm* Window(const std::string& Title) const {
    for (const auto& info : frame->OpenWindows)
      if (info->Form->GetWindowTitle() == Title) return info->Form;
    return nullptr;
  }
  // The "Tarnel ToolKit" page chosen in the access bar's list, as the user does.
  void ShowLinksPage() {
    QComboBox* combo = frame->AccessBar()->Combo();
    const int at = combo->findText("Tarnel ToolKit");
    ASSERT_GE(at, 0);
    combo->setCurrentIndex(at);
    emit combo->activated(at);
    Drain();
    ASSERT_TRUE(frame->AccessBar()->LinksPanel()->isVisible());
  }
  void ClickLink(const char* Name) {
    auto* link = frame->AccessBar()->LinksPanel()->findChild<QWidget*>(Name);
    ASSERT_NE(link, nullptr) << Name;
    ASSERT_TRUE(link->isVisible()) << Name;
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
    Drain();
  }
  // "Enter Symbol" answered with BHP on the ASX.
  static void EnterBHP() {
    OnNextModal([](QDialog* d) {
      auto* lookup = d->findChild<TFrameSymbolLookup*>();
      if (lookup) lookup->SetSymbol("BHP", "ASX", 1, true);
      if (auto* ok = d->findChild<QPushButton*>("btnOK"); ok && ok->isEnabled())
        ok->click();
      else
        d->reject();
    });
  }
  static void Keep(QWidget& w, const std::string& name) {
    TempDir pictures;
    const std::filesystem::path file = pictures.Path() / name;
    w.grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name);
  }

};

TEST_F(FrameAccess, TheScannersDropDownOpensTheWarrantsScanner) {
  QAction* item = FrameMenuItem(*frame, "mitmScanWarrantChain");
  ASSERT_NE(item, nullptr) << "the warrant scanner is not offered";
  EXPECT_EQ(item->text().toStdString(), "Warrants Scanner");
  auto* scanners = frame->findChild<QToolButton*>("btnScanners");
  ASSERT_NE(scanners, nullptr);
  EXPECT_TRUE(scanners->menu()->actions().contains(item));
  Choose("mitmScanWarrantChain");
  ASSERT_EQ(frame->OpenWindows.size(), 1u) << (messages.empty() ? "" : messages.back());
  TSubjectForm* scanner = frame->OpenWindows.back()->Form;
  EXPECT_EQ(scanner->metaObject()->className(), std::string("mivo::TfrmWarrantScanner"));
  EXPECT_EQ(scanner->GetWindowTitle(), "Warrants Scanner");
  EXPECT_EQ(frame->CurrentWindow, scanner);
  // The same command again brings the one scanner back.
  Choose("mitmScanWarrantChain");
  EXPECT_EQ(frame->OpenWindows.size(), 1u);
  // A sample security without warrants, entered in the scanner's symbol box
  // on the frame's bar: the scanner says what it needs.
  auto* lookup = frame->SubMenuBar()->findChild<TFrameSymbolLookup*>("FrameSymbolLookup");
  ASSERT_NE(lookup, nullptr);
  messages.clear();
  lookup->SetSymbol("BHP", "ASX", 1, true);
  Drain();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(),
            "Please ensure that you have the warrant chain for this symbol in your database before performing a "
            "scan.");
}

// A request to the loopback scan service runs while the "Precomputed Scans"
// link's window fetches its catalogue: the remote-action window lists it
// first, coloured as running and named in the title, and the picture turns;
// when the reply comes, the title reads "Complete" and the picture rewinds.
TEST_F(FrameAccess, TheRemoteActionWindowAndPictureFollowARequestInProgress) {
  HttpTestServer server(true);
  server.Trust();
  UseDemandServer(server.HostPort());
  KelvarnSettings()->SetLoginID("acct");
  KelvarnSettings()->SetLoginPassword("pw");
  std::mutex lock;
  std::condition_variable released;
  bool release = false;
  server.SetDefault([&](const THttpTestRequest&) {
    std::unique_lock<std::mutex> hold(lock);
    released.wait_for(hold, std::chrono::seconds(20), [&] { return release; });
    THttpTestReply r;
    r.Headers = {{"ErrorCode", "0"}};
    r.Body = "<Lists/>";
    return r;
  });
  auto letGo = [&] {
    std::lock_guard<std::mutex> hold(lock);
    release = true;
    released.notify_all();
  };
  struct TRelease {
    std::function<void()> Run;
    ~TRelease() { Run(); }
  } releaseAtEnd{letGo};

  // Two requests that ended before: one with data, one without.
  frame->AddRemoteAction(2, 901, {"Prices", "", "BHP (Daily)", "", "Data"}, 2, nullptr);
  frame->AddRemoteAction(3, 901, {}, 0, nullptr);
  frame->AddRemoteAction(2, 902, {"Prices", "", "RIO (Daily)", "", "Data"}, 2, nullptr);
  frame->AddRemoteAction(3, 902, {}, 1, nullptr);
  TRemoteActionPicture* picture = frame->AccessBar()->RemoteActionPicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->Running());

  Choose("mitmRemoteAction");  // View > Show Remote Action
  TfrmActionInProgress* w = TGlobalForms::ActionInProgress();
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle().toStdString(), "Complete");
  Choose("mitmPortfolioManager");
  ShowLinksPage();
  ClickLink("Label5");
  ASSERT_TRUE(Until([&] { return frame->RequestLog()->InProgressCount() > 0; }, kUntilLimit, kQtEvents))
      << "no request started: " << (messages.empty() ? "" : messages.back());
  ASSERT_TRUE(Until([&] { return server.RequestCount() > 0; }, kUntilLimit, kQtEvents));
  EXPECT_NE(Window("Pre-computed Scans"), nullptr);

  QTreeWidget* list = w->ActionList();
  ASSERT_EQ(list->columnCount(), 5);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  struct TRow {
    const char* source;
    const char* description;
    bool ended;
    TColor colour;
  } rows[] = {{"Scan", "Precomputed Scans", false, 0x6AB5FF},
              {"Data", "RIO (Daily)", true, 0xC6D7FF},
              {"Data", "BHP (Daily)", true, 0xCEFFE7}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    QTreeWidgetItem* row = list->topLevelItem(i);
    EXPECT_EQ(row->text(0).toStdString(), "");
    EXPECT_EQ(row->text(1).toStdString(), rows[i].source);
    EXPECT_EQ(row->text(2).toStdString(), rows[i].description);
    EXPECT_EQ(row->text(3).size(), 8) << row->text(3).toStdString();  // hh:nn:ss
    EXPECT_EQ(row->text(4).isEmpty(), !rows[i].ended);
    const QColor c = row->background(2).color();
    EXPECT_EQ(c, QColor(rows[i].colour & 0xFF, (rows[i].colour >> 8) & 0xFF, rows[i].colour >> 16));
  }
  EXPECT_EQ(w->windowTitle().toStdString(), "[Scan] Precomputed Scans");
  EXPECT_TRUE(picture->Running());
  const int first = picture->Frame();
  EXPECT_TRUE(Until([&] { return picture->Frame() != first; }, kUntilLimit, kQtEvents)) << "the picture does not turn";
  w->resize(520, 200);
  Keep(*w, "remote-action-window.png");
  Keep(*frame, "frame-remote-action-running.png");

  // Escape clears the selection and the focus.
  list->setFocus();
  list->setCurrentItem(list->topLevelItem(1));
  ASSERT_EQ(list->selectedItems().size(), 1);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(list->currentItem(), nullptr);
  EXPECT_FALSE(list->hasFocus());

  letGo();
  ASSERT_TRUE(Until([&] { return frame->RequestLog()->InProgressCount() == 0; }, kUntilLimit, kQtEvents));
  EXPECT_FALSE(picture->Running());
  EXPECT_EQ(picture->Frame(), 0);
  EXPECT_EQ(w->windowTitle().toStdString(), "Complete");
  EXPECT_FALSE(list->topLevelItem(0)->text(4).isEmpty());
  EXPECT_EQ(list->topLevelItem(0)->background(2).color(), QColor(0xE7, 0xFF, 0xCE));

  // A failed result with a message says so; a plain refresh asks nothing.
  messages.clear();
  w->ShowAction(0, "nothing to say", true);
  EXPECT_TRUE(messages.empty());
  w->ShowAction(3, "The scan service refused the request.", true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The scan service refused the request.");
  w->close();
  EXPECT_FALSE(frame->RemoteActionShown());
}

TEST_F(FrameAccess, EachAccessPanelLinkOpensWhatItNames) {
  // BHP's fundamentals, for the company profile's pages.
  FundDb fund;
  fund.SetUp();
  fund.Run(kBhpFigures);
  struct TFundDown {
    FundDb& Fund;
    ~TFundDown() { Fund.TearDown(); }
  } fundDown{fund};
  FileDialogRecorder files;
  std::vector<std::string> addresses;
  TSeamGuard previousAddress(FrameCommandHooks().OpenAddress, [&](const std::string& a) { addresses.push_back(a); });
  struct TCase {
    const char* link;
    const char* caption;
    bool asksSymbol;
    std::function<void()> check;
  };
  const auto detailPage = [this](int page) {
    return [this, page] {
      TSubjectForm* detail = Window("Detail Page");
      ASSERT_NE(detail, nullptr) << (messages.empty() ? "" : messages.back());
      EXPECT_EQ(frame->CurrentWindow, detail);
      auto* pages = detail->findChild<QTabWidget*>();
      ASSERT_NE(pages, nullptr);
      EXPECT_EQ(pages->currentIndex(), page);
    };
  };
  const auto current = [this](const char* title) {
    return [this, title] {
      ASSERT_NE(frame->CurrentWindow, nullptr);
      EXPECT_EQ(frame->CurrentWindow->GetWindowTitle(), title);
    };
  };
  const TCase cases[] = {
      {"Label1", "Fundamental", true, detailPage(1)},
      {"Label16", "Splits Calendar", true, detailPage(2)},
      {"Label6", "Technical", true,
       [this] {
         ASSERT_NE(frame->CurrentWindow, nullptr);
         EXPECT_EQ(frame->CurrentWindow->FormType, tabChart);
         EXPECT_NE(frame->CurrentWindow->GetWindowTitle().find("BHP"), std::string::npos);
       }},
      {"Label5", "Precomputed Scans", false, current("Pre-computed Scans")},
      // No paper-trade portfolio yet: the portfolio list to make one in.
      {"Label24", "Paper Trade", false, current("Portfolios")},
      {"Label22", "Portfolio", false, current("Portfolios")},
      {"Label23", "Watch List", false,
       [&files] {
         ASSERT_FALSE(files.shown.empty());
         EXPECT_EQ(files.shown.back().caption, "Select a file...");
       }},
      {"lblEducation", "Education", false,
       [&addresses] {
         ASSERT_EQ(addresses.size(), 1u);
         EXPECT_EQ(addresses[0].rfind("https://", 0), 0u);
         EXPECT_NE(addresses[0].find("/education.php"), std::string::npos);
       }},
  };
  Choose("mitmNewQuoteList");  // a window, so that the page shows its links
  ASSERT_EQ(frame->OpenWindows.size(), 1u) << (messages.empty() ? "" : messages.back());
  ShowLinksPage();
  TAccessBar* bar = frame->AccessBar();
  bool pictured = false;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.link);
    auto* link = bar->LinksPanel()->findChild<TWebLabel*>(c.link);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text().toStdString(), c.caption);
    if (!pictured) {
      Keep(*bar->Dock(), "access-panel-links.png");
      pictured = true;
    }
    if (c.asksSymbol) EnterBHP();
    ClickLink(c.link);
    c.check();
    // Back to the first window and its page of links.
    frame->SelectRow(0);
    Drain();
    ShowLinksPage();
  }
  previousAddress.Restore();

  // The "Community" drop-down of the button bar: its pages do not exist, so
  // each shows greyed rather than doing nothing when clicked.
  auto* community = frame->findChild<QToolButton*>("btnCommunity");
  ASSERT_NE(community, nullptr);
  ASSERT_NE(community->menu(), nullptr);
  QStringList captions;
  for (QAction* a : community->menu()->actions()) {
    captions << a->text();
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  }
  EXPECT_EQ(captions, (QStringList{"Community", "Ratings", "Blogs", "Trading Rooms", "My Trading Room", "Forums"}));
}

// The shown items of a drop-down in order, a separator as "|".
std::string ShownItems(const QMenu& Menu) {
  QStringList out;
  for (QAction* a : Menu.actions())
    if (a->isVisible()) out << (a->isSeparator() ? QString("|") : a->text());
  return out.join(", ").toStdString();
}

// The Calculators and Futures/FX drop-downs list their items in order; the
// warrant calculator is among them only while its pricing library is
// installed, and then opens from there and prices through it.
TEST_F(FrameAccess, TheCalculatorsAndFuturesDropDownsListTheirItemsAndTheWarrantCalculatorWithItsLibrary) {
  TempDir program;
  std::filesystem::create_directories(program.Path() / "lib");
  PricingLibraryFolder() = program.Path();
  const struct {
    const char* Button;
    QStringList Items;
  } cases[] = {
      {"btnCalculators",
       {"Calculate Value", "Square of 144 Calculator", "Gann Emblem Forecaster", "Square of Nine Calculator",
        "FX Calculator"}},
      {"btnForexFutures",
       {"Futures Research", "Forex/Futures", "Inter Market", "Inter Economy", "FX Pairs", "Economic Reports Calendar"}},
  };
  // The post-start routine shows the FX calculator.
  TApplicationInitialisation::SetItemVisible(*frame, "mitmFXCalculator", true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Button);
    DropDown(*frame, c.Button, [&](QMenu& m) { EXPECT_EQ(ShownItems(m), c.Items.join(", ").toStdString()); });
  }

  std::filesystem::copy_file(FAKE_CADDREL, program.Path() / "lib" / "libcaddrel.so");
  DropDown(
      *frame, "btnCalculators",
      [&](QMenu& m) {
        EXPECT_EQ(ShownItems(m), (cases[0].Items + QStringList{"Warrant Calculator"}).join(", ").toStdString());
        Keep(m, "calculators-drop-down-with-warrant-calculator.png");
      },
      "mitmCaddrelCalculator");
  TSubjectForm* calculator = Window("Warrant Value");
  ASSERT_NE(calculator, nullptr) << "the warrant calculator did not open";
  EXPECT_EQ(frame->CurrentWindow, calculator);
  auto* recalculate = WindowControl<QToolButton>(calculator, "btnRecalculate");
  ASSERT_NE(recalculate, nullptr);
  QTest::mouseClick(recalculate, Qt::LeftButton, {}, recalculate->rect().center());
  auto* value = calculator->findChild<QLabel*>("pnlValue");
  ASSERT_NE(value, nullptr);
  // The stand-in's value: the market price less the strike, and the days over a thousand.
  EXPECT_TRUE(value->text().startsWith("$8.1")) << value->text().toStdString();
  EXPECT_TRUE(messages.empty()) << messages.back();

  // Taken away again, the item goes with it.
  answer = mrNo;
  frame->CloseAllChildren();
  frame->ResumeAfterCloseAll();
  Drain();
  std::filesystem::remove(program.Path() / "lib" / "libcaddrel.so");
  DropDown(*frame, "btnCalculators",
           [&](QMenu& m) { EXPECT_EQ(ShownItems(m), cases[0].Items.join(", ").toStdString()); });
  PricingLibraryFolder().clear();
}

// Overlays first, then the indicators, the fundamental ones last.
TEST_F(FrameAccess, TheIndicatorsPageListsTheFundamentalIndicatorsLast) {
  RegistrationSteps().ChartSeries();
  RegistrationSteps().Indicators();
  frame->AccessBar()->FillIndicatorNames();
  const std::vector<std::string>& names = frame->IndicatorNames;
  const TSeriesAgentList& overlays = OverlayIndicators();
  const TSeriesAgentList& indicators = WindowIndicators();
  int fundamental = 0;
  bool seenFundamental = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    if (static_cast<int>(i) < overlays.Count()) {
      EXPECT_EQ(names[i], overlays.Caption(static_cast<int>(i)));
      continue;
    }
    const bool isFundamental = dynamic_cast<TFundamentalIndicatorAgent*>(indicators.Find(names[i])) != nullptr;
    if (isFundamental) ++fundamental;
    EXPECT_TRUE(isFundamental || !seenFundamental) << "after a fundamental indicator";
    seenFundamental = seenFundamental || isFundamental;
  }
  EXPECT_GT(fundamental, 0);
  EXPECT_EQ(names.size(), static_cast<std::size_t>(overlays.Count() + indicators.Count()));
}

// The items of a bar in order, each control by its own name.
std::vector<std::string> BarItems(QToolBar& Bar) {
  std::vector<std::string> out;
  for (QAction* a : Bar.actions()) {
    if (!a->isVisible()) continue;
    if (auto* w = qobject_cast<QWidgetAction*>(a); w && w->defaultWidget())
      out.push_back("[" + w->defaultWidget()->objectName().toStdString() + "]");
    else
      out.push_back(a->isSeparator() ? "|" : a->text().toStdString());
  }
  return out;
}

// Each window's bar shows once, in the frame's bar, with its controls and
// every item it shows (also the one item of a one-item bar); when
// another window has been active, the bar comes back in the same order.
TEST_F(FrameAccess, EveryChildBarShowsOnceInTheFrameAndComesBackInOrder) {
  // Fundamentals, for the value calculator.
  FundDb fund;
  fund.SetUp();
  fund.Run(kBhpFigures);
  struct TFundDown {
    FundDb& Fund;
    ~TFundDown() { Fund.TearDown(); }
  } fundDown{fund};
  const char* cases[] = {"mitmPortfolioManager",    "mitmVolitilitySkew",      "mitmVolatilityCalculator",
                         "mitmFairValueCalculator", "mnuToolsTradingPlans",    "mitmScanWarrantChain",
                         "mitmNewStrategyAnalysis", "mitmNewOptionChain",      "mitmNewWarrantChain",
                         "mitmNewVolatilityChart",  "mitmOptionGraphs",        "mitmNewQuoteList",
                         "mitmNewTradeScanner",     "mitmPrecomputed",         "btnOpenNews",
                         "btnEconomicCalendar",     "mitmStartPage",           "mitmValueCalculator"};
  bool pictured = false;
  for (const char* item : cases) {
    SCOPED_TRACE(item);
    answer = mrNo;
    frame->CloseAllChildren();
    frame->ResumeAfterCloseAll();
    Drain();
    if (std::string(item) == "mitmValueCalculator") EnterBHP();
    Choose(item);
    ASSERT_EQ(frame->OpenWindows.size(), 1u) << (messages.empty() ? "" : messages.back());
    TSubjectForm* opened = frame->OpenWindows.back()->Form;
    auto* source = dynamic_cast<IChildToolbar*>(opened);
    ASSERT_NE(source, nullptr);
    QToolBar* bar = source->GetChildToolbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame->MergedToolbar, bar);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(frame->SubMenuBar()->isVisible());
    for (QToolBar* b : opened->findChildren<QToolBar*>()) EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    // Its controls sit in the frame's bar (what does not fit waits behind the bar's extension button).
    for (QAction* a : frame->SubMenuBar()->actions())
      if (auto* w = qobject_cast<QWidgetAction*>(a); w && w->defaultWidget())
        EXPECT_EQ(w->defaultWidget()->parentWidget(), frame->SubMenuBar())
            << w->defaultWidget()->objectName().toStdString();
    const std::vector<std::string> shown = BarItems(*frame->SubMenuBar());
    EXPECT_FALSE(shown.empty());
    if (!pictured && std::string(item) == "mitmNewOptionChain") {
      Keep(*frame, "frame-bar-with-window-controls.png");
      pictured = true;
    }

    // Another window with a bar of its own, then this one again, each from the page monitor.
    Choose(std::string(item) == "mitmPortfolioManager" ? "mnuToolsTradingPlans" : "mitmPortfolioManager");
    ASSERT_EQ(frame->OpenWindows.size(), 2u);
    TPageMonitorGrid* grid = frame->AccessBar()->OpenPages();
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(1, 1).center());
    Drain();
    ASSERT_EQ(frame->CurrentWindow, frame->OpenWindows.back()->Form);
    EXPECT_NE(frame->MergedToolbar, bar);
    EXPECT_EQ(BarItems(*bar), shown) << "the window's bar did not get its items back in order";
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(0, 1).center());
    Drain();
    EXPECT_EQ(frame->CurrentWindow, opened);
    EXPECT_EQ(frame->MergedToolbar, bar);
    EXPECT_EQ(BarItems(*frame->SubMenuBar()), shown);
    EXPECT_FALSE(bar->isVisible());
  }
}

}  // namespace
}  // namespace mivo::test
