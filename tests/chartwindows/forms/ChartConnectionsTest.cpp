// A chart window as the user opens it (Charts > Price Chart, a symbol,
// Return) in the program as InstallProgram connects it: its information
// frame from the tool bar, "Data on Demand" on its right-click menu against
// the loopback data-on-demand server, the last bar following a quote, and
// the indicator dialog's saved defaults in the next chart.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/ProgramInstallation.h"
#include "base/MainThreadDispatcher.h"
#include "chart/ChartRegistries.h"
#include "chart/forms/ChartControl.h"
#include "chart/forms/InformationFrame.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameLayouts.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "chartwindows/forms/SplitScreenOpen.h"
#include "core/ObjectFilers.h"
#include "database/MainDatabaseUnit.h"
#include "core/QuoteDataUnit.h"
#include "broking/forms/BrokerIntegrationManager.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "hilites/MIVOCharterHiLites.h"
#include "online/RemoteDataUnit.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "shell/forms/AccessBar.h"
#include "platform/Modules.h"
#include "platform/Secrets.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/NeighbourServices.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/kit/Balloon.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/broking/FakeBrokerScript.h"
#include "tests/fundamentals/FundFixture.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DataOnDemandTestServer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WhenModal.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/ScannerItems.h"

namespace mivo::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The new-chart dialog gets the symbol typed into its focused field and Return.
void AnswerChartDialog(const QString& text) {
  auto* timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, text] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget())) {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
      }
      timer->deleteLater();
    } else if (++*tries > 200) {
      timer->deleteLater();
    }
  });
  timer->start(25);
}

QString Where() {
  const char* keep = std::getenv("MIVO_PICTURES_DIR");
  return keep ? QString(keep) : QString();
}

class ChartConnectionsTest : public PriceDataFixture {
protected:
  static void SetUpTestSuite() {
    PriceDataFixture::SetUpTestSuite();
    InstallProgram();
  }
  void SetUp() override {
    PriceDataFixture::SetUp();
    // Offline and without data providers: the neutral router in place of the
    // installed one (the base fixture puts that back).
    SetRemoteDataFactory([] { return std::make_unique<TRemoteData>(); });
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");
    TSymbolsDatabaseCB::FreeExchanges();
    AddSymbolRow("BHP", "ASX", "BHP Group");
    std::map<int, double> closes;
    for (int d = 0; d < 120; ++d) closes[45300 + d] = 40 + (d % 9) * 0.5 + d * 0.05;
    WriteSecurity(Location("Default"), "BHP", closes);
  }
  void TearDown() override {
    frame.reset();
    PriceDataFixture::TearDown();
  }
  void OpenFrame() {
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1000, 700);
    frame->show();
    frame->setEnabled(true);
    // The start-up's registration of the kinds, once a process as in the
    // program (the test's data folder has no fundamentals database to check).
    static const bool initialised = [] {
      TApplicationInitialisation::InitialiseChartSeries();
      TApplicationInitialisation::InitialiseIndicators();
      TApplicationInitialisation::InitialiseDrawingTools();
      TApplicationInitialisation::InitialiseHilites();
      TApplicationInitialisation::InitialiseScanners();
      return true;
    }();
    (void)initialised;
  }
  // Charts > Price Chart, the symbol, Return.
  TfrmChart* OpenChart(const std::string& symbol) {
    answer = mrOk;
    AnswerChartDialog(QString::fromStdString(symbol));
    const std::size_t before = frame->OpenWindows.size();
    frame->Commands()->Execute("actChartNew");
    QApplication::processEvents();
    if (frame->OpenWindows.size() <= before) return nullptr;
    auto* chart = dynamic_cast<TfrmChart*>(frame->OpenWindows.back()->Form);
    if (chart) chart->window()->resize(900, 560);
    QApplication::processEvents();
    return chart;
  }
  static QAction* ToolAction(TfrmChart* chart, const char* name) {
    return chart->ToolBar()->findChild<QAction*>(name);
  }
  // The chart's own menu as a right-click opens it.
  static QMenu* RightClickMenu(TfrmChart* chart) {
    TChartControl* control = chart->Frame()->ChartControl();
    // Into the first pane's top margin, clear of every series.
    QTest::mouseClick(control, Qt::RightButton, {}, QPoint(control->width() * 3 / 5, 12));
    QApplication::processEvents();
    return control->LastPopupMenu();
  }
  static QAction* MenuItem(QMenu* menu, const QString& caption) {
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }
  std::unique_ptr<TfrmMain> frame;
};

// Offline, without fundamentals or a broker: no events, nothing said; the
// tool bar shows and hides the frame with its two pages, and its refresh
// request fills the lists again.
TEST_F(ChartConnectionsTest, TheInformationFrameOpensFromTheToolBarWithoutEventsOffline) {
  OpenFrame();
  TfrmChart* chart = OpenChart("BHP");
  ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());
  TCharter& c = chart->Chart();
  EXPECT_EQ(c.CompanyEvents().Count(), 0);
  EXPECT_EQ(chart->TradeEvents().Count(), 0);
  EXPECT_TRUE(messages.empty()) << messages.front();

  QAction* button = ToolAction(chart, "btnInformationFrame");
  ASSERT_NE(button, nullptr);
  button->trigger();
  QApplication::processEvents();
  TInformationFrame* info = chart->Frame()->ChartControl()->InformationFrame();
  EXPECT_TRUE(c.InformationFrameVisible());
  EXPECT_TRUE(info->isVisible());
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(info->IsPageShown("Company Earnings"));
  EXPECT_TRUE(info->IsPageShown("Trade History"));
  EXPECT_EQ(info->SymbolKey(), "BHP;ASX;1");
  EXPECT_EQ(info->CompanySource().rowCount(), 0);
  EXPECT_EQ(info->TradeSource().rowCount(), 0);
  // The panes make room for it.
  EXPECT_LT(c.PaneAreaHeight() + info->height(), c.Height() + 1);
  if (!Where().isEmpty()) chart->window()->grab().save(Where() + "/chart-information-frame.png");

  // "Refresh Company Announcements" asks the window for the lists again.
  auto* refresh = info->findChild<QAction*>("mitmRefreshCompanyAnnouncements");
  ASSERT_NE(refresh, nullptr);
  refresh->trigger();
  EXPECT_EQ(c.CompanyEvents().Count(), 0);
  EXPECT_TRUE(messages.empty());

  // Hiding the last page hides the frame; the button follows.
  button->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(c.InformationFrameVisible());
  EXPECT_FALSE(info->isVisible());
  EXPECT_FALSE(button->isChecked());
}

// With the fake broker in its program folder and one logged-in account that
// holds an order for BHP with a fill: the chart asks the broker for BHP's
// orders and fills as it opens, the information frame's trade history lists
// them, and its refresh asks the broker again.
TEST_F(ChartConnectionsTest, TheInformationFrameListsTheOrdersAndFillsTheBrokerAnswersForTheSecurity) {
  TempDir program, accounts;
  std::filesystem::copy_file(std::filesystem::path(FAKE_BROKER_DIR) / "libFakeBroker.so",
                             program.Path() / "libFakeBroker.so");
  // The manager over that program folder, as the program makes it over its own.
  const auto made = NeighbourServices().BrokerFactory;
  NeighbourServices().BrokerFactory = [&](const std::string&, const std::string& Title) {
    auto m = std::make_unique<broking::TBrokerIntegrationManager>(accounts.Path().string() + "/", Title,
                                                                  program.Path());
    m->Host().Secrets = platform::TSecretStore::Open(accounts.Path() / "secrets");
    return std::unique_ptr<IBrokerIntegrationManager>(std::move(m));
  };
  struct TRestore {
    TBrokerIntegrationFactory Made;
    ~TRestore() {
      FreeBrokerIntegration();
      NeighbourServices().BrokerFactory = Made;
    }
  } restore{made};
  FreeBrokerIntegration();
  broking::TBrokerIntegrationManager* manager = broking::BrokingManager();
  ASSERT_NE(manager, nullptr);
  manager->InitialiseBrokers();
  ASSERT_EQ(manager->BrokerCount(), 1);
  broking::TBroker* broker = manager->Brokers()[0];
  auto script = reinterpret_cast<TFakeBrokerScript* (*)()>(
      platform::GetProcAddress(broker->FLibraryHandle, "FakeBrokerScript"))();
  script->Countries = broking::SetOf<broking::TBCountrySet>({broking::bcAU});
  script->Kinds = {{broking::bcAU, broking::SetOf<broking::TBInstrumentTypeSet>({broking::biStock})}};
  auto made_account = broker->CreateAccount();
  made_account->FName = "Main";
  broking::TBrokerAccount* account = manager->AddAccount(broker, std::move(made_account));
  auto order = std::make_unique<broking::TBrokerOrder>(account);
  order->FBrokerId = "ORD-7";
  order->FDate = 45400;
  order->FLimitPrice = 44.5;
  order->SetActiveLegs(1);
  order->FirstLeg()->FAction = broking::baBUY;
  order->FirstLeg()->FQuantity = 300;
  order->FirstLeg()->FInstrument->FSymbol = "BHP";
  order->FirstLeg()->FInstrument->FInstrumentType = broking::biStock;
  order->FirstLeg()->FInstrument->FExchange = broking::beASX;
  auto fill = std::make_unique<broking::TBrokerOrderEvent>(order.get());
  fill->FKind = 1;
  fill->FDate = 45401;
  fill->FFillQuantity = 100;
  fill->FFillPrice = 444000;
  order->FEvents.push_back(std::move(fill));
  account->FOrders.push_back(std::move(order));

  // Logged out, the account is not asked as a chart opens: that would ask for a login.
  account->FLoginState = 0;
  OpenFrame();
  TfrmChart* first = OpenChart("BHP");
  ASSERT_NE(first, nullptr) << (messages.empty() ? "" : messages.back());
  EXPECT_TRUE(script->OrdersAndFillsAsked.empty());
  first->close();
  QApplication::processEvents();
  account->FLoginState = 1;
  TfrmChart* chart = OpenChart("BHP");
  ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());
  EXPECT_EQ(script->OrdersAndFillsAsked, std::vector<std::string>{"BHP"});
  EXPECT_EQ(chart->TradeEvents().Count(), 2);  // the order's day and the fill's

  QAction* button = ToolAction(chart, "btnInformationFrame");
  ASSERT_NE(button, nullptr);
  button->trigger();
  QApplication::processEvents();
  TInformationFrame* info = chart->Frame()->ChartControl()->InformationFrame();
  ASSERT_EQ(info->TradeSource().rowCount(), 2);
  QStringList rows;
  for (int r = 0; r < 2; ++r) {
    QStringList cells;
    for (int c = 0; c < info->TradeSource().columnCount(); ++c)
      cells << info->TradeSource().data(info->TradeSource().index(r, c), Qt::DisplayRole).toString();
    rows << cells.join(" | ");
  }
  const std::string listed = rows.join("\n").toStdString();
  EXPECT_NE(listed.find("ORD-7"), std::string::npos) << listed;
  EXPECT_NE(listed.find("300"), std::string::npos) << listed;
  EXPECT_NE(listed.find("100"), std::string::npos) << listed;
  EXPECT_TRUE(messages.empty()) << messages.front();

  // The frame's refresh asks the broker again.
  auto* refresh = info->findChild<QAction*>("mitmRefreshCompanyAnnouncements");
  ASSERT_NE(refresh, nullptr);
  refresh->trigger();
  EXPECT_EQ(script->OrdersAndFillsAsked, (std::vector<std::string>{"BHP", "BHP"}));
  EXPECT_EQ(info->TradeSource().rowCount(), 2);
  chart->close();
  QApplication::processEvents();
}

// With BHP's announcements in the fundamentals database the chart files
// its earnings by date, and the information frame lists them: newest first,
// "$" before earnings figures.
TEST_F(ChartConnectionsTest, TheFundamentalsEarningsReachTheChartAndItsInformationFrame) {
  FundDb fund;
  fund.SetUp();
  fund.Run(kBhpFigures);
  fund.Run(R"(insert into tblStreetEvents (EventID, IssuerId, TickerSymbol, IssuerName, CountryCode, ExchangeId,
    StartDate, EventType, EventName, TheValue, URL, Details) values
    (21, 10, 'BHP', 'Big Miner', 'AUS', 5, 45330.0, 2, 'Half year results', 1.5, 'https://example.com/h1', 'H1'),
    (22, 10, 'BHP', 'Big Miner', 'AUS', 5, 45400.0, 2, 'Quarterly update', 0, '', 'Q3'),
    (23, 10, 'BHP', 'Big Miner', 'AUS', 5, 45410.0, 1, 'Annual meeting', 0, '', ''))");
  OpenFrame();
  TfrmChart* chart = OpenChart("BHP");
  ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());
  TEventItemListList& events = chart->Chart().CompanyEvents();
  ASSERT_EQ(events.Count(), 2);
  EXPECT_EQ(events.GetList(0)->Date, 45330.0);
  EXPECT_EQ(events.GetList(1)->Date, 45400.0);
  ToolAction(chart, "btnInformationFrame")->trigger();
  QApplication::processEvents();
  TInformationFrame* info = chart->Frame()->ChartControl()->InformationFrame();
  auto& rows = info->CompanySource();
  ASSERT_EQ(rows.rowCount(), 2);
  const auto cell = [&](int row, int column) { return rows.data(rows.index(row, column), Qt::DisplayRole).toString(); };
  EXPECT_EQ(cell(0, 2), "Quarterly update");
  EXPECT_EQ(cell(0, 1), "Earnings");
  EXPECT_EQ(cell(1, 2), "Half year results");
  EXPECT_EQ(cell(1, 4), "$1.50");
  EXPECT_EQ(cell(0, 4), "-");
  EXPECT_TRUE(messages.empty()) << messages.front();
  if (!Where().isEmpty()) chart->window()->grab().save(Where() + "/chart-company-earnings.png");
  frame.reset();
  fund.TearDown();
}

// Another running copy of the program at a price folder: it holds the
// folder's write lock with new slots on their way behind the data file, and
// (InCommit) is half-way through putting a commit in place, until Finish.
class TOtherProgramWriting {
public:
  TOtherProgramWriting(const std::string& folder, bool inCommit) {
    if (pipe(go_) != 0 || pipe(ready_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int dex = ::open((folder + "mexdex.dat").c_str(), O_RDWR | O_CLOEXEC);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = off_t(1) << 40;
      lock.l_len = 1;
      if (dex < 0 || fcntl(dex, F_OFD_SETLK, &lock) != 0) _exit(2);
      const int dat = ::open((folder + "mexdat.dat").c_str(), O_RDWR | O_CLOEXEC);
      const off_t size = lseek(dat, 0, SEEK_END);
      static const char pending[10 * 64] = {};
      if (pwrite(dat, pending, sizeof pending, size) != static_cast<ssize_t>(sizeof pending)) _exit(3);
      std::uint64_t* count = nullptr;
      if (inCommit) {
        const int fd = ::open((folder + "mexdat.seq").c_str(), O_RDWR | O_CLOEXEC);
        void* p = fd < 0 ? MAP_FAILED : mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED) _exit(4);
        count = static_cast<std::uint64_t*>(p);
        __atomic_add_fetch(count, 1, __ATOMIC_SEQ_CST);
      }
      char c = 'r';
      if (write(ready_[1], &c, 1) != 1 || read(go_[0], &c, 1) != 1) _exit(5);
      if (ftruncate(dat, size) != 0) _exit(6);
      if (count) __atomic_add_fetch(count, 1, __ATOMIC_SEQ_CST);
      _exit(0);
    }
    char c;
    started_ = read(ready_[0], &c, 1) == 1;
  }
  ~TOtherProgramWriting() { Finish(); }
  bool Started() const { return started_; }
  // Done with its write; true when it ended as it should.
  bool Finish() {
    if (pid_ <= 0) return false;
    const char c = 'g';
    if (write(go_[1], &c, 1) != 1) return false;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    for (int fd : {go_[0], go_[1], ready_[0], ready_[1]}) close(fd);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

private:
  int go_[2] = {-1, -1}, ready_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool started_ = false;
};

// A chart opened while another copy of the program writes its price folder:
// the window never waits for the other's lock; while the other stays in the
// middle of putting a commit in place, the user is asked after about a
// second whether to wait, and either answer leaves the prices as they are.
TEST_F(ChartConnectionsTest, AChartOpensWhileAnotherProgramWritesItsPriceFolder) {
  const std::string folder = Location("Default") + "Daily/Stocks/ASX/";
  ASSERT_TRUE(fs::exists(folder + "mexdex.dat"));
  const std::string dex = ReadFileBytes(folder + "mexdex.dat"), dat = ReadFileBytes(folder + "mexdat.dat");
  const std::string asked = "Another program is writing the price data in " + folder + ".\r\rWait until it has finished?";
  struct Case {
    const char* what;
    bool inCommit;
    int answer;  // to the question, if one is asked
    bool bars;   // the chart shows the prices
  } cases[] = {
      {"the other holds the lock", false, mrCancel, true},
      {"the other stays in its commit, the user cancels", true, mrCancel, false},
      // Last: an answer to wait holds for the waits of the next half minute, which ask no more.
      {"the other stays in its commit, the user waits", true, mrYes, true},
  };
  OpenFrame();
  for (const Case& c : cases) {
    TOtherProgramWriting other(folder, c.inCommit);
    ASSERT_TRUE(other.Started()) << c.what;
    std::vector<std::string> questions;
    std::chrono::steady_clock::duration askedAfter{};
    const auto start = std::chrono::steady_clock::now();
    TDialogHandler fixture = SetDialogHandler(nullptr);
    SetDialogHandler([&](const TDialogRequest& r) {
      if (r.text != asked) return fixture(r);
      questions.push_back(r.text);
      askedAfter = std::chrono::steady_clock::now() - start;
      // Waiting: the other finishes meanwhile.
      if (c.answer == mrYes) other.Finish();
      TDialogAnswer a;
      a.modalResult = c.answer;
      return a;
    });
    TfrmChart* chart = OpenChart("BHP");
    const auto took = std::chrono::steady_clock::now() - start;
    SetDialogHandler(fixture);
    if (c.inCommit) {
      ASSERT_EQ(questions.size(), 1u) << c.what;
      EXPECT_GE(askedAfter, 900ms) << c.what;
      EXPECT_LT(askedAfter, 5s) << c.what;
    } else {
      EXPECT_TRUE(questions.empty()) << c.what;
      EXPECT_LT(took, 5s) << c.what << ": the chart waited for the other's lock";
    }
    if (c.bars) {
      ASSERT_NE(chart, nullptr) << c.what << ": " << (messages.empty() ? "" : messages.back());
      ASSERT_NE(chart->Frame()->MainData(), nullptr) << c.what;
      EXPECT_EQ(chart->Frame()->MainData()->RecordCount(), 120) << c.what;
    } else if (chart && chart->Frame()->MainData()) {
      EXPECT_EQ(chart->Frame()->MainData()->RecordCount(), 0) << c.what;
    }
    if (!Where().isEmpty() && chart)
      chart->window()->grab().save(Where() + "/chart-beside-another-writer-" + QString::number(&c - cases) + ".png");
    EXPECT_TRUE(other.Finish() || c.answer == mrYes) << c.what;
    for (auto& window : frame->OpenWindows) window->Form->close();
    QApplication::processEvents();
    EXPECT_EQ(ReadFileBytes(folder + "mexdat.dat"), dat) << c.what;
    EXPECT_EQ(ReadFileBytes(folder + "mexdex.dat"), dex) << c.what;
  }
}

// The last bar follows a quote: a daily quote of the last day raises its
// high and moves its close, one of a new day adds a bar the chart shows; a
// quote of kind 2, or without a date, changes nothing. An update the chart
// is in stays open for its owner; one the quote began is ended.
TEST_F(ChartConnectionsTest, TheLastBarFollowsTheQuote) {
  OpenFrame();
  TfrmChart* chart = OpenChart("BHP");
  ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());
  TCharter& c = chart->Chart();
  TSeriesData* data = chart->Frame()->MainData();
  ASSERT_NE(data, nullptr);
  const TDateTime last = data->GetLastDate();
  const int records = data->RecordCount();
  const auto quoteOf = [](TDateTime day, double kind, double high, double close) {
    TQuote q(TSymbolRec{});
    q.Values[qvExtra] = day;
    q.Values[qvKind] = kind;
    q.Values[qvOpen] = close;
    q.Values[qvHigh] = high;
    q.Values[qvLow] = close - 0.5;
    q.Values[qvLast] = close;
    q.Values[qvCumVolume] = 500;
    return q;
  };
  const auto valueAt = [&](TDateTime day, const char* field) {
    return data->Locate(day) ? data->GetValueByName(field) : -1.0;
  };
  {
    TQuote unchanged = quoteOf(last, 2, 99, 98);
    TSecurityServices::UpdateChartFromQuote(&c, &unchanged);
    TQuote undated = quoteOf(0, 0, 99, 98);
    TSecurityServices::UpdateChartFromQuote(&c, &undated);
    EXPECT_NE(valueAt(last, "High"), 99);
    EXPECT_EQ(data->RecordCount(), records);
  }
  {
    TQuote sameDay = quoteOf(last, 0, 99, 98);
    TSecurityServices::UpdateChartFromQuote(&c, &sameDay);
    EXPECT_EQ(valueAt(last, "High"), 99);
    EXPECT_EQ(valueAt(last, "Close"), 98);
    EXPECT_EQ(data->RecordCount(), records);
    EXPECT_FALSE(c.UpdateLocked());
  }
  {
    ASSERT_TRUE(c.BeginUpdate());
    TQuote nextDay = quoteOf(last + 1, 0, 60, 59);
    TSecurityServices::UpdateChartFromQuote(&c, &nextDay);
    EXPECT_TRUE(c.UpdateLocked());  // the owner's update is left open
    c.EndUpdate();
    EXPECT_EQ(data->RecordCount(), records + 1);
    EXPECT_EQ(valueAt(last + 1, "Close"), 59);
    ASSERT_FALSE(c.DateArray().empty());
    EXPECT_GE(c.DateArray().back(), last + 1);
  }
  // The frame's own quote, with no values from the router, leaves the chart alone.
  ASSERT_NE(chart->Frame()->Quote(), nullptr);
  EXPECT_EQ(chart->Frame()->Quote()->Symbol.Symbol, "BHP");
}

// A split-screen page whose panel refers to a chart page draws the
// security's stored price target once, the price scale taking in both its
// prices; in chart training a date typed or picked in the date box is
// applied at once.
TEST_F(ChartConnectionsTest, SplitScreensDrawTheStoredTargetAndApplyATypedTrainingDate) {
  OpenFrame();
  TfrmChart* chart = OpenChart("BHP");
  ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());
  const TDateTime last = chart->Frame()->MainData()->GetLastDate();
  const std::string chartPage = (dir.Path() / "bhp.mcp").string();
  ASSERT_TRUE(chart->SavePage(chartPage));
  ASSERT_TRUE(MainDatabase->SetTarget(Rec("BHP"), last - 20, last + 10, 45, 65));

  const std::string page = (dir.Path() / "target.mcs").string();
  {
    TfrmFrames source(nullptr);
    source.ApplyLayout(CreateStandardSplitLayout(2));
    source.FileName = page;
    ASSERT_TRUE(source.SavePage());
    TObjectFiler filer;
    filer.LoadFromFile(page);
    TObjectFilerObject* list = filer.Objects().FindByName("ChartList");
    ASSERT_NE(list, nullptr);
    auto ref = std::make_unique<TObjectFilerObject>("Chart");
    ref->WriteInteger("WindowIndex", 1);
    ref->WriteBoolean("ChartPage", true);
    ref->WriteString("ChartPageFilename", chartPage);
    list->Objects().Add(std::move(ref));
    filer.SaveToFile(page);
  }
  auto* frames = dynamic_cast<TfrmFrames*>(TGlobalForms::OpenSplitScreen("target", page));
  QApplication::processEvents();
  ASSERT_NE(frames, nullptr);
  ASSERT_NE(frames->ChartIn(1), nullptr) << frames->PanelCounter() << " " << (messages.empty() ? "" : messages.back())
                                         << " " << (frames->ChartIn(2) != nullptr);
  TCharter& c = frames->ChartIn(1)->Chart();
  int targets = 0;
  TDrawingTool* target = nullptr;
  for (int i = 0; i < c.DrawingToolCount(); ++i)
    if (c.GetDrawingTool(i)->GetName() == "Price Target") {
      ++targets;
      target = c.GetDrawingTool(i);
    }
  ASSERT_EQ(targets, 1);
  EXPECT_EQ(target->StartDate, last - 20);
  EXPECT_EQ(target->EndDate, last + 10);
  EXPECT_EQ(target->StartValue, 45);
  EXPECT_EQ(target->EndValue, 65);
  const TPriceScale* scale = c.BaseSeries()->PriceScale();
  EXPECT_TRUE(scale->IncludeHighSet && scale->IncludeLowSet);
  EXPECT_EQ(scale->IncludeHigh, 65);
  EXPECT_EQ(scale->IncludeLow, 45);
  EXPECT_FALSE(c.Modified());

  TfrmFrames* training = OpenSplitScreenWindow(1, {{0, 1, 50}}, Rec("BHP"), TSecurityServices::FindSecurity(Rec("BHP"), 2, 2));
  ASSERT_NE(training, nullptr);
  QApplication::processEvents();
  ASSERT_NE(training->ChartIn(1), nullptr);
  QDateEdit* box = training->TradeDateBox();
  const QDate typed = box->date().addDays(-14);
  box->setFocus();
  box->setDate(typed);
  QApplication::processEvents();
  TSeriesData* shown = training->ChartIn(1)->Chart().BaseSeries()->GetSeriesData();
  EXPECT_EQ(shown->GetLastDate(), EncodeDate(typed.year(), typed.month(), typed.day()));
}

// "Defaults" > save in an indicator's properties dialog stores its
// settings: the next chart's indicator of that kind opens with them, and
// so does the scanner's criterion of that indicator.
TEST_F(ChartConnectionsTest, SavedIndicatorDefaultsOpenInTheNextChart) {
  const std::string kind = "Relative Strength Index";
  OpenFrame();
  TfrmChart* first = OpenChart("BHP");
  ASSERT_NE(first, nullptr) << (messages.empty() ? "" : messages.back());
  ASSERT_TRUE(first->SetStudyShown(kStudyWindow, kind, true));
  TIndicator* shown = first->Frame()->WindowDetails().GetIndicator(kind);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->GetChartWindow(), nullptr);
  const double before = shown->Parameters.GetItem(0)->Value;
  const double saved = before + 5;
  OnModalNamed("frmIndicatorProperties", [&](QDialog* d) {
    auto* box = d->findChild<QLineEdit*>("edtParameter1");
    ASSERT_NE(box, nullptr);
    box->setText(QString::number(saved));
    OnModalNamed("frmDefaultSettings", [](QDialog* settings) {
      settings->findChild<QRadioButton*>("optSaveDefault")->setChecked(true);
      settings->findChild<QPushButton*>("btnOK")->click();
    });
    d->findChild<QPushButton*>("btnDefaults")->click();
    d->reject();
  });
  shown->Properties();
  QApplication::processEvents();
  EXPECT_EQ(shown->Parameters.GetItem(0)->Value, before);  // cancelled here

  TfrmChart* second = OpenChart("BHP");
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  ASSERT_TRUE(second->SetStudyShown(kStudyWindow, kind, true));
  TIndicator* fresh = second->Frame()->WindowDetails().GetIndicator(kind);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Parameters.GetItem(0)->Value, saved);
  const TScannerCategoryItems* items = ScannerRegistry().GetCategoryItems("Indicators");
  ASSERT_NE(items, nullptr);
  ASSERT_GE(items->IndexOf(kind), 0);
  auto* criterion = dynamic_cast<const TIndicatorScannerItem*>(items->Prototype(items->IndexOf(kind)));
  ASSERT_TRUE(criterion && criterion->Indicator);
  EXPECT_EQ(criterion->Indicator->Parameters.GetItem(0)->Value, saved);
}

// The program's router with the plug-ins of the staged program folder, a
// connection and the loopback server as its "Demand" row.
class DataOnDemandMenuTest : public ChartConnectionsTest {
protected:
  void SetUp() override {
    ChartConnectionsTest::SetUp();
    server.Trust();
    server.Reply("hist", "<hist s=\"BHP\" u=\"1\" rc=\"0\"><x>nodata</x></hist>");
    TExchange* asx = SymbolsDatabase->GetExchanges()->FindByCode("ASX");
    ASSERT_NE(asx, nullptr);
    asx->DataProvider = "MIVO";
    TServerList* servers = MainDatabase->Servers();
    ASSERT_NE(servers, nullptr);
    for (int i = 0; i < servers->Count(); ++i)
      if (servers->GetServer(i)->Description.find("Demand") != std::string::npos)
        servers->GetServer(i)->Address = server.HostPort();
    KelvarnSettings()->SetRequestNumber(3);
    KelvarnSettings()->SetRequestType("Months");
    KelvarnSettings()->SetNoDataUpdateType(duAuto);
    // The router InstallProgram installed in place of the neutral one, online whatever this machine's network.
    SetRemoteDataFactory(keptRouter);
    FreeRemoteData();
    auto* router = dynamic_cast<TRemoteDataUnit*>(RemoteData());
    ASSERT_NE(router, nullptr);
    router->NetworkChanged(true);
  }
  void TearDown() override {
    frame.reset();
    FreeRemoteData();
    ChartConnectionsTest::TearDown();
  }
  // "Data on Demand" > the default request, as the chart's menu offers it now.
  QAction* DefaultItem(TfrmChart* chart) {
    QAction* demand = MenuItem(RightClickMenu(chart), "Data on Demand");
    if (!demand || !demand->isVisible() || !demand->menu()) return nullptr;
    return MenuItem(demand->menu(), "3 Months");
  }
  static int Noted() {
    int n = 0;
    for (const std::string& line : GlobalProperties()->StatusMessages)
      if (line.find("Data on demand needs a login") != std::string::npos) ++n;
    return n;
  }
  DataOnDemandTestServer server{true};
};

// Without a login the request ends at once: no request reaches the server
// and the status bar's note comes once a session, never a box.
TEST_F(DataOnDemandMenuTest, WithoutALoginTheRequestEndsWithTheSessionNote) {
  OpenFrame();
  TfrmChart* chart = OpenChart("BHP");
  ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());
  QMenu* menu = RightClickMenu(chart);
  QAction* demand = MenuItem(menu, "Data on Demand");
  ASSERT_NE(demand, nullptr);
  ASSERT_TRUE(demand->isVisible());
  ASSERT_NE(demand->menu(), nullptr);
  EXPECT_NE(MenuItem(demand->menu(), "3 Months"), nullptr);
  EXPECT_NE(MenuItem(demand->menu(), "Custom"), nullptr);
  if (!Where().isEmpty()) {
    QPixmap shot = chart->window()->grab();
    QPainter p(&shot);
    const QPoint at(chart->width() / 2, chart->height() / 3);
    const QPixmap main = menu->grab();
    p.drawPixmap(at, main);
    p.drawPixmap(at + QPoint(main.width(), menu->actionGeometry(demand).top()), demand->menu()->grab());
    p.end();
    shot.save(Where() + "/chart-data-on-demand-menu.png");
  }
  menu->close();

  for (int round = 0; round < 2; ++round) {
    QAction* item = DefaultItem(chart);
    ASSERT_NE(item, nullptr);
    item->trigger();
    ServeFor(300ms);
    EXPECT_EQ(Noted(), 1) << round;
  }
  EXPECT_TRUE(server.Queries("hist").empty());
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// With the login, Default asks the server for the security's history.
TEST_F(DataOnDemandMenuTest, WithALoginDefaultAsksTheServer) {
  KelvarnSettings()->SetLoginID("tester");
  KelvarnSettings()->SetLoginPassword("abc123");
  OpenFrame();
  TfrmChart* chart = OpenChart("BHP");
  ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());
  QAction* item = DefaultItem(chart);
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_TRUE(Until([&] { return !server.Queries("hist").empty(); })) << (messages.empty() ? "" : messages.back());
  EXPECT_NE(server.Queries("hist").front().find("SymbolID=BHP&"), std::string::npos) << server.Queries("hist").front();
}

// A highlighter that reports the chart's company event of the bar under the
// mouse, as the events' highlighters do: the event's name as the title, its
// details as the text, with balloon hints on.
class TEarningsMarks : public THiLite {
public:
  TEarningsMarks() { BalloonHints = true; }
  std::string GetTypeName() const override { return "Test Earnings"; }
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TEarningsMarks>(); }
  bool HasDataWindowValues() const override { return true; }
  bool HitTest(int X, int Y) override {
    TCharter* chart = HiLiteChart();
    if (!chart) return false;
    const TDateTime day = std::floor(chart->XToDate(X));
    const int at = chart->CompanyEvents().IndexOfDay(day);
    if (at < 0) return false;
    const TEventItem* event = chart->CompanyEvents().GetList(at)->GetItem(0);
    ShowHiLiteEventInfo(event->Name, event->GetDescription(), YToPrice(Y), event->Date);
    return true;
  }
};

// A highlighter's event under the mouse shows its balloon at the bar and
// brings up the information frame with the event's row selected; the same
// event again leaves the balloon alone, moving off it takes the balloon
// away, and a frame the user hid stays hidden for the next event.
TEST_F(ChartConnectionsTest, AHighlighterEventUnderTheMouseShowsItsBalloonAndSelectsItsRow) {
  if (HiLiteAgents().IndexOfExact("Test Earnings") < 0)
    HiLiteAgents().Add("Test Earnings", MakeSeriesAgent<TEarningsMarks>());
  FundDb fund;
  fund.SetUp();
  fund.Run(kBhpFigures);
  fund.Run(R"(insert into tblStreetEvents (EventID, IssuerId, TickerSymbol, IssuerName, CountryCode, ExchangeId,
    StartDate, EventType, EventName, TheValue, URL, Details) values
    (21, 10, 'BHP', 'Big Miner', 'AUS', 5, 45390.0, 2, 'Half year results', 1.5, '', 'Profit up on iron ore'),
    (22, 10, 'BHP', 'Big Miner', 'AUS', 5, 45400.0, 2, 'Quarterly update', 0, '', 'Output steady'))");
  OpenFrame();
  TfrmChart* chart = OpenChart("BHP");
  ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());
  TCharter& c = chart->Chart();
  ASSERT_EQ(c.CompanyEvents().Count(), 2);

  // The access bar's HiLites page puts the highlighter on the chart.
  frame->AccessBar()->ShowAccessPage(atHiLites);
  QApplication::processEvents();
  TAccessTree* tree = frame->AccessBar()->Tree();
  int cell = -1;
  for (std::size_t i = 0; i < tree->Cells().size(); ++i)
    if (tree->Cells()[i].Name == "Test Earnings") cell = static_cast<int>(i);
  ASSERT_GE(cell, 0) << "the access bar does not offer the highlighter";
  QTest::mouseClick(tree, Qt::LeftButton, {}, tree->CellRect(cell).center());
  QApplication::processEvents();
  ASSERT_TRUE(chart->IsStudyShown(kStudyHiLite, "Test Earnings"));

  TChartControl* control = chart->Frame()->ChartControl();
  TChartWindow* prices = c.GetChartWindows().GetWindow(0);
  // Above the bars, so only the highlighter answers.
  const auto over = [&](TDateTime day) { return QPoint(c.DateToX(day), prices->ChartTop() + 4); };
  ASSERT_GT(c.DateToX(45390), 0);
  TInformationFrame* info = control->InformationFrame();
  auto* rows = info->findChild<QTableView*>("cxGridResults");
  ASSERT_NE(rows, nullptr);
  EXPECT_FALSE(c.InformationFrameVisible());

  QTest::mouseMove(control, over(45400));
  QApplication::processEvents();
  TBalloon* balloon = CurrentBalloon();
  ASSERT_NE(balloon, nullptr) << "no balloon over the event";
  EXPECT_TRUE(balloon->isVisible());
  EXPECT_EQ(balloon->TitleLabel()->text(), "Quarterly update");
  EXPECT_EQ(balloon->TextLabel()->text(), "Output steady");
  // Its arrow points at the bar, over the day's high.
  TSeriesData* bars = chart->Frame()->MainData();
  ASSERT_TRUE(bars->Locate(45400));
  const QPoint tip = control->mapFromGlobal(balloon->pos() + balloon->ArrowTip());
  EXPECT_EQ(tip.x(), c.DateToX(45400));
  EXPECT_LE(tip.y(), c.BaseSeries()->PriceToY(bars->GetValueByName("High")));
  // The frame comes up on the company page with the event's row selected.
  EXPECT_TRUE(c.InformationFrameVisible());
  EXPECT_TRUE(info->isVisible());
  EXPECT_TRUE(ToolAction(chart, "btnInformationFrame")->isChecked());
  const QModelIndexList selected = rows->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  auto& source = info->CompanySource();
  EXPECT_EQ(source.data(source.index(selected.front().row(), 2), Qt::DisplayRole).toString(), "Quarterly update");
  EXPECT_TRUE(rows->isVisible());
  if (!Where().isEmpty()) {
    QApplication::processEvents();
    QImage picture = chart->window()->grab().toImage();
    QPainter painter(&picture);
    painter.drawImage(chart->window()->mapFromGlobal(balloon->pos()), balloon->grab().toImage());
    painter.end();
    picture.save(Where() + "/hilite-event-balloon.png");
  }

  // The same event again does not show the balloon anew.
  QTest::mouseMove(control, over(45400) + QPoint(0, 2));
  QApplication::processEvents();
  EXPECT_EQ(CurrentBalloon(), balloon);
  // A day without an event: no series under the mouse, the balloon goes.
  QTest::mouseMove(control, over(45395));
  QApplication::processEvents();
  EXPECT_EQ(CurrentBalloon(), nullptr);

  // Hidden by its button, the frame stays hidden for the next event; its balloon shows.
  ToolAction(chart, "btnInformationFrame")->trigger();
  QApplication::processEvents();
  ASSERT_FALSE(c.InformationFrameVisible());
  QTest::mouseMove(control, over(45390));
  QApplication::processEvents();
  ASSERT_NE(CurrentBalloon(), nullptr);
  EXPECT_EQ(CurrentBalloon()->TitleLabel()->text(), "Half year results");
  EXPECT_FALSE(c.InformationFrameVisible());
  frame.reset();
  EXPECT_EQ(CurrentBalloon(), nullptr) << "the balloon outlived its chart";
  fund.TearDown();
}

}  // namespace
}  // namespace mivo::test
