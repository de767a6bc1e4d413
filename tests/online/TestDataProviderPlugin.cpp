// A data-provider plug-in for the router's tests. One source, built several
// times with different exports. The recording provider writes every call it
// receives into the file named by MIVO_TEST_PROVIDER_LOG (so that calls made
// while the library unloads are still seen) and takes its answers from the
// settings the test passes through TestProviderSetup.
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/Exception.h"
#include "core/DataProviderUnit.h"
#include "core/MivoUtils.h"

namespace {

using namespace mivo;

void Log(const std::string& line) {
  if (const char* file = std::getenv("MIVO_TEST_PROVIDER_LOG")) {
    std::ofstream out(file, std::ios::app);
    out << PLUGIN_ID << ": " << line << "\n";
  }
}

struct Setup {
  bool ConnectOk = true;
  bool RequestOk = true;
  std::uint16_t Unsupported = 0;  // bits CheckRequest moves out of Requested
  bool HasSymbol = false;
  std::string Status = "ready";
};
Setup gSetup;

std::string Rec(const TSymbolRec& s) { return s.Symbol + ";" + s.Exchange + ";" + std::to_string(s.Occurrence); }

const char kPicture[] = "picture";

class TRecordingProvider : public TDataProvider {
public:
  explicit TRecordingProvider(const std::string& name) : TDataProvider(name) {
    Image = kPicture;
    SevenDayData = true;
    SettingsLines = {"Action=Change Login", "Display=Login: tester", "Display=Server: test"};
    Log("provider created");
  }
  ~TRecordingProvider() override { Log("provider freed"); }
  void CheckRequest(const std::string& Country, std::uint8_t Instrument, bool EndOfDay, std::uint16_t& Requested,
                    std::uint16_t& Unsupported) override {
    Log("CheckRequest " + Country + " " + std::to_string(Instrument) + " " + (EndOfDay ? "eod" : "intraday") + " " +
        std::to_string(Requested));
    Unsupported |= Requested & gSetup.Unsupported;
    Requested &= static_cast<std::uint16_t>(~gSetup.Unsupported);
  }
  void RequestQuote(const TSymbolRec& Symbol, IObserver*, std::int32_t Flags) override {
    Log("RequestQuote " + Rec(Symbol) + " " + std::to_string(Flags));
  }
  void GetStatusText(const std::string& Exchange, std::string& Text) override { Text = gSetup.Status + " " + Exchange; }
  bool Connect(const std::string& Host) override {
    Log("Connect " + Host + " " + CallVersion.FileVersion + "/" + CallVersion.ProductNumber);
    TDataProvider::Connect(Host);
    return gSetup.ConnectOk;
  }
  void RequestPeriodHistory(const TSymbolRec& Symbol, std::uint8_t Periodicity) override {
    Log("RequestPeriodHistory " + Rec(Symbol) + " " + std::to_string(Periodicity));
  }
  void ForgetSymbol(const TSymbolRec& Symbol) override { Log("ForgetSymbol " + Rec(Symbol)); }
  void RequestFundamentalHistory(const TSymbolRec& Symbol) override { Log("RequestFundamentalHistory " + Rec(Symbol)); }
  void RequestFundamentals(const TSymbolRec& Symbol, std::int32_t StartDate, std::int32_t MonthsBack,
                           std::int32_t CallType, const TCallVersionInfo& Version) override {
    Log("RequestFundamentals " + Rec(Symbol) + " " + std::to_string(StartDate) + " " + std::to_string(MonthsBack) +
        " " + std::to_string(CallType) + " v" + Version.FileVersion + "/" + std::to_string(Version.ProductNumberValue));
  }
  void RequestFundamentalData(const TSymbolRec& Symbol, std::int32_t CallType, const TCallVersionInfo& Version) override {
    Log("RequestFundamentalData " + Rec(Symbol) + " " + std::to_string(CallType) + " v" +
        std::to_string(Version.ProductNumberValue));
  }
  void RequestStockSplits(const TSymbolRec& Symbol, TDateTime FromDate) override {
    Log("RequestStockSplits " + Rec(Symbol) + " " + std::to_string(static_cast<int>(FromDate)));
  }
  void RequestChartFundamentals(const TSymbolRec& Symbol, std::int32_t StartDate, std::int32_t Extra,
                                std::int32_t MonthsBack) override {
    Log("RequestChartFundamentals " + Rec(Symbol) + " " + std::to_string(StartDate) + " " + std::to_string(Extra) +
        " " + std::to_string(MonthsBack));
  }
  void RequestValueCalculatorData(const TSymbolRec& Symbol) override { Log("RequestValueCalculatorData " + Rec(Symbol)); }
  bool RequestOptionChain(const TSymbolRec& Symbol, std::int32_t Date) override {
    Log("RequestOptionChain " + Rec(Symbol) + " " + std::to_string(Date));
    return gSetup.RequestOk;
  }
  bool HasSymbol(const TSymbolRec& Symbol, bool) override {
    Log("HasSymbol " + Rec(Symbol));
    return gSetup.HasSymbol;
  }
  void SymbolSelected(const TSymbolRec& Symbol) override { Log("SymbolSelected " + Rec(Symbol)); }
  void ShowSettingsDialog() override {
    std::string key;
    if (OnQueryValue) OnQueryValue("DownloadKey", key);
    Log("ShowSettingsDialog " + key);
  }
  void SaveSettings() override { Log("SaveSettings"); }
  void ApplySettings() override { Log("ApplySettings"); }
  bool RequestData(const TSymbolRec& Symbol, IObserver*, TDateTime Date, std::int32_t Flags,
                   std::uint8_t Periodicity) override {
    Log("RequestData " + Rec(Symbol) + " date " + std::to_string(static_cast<int>(Date)) + " flags " +
        std::to_string(Flags) + " per " + std::to_string(Periodicity));
    return gSetup.RequestOk;
  }
};

class TRecordingAgent : public TDataProviderAgent {
public:
  TRecordingAgent() : TDataProviderAgent(PLUGIN_AGENT_NAME) {
#ifdef PLUGIN_AGENT_THROWS
    throw Exception("agent cannot start");
#endif
    Capabilities = 16;
    Log("agent created");
  }
  ~TRecordingAgent() override { Log("agent freed"); }
  std::unique_ptr<TDataProvider> CreateProvider() override { return std::make_unique<TRecordingProvider>(Name); }
};

}  // namespace

extern "C" {
#ifndef PLUGIN_NO_MARKER
__attribute__((visibility("default"))) void DataProviderDLL() {}
#endif
#ifdef PLUGIN_FULL
__attribute__((visibility("default"))) void Initialize() {
#ifdef PLUGIN_INITIALIZE_THROWS
  throw mivo::Exception("no window to adopt");
#endif
  Log("Initialize");
}
__attribute__((visibility("default"))) void Finalize() { Log("Finalize"); }
__attribute__((visibility("default"))) void Version(const mivo::TVersion* Host) {
  Log("Version " + (Host ? Host->Name : std::string("none")) + " " + mivo::DataProviderVersionMessage(*Host));
}
__attribute__((visibility("default"))) mivo::TDataProviderAgentFactory DataProviderAgent() {
  return []() -> mivo::TDataProviderAgent* { return new TRecordingAgent; };
}
// Lets the test steer the provider's answers.
__attribute__((visibility("default"))) void TestProviderSetup(bool ConnectOk, bool RequestOk,
                                                              std::uint16_t Unsupported, bool HasSymbol) {
  gSetup.ConnectOk = ConnectOk;
  gSetup.RequestOk = RequestOk;
  gSetup.Unsupported = Unsupported;
  gSetup.HasSymbol = HasSymbol;
}
#endif
}
