#pragma once
// A connected "MIVO" provider against the loopback data-on-demand server,
// with its settings in a private hive and secrets store, and every event it
// fires recorded as a line of text.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/MainThreadDispatcher.h"
#include "plugins/dataprovider/DataProviderThreadedMivoUnit.h"
#include "tests/support/DataOnDemandTestServer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

inline constexpr const char* kTestDownloadKey = "Software\\OrvalisTest\\Download";

inline TSymbolRec Sym(const std::string& symbol, const std::string& exchange = "ASX", int occurrence = 1,
                      const std::string& instrument = "Stock") {
  TSymbolRec s;
  s.Symbol = symbol;
  s.Exchange = exchange;
  s.Occurrence = occurrence;
  s.Instrument = instrument;
  return s;
}

class OrvalisFixture : public ::testing::Test {
protected:
  void SetUp() override {
    TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    Secrets = platform::TSecretStore::Open(dir.Path() / "secrets");
    Hive = platform::TRegistryHive::Open(dir.Path() / "registry.reg");
    orvalis::TMivoRemoteData::SecretsOverride = Secrets;
    orvalis::TMivoRemoteData::HiveOverride = Hive;
    orvalis::TMivoRemoteData::SettingsDialog = nullptr;
    server.Trust();
  }
  void TearDown() override {
    Provider.reset();
    orvalis::TMivoRemoteData::SecretsOverride.reset();
    orvalis::TMivoRemoteData::HiveOverride.reset();
    orvalis::TMivoRemoteData::SettingsDialog = nullptr;
  }

  std::string SecretName(const std::string& name) const {
    std::string s = std::string("HKEY_CURRENT_USER\\") + kTestDownloadKey + "\\" + name;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  void StoreLogin(const std::string& login, const std::string& password = "pw123") {
    Secrets->Put(SecretName("LoginID"), login);
    Secrets->Put(SecretName("LoginPassword"), password);
  }

  // A provider with its events recorded; connected when asked.
  orvalis::TMivoRemoteData& Make(bool connect = true, long readTimeoutMs = 5000) {
    Provider = std::make_unique<orvalis::TMivoRemoteData>();
    auto& p = *Provider;
    p.ReadTimeoutMs = readTimeoutMs;
    p.CallVersion = {"6100", "77", "610", 77};
    p.SetCallback([](const std::string& key, std::string& value) {
      value = key == "DownloadKey" ? kTestDownloadKey : "";
    });
    p.OnNextSequenceNumber = [this] { return ++Sequence; };
    p.OnGetHistoryLength = [] { return 12; };
    p.OnRequestStarted = [this](void*, TRequest& r) {
      Started.push_back(std::to_string(r.Kind) + "/" + std::to_string(r.ChainKind) + " " + r.KeyText());
    };
    p.OnRequestFinished = [this](void*, TRequest& r) {
      Events.push_back("finished " + r.KeyText() + " status " + std::to_string(r.Status));
      ++FinishedCount;
    };
    p.OnQuote = [this](void*, const TSymbolRec& s, const TQuoteValues& v) {
      Quotes.push_back({s, v});
      Events.push_back("quote " + s.Symbol + ";" + s.Exchange + ";" + std::to_string(s.Occurrence));
    };
    p.OnNotify = [this](void*, std::int32_t code, const std::string& text) {
      Events.push_back("notify " + std::to_string(code) + " " + text);
    };
    p.OnBroadcast = [this](void*, std::int32_t code, const std::string& text) {
      Events.push_back("broadcast " + std::to_string(code) + " " + text);
    };
    p.OnRequestDone = [this](void*, std::int32_t code, const std::string& key) {
      Events.push_back("done " + std::to_string(code) + " " + key);
    };
    p.OnStatusText = [this](void*, const std::string& text, const std::string& data) {
      Events.push_back("status " + text + " [" + data + "]");
    };
    p.OnGetFieldLayout = [this](std::int32_t& count, const std::string&, const std::string&, std::int32_t,
                                TVKTFieldLayout& layout) {
      count = LayoutCount;
      layout.fill(-1);
      for (int f : {sfDataDate, sfOpen, sfHigh, sfLow, sfClose, sfVolume}) layout[f] = f == sfVolume ? 5 : f;
      return count;
    };
    p.OnPriceData = [this](void*, const std::vector<TVKTPriceDataRecord>& bars, const TSymbolRec& s, std::int32_t code,
                           const std::string& key, std::uint8_t per, bool) {
      Bars = bars;
      Events.push_back("prices " + std::to_string(bars.size()) + " " + s.Symbol + " " + std::to_string(code) + " " +
                       key + " per " + std::to_string(per));
    };
    p.OnFundamentalScript = [this](void*, const std::string& script, const TSymbolRec&, std::int32_t callType,
                                   std::int32_t, std::int32_t code, const std::string&) {
      Script = script;
      Events.push_back("script " + std::to_string(code) + " calltype " + std::to_string(callType));
    };
    p.OnStockSplits = [this](void*, const TStockSplitsDataArray& s, std::int32_t code, const std::string&) {
      Splits = s;
      Events.push_back("splits " + std::to_string(s.size()) + " " + std::to_string(code));
    };
    p.OnIsSymbolKnown = [](const TSymbolRec&, const std::string&) { return false; };
    p.OnStoreSymbol = [this](const TSymbolData& s, bool flag) {
      Stored.push_back(dynamic_cast<const TSymbolDataEx*>(&s) ? *dynamic_cast<const TSymbolDataEx*>(&s)
                                                               : TSymbolDataEx(s.GetSymbolRec()));
      Events.push_back(std::string("store ") + s.GetSymbolRec().Symbol + (flag ? " new" : ""));
      return true;
    };
    if (connect) {
      if (Secrets->Names().empty()) StoreLogin("tester");
      EXPECT_TRUE(p.Connect(server.HostPort()));
    }
    return p;
  }

  // Serves the main thread's dispatcher until the condition holds, and once more.
  bool Pump(const std::function<bool()>& until, int ms = 20000) {
    if (!Until(until, std::chrono::milliseconds(ms), kDispatcher)) return false;
    Drain(kDispatcher, 1);
    return true;
  }
  bool PumpFinished(int n) { return Pump([&] { return FinishedCount >= n; }); }
  bool Has(const std::string& line) const {
    for (const auto& e : Events)
      if (e == line) return true;
    return false;
  }
  std::string Dump() const {
    std::string s;
    for (const auto& e : Events) s += e + "\n";
    return s;
  }

  TempDir dir;
  DataOnDemandTestServer server;
  std::shared_ptr<platform::TSecretStore> Secrets;
  std::shared_ptr<platform::TRegistryHive> Hive;
  std::unique_ptr<orvalis::TMivoRemoteData> Provider;
  int Sequence = 0;
  int FinishedCount = 0;
  std::int32_t LayoutCount = 6;
  std::vector<std::string> Events, Started;
  std::vector<std::pair<TSymbolRec, TQuoteValues>> Quotes;
  std::vector<TVKTPriceDataRecord> Bars;
  std::vector<TSymbolDataEx> Stored;
  TStockSplitsDataArray Splits;
  std::string Script;
};

}  // namespace mivo::test
