// The data providers as the user meets them: a main frame whose router loaded
// the test plug-ins, File > Settings, the "Data Providers" page.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/DataFormatLoader.h"
#include "online/RemoteDataUnit.h"
#include "platform/Registry.h"
#include "settings/MIVOKelvarnSettings.h"
#include "setup/forms/ApplicationOptionsForm.h"
#include "shell/forms/RemoteDataHost.h"
#include "shell/forms/MainCommands.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/OnlineWatcher.h"

namespace mivo::test {
namespace {

class ProviderSettingsTest : public MainFrameTest {
protected:
  // OK asks for a price database: one of the program's own format.
  static void SetUpTestSuite() { LoadDataFormats(BinaryDir() / "MivoDesk"); }
  static void TearDownTestSuite() {
    FreeKelvarnSettings();
    UnloadDataFormats();
  }
  void SetUp() override {
    FreeKelvarnSettings();
    std::vector<std::unique_ptr<TMIVODatabase>> list;
    auto db = std::make_unique<TMIVODatabase>();
    db->FormatName = "MIVO Int";
    db->Location = (log / "prices").string();
    db->Include = {"Stock"};
    list.push_back(std::move(db));
    KelvarnSettings()->SetDatabases(list);
    // The own provider works only with the data service's login.
    KelvarnSettings()->SetLoginID("tester");
    KelvarnSettings()->SetLoginPassword("secret");
    setenv("MIVO_TEST_PROVIDER_LOG", (log / "calls.log").c_str(), 1);
    FreeRemoteData();
    previous = SetRemoteDataFactory([this] {
      return std::make_unique<TRemoteDataUnit>(MIVO_TEST_DATAPROVIDER_DIR, TVersion{}, Host(),
                                               std::make_unique<TOnline>());
    });
    // The frame's creation is the router's first use: the plug-ins load then.
    MainFrameTest::SetUp();
  }
  void TearDown() override {
    MainFrameTest::TearDown();
    TGlobalFunctions::ResetDefaultDatabase();
    FreeKelvarnSettings();
    FreeRemoteData();
    SetRemoteDataFactory(previous);
    unsetenv("MIVO_TEST_PROVIDER_LOG");
  }
  virtual TRemoteDataHost Host() {
    TRemoteDataHost host;
    host.SettingsPath = "Software\\MIVO\\Test\\";
    return host;
  }
  TRemoteDataUnit& Router() { return static_cast<TRemoteDataUnit&>(*RemoteData()); }
  std::vector<std::string> Calls(const std::string& part) {
    std::ifstream in(log / "calls.log");
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
      if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
  }
  // File > Settings; Act gets the window once it shows and must end it.
  void Settings(const std::function<void(TfrmApplicationOptions&)>& Act) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* w = qobject_cast<TfrmApplicationOptions*>(QApplication::activeModalWidget());
      if (!w || !w->isVisible() || seen) return;
      seen = true;
      Act(*w);
      if (w->isVisible()) {
        std::string shown;
        for (const TDialogRequest& r : dialogs.shown) shown += r.text + "; ";
        ADD_FAILURE() << "the settings window is still open after: " << shown;
        w->reject();
      }
    });
    poll.start(10);
    frame->Commands()->Execute("mitmFileSettings");
    Drain();
    EXPECT_TRUE(seen);
  }
  static std::vector<std::string> Items(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }

  TempDir log;
  TRemoteDataFactory previous;
};

TEST_F(ProviderSettingsTest, TheDataProvidersPageListsEditsAndSavesTheLoadedProviders) {
  // A provider already at work takes the saved settings on OK.
  ASSERT_EQ(Router().GetProvider("MIVO"), 0);
  Settings([&](TfrmApplicationOptions& w) {
    auto* providers = w.findChild<QListWidget*>("lstProviders");
    auto* settings = w.findChild<QListWidget*>("lstProviderSettings");
    auto* edit = w.findChild<QPushButton*>("btnProviderEdit");
    ASSERT_TRUE(providers && settings && edit);
    EXPECT_EQ(w.pgcOptions->tabText(w.pgcOptions->currentIndex()), "Databases");
    // One line per registered agent, twins included; the note about none is hidden.
    EXPECT_EQ(Items(providers), (std::vector<std::string>{"MIVO", "TWIN", "TWIN"}));
    EXPECT_FALSE(w.findChild<QLabel*>("lblNoProviders")->isVisibleTo(&w));
    EXPECT_EQ(providers->currentRow(), 0);
    EXPECT_EQ(Items(settings), (std::vector<std::string>{"Login: tester", "Server: test"}));
    EXPECT_EQ(edit->text(), "&Change Login");
    EXPECT_TRUE(edit->isEnabled());
    const QString file = QString::fromStdString((log / "provider-settings.png").string());
    w.grab().save(file);
    KeepPicture(log / "provider-settings.png", "provider-settings.png");
    edit->click();
    EXPECT_EQ(Calls("ShowSettingsDialog"),
              (std::vector<std::string>{"A_Mivo: ShowSettingsDialog Software\\MIVO\\Test\\Download"}));
    providers->setCurrentRow(2);
    edit->click();
    EXPECT_EQ(Calls("ShowSettingsDialog").back(), "E_Twin2: ShowSettingsDialog Software\\MIVO\\Test\\Download");
    w.btnOK->click();
  });
  EXPECT_EQ(Calls("SaveSettings"),
            (std::vector<std::string>{"A_Mivo: SaveSettings", "D_Twin1: SaveSettings", "E_Twin2: SaveSettings"}));
  EXPECT_EQ(Calls("ApplySettings"), (std::vector<std::string>{"A_Mivo: ApplySettings"}));
  // The window's own providers went with it; the router's one stays.
  EXPECT_EQ(Calls("provider freed").size(), 3u);
}

// The router as the program makes it: the frame's status bar, its windows and its request log.
class ProgramHostTest : public ProviderSettingsTest {
protected:
  TRemoteDataHost Host() override { return MakeProgramRemoteDataHost(); }
};

TEST_F(ProgramHostTest, ProviderEventsReachTheFramesStatusBarWindowsAndRequestLog) {
  ASSERT_EQ(Router().GetProvider("MIVO"), 0);
  TDataProvider& p = *Router().Provider(0);
  TTestWindow* chart = Open("BHP chart");
  p.OnStatusText(nullptr, "MIVO: Unsupported periodicity Weekly", "BHP;ASX;0");
  EXPECT_EQ(frame->StatusPanel(1)->text().toStdString().rfind("MIVO: Unsupported periodicity Weekly ", 0), 0u);
  p.OnRequestDone(nullptr, 65, "BHP;ASX;0");
  using Update = std::pair<std::int32_t, std::string>;
  EXPECT_EQ(chart->updates, (std::vector<Update>{{230, "MIVO: Unsupported periodicity Weekly|BHP;ASX;0"},
                                                 {65, "BHP;ASX;0"}}));
  // The settings the providers ask for are the program's.
  EXPECT_EQ(p.OnGetTickHistoryLength(), KelvarnSettings()->ReadRequestTick());
  EXPECT_EQ(p.HistoryLength(), 36);
  const std::int32_t next = p.NextSequence();
  EXPECT_EQ(p.NextSequence(), next + 1);
  std::string key;
  p.OnQueryValue("DownloadKey", key);
  EXPECT_EQ(key, KelvarnSettings()->BaseKey() + "Download");
  // A request's start and end reach the remote-action log with its text and category.
  TSymbolRec bhp;
  bhp.Symbol = "BHP";
  bhp.Exchange = "ASX";
  bhp.Instrument = "Stock";
  TRequest request(next + 1, 0, 0, 3, nullptr, bhp);
  p.NotifyRequestStarted(request);
  TRequestLogList* log = frame->RequestLog()->Entries();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->CurrentText(), "[Data] BHP (Daily) on ASX");
  request.Status = rsEndedWithData;
  p.OnRequestFinished(nullptr, request);
  EXPECT_EQ(log->CurrentText(), "Complete");
}

TEST_F(ProgramHostTest, TheOfflineNoticeCanBeSilencedForGood) {
  platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
  reg.DeleteKey("\\" + KelvarnSettings()->BaseKey() + "Dialogs");
  Router().NetworkChanged(false);
  EXPECT_EQ(frame->StatusPanel(1)->text().toStdString().rfind("Internet Disconnected ", 0), 0u);
  dialogs.Answer(mrOk, "1");  // the box ticked
  EXPECT_EQ(Router().GetProvider("MIVO"), -1);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Please connect to the internet before attempting to\ruse streaming data or data on demand.");
  EXPECT_EQ(frame->StatusPanel(1)->text().toStdString().rfind("No internet connection ", 0), 0u);
  EXPECT_EQ(Router().GetProvider("MIVO"), -1);  // told once
  // Offline again later: the ticked box keeps the notice away.
  Router().NetworkChanged(true);
  Router().NetworkChanged(false);
  EXPECT_EQ(Router().GetProvider("MIVO"), -1);
  EXPECT_EQ(dialogs.shown.size(), 1u);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + KelvarnSettings()->BaseKey() + "Dialogs"));
  EXPECT_TRUE(reg.ReadBool("NoInternetConnection"));
}

}  // namespace
}  // namespace mivo::test
