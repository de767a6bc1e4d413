#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "core/DataFormatLoader.h"
#include "core/Encrypt.h"
#include "base/MainThreadDispatcher.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
namespace fs = std::filesystem;
using mivo::test::DialogRecorder;
using mivo::test::ReadFileBytes;
using mivo::test::TempDir;
using mivo::test::WriteFileBytes;

namespace {

const std::string kBase = "Software\\MIVO\\Mivo Desk\\";

// A settings object on an empty hive and secrets store of its own, with a
// program folder of its own; the number format uses a decimal comma.
class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    fs::create_directories(program_);
    fs::create_directories(config_);
    numbers_.DecimalSeparator = ',';
    settings_ = Make();
  }

  std::unique_ptr<TMIVOKelvarnSettings> Make(std::string country = "Germany") {
    TSettingsEnvironment env;
    env.ProgramFolder = program_.string();
    env.Hive = hive_;
    env.Secrets = secrets_;
    env.LocaleCountry = country;
    env.FormatSettings = numbers_;
    return std::make_unique<TMIVOKelvarnSettings>(env);
  }

  // Direct access to the hive behind the settings object's back.
  platform::TRegistry& Key(const std::string& section) {
    raw_.CloseKey();
    EXPECT_TRUE(raw_.OpenKey("\\" + kBase + section, true));
    return raw_;
  }

  bool AnyFileHolds(const fs::path& folder, const std::string& text) {
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file() && ReadFileBytes(e.path()).find(text) != std::string::npos) return true;
    return false;
  }

  TempDir dir_;
  fs::path program_ = dir_ / "program";
  fs::path config_ = dir_ / "config/MIVO";
  std::shared_ptr<platform::TRegistryHive> hive_ = platform::TRegistryHive::Open(config_ / "registry.reg");
  std::shared_ptr<platform::TSecretStore> secrets_ = platform::TSecretStore::Open(config_);
  platform::TRegistry raw_{hive_};
  TFormatSettings numbers_;
  std::unique_ptr<TMIVOKelvarnSettings> settings_;
};

}  // namespace

TEST_F(SettingsTest, AnEmptyRegistryGivesEveryDefault) {
  TMIVOKelvarnSettings& s = *settings_;
  struct BoolCase {
    const char* name;
    std::function<bool()> get;
    bool def;
  };
  const BoolCase bools[] = {
      {"RunAfterDownload", [&] { return s.GetRunAfterDownload(); }, false},
      {"AlwaysUseDefaultTemplate", [&] { return s.GetAlwaysUseDefaultTemplate(); }, false},
      {"ShowStartPage", [&] { return s.GetShowStartPage(); }, true},
      {"SampleInstalled", [&] { return s.GetSampleInstalled(); }, false},
      {"LoadMRUSymbol", [&] { return s.LoadMRUSymbol(); }, true},
      {"EditServers", [&] { return s.GetEditServers(); }, false},
      {"FXCashContract", [&] { return s.GetFXCashContract(); }, true},
      {"FXDaySession", [&] { return s.GetFXDaySession(); }, true},
      {"FXFullSession", [&] { return s.GetFXFullSession(); }, true},
      {"FXGannContract", [&] { return s.GetFXGannContract(); }, true},
      {"FXNightSession", [&] { return s.GetFXNightSession(); }, true},
      {"FXSpotContract", [&] { return s.GetFXSpotContract(); }, true},
      {"FXSpotVContract", [&] { return s.GetFXSpotVContract(); }, true},
      {"FundCharts3D", [&] { return s.GetFundCharts3D(); }, false},
      {"PromptToSaveOnModify", [&] { return s.GetPromptToSaveOnModify(); }, true},
      {"PromptToTrade", [&] { return s.GetPromptToTrade(); }, true},
      {"TradeFromRiskToReward", [&] { return s.GetTradeFromRiskToReward(); }, true},
      {"AutoDisconnect", [&] { return s.GetAutoDisconnect(); }, false},
      {"DisconnectExisting", [&] { return s.GetDisconnectExisting(); }, false},
      {"NoServerPing", [&] { return s.GetNoServerPing(); }, true},
      {"Passive", [&] { return s.GetPassive(); }, true},
      {"UseHTTP", [&] { return s.GetUseHTTP(); }, true},
      {"ProxyAdvanced", [&] { return s.GetProxyAdvanced(); }, false},
      {"LANConnection", [&] { return s.GetLANConnection(); }, true},
      {"ModemConnection", [&] { return s.GetModemConnection(); }, false},
      {"UseProxy", [&] { return s.GetUseProxy(); }, false},
      {"RemoveDownloadedFiles", [&] { return s.GetRemoveDownloadedFiles(); }, false},
      {"ExportAscii", [&] { return s.GetExportAscii(); }, false},
      {"DatabaseCopied", [&] { return s.GetDatabaseCopied(); }, false},
      {"ClientDatabaseStructure", [&] { return s.GetClientDatabaseStructure(); }, true},
      {"SymbolsDatabaseStructure", [&] { return s.GetSymbolsDatabaseStructure(); }, true},
      {"ChartWindow", [&] { return s.GetNavOpenInChartWindow(); }, false},
      {"WatchList", [&] { return s.GetNavOpenInWatchList(); }, false},
      {"eSignalInstalled", [&] { return s.GetESignalInstalled(); }, false},
      {"StreamOnOpen", [&] { return s.StreamOnOpen(); }, false},
      {"UpdateOnOpen", [&] { return s.UpdateOnOpen(); }, true},
  };
  for (const auto& c : bools) EXPECT_EQ(c.get(), c.def) << c.name;

  struct IntCase {
    const char* name;
    std::function<std::int32_t()> get;
    std::int32_t def;
  };
  const IntCase ints[] = {
      {"RunUpdateManagerEvery", [&] { return s.GetRunUpdateManagerEvery(); }, 1},
      {"NewsArticleLimit", [&] { return s.GetNewsArticleLimit(); }, 25},
      {"DefaultChartCompressionPeriods", [&] { return s.GetDefaultChartCompressionPeriods(); }, 1},
      {"BarSpacing", [&] { return s.GetBarSpacing(); }, 2},
      {"ProxyFTPPort", [&] { return s.GetProxyFTPPort(); }, 0},
      {"ProxyHTTPPort", [&] { return s.GetProxyHTTPPort(); }, 0},
      {"ProxyPort", [&] { return s.GetProxyPort(); }, 0},
      {"RemoveDownloadedFilesDays", [&] { return s.GetRemoveDownloadedFilesDays(); }, 90},
      {"SymbolTreeDisplay", [&] { return s.GetSymbolTreeDisplay(); }, 2},
      {"RequestMinute", [&] { return s.RequestMinute(); }, 10},
      {"RequestNumber", [&] { return s.RequestNumber(); }, 36},
      {"RequestTick", [&] { return s.RequestTick(); }, 2},
      {"RequestMonths", [&] { return s.RequestMonths(); }, 36},
      {"FundRequestNumber", [&] { return s.FundRequestNumber(); }, 60},
      {"FundRequestMonths", [&] { return s.FundRequestMonths(); }, 60},
      {"FundYearsToDisplay", [&] { return s.GetFundYearsToDisplay(); }, 5},
  };
  for (const auto& c : ints) EXPECT_EQ(c.get(), c.def) << c.name;

  struct TextCase {
    const char* name;
    std::function<std::string()> get;
    const char* def;
  };
  const TextCase texts[] = {
      {"FundCurrentMarket", [&] { return s.GetFundCurrentMarket(); }, ""},
      {"BaseCurrency", [&] { return s.BaseCurrency(); }, "USD"},
      {"LastUsedExchange", [&] { return s.LastUsedExchange(); }, "ASX"},
      {"NewsDefaultMarket", [&] { return s.GetNewsDefaultMarket(); }, "United States"},
      {"LocalTaxName", [&] { return s.GetLocalTaxName(); }, "Local Tax"},
      {"DefaultChartTemplate", [&] { return s.GetDefaultChartTemplate(); }, ""},
      {"DefaultChartType", [&] { return s.GetDefaultChartType(); }, "Bar"},
      {"DUNEntry", [&] { return s.GetDUNEntry(); }, ""},
      {"ProxyAddress", [&] { return s.GetProxyAddress(); }, ""},
      {"ProxyUsername", [&] { return s.GetProxyUsername(); }, ""},
      {"ProxyPassword", [&] { return s.GetProxyPassword(); }, ""},
      {"ProxyFTPAddress", [&] { return s.GetProxyFTPAddress(); }, ""},
      {"ProxyHTTPAddress", [&] { return s.GetProxyHTTPAddress(); }, ""},
      {"EmailAddress", [&] { return s.GetEmailAddress(); }, ""},
      {"PackTypes", [&] { return s.GetPackTypes(); }, ""},
      {"LoginID", [&] { return s.GetLoginID(false); }, ""},
      {"LoginPassword", [&] { return s.GetLoginPassword(false); }, ""},
      {"CommunityHandle", [&] { return s.GetCommunityHandle(); }, ""},
      {"SymbolTreeInstruments", [&] { return s.GetSymbolTreeInstruments(); }, ""},
      {"FundDataType", [&] { return s.FundDataType(); }, "Annual"},
      {"RequestType", [&] { return s.RequestType(); }, "Months"},
      {"FundRequestType", [&] { return s.FundRequestType(); }, "Months"},
      {"StringTree", [&] { return s.GetStringTreeSetting("Grid", "cols"); }, "cols"},
  };
  for (const auto& c : texts) EXPECT_EQ(c.get(), c.def) << c.name;

  EXPECT_DOUBLE_EQ(s.GetLocalTaxRate(), 0);
  EXPECT_EQ(s.DefaultStartPage(), spMivoDesk);
  EXPECT_EQ(s.GetDefaultChartPeriods(), dcDaily);
  EXPECT_EQ(s.NoDataUpdateType(), duAuto);
  EXPECT_EQ(s.OldDataUpdateType(), duAuto);
  EXPECT_EQ(s.NoFundDataUpdateType(), duAuto);
  EXPECT_EQ(s.OldFundDataUpdateType(), duAuto);
  EXPECT_TRUE(s.GetExportAsciiListing().empty());
  EXPECT_TRUE(s.GetDatabases().empty());
  EXPECT_FALSE(s.GetProviderButtonShown());
  for (const TOptionModelSettings* m : {&s.OptionModel(), &s.InstalmentWarrantModel(), &s.TradingWarrantModel(),
                                        &s.StruInvWarrantModel(), &s.EndowmentWarrantModel()})
    EXPECT_EQ(*m, TOptionModelSettings{});
  EXPECT_EQ(s.GetOptionModelCaption(), "Black Scholes European");

  // The sections now exist.
  for (const char* section : {"Alerts", "General", "Charts", "Connection", "Databases", "Download", "ExportAscii",
                              "Initialisation", "NavigationBar", "RemoteData", "StringTrees", "OptionModel",
                              "EndowmentWarrantModel"})
    EXPECT_TRUE(raw_.KeyExists("\\" + kBase + section)) << section;
}

TEST_F(SettingsTest, TheBaseCurrencyFollowsTheLocaleCountry) {
  EXPECT_EQ(Make("Australia")->BaseCurrency(), "AUD");
  EXPECT_EQ(Make("united kingdom")->BaseCurrency(), "GBP");
  EXPECT_EQ(Make("New Zealand")->BaseCurrency(), "USD");
  Key("General").WriteString("BaseCurrency", "EUR");
  EXPECT_EQ(Make("Australia")->BaseCurrency(), "EUR");
}

TEST_F(SettingsTest, ValuesKeepTheirTypesAndComeBack) {
  settings_->SetShowStartPage(false);
  settings_->SetProxyPort(8080);
  settings_->SetDefaultChartType("Candle");
  settings_->SetDefaultChartPeriods(dcWeekly);
  settings_->SetNoDataUpdateType(duNone);
  settings_->SetDefaultStartPage(spQuorvel);
  settings_->SetLocalTaxRate(0.5);
  settings_->SetLoadMRUSymbol(false);
  settings_->SetStringTreeSetting("Grid", "a;b");

  platform::TRegistry& general = Key("General");
  EXPECT_EQ(general.GetDataType("ShowStartPage"), platform::rdInteger);
  EXPECT_EQ(general.ReadString("LocalTaxRate"), "0,5");  // the user's decimal separator
  EXPECT_EQ(general.ReadString("DefaultStartPage"), "spQuorvel");
  EXPECT_EQ(Key("Charts").ReadString("DefaultChartPeriods"), "dcWeekly");
  EXPECT_EQ(Key("Connection").GetDataType("ProxyPort"), platform::rdInteger);

  auto again = Make();
  EXPECT_FALSE(again->GetShowStartPage());
  EXPECT_EQ(again->GetProxyPort(), 8080);
  EXPECT_EQ(again->GetDefaultChartType(), "Candle");
  EXPECT_EQ(again->GetDefaultChartPeriods(), dcWeekly);
  EXPECT_EQ(again->NoDataUpdateType(), duNone);
  EXPECT_EQ(again->DefaultStartPage(), spQuorvel);
  EXPECT_DOUBLE_EQ(again->GetLocalTaxRate(), 0.5);
  EXPECT_FALSE(again->LoadMRUSymbol());
  EXPECT_EQ(again->GetStringTreeSetting("Grid", ""), "a;b");

  // Generic access for other parts' own values.
  settings_->WriteInteger("FXCalculator", "Lots", 3);
  EXPECT_EQ(settings_->ReadInteger("FXCalculator", "Lots", 0), 3);
  EXPECT_EQ(settings_->ReadString("FXCalculator", "Lots", "none"), "none");
}

TEST_F(SettingsTest, StoredTextsOfTheWrongKindGiveTheDocumentedFallbacks) {
  Key("Alerts").WriteString("RunAfterDownload", "1");  // a Boolean stored as text
  Key("General").WriteString("ShowStartPage", "0");
  Key("General").WriteString("NewsDefaultMarket", "");
  Key("General").WriteString("FundCurrentMarket", "");
  Key("General").WriteString("DefaultStartPage", "");
  Key("General").WriteString("LocalTaxRate", "lots");
  Key("Charts").WriteInteger("DefaultChartType", 5);
  Key("Charts").WriteString("DefaultChartPeriods", "dcFortnightly");
  Key("RemoteData").WriteString("NoDataUpdateType", "");
  Key("RemoteData").WriteString("OldDataUpdateType", "DUNONE");
  Key("RemoteData").WriteString("NoFundDataUpdateType", "duSometimes");
  Key("OptionModel").WriteString("Steps", "NAN");
  Key("OptionModel").WriteString("VolatilityRate", "abc");
  Key("OptionModel").WriteString("VolatilityType", "");
  Key("OptionModel").WriteString("PricingModel", "");
  Key("OptionModel").WriteString("ImpliedVolatilityType", "");
  Key("TradingWarrantModel").WriteString("VolatilityType", "VTMANUAL");
  Key("TradingWarrantModel").WriteString("VolatilityRate", "0,35");
  Key("TradingWarrantModel").WriteString("Steps", "");

  auto s = Make();
  EXPECT_FALSE(s->GetRunAfterDownload());
  EXPECT_TRUE(s->GetShowStartPage());
  EXPECT_EQ(s->GetNewsDefaultMarket(), "United States");
  EXPECT_EQ(s->GetFundCurrentMarket(), "");
  EXPECT_EQ(s->DefaultStartPage(), spMivoDesk);
  EXPECT_DOUBLE_EQ(s->GetLocalTaxRate(), 0);
  EXPECT_EQ(s->GetDefaultChartType(), "Bar");
  EXPECT_EQ(s->GetDefaultChartPeriods(), dcDaily);
  EXPECT_EQ(s->NoDataUpdateType(), duAsk);
  EXPECT_EQ(s->OldDataUpdateType(), duNone);
  EXPECT_EQ(s->NoFundDataUpdateType(), duAuto);
  EXPECT_EQ(s->OptionModel().Steps, 0);
  EXPECT_DOUBLE_EQ(s->OptionModel().VolatilityRate, 0.2);
  EXPECT_EQ(s->OptionModel().VolatilityType, vtImplied);
  EXPECT_EQ(s->OptionModel().PricingModel, pmBinomial);
  EXPECT_EQ(s->OptionModel().ImpliedVolatilityType, ivLast);
  EXPECT_EQ(s->TradingWarrantModel().VolatilityType, vtImpliedSkew);
  EXPECT_TRUE(s->TradingWarrantModel().ManualVolatility);
  EXPECT_DOUBLE_EQ(s->TradingWarrantModel().VolatilityRate, 0.35);
  EXPECT_EQ(s->TradingWarrantModel().Steps, 0);
}

TEST_F(SettingsTest, RequestPeriodsInMonths) {
  settings_->SetRequestNumber(3);
  settings_->SetRequestType("Years");
  EXPECT_EQ(settings_->RequestMonths(), 36);
  settings_->SetRequestType("years");  // compared with its letter case
  EXPECT_EQ(settings_->RequestMonths(), 3);
  settings_->SetFundRequestType("Years");
  settings_->SetFundRequestNumber(2);
  EXPECT_EQ(settings_->FundRequestMonths(), 24);
  Key("RemoteData").WriteString("RequestType", "Years");
  EXPECT_EQ(Make()->RequestMonths(), 36);
}

TEST_F(SettingsTest, SettersWithRulesOfTheirOwn) {
  settings_->SetNoServerPing(false);
  EXPECT_TRUE(Key("Connection").ReadBool("NoServerPing"));

  // The exchange is written only when it changes.
  settings_->SetLastUsedExchange("NYSE");
  Key("General").WriteString("LastUsedExchange", "changed elsewhere");
  settings_->SetLastUsedExchange("NYSE");
  EXPECT_EQ(Key("General").ReadString("LastUsedExchange"), "changed elsewhere");
  settings_->SetLastUsedExchange("nyse");
  EXPECT_EQ(Key("General").ReadString("LastUsedExchange"), "nyse");

  std::string provider = "x";
  EXPECT_FALSE(settings_->CheckESignalInstalled(provider));
  EXPECT_EQ(provider, "");
  EXPECT_FALSE(Key("RemoteData").ReadBool("eSignalInstalled"));
}

TEST_F(SettingsTest, SavingAManualVolatilityModel) {
  int applied = 0;
  SetDefaultOptionModelHandler([&] { ++applied; });
  TOptionModelSettings m;
  m.VolatilityType = vtManual;
  m.ManualVolatility = false;
  m.PricingModel = pmBinomial;
  m.PricingStyle = psAmerican;
  m.Steps = 120;
  m.VolatilityRate = 0.25;
  settings_->SetOptionModel(m);
  SetDefaultOptionModelHandler(nullptr);

  EXPECT_EQ(applied, 1);
  platform::TRegistry& key = Key("OptionModel");
  EXPECT_EQ(key.ReadString("VolatilityType"), "vtImpliedSkew");
  EXPECT_TRUE(key.ReadBool("ManualVolatility"));
  EXPECT_EQ(key.ReadString("Steps"), "120");
  EXPECT_EQ(key.ReadString("VolatilityRate"), "0,25");
  EXPECT_EQ(key.ReadString("PricingStyle"), "psAmerican");
  // The held copy keeps the caller's flag.
  EXPECT_EQ(settings_->OptionModel().VolatilityType, vtImpliedSkew);
  EXPECT_FALSE(settings_->OptionModel().ManualVolatility);
  EXPECT_EQ(settings_->GetOptionModelCaption(), "Binomial American");

  auto again = Make();
  EXPECT_TRUE(again->OptionModel().ManualVolatility);
  EXPECT_EQ(again->OptionModel().Steps, 120);
  EXPECT_DOUBLE_EQ(again->OptionModel().VolatilityRate, 0.25);
}

TEST_F(SettingsTest, LoginsNeverStandInTheClearInAnyConfigFile) {
  const std::string id = "trader-login-5521", password = "Pw-zq81-unique", handle = "handle-73x",
                    proxyUser = "proxy-user-661", proxyPassword = "proxy-pw-9917";
  settings_->SetLoginID(id);
  settings_->SetLoginPassword(password);
  settings_->SetCommunityHandle(handle);
  settings_->SetProxyUsername(proxyUser);
  settings_->SetProxyPassword(proxyPassword);
  settings_->SetProxyAddress("proxy.example");
  ASSERT_TRUE(settings_->BackupSettings());
  settings_.reset();

  for (const std::string& secret : {id, password, handle, proxyUser, proxyPassword}) {
    EXPECT_FALSE(AnyFileHolds(config_.parent_path(), secret)) << secret;
    EXPECT_FALSE(AnyFileHolds(program_, secret)) << secret;
  }
  auto s = Make();
  EXPECT_EQ(s->GetLoginID(false), id);
  EXPECT_EQ(s->GetLoginPassword(false), password);
  EXPECT_EQ(s->GetCommunityHandle(), handle);
  EXPECT_EQ(s->GetProxyUsername(), proxyUser);
  EXPECT_EQ(s->GetProxyPassword(), proxyPassword);
}

TEST_F(SettingsTest, EncipheredLoginsOfOlderVersionsMoveIntoTheSecretsStore) {
  SetTextCipherKey("site key 2009");
  Key("General").WriteString("TextCipherKey", "site key 2009");
  Key("Download").WriteBool("Encrypted", true);
  Key("Download").WriteString("LoginID", EncryptText("old-user-381"));
  Key("Download").WriteString("LoginPassword", EncryptText("old-pass-227"));
  Key("Download").WriteString("CommunityHandle", EncryptText("old-handle"));
  SetTextCipherKey("");
  raw_.CloseKey();

  auto s = Make();
  SetTextCipherKey("");
  EXPECT_EQ(s->GetLoginID(false), "old-user-381");
  EXPECT_EQ(s->GetLoginPassword(false), "old-pass-227");
  EXPECT_EQ(s->GetCommunityHandle(), "old-handle");
  platform::TRegistry& download = Key("Download");
  EXPECT_FALSE(download.ReadBool("Encrypted"));
  EXPECT_FALSE(download.ValueExists("LoginID"));
  EXPECT_FALSE(download.ValueExists("LoginPassword"));
  EXPECT_FALSE(AnyFileHolds(config_, "old-pass-227"));
  EXPECT_EQ(Make()->GetLoginPassword(false), "old-pass-227");
  SetTextCipherKey("");
}

TEST_F(SettingsTest, PlainLoginsOfOlderVersionsMoveOnFirstRead) {
  Key("Download").WriteString("LoginPassword", "plain-pass-5");
  Key("Connection").WriteString("ProxyPassword", "plain-proxy-5");
  platform::TRegistry other{hive_};
  ASSERT_TRUE(other.OpenKey("\\Software\\MIVO\\Other Product\\Download", true));
  other.WriteString("LoginID", "other-login");
  other.CloseKey();
  raw_.CloseKey();

  auto s = Make();
  EXPECT_EQ(s->GetLoginPassword(false), "plain-pass-5");
  EXPECT_EQ(s->GetProxyPassword(), "plain-proxy-5");
  EXPECT_EQ(s->ReadLoginIDFrom("Software\\MIVO\\Other Product\\"), "other-login");
  EXPECT_EQ(s->ReadLoginIDFrom("Software\\MIVO\\Nobody\\"), "");
  EXPECT_FALSE(AnyFileHolds(config_, "plain-pass-5"));
  EXPECT_FALSE(AnyFileHolds(config_, "plain-proxy-5"));
  EXPECT_FALSE(AnyFileHolds(config_, "other-login"));
}

TEST_F(SettingsTest, TheLoginMessageShowsOncePerRun) {
  DialogRecorder dialogs;
  EXPECT_EQ(settings_->GetLoginID(false), "");
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(settings_->IsLoginMissing(true));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Please enter your Login Settings\rin File > Settings > Data Providers.");
  EXPECT_EQ(dialogs.shown[0].type, mtInformation);
  settings_->GetLoginPassword(true);
  EXPECT_EQ(dialogs.shown.size(), 1u);

  settings_->SetLoginID("");  // a login setter allows the message again
  // Asked from a worker thread, the message goes to the main thread.
  std::thread([&] { settings_->GetLoginID(true); }).join();
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(TMainThreadDispatcher::Instance().ProcessPending(), 1);
  EXPECT_EQ(dialogs.shown.size(), 2u);

  settings_->SetLoginID("me");
  settings_->SetLoginPassword("pw");
  EXPECT_FALSE(settings_->IsLoginMissing(true));
}

TEST_F(SettingsTest, ExportSpecificationsKeepTheirOrder) {
  std::vector<std::string> list;
  for (int i = 1; i <= 12; ++i) list.push_back("Spec " + std::to_string(i));
  settings_->SetExportAsciiListing(list);
  EXPECT_EQ(Make()->GetExportAsciiListing(), list);
  settings_->SetExportAsciiListing({"Only"});
  platform::TRegistry& key = Key("ExportAsciiListing");
  EXPECT_EQ(key.GetValueNames(), std::vector<std::string>{"ExportSpecification1"});
  EXPECT_EQ(settings_->GetExportAsciiListing(), std::vector<std::string>{"Only"});
}

TEST_F(SettingsTest, UpdateManagerReminder) {
  int boxes = 0;
  bool tick = false;
  int answer = mrNo;
  std::string shownText;
  settings_->SetReminderBox([&](const std::string& caption, const std::string& text, bool& doNotRemind) {
    ++boxes;
    EXPECT_EQ(caption, "Run Update Manager");
    shownText = text;
    doNotRemind = tick;
    return answer;
  });
  const int today = DayNumber(Today());
  settings_->SetRunUpdateManagerEvery(0);
  EXPECT_FALSE(settings_->CheckUpdateManagerReminder());
  settings_->SetRunUpdateManagerEvery(7);
  settings_->SetUpdateManagerLastRun(today - 6);
  EXPECT_FALSE(settings_->CheckUpdateManagerReminder());
  EXPECT_EQ(boxes, 0);

  settings_->SetUpdateManagerLastRun(today - 7);
  answer = mrYes;
  EXPECT_TRUE(settings_->CheckUpdateManagerReminder());
  EXPECT_EQ(shownText,
            "Mivo Desk has detected that you have not run the Update Manager in the last 7 days.\rWould you like to "
            "run the Update Manager now?\r\rThe frequency of this reminder can be changed on the General tab of "
            "the Application Settings.");
  answer = mrNo;
  tick = true;
  EXPECT_FALSE(settings_->CheckUpdateManagerReminder());
  EXPECT_EQ(settings_->GetRunUpdateManagerEvery(), 0);
  EXPECT_EQ(boxes, 2);
}

// --- configured databases, with the test plug-ins loaded -----------------------

namespace {

class SettingsDatabasesTest : public SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    LoadDataFormats(MIVO_TEST_DATAFORMAT_DIR);
  }
  void TearDown() override {
    // Objects the plug-ins made go before the plug-ins do.
    settings_.reset();
    TGlobalFunctions::ResetDefaultDatabase();
    UnloadDataFormats();
  }
  void AddEntry(const std::string& name, const std::string& format, const std::string& location) {
    platform::TRegistry& key = Key("Databases\\" + name);
    key.WriteString("DatabaseFormat", format);
    key.WriteString("DatabaseLocation", location);
  }
};

}  // namespace

TEST_F(SettingsDatabasesTest, EntriesOfUnloadedFormatsAreLeftOut) {
  AddEntry("Database1", "Full Format", "/data/one");
  Key("Databases\\Database1").WriteString("Include", "Stock,Future,");
  Key("Databases\\Database1").WriteString("FormatExtra", "kept");
  AddEntry("Database2", "No Such Format", "/data/two");

  const auto& list = settings_->GetDatabases();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->FormatName, "Full Format");
  EXPECT_EQ(list[0]->Location, "/data/one");
  EXPECT_EQ(list[0]->Include, (std::vector<std::string>{"Stock", "Future", ""}));
  EXPECT_EQ(list[0]->GetDataFormat(), FindDataFormat("Full Format"));
  ASSERT_NE(list[0]->GetFormatSettings(), nullptr);
  EXPECT_EQ(settings_->GetDatabases().size(), 1u);  // rebuilt, not appended
  EXPECT_TRUE(raw_.KeyExists("\\" + kBase + "Databases\\Database2"));  // stays until the next write

  // Writing the list back keeps the format's own values.
  std::vector<std::unique_ptr<TMIVODatabase>> copy;
  auto db = std::make_unique<TMIVODatabase>();
  db->FormatName = "Full Format";
  db->Location = "/data/new";
  db->Include = {"Stock", "Option Trades"};
  db->SetFormatSettings(FindDataFormat("Full Format")->CreateExtendedSettings());
  db->GetFormatSettings()->Assign(*settings_->GetDatabases()[0]->GetFormatSettings());
  copy.push_back(std::move(db));
  TGlobalFunctions::AdoptDefaultDatabase(std::make_unique<TMIVODatabase>());
  settings_->SetDatabases(copy);

  EXPECT_EQ(TGlobalFunctions::CurrentDefaultDatabase()->Include, (std::vector<std::string>{"Stock", "Option Trades"}));
  platform::TRegistry& databases = Key("Databases");
  EXPECT_EQ(databases.GetKeyNames(), std::vector<std::string>{"Database1"});
  platform::TRegistry& first = Key("Databases\\Database1");
  EXPECT_EQ(first.ReadString("DatabaseLocation"), "/data/new");
  EXPECT_EQ(first.ReadString("Include"), "Stock,\"Option Trades\"");
  EXPECT_EQ(first.ReadString("FormatExtra"), "kept");

  first.WriteString("Include", "Index,");
  raw_.CloseKey();
  settings_->ReloadDatabaseIncludes(copy);
  EXPECT_EQ(copy[0]->Include, (std::vector<std::string>{"Index", ""}));
}

TEST_F(SettingsDatabasesTest, TheOldExcludeLayoutIsConverted) {
  AddEntry("Database1", "Full Format", "/data/one");
  Key("Databases\\Database1").WriteString("Exclude", "Option,Warrant,");
  raw_.CloseKey();
  ASSERT_EQ(settings_->GetDatabases().size(), 1u);
  platform::TRegistry& entry = Key("Databases\\Database1");
  EXPECT_FALSE(entry.ValueExists("Exclude"));
  EXPECT_EQ(entry.ReadString("Include"), "Stock,Future,Forex,Index,");
  EXPECT_EQ(Key("Databases").ReadString("PackTypes"), "Stock,Future,Forex,Index,Option,Warrant,");
}

// --- export and import of sections --------------------------------------------

TEST_F(SettingsTest, ASectionExportedAndRestoredComesBackExactly) {
  settings_->SetRunAfterDownload(true);
  settings_->SetProxyAddress("proxy.example");
  settings_->SetProxyPort(3128);
  settings_->SetLastUsedExchange("LSE");
  settings_->SetStringTreeSetting("Watch \"List\"", "c:\\cols");
  settings_->SetDefaultChartType("Line");
  settings_->SetTopIndicators("MACD");
  std::vector<std::string> failures;
  ASSERT_TRUE(settings_->BackupSettings(&failures));
  EXPECT_TRUE(failures.empty());
  for (const char* section : {"Alerts", "Connection", "General", "RemoteData", "StringTrees"})
    EXPECT_TRUE(fs::exists(program_ / "Settings/AppSettings" / (std::string(section) + ".aps"))) << section;
  // A section never written has no key, so no file.
  EXPECT_FALSE(fs::exists(program_ / "Settings/AppSettings/ExportAsciiListing.aps"));
  EXPECT_TRUE(fs::exists(program_ / "Settings/ChartDefaults/Charts.chd"));
  EXPECT_FALSE(fs::exists(program_ / "Settings/ChartDefaults/ChartFavorites.chd"));

  // Changes after the backup: a changed value, a new one, a removed one.
  settings_->SetProxyPort(1);
  settings_->SetDUNEntry("added later");
  Key("Alerts").DeleteValue("RunAfterDownload");
  settings_->SetLastUsedExchange("ASX");
  settings_->SetDefaultChartType("Bar");
  raw_.CloseKey();

  ASSERT_TRUE(settings_->RestoreSettings(0, &failures));
  EXPECT_TRUE(settings_->GetRunAfterDownload());
  EXPECT_EQ(settings_->GetProxyPort(), 3128);
  EXPECT_EQ(settings_->GetDUNEntry(), "");
  EXPECT_EQ(settings_->GetStringTreeSetting("Watch \"List\"", ""), "c:\\cols");
  EXPECT_EQ(settings_->LastUsedExchange(), "LSE");  // the held value follows
  EXPECT_EQ(settings_->GetDefaultChartType(), "Bar");  // chart defaults are kind 1

  ASSERT_TRUE(settings_->RestoreSettings(1, &failures));
  EXPECT_EQ(settings_->GetDefaultChartType(), "Line");
  EXPECT_TRUE(settings_->RestoreSettings(7));  // any other kind does nothing
}

TEST_F(SettingsTest, RestoreTouchesOnlyTheSectionsThatHaveFiles) {
  settings_->SetLastUsedExchange("LSE");
  settings_->SetUseProxy(true);
  ASSERT_TRUE(settings_->BackupSettings());
  fs::path folder = program_ / "Settings/AppSettings";
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != "General.aps") fs::remove(e.path());
  settings_->SetLastUsedExchange("NYSE");
  settings_->SetUseProxy(false);

  // The chart-favourites document is not a registry export and stays as it is.
  WriteFileBytes(program_ / "Settings/ChartDefaults/ChartFavorites.chd", "ObjectFiler1.0 favourites");
  ASSERT_TRUE(settings_->RestoreSettings(0));
  ASSERT_TRUE(settings_->RestoreSettings(1));
  EXPECT_EQ(settings_->LastUsedExchange(), "LSE");
  EXPECT_FALSE(settings_->GetUseProxy());
  EXPECT_EQ(ReadFileBytes(program_ / "Settings/ChartDefaults/ChartFavorites.chd"), "ObjectFiler1.0 favourites");
  EXPECT_FALSE(raw_.KeyExists("\\" + kBase + "ChartFavorites"));
}

TEST_F(SettingsTest, ABadFileLeavesItsSectionAndIsReported) {
  settings_->SetLastUsedExchange("LSE");
  settings_->SetUseProxy(true);
  const fs::path folder = program_ / "Settings/AppSettings";
  // Cut short in the middle of a value.
  WriteFileBytes(folder / "General.aps", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + kBase +
                                             "General]\r\n\"LastUsedExchange\"=\"LSE\r\n\"BaseCur");
  // Naming another section's key.
  WriteFileBytes(folder / "Connection.aps",
                 "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + kBase +
                     "Download]\r\n\"LoginID\"=\"intruder\"\r\n");
  settings_->SetLastUsedExchange("NYSE");
  settings_->SetUseProxy(false);

  std::vector<std::string> failures;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(settings_->RestoreSettings(0, &failures));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(failures.size(), 2u);
  EXPECT_NE(log.find("General.aps"), std::string::npos) << log;
  EXPECT_EQ(settings_->LastUsedExchange(), "NYSE");
  EXPECT_EQ(Key("General").ReadString("LastUsedExchange"), "NYSE");
  EXPECT_FALSE(settings_->GetUseProxy());
  EXPECT_FALSE(Key("Download").ValueExists("LoginID"));
  EXPECT_EQ(settings_->GetLoginID(false), "");
}

TEST_F(SettingsTest, AMissingSectionKeepsItsOlderFile) {
  const fs::path file = program_ / "Settings/ChartDefaults/DataWindow.chd";
  WriteFileBytes(file, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + kBase +
                           "DataWindow]\r\n\"Visible\"=dword:00000001\r\n");
  const std::string before = ReadFileBytes(file);
  ASSERT_TRUE(settings_->BackupSettings());
  EXPECT_EQ(ReadFileBytes(file), before);
  ASSERT_TRUE(settings_->RestoreSettings(1));
  EXPECT_TRUE(settings_->ReadBool("DataWindow", "Visible", false));
}

namespace {

// Scans and indicators read settings from worker threads while the window
// thread reads and writes others: every read finds its own section's value.
TEST_F(SettingsTest, ThreadsReadingAndWritingOtherSectionsEachGetTheirOwnValues) {
  const std::vector<std::string> sections = {"RemoteData", "General", "Charts", "Connection"};
  for (const std::string& s : sections) settings_->WriteString(s, "Probe", s + " value");
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (const std::string& s : sections)
    threads.emplace_back([&, s] {
      for (int i = 0; i < 3000; ++i) {
        if (settings_->ReadString(s, "Probe", "missing") != s + " value") ++wrong;
        if (i % 10 == 0) settings_->WriteString(s, "Other", std::to_string(i));
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(settings_->ReadString("Charts", "Other", ""), "2990");
}

}  // namespace
