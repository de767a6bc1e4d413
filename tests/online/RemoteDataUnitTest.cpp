#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "base/MainThreadDispatcher.h"
#include "database/DatabaseInstallation.h"
#include "online/RemoteDataUnit.h"
#include "platform/FileVersion.h"
#include "platform/Modules.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

class TTestWatcher : public INetworkWatcher {
public:
  explicit TTestWatcher(bool up) : up(up) {}
  bool Connected() const override { return up; }
  bool up;
};

TSymbolRec Rec(const std::string& Symbol, const std::string& Exchange, const std::string& Instrument = "Stock",
               int Occurrence = 0) {
  TSymbolRec r;
  r.Symbol = Symbol;
  r.Exchange = Exchange;
  r.Instrument = Instrument;
  r.Occurrence = Occurrence;
  return r;
}

// A router over the test plug-ins with three exchanges: ASX served by MIVO,
// NYSE by the unregistered "VIRELDO", LSE by nobody.
class RouterFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // The stores as the program installs them.
    InstallDatabases();
    setenv("MIVO_TEST_PROVIDER_LOG", (tmp / "calls.log").c_str(), 1);
    auto add = [&](const char* code, const char* country, const char* provider) {
      auto e = std::make_unique<TExchange>();
      e->Code = code;
      e->Country = country;
      e->DataProvider = provider;
      exchanges.Add(std::move(e));
    };
    add("ASX", "Australia", "MIVO");
    add("NYSE", "United States", "VIRELDO");
    add("LSE", "United Kingdom", "");
    add("TWX", "Taiwan", "TWIN");
  }
  void TearDown() override {
    router.reset();
    unsetenv("MIVO_TEST_PROVIDER_LOG");
  }
  TRemoteDataUnit& Make(bool online = true) {
    TRemoteDataHost host;
    host.ShowStatus = [this](int kind, const std::string& text) { status.push_back(std::to_string(kind) + text); };
    host.NotifyWindows = [this](std::int32_t code, const std::string& text) {
      windows.push_back(std::to_string(code) + ":" + text);
    };
    host.FindExchange = [this](const std::string& code) { return exchanges.FindByCode(code); };
    host.RecordFeatureUsage = [this](std::int32_t a) { usage.push_back(a); };
    host.LastBarQuote = [this](const TSymbolRec&, TQuoteValues& v) {
      if (!lastBar) return false;
      v = *lastBar;
      return true;
    };
    host.SaveQuote = [this](const TSymbolRec& s, const TQuoteValues& v) { saved.push_back({s, v}); };
    host.GetDataUpdateType = [this] { return updateType; };
    host.SetDataUpdateType = [this](TDataUpdateType t) { updateType = t; };
    host.AskDontAsk = [this](const std::string& text, bool& ticked) {
      asked.push_back(text);
      ticked = tickAnswer;
      return answer;
    };
    host.DemandServer = "dod.example";
    host.SettingsPath = "Software\\MIVO\\Kelvarn\\";
    host.CallVersion.FileVersion = "9100";
    host.CallVersion.ProductNumber = "34";
    host.CallVersion.ProductNumberValue = 34;
    TVersion version;
    version.Name = "MivoDesk";
    version.Units = DataProviderOwnVersion().Units;
    if (customise) customise(host);
    auto watcher = std::make_unique<TTestWatcher>(online);
    watcherPtr = watcher.get();
    router = std::make_unique<TRemoteDataUnit>(MIVO_TEST_DATAPROVIDER_DIR, version, host, std::move(watcher));
    // A library the system keeps mapped keeps its settings: start every test from the defaults.
    for (TDataProviderAgent* a : DataProviderAgents()) Setup(a->Name, true, true, 0);
    return *router;
  }
  // The router with its "MIVO" provider connected.
  TDataProvider& MakeWithMivo() {
    Make();
    EXPECT_EQ(router->GetProvider("MIVO"), 0);
    TDataProvider* p = router->Provider(0);
    if (!p) throw std::runtime_error("MIVO did not connect");
    return *p;
  }
  // Steers the provider of the named agent.
  void Setup(const std::string& agent, bool connect, bool request, std::uint16_t unsupported, bool has = false) {
    TDataProviderAgent* a = FindDataProviderAgent(agent);
    ASSERT_NE(a, nullptr);
    auto proc = reinterpret_cast<void (*)(bool, bool, std::uint16_t, bool)>(
        platform::GetProcAddress(static_cast<platform::TModuleHandle>(a->LibraryHandle), "TestProviderSetup"));
    ASSERT_NE(proc, nullptr);
    proc(connect, request, unsupported, has);
  }
  std::vector<std::string> Calls() {
    std::ifstream in(tmp / "calls.log");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::vector<std::string> CallsFrom(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : Calls())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  void ClearCalls() { std::ofstream(tmp / "calls.log", std::ios::trunc); }

  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const auto& d : dialogs.shown) out.push_back(d.text);
    return out;
  }

  test::TempDir tmp;
  test::DialogRecorder dialogs;
  std::function<void(TRemoteDataHost&)> customise;
  TExchangeList exchanges;
  std::unique_ptr<TRemoteDataUnit> router;
  TTestWatcher* watcherPtr = nullptr;
  std::vector<std::string> status, windows, asked;
  std::vector<std::int32_t> usage;
  std::optional<TQuoteValues> lastBar;
  std::vector<std::pair<TSymbolRec, TQuoteValues>> saved;
  TDataUpdateType updateType = duAsk;
  bool tickAnswer = false;
  int answer = mrYes;
};

TEST_F(RouterFixture, LoadsTheProviderLibrariesAndFreesThemInOrder) {
  Make();
  std::vector<std::string> states;
  for (const auto& lib : DataProviderLibraries())
    states.push_back(lib.File.filename().string() + "=" + std::to_string(lib.State) + ":" + lib.AgentName);
  EXPECT_EQ(states, (std::vector<std::string>{
                        "libA_Mivo.so=" + std::to_string(plsRegistered) + ":MIVO",
                        "libB_MarkerOnly.so=" + std::to_string(plsNoAgent) + ":",
                        "libC_NoMarker.so=" + std::to_string(plsNotPlugin) + ":",
                        "libD_Twin1.so=" + std::to_string(plsRegistered) + ":TWIN",
                        "libE_Twin2.so=" + std::to_string(plsRegistered) + ":TWIN",
                        "libF_InitThrows.so=" + std::to_string(plsFailed) + ":",
                        "libG_AgentThrows.so=" + std::to_string(plsFailed) + ":",
                    }));
  EXPECT_EQ(DataProviderLibraries()[5].Error, "Initialize failed: no window to adopt");
  EXPECT_EQ(DataProviderLibraries()[6].Error, "agent cannot start");
  // Twins both load; look-ups find the first.
  ASSERT_EQ(DataProviderAgents().size(), 3u);
  EXPECT_EQ(FindDataProviderAgent("TWIN"), DataProviderAgents()[1]);
  EXPECT_EQ(router->FillProviderNames(""), (std::vector<std::string>{"", "MIVO", "TWIN", "TWIN"}));
  // The host's version fits: Version shows no message. A failed agent calls Finalize.
  EXPECT_EQ(CallsFrom("A_Mivo"), (std::vector<std::string>{"A_Mivo: Initialize", "A_Mivo: Version MivoDesk ",
                                                           "A_Mivo: agent created"}));
  EXPECT_EQ(CallsFrom("G_AgentThrows"),
            (std::vector<std::string>{"G_AgentThrows: Initialize", "G_AgentThrows: Version MivoDesk ",
                                      "G_AgentThrows: Finalize"}));
  EXPECT_TRUE(CallsFrom("C_NoMarker").empty());
  ASSERT_GE(router->GetProvider("MIVO"), 0);
  ASSERT_GE(router->GetProvider("TWIN"), 0);
  ClearCalls();
  router.reset();
  // Providers first, then each agent last first with its Finalize.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A_Mivo: provider freed", "D_Twin1: provider freed",
                                               "E_Twin2: agent freed", "E_Twin2: Finalize", "D_Twin1: agent freed",
                                               "D_Twin1: Finalize", "A_Mivo: agent freed", "A_Mivo: Finalize"}));
  EXPECT_TRUE(DataProviderAgents().empty());
}

TEST_F(RouterFixture, GetProviderOutcomes) {
  Make();
  // Connected once, reused afterwards, with the identity and the server.
  const int own = router->GetProvider("MIVO");
  EXPECT_EQ(own, 0);
  EXPECT_EQ(router->GetProvider("MIVO"), 0);
  EXPECT_EQ(CallsFrom("A_Mivo: Connect"), (std::vector<std::string>{"A_Mivo: Connect dod.example 9100/34"}));
  // Unregistered: told once, then silent until its settings are opened.
  EXPECT_EQ(router->GetProvider("VIRELDO"), -1);
  EXPECT_EQ(router->GetProvider("VIRELDO"), -1);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "There is no \"VIRELDO\" data provider registered.");
  router->ReloadProviderSettings("VIRELDO");
  EXPECT_EQ(router->GetProvider("VIRELDO"), -1);
  EXPECT_EQ(dialogs.shown.size(), 2u);
  // A failed connection: freed, blocked, told in the status line only (no
  // box stops the window that asked), and once a session.
  Setup("TWIN", false, true, 0);
  EXPECT_EQ(router->GetProvider("TWIN"), -1);
  EXPECT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(status.back(), "0Could not connect to TWIN Server");
  EXPECT_EQ(CallsFrom("D_Twin1: provider"),
            (std::vector<std::string>{"D_Twin1: provider created", "D_Twin1: provider freed"}));
  EXPECT_EQ(router->GetProvider("TWIN"), -1);  // still blocked
  router->ReloadProviderSettings("TWIN");
  const std::size_t notes = status.size();
  EXPECT_EQ(router->GetProvider("TWIN"), -1);
  EXPECT_EQ(status.size(), notes);
  Setup("TWIN", true, true, 0);
  router->ReloadProviderSettings("TWIN");
  EXPECT_EQ(router->GetProvider("TWIN"), 1);
  EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(RouterFixture, AProviderWithoutItsLoginIsNotConnected) {
  int asked = 0;
  bool missing = true;
  customise = [&](TRemoteDataHost& h) {
    h.LoginMissing = [&](const std::string& name) {
      ++asked;
      return name == "MIVO" && missing;
    };
  };
  Make();
  EXPECT_EQ(router->GetProvider("MIVO"), -1);
  EXPECT_EQ(router->GetProvider("MIVO"), -1);  // blocked: not asked again
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(CallsFrom("A_Mivo: Connect").empty());
  EXPECT_TRUE(dialogs.shown.empty());
  // The login entered in the provider's settings is tried at the next request.
  missing = false;
  router->EditProviderSettings("MIVO");
  EXPECT_EQ(router->GetProvider("MIVO"), 0);
  EXPECT_EQ(CallsFrom("A_Mivo: Connect").size(), 1u);
}

TEST_F(RouterFixture, OfflineIsToldOnceThenSilent) {
  Make(false);
  EXPECT_FALSE(router->IsOnline());
  EXPECT_EQ(router->GetProvider("MIVO"), -1);
  EXPECT_EQ(router->GetProvider("MIVO"), -1);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Please connect to the internet before attempting to\ruse streaming data or data on demand.");
  EXPECT_EQ(status, (std::vector<std::string>{"0No internet connection"}));
  // Coming online is reported and the next look-up connects.
  watcherPtr->OnChanged(true);
  EXPECT_EQ(status.back(), "0Internet Connected");
  EXPECT_EQ(windows.back(), "253:");
  EXPECT_EQ(router->GetProvider("MIVO"), 0);
}

TEST_F(RouterFixture, ExchangeTextsAndUsage) {
  Make();
  EXPECT_EQ(router->ProviderIndexForExchange("XXX"), -1);
  EXPECT_EQ(status.back(), "0Requesting data for unknown exchange [XXX]");
  EXPECT_EQ(router->ProviderIndexForExchange("LSE"), -1);
  EXPECT_EQ(status.back(), "0Exchange \"LSE\" has no data provider assigned");
  EXPECT_TRUE(router->ShowExchangeStatus("asx"));
  EXPECT_EQ(status.back(), "4 ready asx");
  router->RecordProviderUse(0);
  router->RecordProviderUse(0);
  EXPECT_EQ(usage, (std::vector<std::int32_t>{27}));
  EXPECT_FALSE(router->RequestData(Rec("BHP", "LSE"), nullptr, 0, rbHistory, pdDaily));
}

TEST_F(RouterFixture, OwnProviderRequests) {
  struct Case {
    TSymbolRec Symbol;
    std::int32_t Flags;
    bool Own;
  };
  const Case cases[] = {
      {Rec("BHPKC9", "NYSE", "Option"), rbHistory, true}, {Rec("BHPKC9", "NYSE", "Option"), rbQuote, false},
      {Rec("BHP", "NYSE"), rbWarrants, true},             {Rec("BHP-IV30", "NYSE"), rbQuote, true},
      {Rec("BHP-P/C", "NYSE"), 0, true},                  {Rec("BHP-IVX", "NYSE"), rbHistory, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TRemoteDataUnit::IsOwnProviderRequest(c.Symbol, c.Flags), c.Own) << c.Symbol.Symbol;
  Make();
  // Reaches MIVO though NYSE's provider is not registered; a date of 0 arrives as 2.
  EXPECT_TRUE(router->RequestData(Rec("BHP-IV30", "NYSE"), nullptr, 0, rbHistory, pdDaily));
  EXPECT_EQ(CallsFrom("A_Mivo: RequestData"),
            (std::vector<std::string>{"A_Mivo: RequestData BHP-IV30;NYSE;0 date 2 flags 4 per 2"}));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RouterFixture, UnsupportedRequestsAreToldAndFallBackToMivo) {
  Make();
  Setup("TWIN", true, false, rbHistory | rbOptionChain | rbFuturesChain);
  ClearCalls();
  // TWIN takes nothing of this; MIVO gets the unsupported bits.
  EXPECT_TRUE(router->RequestData(Rec("2330", "TWX"), nullptr, 40000, rbHistory | rbOptionChain | rbFuturesChain,
                                  pdDaily));
  std::vector<std::string> texts;
  for (const auto& d : dialogs.shown) texts.push_back(d.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"TWIN: Price history for Taiwan is not supported",
                                             "TWIN: Options for Taiwan is not supported",
                                             "TWIN: Futures for Taiwan is not supported"}));
  EXPECT_EQ(CallsFrom("D_Twin1: CheckRequest"), (std::vector<std::string>{"D_Twin1: CheckRequest Taiwan 2 eod 52"}));
  EXPECT_TRUE(CallsFrom("D_Twin1: RequestData").empty());
  EXPECT_EQ(CallsFrom("A_Mivo: RequestData"),
            (std::vector<std::string>{"A_Mivo: RequestData 2330;TWX;0 date 40000 flags 52 per 2"}));
  // Every time for these; intraday gets its own text; a snapshot none.
  dialogs.shown.clear();
  router->RequestData(Rec("2330", "TWX"), nullptr, 0, rbHistory, pdMinute);
  router->RequestData(Rec("2330", "TWX"), nullptr, 0, rbHistory, pdSnapshot);
  router->RequestData(Rec("2330", "TWX"), nullptr, 0, rbFuturesChain, pdDaily);
  texts.clear();
  for (const auto& d : dialogs.shown) texts.push_back(d.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"TWIN: Intraday price history for Taiwan is not supported",
                                             "TWIN: Futures for Taiwan is not supported"}));
  // Streaming alone: once only, with the prefix, and no fall-back.
  Setup("TWIN", true, true, rbStreaming | rbOptionChain);
  dialogs.shown.clear();
  ClearCalls();
  EXPECT_FALSE(router->RequestData(Rec("2330", "TWX"), nullptr, 0, rbStreaming, pdTick));
  EXPECT_FALSE(router->RequestData(Rec("2330", "TWX"), nullptr, 0, rbStreaming, pdTick));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "TWIN: Streaming Data for Taiwan is not supported");
  EXPECT_TRUE(CallsFrom("A_Mivo: RequestData").empty());
  dialogs.shown.clear();
  router->RequestData(Rec("2330", "TWX"), nullptr, 0, rbStreaming | rbOptionChain, pdTick);
  EXPECT_EQ(dialogs.shown.at(0).text, "TWIN: Streaming Options for Taiwan is not supported");
  // A provider that takes the request but answers False passes it to MIVO.
  Setup("TWIN", true, false, 0);
  ClearCalls();
  EXPECT_TRUE(router->RequestData(Rec("2330", "TWX"), nullptr, 0, rbQuote, pdDaily));
  EXPECT_EQ(CallsFrom("D_Twin1: RequestData").size(), 1u);
  EXPECT_EQ(CallsFrom("A_Mivo: RequestData").size(), 1u);
  EXPECT_EQ(usage, (std::vector<std::int32_t>{}));  // TWIN records no activity; MIVO only through its own routing
}

TEST_F(RouterFixture, DataOnDemandAsksAndStoresATickedAnswer) {
  Make();
  tickAnswer = true;
  answer = mrYes;
  bool requested = true;
  EXPECT_TRUE(router->RequestDataOnDemand(Rec("BHP", "ASX"), requested, pdDaily));
  EXPECT_TRUE(requested);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "There is no local data available for BHP on exchange ASX.\r\rWould you like to check the remote data "
            "servers?");
  EXPECT_EQ(updateType, duAuto);
  EXPECT_EQ(CallsFrom("A_Mivo: RequestPeriodHistory"),
            (std::vector<std::string>{"A_Mivo: RequestPeriodHistory BHP;ASX;0 2"}));
  // duAuto: no question. A ticked No: duNone, and nothing more is asked.
  router->RequestDataOnDemand(Rec("RIO", "ASX"), requested, pdDaily);
  EXPECT_EQ(asked.size(), 1u);
  updateType = duAsk;
  answer = mrNo;
  EXPECT_FALSE(router->RequestDataOnDemand(Rec("CBA", "ASX"), requested, pdDaily));
  EXPECT_FALSE(requested);
  EXPECT_EQ(updateType, duNone);
  EXPECT_FALSE(router->RequestDataOnDemand(Rec("NAB", "ASX"), requested, pdDaily));
  EXPECT_EQ(asked.size(), 2u);
  // A provider that holds the symbol already: no question, asked is true.
  updateType = duAsk;
  Setup("MIVO", true, true, 0, true);
  EXPECT_TRUE(router->RequestDataOnDemand(Rec("WBC", "ASX"), requested, pdDaily));
  EXPECT_TRUE(requested);
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(RouterFixture, QuoteMergeCacheAndShutdown) {
  Make();
  TQuoteValues q{};
  auto put = [&](const TSymbolRec& s, std::initializer_list<std::pair<int, double>> values) {
    q.fill(0);
    for (auto [i, v] : values) q[static_cast<std::size_t>(i)] = v;
    router->StoreQuote(s, q);
  };
  TQuoteValues got;
  // An option with a date and only a bid is stored unchanged.
  put(Rec("BHPKC9", "ASX", "option"), {{0, 45000}, {5, 1.5}});
  ASSERT_TRUE(router->GetLatestQuote(Rec("bhpkc9", "asx", ""), got));
  EXPECT_EQ(got[5], 1.5);
  EXPECT_EQ(got[4], 0);
  // A stock with no open: open = last; high and low from last and open.
  put(Rec("BHP", "ASX"), {{0, 45000}, {4, 30}});
  ASSERT_TRUE(router->GetLatestQuote(Rec("BHP", "ASX"), got));
  EXPECT_EQ(got[1], 30);
  EXPECT_EQ(got[2], 30);
  EXPECT_EQ(got[3], 30);
  // Last missing: the first of open, high, low; date 0 is kept.
  put(Rec("RIO", "ASX"), {{2, 12}, {3, 10}});
  ASSERT_TRUE(router->GetLatestQuote(Rec("RIO", "ASX"), got));
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[4], 12);
  EXPECT_EQ(got[1], 12);
  // No prices at all: rejected, but the symbol has its (empty) entry.
  put(Rec("CBA", "ASX"), {{0, 45000}, {8, 100}});
  EXPECT_EQ(router->QuoteCount(), 4);
  ASSERT_TRUE(router->GetLatestQuote(Rec("CBA", "ASX"), got));
  EXPECT_EQ(got[8], 0);
  // Not cached: the local last bar; value 11 takes the date for a stock.
  lastBar = TQuoteValues{};
  (*lastBar)[0] = 45001;
  (*lastBar)[1] = (*lastBar)[2] = (*lastBar)[3] = (*lastBar)[4] = 5;
  (*lastBar)[7] = 9;
  (*lastBar)[10] = 9;
  ASSERT_TRUE(router->GetLatestQuote(Rec("NAB", "ASX"), got));
  EXPECT_EQ(got[11], 45001);
  EXPECT_EQ(got[7], 0);
  EXPECT_EQ(got[10], 0);
  EXPECT_EQ(router->QuoteCount(), 5);
  lastBar.reset();
  EXPECT_FALSE(router->GetLatestQuote(Rec("WBC", "ASX"), got));
  EXPECT_EQ(got, TQuoteValues{});
  // Quotes from a provider go through the same cache; Shutdown hands every entry on.
  router->GetProvider("MIVO");
  TQuoteValues live{};
  live[0] = 45002;
  live[1] = live[2] = live[3] = live[4] = 7;
  router->Provider(0)->OnQuote(nullptr, Rec("ANZ", "ASX"), live);
  ASSERT_TRUE(router->GetLatestQuote(Rec("ANZ", "ASX"), got));
  EXPECT_EQ(got[4], 7);
  router->Shutdown();
  ASSERT_EQ(saved.size(), 6u);
  EXPECT_EQ(saved.back().first.Symbol, "ANZ");
}

TEST_F(RouterFixture, ProviderEventsReachTheRouter) {
  TDataProvider& p = MakeWithMivo();
  test::RecordingObserver observer;
  router->Attach(&observer);
  p.OnRequestDone(nullptr, 65, "BHP;ASX;0");
  EXPECT_EQ(windows.back(), "65:BHP;ASX;0");
  p.OnStatusText(nullptr, "MIVO: Unsupported periodicity Weekly", "BHP;ASX;0");
  EXPECT_EQ(status.back(), "0MIVO: Unsupported periodicity Weekly");
  EXPECT_EQ(windows.back(), "230:MIVO: Unsupported periodicity Weekly|BHP;ASX;0");
  p.OnPriceData(nullptr, {TVKTPriceDataRecord{45000, {45000, 1, 2, 0.5, 1.5}}}, Rec("BHP", "ASX"), 60, "BHP;ASX;0",
                pdDaily, false);
  EXPECT_EQ(windows.back(), "60:BHP;ASX;0");
  // A daily history without bars failed: the windows hear 66.
  p.OnPriceData(nullptr, {}, Rec("BHP", "ASX"), 60, "BHP;ASX;0", pdDaily, false);
  EXPECT_EQ(windows.back(), "66:BHP;ASX;0");
  p.OnNotify(nullptr, 62, "BHP;ASX;0");
  router->Detach(&observer);
  ASSERT_EQ(observer.calls.size(), 4u);
  EXPECT_EQ(observer.calls[3].kind, 62);
  EXPECT_EQ(p.HistoryLength(), 36);
  EXPECT_GT(p.NextSequence(), 0);
  std::string value = "x";
  p.OnQueryValue("DownloadKey|ignored", value);
  EXPECT_EQ(value, "Software\\MIVO\\Kelvarn\\Download");
  p.OnQueryValue("ProductNameFromFile", value);
  EXPECT_EQ(value, "");
  // The product name comes from the version block the named file carries.
  platform::TFileVersionInfo info;
  info.Version = {3, 0, 0, 12};
  info.HasStrings = true;
  info.Strings = {{"CompanyName", "Mivo"}, {"ProductName", "Orvalis"}};
  std::ofstream(tmp / "libOrvalis.so", std::ios::binary) << "\x7f" "ELF...." << platform::FileVersionBlock(info) << "tail";
  p.OnQueryValue("ProductNameFromFile|" + (tmp / "libOrvalis.so").string(), value);
  EXPECT_EQ(value, "Orvalis");
  p.OnQueryValue("ProductNameFromFile|" + (tmp / "missing.so").string(), value);
  EXPECT_EQ(value, "");
  p.OnQueryValue("Other", value);
  EXPECT_EQ(value, "");
  // The settings dialog works on a second, unconnected provider.
  ClearCalls();
  router->EditProviderSettings("MIVO");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A_Mivo: provider created",
                                               "A_Mivo: ShowSettingsDialog Software\\MIVO\\Kelvarn\\Download",
                                               "A_Mivo: SaveSettings", "A_Mivo: provider freed"}));
}

TEST_F(RouterFixture, OwnProviderOnlyRequestsReachMivoAndRecordItsUseOnce) {
  Make();
  const TSymbolRec bhp = Rec("BHP", "NYSE");
  router->RequestFundamentalHistory(bhp);
  router->RequestFundamentals(bhp, 45000, 24, 3);
  router->RequestFundamentals(Rec("BHPKC9", "NYSE", "Option"), 45000, 24, 3);  // stocks only
  router->RequestFundamentalData(bhp, 5);
  router->RequestStockSplits(bhp, 44000);
  router->RequestChartFundamentals(bhp, 45000, 1, 12);
  router->RequestValueCalculatorData(bhp);
  EXPECT_TRUE(router->RequestOptionChain(bhp, 45100));
  std::vector<std::string> calls;
  for (const auto& l : Calls())
    if (l.find(": Request") != std::string::npos) calls.push_back(l);
  // The fundamentals call carries no product number value; the fundamental data call does.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "A_Mivo: RequestFundamentalHistory BHP;NYSE;0",
                       "A_Mivo: RequestFundamentals BHP;NYSE;0 45000 24 3 v9100/0",
                       "A_Mivo: RequestFundamentalData BHP;NYSE;0 5 v34",
                       "A_Mivo: RequestStockSplits BHP;NYSE;0 44000",
                       "A_Mivo: RequestChartFundamentals BHP;NYSE;0 45000 1 12",
                       "A_Mivo: RequestValueCalculatorData BHP;NYSE;0",
                       "A_Mivo: RequestOptionChain BHP;NYSE;0 45100",
                   }));
  EXPECT_EQ(usage, (std::vector<std::int32_t>{27}));
  // A symbol the symbols database cannot complete stops the option-chain request.
  EXPECT_THROW(router->RequestOptionChain(Rec("ZZZ", "NYSE", ""), 0), Exception);
}

TEST_F(RouterFixture, RequestDataExSendsAnUnknownOptionsUnderlying) {
  std::set<std::string> known{"BHPKC9"};
  customise = [&](TRemoteDataHost& host) {
    host.IsSymbolKnown = [&](const TSymbolRec& s, const std::string&) { return known.count(s.Symbol) > 0; };
  };
  Make();
  const TSymbolRec underlying = Rec("BHP", "ASX", "Stock", 1);
  struct Case {
    TSymbolRec Symbol;
    bool UseUnderlying;
    std::string Call;
  };
  const Case cases[] = {
      {Rec("BHPKC9", "ASX", "Option"), true, "A_Mivo: RequestData BHPKC9;ASX;0 date 2 flags 2 per 2"},
      {Rec("BHPKD9", "ASX", "Option"), true, "A_Mivo: RequestData BHP;ASX;1 date 2 flags 18 per 2"},
      {Rec("BHPKD9", "ASX", "Option"), false, "A_Mivo: RequestData BHPKD9;ASX;0 date 2 flags 2 per 2"},
      {Rec("RIO", "ASX"), true, "A_Mivo: RequestData RIO;ASX;0 date 2 flags 2 per 2"},
  };
  for (const Case& c : cases) {
    ClearCalls();
    EXPECT_TRUE(router->RequestDataEx(c.Symbol, underlying, c.UseUnderlying, pdDaily, rbQuote, nullptr, 0));
    EXPECT_EQ(CallsFrom("A_Mivo: RequestData"), (std::vector<std::string>{c.Call})) << c.Symbol.Symbol;
  }
  // No provider for the exchange: nothing is sent.
  ClearCalls();
  EXPECT_FALSE(router->RequestDataEx(Rec("XKC9", "LSE", "Option"), underlying, true, pdDaily, rbQuote, nullptr, 0));
  EXPECT_TRUE(CallsFrom("A_Mivo: RequestData").empty());
}

TEST_F(RouterFixture, NoDataAndNoChainMessagesNameTheProvider) {
  int refreshed = 0;
  customise = [&](TRemoteDataHost& host) { host.RefreshRemoteSymbols = [&] { ++refreshed; }; };
  Make();
  router->ShowNoData(Rec("BHPKC9", "NYSE", "Option"), rbHistory);  // the own provider forgets it
  router->ShowNoData(Rec("IBM", "NYSE"), rbQuote);
  router->ShowNoData(Rec("VOD", "LSE"), rbQuote);
  router->ShowNoData(Rec("XYZ", "NOPE"), rbQuote);
  router->ShowNoOptions(Rec("IBM", "NYSE"));
  router->ShowNoWarrants(Rec("VOD", "NOPE"));
  EXPECT_EQ(CallsFrom("A_Mivo: ForgetSymbol"), (std::vector<std::string>{"A_Mivo: ForgetSymbol BHPKC9;NYSE;0"}));
  // The provider's events: 205 and 212 name the security by its key, 203 refreshes the remote symbols.
  TDataProvider& p = *router->Provider(router->OwnProviderIndex());
  test::RecordingObserver observer;
  router->Attach(&observer);
  p.OnNotify(nullptr, 205, "BHP;ASX;0");
  p.OnNotify(nullptr, 212, "BHP;LSE;0");
  p.OnNotify(nullptr, 203, "BHP;ASX;0");
  router->Detach(&observer);
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "There is currently no data listed for BHPKC9 on MIVO",
                         "There is currently no data listed for IBM on VIRELDO",
                         "There is currently no data listed for VOD ",
                         "There is currently no data listed for XYZ ",
                         "There are currently no options listed for IBM on VIRELDO for the selected date",
                         "There are currently no warrants listed for VOD for the selected date",
                         "There are currently no options listed for BHP on MIVO for the selected date",
                         "There are currently no warrants listed for BHP for the selected date",
                     }));
  EXPECT_EQ(refreshed, 1);
  ASSERT_EQ(observer.calls.size(), 3u);
  EXPECT_EQ(observer.calls[0].kind, 205);
  EXPECT_EQ(observer.calls[2].kind, 203);
}

TEST_F(RouterFixture, ProviderQuestionsAndDataGoToTheHost) {
  std::vector<std::string> seen;
  customise = [&](TRemoteDataHost& host) {
    host.TickHistoryLength = [] { return 5; };
    host.MinuteHistoryLength = [] { return 20; };
    host.HistoryLength = [] { return 24; };
    host.ProxyPort = [] { return 8080; };
    host.NextSequenceNumber = [] { return 77; };
    host.MapSymbol = [&](const std::string& provider, const TSymbolRec& s, TSymbolRec& mapped) {
      seen.push_back("map " + provider + " " + s.Symbol);
      mapped = s;
      mapped.Symbol = "M" + s.Symbol;
    };
    host.GetFieldLayout = [&](std::int32_t& count, const std::string& instrument, const std::string& exchange,
                              TVKTFieldLayout& layout) -> std::int32_t {
      if (instrument == "Broken") throw Exception("no directory");
      seen.push_back("layout " + instrument + " " + exchange);
      count = 9;
      layout[sfClose] = 4;
      return 3;
    };
    host.GetFutureRoot = [&](const std::string& text, TZXQFutureRootItem& item) {
      item.RootSymbol = text;
      return true;
    };
    host.StoreSymbol = [&](const TSymbolData& d, bool) {
      seen.push_back("symbol " + d.Symbol);
      return true;
    };
    host.StoreWarrant = [&](const TSymbolData& d, bool) {
      seen.push_back("warrant " + d.Symbol);
      return true;
    };
    host.IsSymbolKnown = [](const TSymbolRec& s, const std::string& root) { return s.Symbol == "BHP" && root == "B"; };
    host.GetSymbolTreeInfo = [](const TSymbolRec&, TSymbolTreeInfo& info) {
      info.Value = 12;
      return true;
    };
    host.StorePriceData = [&](const std::vector<TVKTPriceDataRecord>& r, const TSymbolRec& s, std::int32_t,
                              const std::string&, std::uint8_t per, bool clear) {
      seen.push_back("prices " + s.Symbol + " " + std::to_string(r.size()) + " " + std::to_string(per) +
                     (clear ? " clear" : ""));
    };
    host.FundamentalHistory = [&](const TFundamentalRecordArray& r, const TSymbolRec& s) {
      seen.push_back("fund " + s.Symbol + " " + std::to_string(r.size()));
    };
    host.StockSplits = [&](const TStockSplitsDataArray& r) { seen.push_back("splits " + std::to_string(r.size())); };
    host.FundamentalScript = [&](const TSymbolRec& s, const std::string& script, std::int32_t callType,
                                 std::int32_t) { seen.push_back("script " + s.Symbol + " " + script + " " + std::to_string(callType)); };
    host.StreetEvents = [&](const TSymbolRec& s, const TStreetEventDataRec&) { seen.push_back("events " + s.Symbol); };
    host.RequestLogged = [&](std::int32_t kind, TRequest& r) {
      seen.push_back("log " + std::to_string(kind) + " " + std::to_string(r.SequenceNo));
    };
  };
  TDataProvider& p = MakeWithMivo();
  EXPECT_EQ(p.OnGetTickHistoryLength(), 5);
  EXPECT_EQ(p.OnGetMinuteHistoryLength(), 20);
  EXPECT_EQ(p.HistoryLength(), 24);
  EXPECT_EQ(p.OnGetProxyPort(), 8080);
  EXPECT_EQ(p.NextSequence(), 77);
  TSymbolRec mapped;
  p.OnMapSymbol("MIVO", Rec("BHP", "ASX"), mapped);
  EXPECT_EQ(mapped.Symbol, "MBHP");
  std::int32_t count = 0;
  TVKTFieldLayout layout{};
  EXPECT_EQ(p.OnGetFieldLayout(count, "Stock", "ASX", 7, layout), 3);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(layout[sfClose], 4);
  EXPECT_EQ(layout[sfOpen], -1);
  // The host's failure reaches the provider as "no layout".
  EXPECT_EQ(p.OnGetFieldLayout(count, "Broken", "ASX", 2, layout), -1);
  EXPECT_EQ(layout[sfClose], -1);
  TZXQFutureRootItem root;
  EXPECT_TRUE(p.OnGetFutureRoot("SPI", root));
  EXPECT_EQ(root.RootSymbol, "SPI");
  TSymbolData symbol(Rec("BHP", "ASX"));
  EXPECT_TRUE(p.OnStoreSymbol(symbol, false));
  EXPECT_TRUE(p.OnStoreWarrant(symbol, false));
  EXPECT_TRUE(p.OnIsSymbolKnown(Rec("BHP", "ASX"), "B"));
  EXPECT_FALSE(p.OnIsSymbolKnown(Rec("BHP", "ASX"), "C"));
  TSymbolTreeInfo info;
  p.OnGetSymbolTreeInfo(Rec("BHP", "ASX"), info);
  EXPECT_EQ(info.Value, 12);
  const std::vector<TVKTPriceDataRecord> bars(3);
  p.OnPriceData(nullptr, bars, Rec("BHP", "ASX"), 60, "BHP;ASX;0", pdMinute, true);
  EXPECT_TRUE(windows.empty());  // only daily data tells the windows
  p.OnPriceData(nullptr, bars, Rec("BHP", "ASX"), 60, "BHP;ASX;0", pdDaily, false);
  EXPECT_EQ(windows, (std::vector<std::string>{"60:BHP;ASX;0"}));
  p.OnFundamentalHistory(nullptr, TFundamentalRecordArray(2), Rec("BHP", "ASX"), 0, {});
  p.OnStockSplits(nullptr, TStockSplitsDataArray(4), 0, {});
  p.OnFundamentalScript(nullptr, "SELECT", Rec("BHP", "ASX"), 3, 45000, 0, {});
  p.OnStreetEvents(nullptr, {}, Rec("BHP", "ASX"), 0, {});
  TRequest request(41, 0, 0, 3, nullptr, Rec("BHP", "ASX"));
  p.NotifyRequestStarted(request);
  p.OnRequestFinished(nullptr, request);
  EXPECT_EQ(seen, (std::vector<std::string>{"map MIVO BHP", "layout Stock ASX", "symbol BHP", "warrant BHP",
                                            "prices BHP 3 1 clear", "prices BHP 3 2", "fund BHP 2", "splits 4",
                                            "script BHP SELECT 3", "events BHP", "log 2 41", "log 3 41"}));
}

TEST_F(RouterFixture, WithoutASymbolsDatabaseTheProvidersGetNoAnswers) {
  TDataProvider& p = MakeWithMivo();
  EXPECT_EQ(p.OnGetTickHistoryLength(), 2);
  EXPECT_EQ(p.OnGetMinuteHistoryLength(), 10);
  EXPECT_EQ(p.OnGetProxyPort(), 0);
  const std::int32_t first = p.NextSequence();
  EXPECT_EQ(p.NextSequence(), first + 1);
  std::int32_t count = 5;
  TVKTFieldLayout layout{};
  EXPECT_EQ(p.OnGetFieldLayout(count, "Stock", "ASX", 2, layout), -1);
  EXPECT_EQ(count, 0);
  TZXQFutureRootItem root;
  EXPECT_FALSE(p.OnGetFutureRoot("SPI", root));
  EXPECT_FALSE(p.OnStoreSymbol(TSymbolData(Rec("BHP", "ASX")), false));
  EXPECT_FALSE(p.OnIsSymbolKnown(Rec("BHP", "ASX"), {}));
  TSymbolRec mapped;
  p.OnMapSymbol("MIVO", Rec("BHP", "ASX"), mapped);
  EXPECT_TRUE(mapped.Symbol.empty());
  // Fundamentals, splits and street events are dropped without a receiver.
  p.OnFundamentalHistory(nullptr, TFundamentalRecordArray(2), Rec("BHP", "ASX"), 0, {});
  p.OnStockSplits(nullptr, TStockSplitsDataArray(1), 0, {});
  p.OnStreetEvents(nullptr, {}, Rec("BHP", "ASX"), 0, {});
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RouterFixture, ProviderPictureSettingsSevenDayDataAndSelection) {
  Make();
  EXPECT_NE(router->GetOwnProviderImage(), nullptr);
  EXPECT_EQ(router->GetProviderImage("NOPE"), nullptr);  // shows the unregistered box once
  EXPECT_EQ(router->GetProviderImage("NOPE"), nullptr);
  EXPECT_EQ(dialogs.shown.size(), 1u);
  // Opening the settings unblocks the name, so the next look-up tries (and tells) again.
  EXPECT_TRUE(router->GetProviderSettings("NOPE").empty());
  EXPECT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(router->GetProviderSettings("MIVO"),
            (std::vector<std::string>{"Action=Change Login", "Display=Login: tester", "Display=Server: test"}));
  EXPECT_TRUE(router->HasSevenDayData("ASX"));
  EXPECT_FALSE(router->HasSevenDayData("LSE"));
  router->Provider(router->OwnProviderIndex())->Active = false;
  EXPECT_EQ(router->GetOwnProviderImage(), nullptr);
  router->Provider(router->OwnProviderIndex())->Active = true;
  router->NotifySymbolSelected(Rec("BHP", "ASX"), "MIVO");
  EXPECT_EQ(CallsFrom("A_Mivo: SymbolSelected"), (std::vector<std::string>{"A_Mivo: SymbolSelected BHP;ASX;0"}));
}

// Without an active own provider nobody will answer a fundamentals request:
// it ends at once as failed, so that the windows waiting for it stop.
TEST_F(RouterFixture, FundamentalsRequestsNobodyTakesEndAsFailed) {
  Make();
  test::RecordingObserver observer;
  router->Attach(&observer);
  const TSymbolRec bhp = Rec("BHP", "ASX", "Stock");
  router->RequestValueCalculatorData(bhp);
  router->RequestFundamentals(bhp, 45000, 24, 8);
  EXPECT_TRUE(observer.calls.empty());  // taken by the provider: its own answer comes later
  router->Provider(router->OwnProviderIndex())->Active = false;
  router->RequestValueCalculatorData(bhp);
  router->RequestFundamentals(bhp, 45000, 24, 8);
  router->RequestFundamentals(Rec("BHPKC9", "ASX", "Option"), 45000, 24, 8);  // never asked: nothing to end
  router->Detach(&observer);
  const std::vector<test::RecordingObserver::Call> failed{{66, SymbolRecToKey(bhp)}, {66, SymbolRecToKey(bhp)}};
  EXPECT_EQ(observer.calls, failed);
  EXPECT_EQ(windows.back(), "66:" + SymbolRecToKey(bhp));
}

TEST_F(RouterFixture, QuoteCacheFindsEntriesIgnoringCaseAcrossGrowth) {
  Make();
  TQuoteValues v{};
  for (int i = 0; i < 5; ++i) v[static_cast<std::size_t>(i)] = 45000 + i;
  // Enough symbols to grow the entry list and the look-up table several times.
  for (int i = 0; i < 5000; ++i) {
    v[4] = 1 + i;
    router->StoreQuote(Rec("sym" + std::to_string(i), i % 2 ? "asx" : "Nyse"), v);
  }
  router->StoreQuote(Rec("AB", "C"), v);
  EXPECT_EQ(router->QuoteCount(), 5001);
  TQuoteValues out{};
  for (int i : {0, 1, 2047, 2048, 4999}) {
    ASSERT_TRUE(router->GetLatestQuote(Rec("SYM" + std::to_string(i), i % 2 ? "ASX" : "nysE"), out)) << i;
    EXPECT_EQ(out[4], 1 + i);
  }
  // Another occurrence, or the same letters split differently between exchange and symbol, is another security.
  EXPECT_FALSE(router->GetLatestQuote(Rec("SYM1", "ASX", "Stock", 1), out));
  EXPECT_FALSE(router->GetLatestQuote(Rec("A", "BC"), out));
  EXPECT_TRUE(router->GetLatestQuote(Rec("ab", "c"), out));
  router->ClearQuotes();
  EXPECT_EQ(router->QuoteCount(), 0);
  EXPECT_FALSE(router->GetLatestQuote(Rec("SYM1", "ASX"), out));
}

TEST_F(RouterFixture, EventsFiredOnAProviderThreadRunOnTheMainThread) {
  TMainThreadDispatcher& dispatcher = TMainThreadDispatcher::Instance();
  dispatcher.SetMainThread(std::this_thread::get_id());
  std::vector<std::thread::id> threads;
  customise = [&](TRemoteDataHost& host) {
    host.NotifyWindows = [&](std::int32_t code, const std::string&) {
      if (code == 60) threads.push_back(std::this_thread::get_id());
    };
    host.HistoryLength = [&] {
      threads.push_back(std::this_thread::get_id());
      return 24;
    };
  };
  TDataProvider& p = MakeWithMivo();
  TQuoteValues v{};
  for (int i = 0; i < 5; ++i) v[static_cast<std::size_t>(i)] = 45000 + i;
  std::atomic<bool> done{false};
  std::int32_t length = 0;
  std::string key;
  std::thread worker([&] {
    p.OnQuote(nullptr, Rec("BHP", "ASX"), v);
    p.OnRequestDone(nullptr, 60, "BHP;ASX;0");
    length = p.HistoryLength();
    p.OnQueryValue("DownloadKey", key);
    done = true;
  });
  // The main thread serves the worker's calls as its event loop would.
  while (!done) {
    dispatcher.ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  EXPECT_EQ(length, 24);
  EXPECT_EQ(key, "Software\\MIVO\\Kelvarn\\Download");
  EXPECT_EQ(threads, (std::vector<std::thread::id>{std::this_thread::get_id(), std::this_thread::get_id()}));
  TQuoteValues out{};
  EXPECT_TRUE(router->GetLatestQuote(Rec("BHP", "ASX"), out));
  EXPECT_EQ(out[4], 45004);
}

}  // namespace
}  // namespace mivo
