// The start-up wizard against the loopback services: market information,
// the symbol search and the community handle.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "base/MainThreadDispatcher.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDataModule.h"
#include "online/ReferenceDataThreads.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "setup/SymbolUpdate.h"
#include "setup/forms/MaintainSymbolsWizardForm.h"
#include "setup/forms/StartUpWizardForm.h"
#include "tests/online/OnlineFixture.h"
#include "tests/setup/SetupWindowTestSupport.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"

using namespace mivo;
using namespace mivo::test;

namespace {

class TStartUpSymbolsDatabase : public TTestSymbolsDatabase {
public:
  bool SaveSymbolData(const TSymbolDataEx& d) override {
    Calls.push_back("Symbol " + d.Symbol);
    return true;
  }
  bool SaveSymbolMapping(const TSymbolDataEx& d, bool pack) override {
    Calls.push_back("Mapping " + d.Symbol + (pack ? " pack" : ""));
    return true;
  }
  void AddFuturesRootData(const TFutureDataEx& d) override { Calls.push_back("FuturesRoot " + d.Symbol); }
  void AddFuturesRootSymbols() override { Calls.push_back("RootSymbols"); }
  TClientExchangeList* GetExchanges() override { return &Exchanges; }
  void SaveExchanges(TClientExchangeList&) override { Calls.push_back("SaveExchanges"); }
  std::vector<std::string> Calls;
  TClientExchangeList Exchanges;
};

const char* const kSearchPath = "/scripts/MivoDODWebSrvP.dll/symbolsearch";
const char* const kReply =
    "<?xml version=\"1.0\"?><symbolsearch>"
    "<r><s>BHP</s><e>ASX</e><u>1</u><inst>Stock</inst><de>BHP Group</de></r>"
    "<r><s>WBC</s><e>ASX</e><u>1</u><inst>Stock</inst><x>mapped only</x><dp>Orvalis</dp><ps>WBC.AX</ps></r>"
    "<fr><y>SPI</y><e>SFE</e><u>1</u><de>SPI 200</de></fr></symbolsearch>";

class StartUpWizardTest : public OnlineFixture {
protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    SymbolsDatabase = &db;
    SetupWindowHooks().ProgramFolder = [this] { return dir.Path().string() + "/"; };
    SetupWindowHooks().NotifyWindows = [this](int code, const std::string& text) {
      notified.push_back(std::to_string(code) + " " + text);
    };
    for (auto [code, country, inst] : {std::tuple{"ASX", "Australia", "Stock"}, {"NYSE", "United States", "Stock"},
                                       {"SFE", "Australia", "Future"}, {"FXC", "Global", "Forex"}}) {
      auto e = std::make_unique<TClientExchange>();
      e->Code = code;
      e->Country = country;
      e->Instrument = inst;
      e->Use = true;
      db.Exchanges.Add(std::move(e));
    }
    server.Handle("/scripts/MivoScanWebSrvP.dll//ClassTree", [](const THttpTestRequest&) {
      return Plain("Stock,Australia,ASX|Index,Australia|Stock,\"United States\",NYSE|Future,Australia,SFE|Forex|"
                   "Extras,Japan",
                   {{"ErrorCode", "0"}});
    });
    GlobalProperties()->ProductTitle = "Mivo Desk";
  }
  void TearDown() override {
    FreeScanableCombinations();
    SetupWindowHooks() = TSetupWindowHooks();
    OnlineFixture::TearDown();
  }
  static void Picture(QWidget& w, const std::string& name) { KeepWindowPicture(w, name); }
  static std::vector<std::string> Items(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  // Through the first two pages to the loaded markets.
  void ToMarkets(TfrmStartUpWizard& w, const std::string& folder) {
    w.btnNext->click();
    w.edtDatabase->setText(QString::fromStdString(folder));
    w.btnNext->click();
    ASSERT_EQ(w.Page(), TfrmStartUpWizard::pgSymbols);
    ASSERT_TRUE(Until([&] { return !w.Running(); }));
  }

  TStartUpSymbolsDatabase db;
  std::vector<std::string> notified;
};

}  // namespace

TEST_F(StartUpWizardTest, WelcomeAndDatabasePagesFollowTheButtonRules) {
  DialogRecorder dialogs;
  TfrmStartUpWizard w;
  w.SetShowDontShowAgain(true);
  w.Prepare();
  w.show();
  EXPECT_TRUE(w.btnNext->isEnabled());
  EXPECT_FALSE(w.btnFinish->isEnabled());
  EXPECT_FALSE(w.btnPrevious->isEnabled());
  EXPECT_TRUE(w.btnCancel->isEnabled());
  EXPECT_EQ(w.edtDatabase->text().toStdString(), DefaultStartUpDatabaseFolder());
  // In the data folder, named for the user, not after the format's plug-in.
  EXPECT_EQ(std::filesystem::path(DefaultStartUpDatabaseFolder()).filename(), "Price Database");
  EXPECT_EQ(DefaultStartUpDatabaseFolder().find("Gravelle"), std::string::npos);
  w.chkDontShow->setChecked(true);
  EXPECT_FALSE(w.btnNext->isEnabled());
  EXPECT_FALSE(w.btnCancel->isEnabled());
  EXPECT_TRUE(w.btnFinish->isEnabled());
  Picture(w, "startup-welcome-dont-show");
  w.chkDontShow->setChecked(false);
  EXPECT_TRUE(w.btnNext->isEnabled());
  EXPECT_FALSE(w.btnFinish->isEnabled());
  w.btnNext->click();
  EXPECT_EQ(w.Page(), TfrmStartUpWizard::pgDatabase);
  EXPECT_EQ(w.lblTitle->text(), "Default MIVO Database");
  // An existing folder needs "Use Existing Database".
  w.edtDatabase->setText(QString::fromStdString(dir.Path().string()));
  EXPECT_TRUE(w.chkUseExisting->isEnabled());
  EXPECT_FALSE(w.btnNext->isEnabled());
  Picture(w, "startup-existing-folder");
  w.chkUseExisting->setChecked(true);
  EXPECT_TRUE(w.btnNext->isEnabled());
  w.edtDatabase->setText(QString::fromStdString((dir / "new").string()));
  EXPECT_FALSE(w.chkUseExisting->isEnabled());
  EXPECT_TRUE(w.btnNext->isEnabled());
  EXPECT_TRUE(w.btnPrevious->isEnabled());
  // Cancel asks, and warns while no database is configured; No stays.
  dialogs.Answer(mrNo);
  w.btnCancel->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  if (KelvarnSettings()->GetDatabases().empty()) {
    EXPECT_EQ(dialogs.shown[0].text,
              "Are you sure you wish to cancel the Startup Wizard?\r\rWARNING: Mivo Desk requires a database "
              "location to be specified. Click on the No button to return to the Startup Wizard.");
  }
  EXPECT_TRUE(w.isVisible());
  dialogs.Answer(mrYes);
  w.close();
  EXPECT_EQ(w.result(), mrCancel);
}

TEST_F(StartUpWizardTest, ChosenMarketsBringTheirSymbolsAndAreMarkedInUse) {
  server.Handle(kSearchPath, [](const THttpTestRequest&) { return Zipped(kReply); });
  DialogRecorder dialogs;
  TfrmStartUpWizard w;
  w.Prepare();
  w.show();
  ToMarkets(w, (dir / "db").string());
  EXPECT_EQ(w.lblMarketStatus->text(), "Please select the markets that you wish to trade.");
  ASSERT_EQ(w.tvwAvailable->topLevelItemCount(), 4);  // "Extras" never shows
  EXPECT_EQ(Items(w.lstSelected),
            (std::vector<std::string>{"Australia", "Foreign Exchange", "United States", "World Futures"}));
  w.tvwAvailable->topLevelItem(2)->setCheckState(0, Qt::Unchecked);  // United States
  EXPECT_EQ(Items(w.lstSelected), (std::vector<std::string>{"Australia", "Foreign Exchange", "World Futures"}));
  Picture(w, "startup-markets");
  // Back and forward again: the markets are not asked for again.
  const std::size_t asked = server.RequestCount();
  w.btnPrevious->click();
  EXPECT_EQ(w.Page(), TfrmStartUpWizard::pgDatabase);
  EXPECT_FALSE(w.btnNext->isEnabled());  // the folder exists now
  w.chkUseExisting->setChecked(true);
  w.btnNext->click();
  EXPECT_EQ(w.Page(), TfrmStartUpWizard::pgSymbols);
  EXPECT_EQ(server.RequestCount(), asked);
  w.btnNext->click();
  EXPECT_EQ(w.Page(), TfrmStartUpWizard::pgRequest);
  EXPECT_FALSE(w.btnNext->isEnabled());
  EXPECT_FALSE(w.btnPrevious->isEnabled());
  EXPECT_FALSE(w.btnCancel->isEnabled());
  Picture(w, "startup-in-progress");
  ASSERT_TRUE(Until([&] { return !w.Running(); }));
  const std::string body = server.Requests().back().Body;
  EXPECT_NE(body.find("RequestXML=<?xml version=|1.0| standalone=|yes| ?><ScanParams><S1>"
                      "<r co=|Australia| s=|| e=|| inst=|Stock| st=|0| sb=|0| md=|0| >"
                      "<r co=|Australia| s=|| e=|| inst=|Index| st=|0| sb=|0| md=|0| >"
                      "<r co=|Australia| s=|| e=|| inst=|CFD| st=|0| sb=|0| md=|0| >"
                      "<r co=|| s=|| e=|| inst=|Forex| st=|0| sb=|0| md=|0| >"
                      "<r co=|| s=|| e=|| inst=|Future| st=|0| sb=|0| md=|0| >"
                      "<r co=|| s=|| e=|| inst=|FuturesRoot| st=|0| sb=|0| md=|0|></S1></ScanParams>\r\n"),
            std::string::npos)
      << body;
  EXPECT_EQ(w.lblTitle->text(), "Update Complete");
  EXPECT_EQ(w.lblAddedHeading->text(), "The following markets have been added to Mivo Desk:");
  EXPECT_EQ(Items(w.lstAdded), (std::vector<std::string>{"Australia\t\tStocks, Indices, CFDs and Options",
                                                         "Foreign Exchange", "World Futures"}));
  EXPECT_FALSE(w.lblFailure->isVisible());
  EXPECT_EQ(db.Calls, (std::vector<std::string>{"Symbol BHP", "Mapping WBC pack", "FuturesRoot SPI", "RootSymbols",
                                                "SaveExchanges"}));
  EXPECT_TRUE(db.Exchanges.GetItem(0)->Use);
  EXPECT_FALSE(db.Exchanges.GetItem(1)->Use);
  EXPECT_TRUE(db.Exchanges.GetItem(2)->Use);
  EXPECT_TRUE(db.Exchanges.GetItem(3)->Use);
  EXPECT_TRUE(w.btnFinish->isEnabled());
  EXPECT_FALSE(w.btnNext->isEnabled());
  EXPECT_FALSE(w.btnCancel->isEnabled());
  Picture(w, "startup-complete");
  // The maintenance wizard starts from the same choice.
  TSymbolGroupSelection s;
  TUpdateDateList d;
  LoadSymbolChoice(dir.Path().string() + "/", s, d);
  EXPECT_EQ(s.Markets(), (std::vector<std::string>{"Australia", "Foreign Exchange", "World Futures"}));
  EXPECT_EQ(d.GetUpdateDate("Australia", "", "CFD"), DayNumber(SymbolsToday()));
  w.btnFinish->click();
  EXPECT_EQ(w.result(), mrOk);
}

// When nothing was downloaded the last page says why and lists no market:
// a failed request gives the service's message; without the data service's
// login nothing is asked for and the page says the download needs one.
TEST_F(StartUpWizardTest, WhenNothingIsDownloadedThePageSaysWhyAndListsNoMarket) {
  const struct {
    const char* what;
    bool login;
    std::size_t requests;
    const char* failure;
  } cases[] = {
      {"the service fails", true, 1, "No symbols were downloaded. Try later"},
      {"no login", false, 0,
       "No symbols were downloaded. Downloading symbols needs a login at the data service: enter it in File > "
       "Settings > Data Providers."},
  };
  server.Handle(kSearchPath,
                [](const THttpTestRequest&) { return Plain("", {{"ErrorCode", "17"}, {"ErrorMessage", "Try later"}}); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KelvarnSettings()->SetLoginID(c.login ? "acct" : "");
    KelvarnSettings()->SetLoginPassword(c.login ? "pw" : "");
    FreeScanableCombinations();
    db.Calls.clear();
    DialogRecorder dialogs;
    TfrmStartUpWizard w;
    w.Prepare();
    w.show();
    ToMarkets(w, (dir / (c.login ? "first" : "second")).string());
    ASSERT_GT(w.Selection.Markets().size(), 0u);
    const std::size_t before = server.Requests().size();
    w.btnNext->click();
    ASSERT_TRUE(Until([&] { return !w.Running(); }));
    std::size_t searches = 0;
    for (std::size_t i = before; i < server.Requests().size(); ++i)
      if (server.Requests()[i].Target.find("symbolsearch") != std::string::npos) ++searches;
    EXPECT_EQ(searches, c.requests);
    EXPECT_EQ(w.Page(), TfrmStartUpWizard::pgRequest);
    EXPECT_EQ(w.lblTitle->text(), "Update Complete");
    EXPECT_TRUE(w.lblFailure->isVisible());
    EXPECT_EQ(w.lblFailure->text().toStdString(), c.failure);
    EXPECT_EQ(w.lstAdded->count(), 0);
    EXPECT_FALSE(w.lstAdded->isVisible());
    EXPECT_FALSE(w.lblAddedHeading->isVisible());
    EXPECT_TRUE(db.Calls.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(w.btnFinish->isEnabled());
    EXPECT_FALSE(w.btnNext->isEnabled());
    if (!c.login) Picture(w, "startup-no-login");
    w.btnFinish->click();
    EXPECT_EQ(w.result(), mrOk);
  }
  KelvarnSettings()->SetLoginID("acct");
  KelvarnSettings()->SetLoginPassword("pw");
}

TEST_F(StartUpWizardTest, WithoutAServiceTheWizardSaysSoAndFinishes) {
  TMivoThread::DefaultReadTimeoutMs = 400;
  mainDb.Servers = {{"MIVO Demand Server", "127.0.0.1:1"}};
  TMainDatabase::FreeSingletons();
  DialogRecorder dialogs;
  TfrmStartUpWizard w;
  w.Prepare();
  w.show();
  QElapsedTimer t;
  t.start();
  ToMarkets(w, (dir / "db").string());
  EXPECT_NE(w.lblMarketStatus->text().toStdString().find("No market information could be obtained"),
            std::string::npos);
  w.btnNext->click();
  ASSERT_TRUE(Until([&] { return !w.Running(); }));
  EXPECT_LT(t.elapsed(), 15000);
  EXPECT_EQ(w.lblTitle->text(), "Update Complete");
  EXPECT_TRUE(w.lblFailure->isVisible());
  EXPECT_TRUE(db.Calls.empty());
  w.btnFinish->click();
  EXPECT_EQ(w.result(), mrOk);
}

TEST_F(StartUpWizardTest, CommunityModeStoresAConfirmedHandle) {
  std::string answer = "refuse";
  server.Handle("/Scripts/MivoDeskCommunityWebServerP.dll/SetCommunityHandle", [&answer](const THttpTestRequest&) {
    if (answer == "refuse") return Plain("", {{"ErrorCode", "0"}, {"SuggestedHandles", "Trader2,Trader3"}});
    return Plain("", {{"ErrorCode", "0"}, {"CommunityHandle", "Trader|One"}});
  });
  DialogRecorder dialogs;
  TfrmStartUpWizard w;
  w.CommunityMode = true;
  w.Prepare();
  w.show();
  EXPECT_EQ(w.Page(), TfrmStartUpWizard::pgCommunity);
  EXPECT_FALSE(w.btnNext->isVisible());
  EXPECT_FALSE(w.btnCancel->isVisible());
  EXPECT_EQ(w.btnFinish->text(), "OK");
  EXPECT_NE(w.lblText->text().toStdString().find("the Mivo Desk community"), std::string::npos);
  Picture(w, "startup-community");
  w.btnFinish->click();  // an empty handle does nothing
  EXPECT_EQ(server.RequestCount(), 0u);
  w.edtHandle->setText("Trader One&x=1");
  w.btnFinish->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "The Community Handle chosen is not available. Please enter a new community handle");
  EXPECT_TRUE(w.isVisible());
  // The handle is one form line: its "&" cannot add a field; the "|" that
  // stands for its blank travels as it is.
  EXPECT_EQ(server.Requests()[0].Body, "AccountName=acct\r\nCommunityHandle=Trader|One&x=1\r\n");
  answer = "accept";
  w.btnFinish->click();
  EXPECT_EQ(w.result(), mrOk);
  EXPECT_EQ(KelvarnSettings()->GetCommunityHandle(), "Trader|One");
  EXPECT_EQ(notified, std::vector<std::string>{"242 Trader|One"});
}

// The handle names the account: a demand server given as plain http is
// refused before anything is sent, and the user is told which setting to change.
TEST_F(StartUpWizardTest, CommunityModeRefusesAPlainHttpServer) {
  KelvarnSettings()->SetCommunityHandle("");
  HttpTestServer plain;
  mainDb.Servers = {{"MIVO Demand Server", "http://" + plain.HostPort()}};
  TMainDatabase::FreeSingletons();
  DialogRecorder dialogs;
  TfrmStartUpWizard w;
  w.CommunityMode = true;
  w.Prepare();
  w.show();
  w.edtHandle->setText("Trader");
  w.btnFinish->click();
  EXPECT_EQ(plain.RequestCount(), 0u);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].text.find("is not an https address"), std::string::npos) << dialogs.shown[0].text;
  EXPECT_NE(dialogs.shown[0].text.find("File > Settings > Servers"), std::string::npos);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(KelvarnSettings()->GetCommunityHandle(), "");
}

TEST_F(StartUpWizardTest, CommunityModesCloseBoxLeavesWithoutAHandle) {
  DialogRecorder dialogs;
  KelvarnSettings()->SetCommunityHandle("");
  TfrmStartUpWizard w;
  w.CommunityMode = true;
  w.Prepare();
  w.show();
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), mrCancel);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(KelvarnSettings()->GetCommunityHandle(), "");
}
