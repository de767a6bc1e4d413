// The settings window's model: defaults, the checks of OK in their order,
// the save order and the rules of the database list, without widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/MainThreadDispatcher.h"
#include "platform/Registry.h"
#include "platform/Secrets.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "setup/ApplicationOptions.h"
#include "settings/BrokerServiceAddress.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class ApplicationOptionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    fs::create_directories(program);
    fs::create_directories(config);
    settings = Make("Germany");
  }
  void TearDown() override { TGlobalFunctions::ResetDefaultDatabase(); }

  std::unique_ptr<TMIVOKelvarnSettings> Make(const std::string& country) {
    TSettingsEnvironment env;
    env.ProgramFolder = program.string() + "/";
    env.Hive = hive;
    env.Secrets = secrets;
    env.LocaleCountry = country;
    return std::make_unique<TMIVOKelvarnSettings>(env);
  }
  static std::unique_ptr<TMIVODatabase> Db(const std::string& location, const std::string& format = "MIVO Int") {
    auto db = std::make_unique<TMIVODatabase>();
    db->FormatName = format;
    db->Location = location;
    return db;
  }
  // Values that pass every check.
  TApplicationOptions Passing() {
    TApplicationOptions o;
    o.Load(*settings);
    o.AddDatabase(Db("/data/one"));
    return o;
  }
  bool AnyFileHolds(const fs::path& folder, const std::string& text) {
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file() && ReadFileBytes(e.path()).find(text) != std::string::npos) return true;
    return false;
  }

  TempDir dir;
  fs::path program = dir / "program";
  fs::path config = dir / "config";
  std::shared_ptr<platform::TRegistryHive> hive = platform::TRegistryHive::Open(config / "registry.reg");
  std::shared_ptr<platform::TSecretStore> secrets = platform::TSecretStore::Open(config);
  std::unique_ptr<TMIVOKelvarnSettings> settings;
  DialogRecorder dialogs;
};

TEST_F(ApplicationOptionsTest, AnEmptySettingsStoreGivesEveryDefault) {
  TApplicationOptions o;
  o.Load(*settings);
  const TApplicationOptionsValues& v = o.Values;
  EXPECT_EQ(v.BaseCurrency, "USD");
  EXPECT_EQ(v.LocalTaxName, "Local Tax");
  EXPECT_EQ(v.LocalTaxRate, "0%");
  const std::vector<std::pair<const char*, std::pair<bool, bool>>> flags = {
      {"LoadMRUSymbol", {v.LoadMRUSymbol, true}},
      {"ShowStartPage", {v.ShowStartPage, true}},
      {"RunAfterDownload", {v.RunAfterDownload, false}},
      {"AlwaysUseDefaultTemplate", {v.AlwaysUseDefaultTemplate, false}},
      {"ModemConnection", {v.ModemConnection, false}},
      {"LANConnection", {v.LANConnection, true}},
      {"AutoDisconnect", {v.AutoDisconnect, false}},
      {"DisconnectExisting", {v.DisconnectExisting, false}},
      {"UseProxy", {v.UseProxy, false}},
      {"ProxyAdvanced", {v.ProxyAdvanced, false}},
      {"Passive", {v.Passive, true}},
      {"NoServerPing", {v.NoServerPing, true}},
      {"UseHTTP", {v.UseHTTP, true}},
      {"EditServers", {v.EditServers, false}},
      {"ChartWindow", {v.ChartWindow, false}},
      {"WatchList", {v.WatchList, false}},
      {"StreamOnOpen", {v.StreamOnOpen, false}},
      {"UpdateOnOpen", {v.UpdateOnOpen, true}},
      {"FundCharts3D", {v.FundCharts3D, false}},
      {"ExportAscii", {v.ExportAscii, false}}};
  for (const auto& [name, got] : flags) EXPECT_EQ(got.first, got.second) << name;
  const std::vector<std::pair<const char*, std::pair<std::int64_t, std::int64_t>>> numbers = {
      {"RunUpdateManagerEvery", {v.RunUpdateManagerEvery, 1}},
      {"SymbolTreeDisplay", {v.SymbolTreeDisplay, 2}},
      {"NoDataUpdateType", {v.NoDataUpdateType, duAuto}},
      {"OldDataUpdateType", {v.OldDataUpdateType, duAuto}},
      {"OldFundDataUpdateType", {v.OldFundDataUpdateType, duAuto}},
      {"FundRequestNumber", {v.FundRequestNumber, 60}},
      {"FundYearsToDisplay", {v.FundYearsToDisplay, 5}},
      {"DefaultStartPage", {v.DefaultStartPage, spMivoDesk}},
      {"NewsArticleLimit", {v.NewsArticleLimit, 25}}};
  for (const auto& [name, got] : numbers) EXPECT_EQ(got.first, got.second) << name;
  const std::vector<std::pair<const char*, std::pair<std::string, std::string>>> texts = {
      {"DUNEntry", {v.DUNEntry, ""}},
      {"SymbolTreeInstruments", {v.SymbolTreeInstruments, ""}},
      {"RequestNumber", {v.RequestNumber, "36"}},
      {"RequestTick", {v.RequestTick, "2"}},
      {"RequestMinute", {v.RequestMinute, "10"}},
      {"RequestType", {v.RequestType, "Months"}},
      {"FundRequestType", {v.FundRequestType, "Months"}},
      {"FundDataType", {v.FundDataType, "Annual"}},
      {"NewsDefaultMarket", {v.NewsDefaultMarket, "United States"}},
      {"Login", {v.Login, ""}},
      {"ProxyUsername", {v.ProxyUsername, ""}},
      {"UpdateAddress", {v.UpdateAddress, ""}}};
  for (const auto& [name, got] : texts) EXPECT_EQ(got.first, got.second) << name;
  EXPECT_TRUE(o.Databases.empty());
  EXPECT_TRUE(v.ExportSpecifications.empty());
  // The base currency follows the computer's country.
  for (const auto& [country, code] : std::vector<std::pair<std::string, std::string>>{
           {"Australia", "AUD"}, {"United Kingdom", "GBP"}, {"Canada", "USD"}}) {
    TApplicationOptions other;
    other.Load(*Make(country));
    EXPECT_EQ(other.Values.BaseCurrency, code) << country;
  }
}

TEST_F(ApplicationOptionsTest, TheTaxRateShowsAsAPercentageAndStoresAFraction) {
  EXPECT_EQ(LocalTaxRateText(0.1), "10%");
  EXPECT_EQ(LocalTaxRateText(0.075), "7.5%");
  settings->SetLocalTaxRate(0.1);
  TApplicationOptions o = Passing();
  EXPECT_EQ(o.Values.LocalTaxRate, "10%");
  struct Case {
    std::string name, shown;
    double stored;
  };
  for (const Case& c : std::vector<Case>{{"GST", "7.5%", 0.075}, {"GST", "$1,2.5p", 0.125}, {"", "10%", 0}}) {
    TApplicationOptionsValues v = o.Values;
    v.LocalTaxName = c.name;
    v.LocalTaxRate = c.shown;
    std::string msg;
    ASSERT_EQ(o.Check(v, msg), 0) << msg;
    TApplicationOptionsStore store(*settings);
    o.Save(v, store);
    EXPECT_DOUBLE_EQ(Make("Germany")->GetLocalTaxRate(), c.stored) << c.name << " " << c.shown;
  }
}

// Each case breaks one check more than the one after it, so OK reports them
// strictly in their order.
TEST_F(ApplicationOptionsTest, OkRefusesInTheOrderOfItsChecks) {
  TApplicationOptions o;
  o.Load(*settings);
  TApplicationOptionsValues v = o.Values;
  v.DownloadPageShown = true;
  v.Login = "a b";
  v.Password = "c d";
  v.ModemAvailable = true;
  v.ModemConnection = true;
  v.DUNEntry = "";
  v.ExportAscii = true;
  v.BaseCurrencyListed = true;
  v.BaseCurrency = "";
  v.RequestNumber = "";
  v.RequestTick = "1.2.3";
  v.RequestMinute = "ten";
  v.LocalTaxName = "GST";
  v.LocalTaxRate = "abc%";
  v.BrokerServiceAddress = "http://broker.example.com";
  struct Step {
    int number;
    std::string text;
    std::function<void()> mend;
  };
  const std::vector<Step> steps = {
      {1, "Your Login cannot contain spaces. Please correct before continuing.", [&] { v.Login = "ab"; }},
      {2, "Your Password cannot contain spaces. Please correct before continuing.", [&] { v.Password = "cd"; }},
      {3, "You must set up your database location. Please correct before continuing.",
       [&] { o.AddDatabase(Db("/data/one")); }},
      {4, "Please Select a Dialup Connection to use.", [&] { v.DUNEntry = "Office"; }},
      {5,
       "You have selected to Export Ascii Data at Completion of Distribution.\rPlease Add a Specification before "
       "clicking on OK.",
       [&] { v.ExportSpecifications = {"Spec"}; }},
      {6, "Please select a Base Currency for the Application.", [&] { v.BaseCurrency = "AUD"; }},
      {7, "Please specify number of months for remote daily data on demand.", [&] { v.RequestNumber = "12"; }},
      {8, "Please specify number of days for remote tick data on demand.", [&] { v.RequestTick = "3"; }},
      {9, "Please specify number of days for remote minute data on demand.", [&] { v.RequestMinute = "5"; }},
      {10, "You must set up a valid local tax rate. Please correct before continuing.", [&] { v.LocalTaxName = ""; }},
      {11, "The broker's service address must begin with https://; the broker is reached over https only.",
       [&] { v.BrokerServiceAddress = "https://broker.example.com/path"; }},
      {11,
       "The broker's service address must be https:// followed by a host and an optional port, such as "
       "https://broker.example.com:443; the broker is reached over https only.",
       [&] { v.BrokerServiceAddress = " https://broker.example.com:8443/ "; }},
  };
  for (const Step& s : steps) {
    std::string msg;
    EXPECT_EQ(o.Check(v, msg), s.number);
    EXPECT_EQ(msg, s.text);
    s.mend();
  }
  std::string msg;
  EXPECT_EQ(o.Check(v, msg), 0) << msg;
}

TEST_F(ApplicationOptionsTest, ALoginOnTheHiddenDownloadPageNeverBlocksOk) {
  TApplicationOptions o = Passing();
  TApplicationOptionsValues v = o.Values;
  v.Login = "with space";
  v.Password = "with space";
  std::string msg;
  EXPECT_EQ(o.Check(v, msg), 0) << msg;
  // Without a dial-up phonebook the modem choice cannot block either.
  v.ModemConnection = true;
  EXPECT_EQ(o.Check(v, msg), 0) << msg;
}

// A store that records each step before it writes.
class RecordingStore : public TApplicationOptionsStore {
public:
  using TApplicationOptionsStore::TApplicationOptionsStore;
  std::vector<int> steps;
  void BackupSettings() override { steps.push_back(1), TApplicationOptionsStore::BackupSettings(); }
  void SaveDataProviders() override { steps.push_back(2); }
  void SaveStartPage(const TApplicationOptionsValues& V) override {
    steps.push_back(3), TApplicationOptionsStore::SaveStartPage(V);
  }
  void ReloadLogin() override { steps.push_back(4), TApplicationOptionsStore::ReloadLogin(); }
  void SaveDatabases(const std::vector<std::unique_ptr<TMIVODatabase>>& L) override {
    steps.push_back(5), TApplicationOptionsStore::SaveDatabases(L);
  }
  void SaveExportAscii(const TApplicationOptionsValues& V) override {
    steps.push_back(6), TApplicationOptionsStore::SaveExportAscii(V);
  }
  void SaveConnection(const TApplicationOptionsValues& V) override {
    steps.push_back(7), TApplicationOptionsStore::SaveConnection(V);
  }
  void SaveServers(const std::vector<TOptionsServer>&) override { steps.push_back(8); }
  void SaveNavigationBar(const TApplicationOptionsValues& V) override {
    steps.push_back(9), TApplicationOptionsStore::SaveNavigationBar(V);
  }
  void SaveGeneral(const TApplicationOptionsValues& V) override {
    steps.push_back(10), TApplicationOptionsStore::SaveGeneral(V);
  }
  void SaveRemoteData(const TApplicationOptionsValues& V) override {
    steps.push_back(11), TApplicationOptionsStore::SaveRemoteData(V);
  }
  void SaveFundamental(const TApplicationOptionsValues& V) override {
    steps.push_back(12), TApplicationOptionsStore::SaveFundamental(V);
  }
  void SaveDefaultDatabaseResult(bool, const std::string&) override { steps.push_back(13); }
  void SaveNews(const TApplicationOptionsValues& V) override { steps.push_back(14), TApplicationOptionsStore::SaveNews(V); }
  void SaveBrokerAccounts() override { steps.push_back(15); }
};

// The broker's service address is kept as a host and port where the shim
// looks (the development server's value while "Brokers\IsDevelopment"
// exists), written only when the user changed it.
TEST_F(ApplicationOptionsTest, TheBrokerServiceAddressIsStoredWhereTheShimLooks) {
  struct Case {
    bool development;
    std::string typed, production, developmentServer, shownAgain;
  };
  const Case cases[] = {
      {false, " https://broker.example.com:8443/ ", "broker.example.com:8443", "", "https://broker.example.com:8443"},
      {false, "", "", "", ""},
      {true, "https://dev.example.com", "", "dev.example.com", "https://dev.example.com"},
  };
  auto stored = [](const char* name) {
    platform::TRegistry reg;
    return reg.OpenKeyReadOnly(kBrokerShimKey) ? reg.ReadString(name) : std::string();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    platform::TRegistry reg;
    reg.DeleteKey(kBrokerShimKey);
    if (c.development) reg.CreateKey(kBrokersDevelopmentKey);
    else reg.DeleteKey(kBrokersDevelopmentKey);
    TApplicationOptions o = Passing();
    TApplicationOptionsValues v = o.Values;
    EXPECT_EQ(v.BrokerServiceAddress, "");
    v.BrokerServiceAddress = c.typed;
    std::string msg;
    ASSERT_EQ(o.Check(v, msg), 0) << msg;
    TApplicationOptionsStore store(*settings);
    o.Save(v, store);
    EXPECT_EQ(stored("ProductionServer"), c.production);
    EXPECT_EQ(stored("DevelopmentServer"), c.developmentServer);
    // Nothing typed and nothing stored: the key is not even made.
    EXPECT_EQ(reg.KeyExists(kBrokerShimKey), !c.typed.empty());
    TApplicationOptions again;
    again.Load(*settings);
    EXPECT_EQ(again.Values.BrokerServiceAddress, c.shownAgain);
  }
  platform::TRegistry().DeleteKey(kBrokersDevelopmentKey);
}

TEST_F(ApplicationOptionsTest, SavingRunsItsFifteenStepsInOrderAndKeepsLoginsOutOfTheFiles) {
  settings->WriteBool("Initialisation", "SymbolsDatabaseStructure", false);
  settings->SetLoginID("downloaduser");
  settings->SetLoginPassword("downloadsecret");
  TGlobalFunctions::AdoptDefaultDatabase(Db("/data/old"));
  TApplicationOptions o;
  o.Load(*settings);
  o.Databases.clear();
  o.AddDatabase(Db("/data/new/"));
  TApplicationOptionsValues v = o.Values;
  v.EditServers = true;
  v.UseProxy = true;
  v.ProxyUsername = "proxyuser";
  v.ProxyPassword = "proxysecret";
  v.ModemConnection = false;
  v.DUNEntry = "Office";
  v.AutoDisconnect = v.DisconnectExisting = true;
  RecordingStore store(*settings);
  o.Save(v, store);
  EXPECT_EQ(store.steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_TRUE(o.DefaultDatabaseChanged);
  EXPECT_EQ(o.NewDefaultDatabaseLocation, "/data/new");
  // The default database existed: the symbols tables are checked on the next start.
  EXPECT_TRUE(settings->GetSymbolsDatabaseStructure());
  // The new default opens at once: no restart is asked for.
  EXPECT_TRUE(dialogs.shown.empty());
  // LAN: no dial-up entry, no dial-up flags, whatever the modem dialog held.
  auto reread = Make("Germany");
  EXPECT_EQ(reread->GetDUNEntry(), "");
  EXPECT_FALSE(reread->GetAutoDisconnect());
  EXPECT_FALSE(reread->GetDisconnectExisting());
  EXPECT_TRUE(reread->GetLANConnection());
  EXPECT_EQ(reread->GetProxyUsername(), "proxyuser");
  EXPECT_EQ(reread->GetProxyPassword(), "proxysecret");
  // Nothing in the clear: not in the settings file, an exported ".aps" file or a log.
  bool anyAps = false;
  for (const auto& e : fs::recursive_directory_iterator(program)) anyAps |= e.path().extension() == ".aps";
  EXPECT_TRUE(anyAps) << "step 1 exports the sections";
  for (const char* secret : {"proxyuser", "proxysecret", "downloaduser", "downloadsecret"}) {
    EXPECT_FALSE(AnyFileHolds(program, secret)) << secret;
    EXPECT_FALSE(AnyFileHolds(config, secret)) << secret;
  }
}

TEST_F(ApplicationOptionsTest, WithoutEditableServersTheServerTableIsNotWritten) {
  TApplicationOptions o = Passing();
  RecordingStore store(*settings);
  o.Save(o.Values, store);
  EXPECT_EQ(store.steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}));
  // No default database yet: no restart note.
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ApplicationOptionsTest, SavingTwiceWritesAskMeForMissingFundamentalDataBothTimes) {
  settings->SetNoFundDataUpdateType(duAuto);
  for (int round = 0; round < 2; ++round) {
    TApplicationOptions o = Passing();
    TApplicationOptionsStore store(*settings);
    o.Save(o.Values, store);
    EXPECT_EQ(settings->ReadString("RemoteData", "NoFundDataUpdateType", ""), "duAsk") << round;
  }
}

TEST_F(ApplicationOptionsTest, ANegativeReminderIntervalIsStoredAsZero) {
  TApplicationOptions o = Passing();
  TApplicationOptionsValues v = o.Values;
  v.RunUpdateManagerEvery = -4;
  TApplicationOptionsStore store(*settings);
  o.Save(v, store);
  EXPECT_EQ(settings->GetRunUpdateManagerEvery(), 0);
}

TEST_F(ApplicationOptionsTest, TheDatabaseListRules) {
  TApplicationOptions o;
  o.Load(*settings);
  // The first database added changes the default.
  EXPECT_EQ(o.AddDatabase(Db("c:\\data")), "");
  EXPECT_TRUE(o.FirstDatabaseChanged);
  o.FirstDatabaseChanged = false;
  // One trailing separator goes and case is ignored when comparing.
  EXPECT_EQ(o.AddDatabase(Db("C:\\Data\\")), kDatabaseExists);
  EXPECT_EQ(o.AddDatabase(Db("/data/two/")), "");
  EXPECT_EQ(o.Databases.back()->Location, "/data/two");
  EXPECT_FALSE(o.FirstDatabaseChanged) << "a second database leaves the default";
  // Editing a row may not take another row's location.
  EXPECT_EQ(o.EditDatabase(1, "MIVO Int", "C:\\DATA", "Stock,", nullptr, false), kDatabaseExists);
  // Retyping the first location in another case changes the default.
  EXPECT_EQ(o.EditDatabase(0, "MIVO Int", "C:\\Data\\", "Stock,Index,", nullptr, false), "");
  EXPECT_TRUE(o.FirstDatabaseChanged);
  EXPECT_EQ(o.Databases[0]->Location, "C:\\Data");
  EXPECT_EQ(o.Databases[0]->Include, (std::vector<std::string>{"Stock", "Index"}));
  EXPECT_EQ(o.CanRemoveDatabase(0), kFirstDatabaseNotRemovable);
  EXPECT_EQ(o.CanRemoveDatabase(1), "");
  o.RemoveDatabase(1);
  EXPECT_EQ(o.Databases.size(), 1u);
}

}  // namespace
}  // namespace mivo::test
