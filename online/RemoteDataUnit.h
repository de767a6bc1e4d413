#pragma once
// The program's one remote-data router: loads the data-provider plug-ins of
// the program folder, connects a provider when a request first needs it,
// sends each request to the provider of the security's exchange (or to the
// own provider "MIVO"), handles the providers' events and keeps the live-quote
// cache. Main thread only; providers fire their events on the main thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/DataProviderUnit.h"
#include "core/MivoUtils.h"
#include "core/RemoteData.h"

namespace mivo {

// --- plug-in loading ---------------------------------------------------------

enum TDataProviderLibraryState {
  plsNotLoaded,   // the loader refused the file
  plsNotPlugin,   // no DataProviderDLL export: unloaded again
  plsFailed,      // Initialize, Version or the agent failed: unloaded again
  plsNoAgent,     // a provider library without DataProviderAgent: kept, nothing registered
  plsRegistered,  // its agent is in DataProviderAgents()
  plsUnloaded,
};

struct TDataProviderLibrary {
  std::filesystem::path File;
  TDataProviderLibraryState State = plsNotLoaded;
  std::string Error;
  std::string AgentName;
};

// Every "lib*.so" of the folder in name order (ignoring case) that exports
// DataProviderDLL: Initialize, Version with HostVersion, then one agent from
// DataProviderAgent. Skipped libraries leave a line on stderr. Does nothing
// while plug-ins are loaded.
void LoadDataProviders(const std::filesystem::path& Folder, const TVersion& HostVersion);
// Last agent first: frees it, calls the library's Finalize and unloads it.
// Providers made by an agent must be freed before.
void UnloadDataProviders();
// The agents of the loaded libraries, in load order (owned by the loader).
const std::vector<TDataProviderAgent*>& DataProviderAgents();
// The first agent of that exact name; nullptr when none.
TDataProviderAgent* FindDataProviderAgent(const std::string& Name);
std::vector<TDataProviderLibrary> DataProviderLibraries();

// --- network state -------------------------------------------------------------

// Tells whether the machine is online and reports changes on the main thread.
class INetworkWatcher {
public:
  virtual ~INetworkWatcher() = default;
  virtual bool Connected() const = 0;
  std::function<void(bool Connected)> OnChanged;
};
// Online unless the system has no network interface besides loopback up.
std::unique_ptr<INetworkWatcher> CreateSystemNetworkWatcher();

// --- the router ------------------------------------------------------------------

// What the router asks of the rest of the program. Every member may be empty.
struct TRemoteDataHost {
  std::function<void(int Kind, const std::string& Text)> ShowStatus;
  std::function<void(std::int32_t Code, const std::string& Text)> NotifyWindows;
  std::function<TExchange*(const std::string& Code)> FindExchange;  // default: the symbols database
  std::function<void(std::int32_t Activity)> RecordFeatureUsage;
  // The local last bar of a security as quote values; false without one.
  std::function<bool(const TSymbolRec& Symbol, TQuoteValues& Values)> LastBarQuote;
  // Writes one cached quote into the default database.
  std::function<void(const TSymbolRec& Symbol, const TQuoteValues& Values)> SaveQuote;
  std::function<TDataUpdateType()> GetDataUpdateType;
  std::function<void(TDataUpdateType)> SetDataUpdateType;
  std::function<void(std::int32_t Kind, TRequest& Request)> RequestLogged;  // kind 2 started, 3 finished
  // A question with a "don't ask again" box: the modal result, Ticked set when the box was ticked.
  std::function<int(const std::string& Text, bool& Ticked)> AskDontAsk;
  // The offline notice, which the user may silence for good (stored under "Dialogs").
  std::function<void(const std::string& Text)> ShowOfflineNotice;
  // Whether a provider lacks the login it needs (the host says so once);
  // such a provider is not connected.
  std::function<bool(const std::string& Provider)> LoginMissing;
  std::string DemandServer;
  std::function<std::string()> GetDemandServer;  // asked at each connect when set
  std::string SettingsPath;  // the host's settings key
  TCallVersionInfo CallVersion;
  // How long a failed on-demand history waits before its one repeat; it
  // doubles with every further failure of the security, up to the most.
  std::chrono::milliseconds DemandRetryFirst{std::chrono::seconds(60)};
  std::chrono::milliseconds DemandRetryMost{std::chrono::minutes(30)};

  // The settings the providers ask for (defaults 2 days, 10 days, 36 months, no proxy).
  std::function<std::int32_t()> TickHistoryLength, MinuteHistoryLength, HistoryLength, ProxyPort;
  std::function<std::int32_t()> NextSequenceNumber;  // default: a counter of the router's own
  // The field layout of the data directory holding the instrument; -1 when none.
  std::function<std::int32_t(std::int32_t& FieldCount, const std::string& Instrument, const std::string& Exchange,
                             TVKTFieldLayout& Layout)>
      GetFieldLayout;
  // The symbols database's answers; each defaults to the program's symbols database.
  std::function<void(const std::string& Provider, const TSymbolRec& Symbol, TSymbolRec& Mapped)> MapSymbol;
  std::function<bool(const std::string& Text, TZXQFutureRootItem& Item)> GetFutureRoot;
  std::function<bool(const TSymbolData& Data, bool Flag)> StoreSymbol;
  std::function<bool(const TSymbolData& Data, bool Flag)> StoreWarrant;
  std::function<bool(const TSymbolRec& Symbol, const std::string& RootSymbol)> IsSymbolKnown;
  std::function<bool(const TSymbolRec& Symbol, TSymbolTreeInfo& Info)> GetSymbolTreeInfo;
  std::function<void(const std::vector<TVKTPriceDataRecord>& Records, const TSymbolRec& Symbol, std::int32_t Code,
                     const std::string& Key, std::uint8_t Periodicity, bool ClearFirst)>
      StorePriceData;
  std::function<void()> RefreshRemoteSymbols;  // after an option chain arrived
  // The fundamentals store, the split calendar and the fundamentals update
  // queue; their data is dropped while these are empty.
  std::function<void(const TFundamentalRecordArray& Records, const TSymbolRec& Symbol)> FundamentalHistory;
  std::function<void(const TStockSplitsDataArray& Splits)> StockSplits;
  std::function<void(const TSymbolRec& Symbol, const std::string& Script, std::int32_t CallType,
                     std::int32_t StartDate)>
      FundamentalScript;
  std::function<void(const TSymbolRec& Symbol, const TStreetEventDataRec& Events)> StreetEvents;
};

class TRemoteDataUnit : public TRemoteData {
public:
  static constexpr const char* kOwnProvider = "MIVO";
  static constexpr std::int32_t kNotifyOnlineState = 253;

  TRemoteDataUnit(std::filesystem::path Folder, const TVersion& HostVersion, TRemoteDataHost Host,
                  std::unique_ptr<INetworkWatcher> Watcher);
  ~TRemoteDataUnit() override;

  // What the router was given, its defaults filled in.
  const TRemoteDataHost& Host() const { return Host_; }

  // -- TRemoteData --
  bool IsOnline() override { return OnlineState == 1; }
  bool ShowExchangeStatus(const std::string& Exchange) override;
  bool RequestDataOnDemand(const TSymbolRec& Symbol, bool& Asked, std::uint8_t Periodicity) override;
  void RefreshDataOnDemand(const TSymbolRec& Symbol) override;
  bool RequestData(const TSymbolRec& Symbol, IObserver* Listener, TDateTime Date, std::int32_t Flags,
                   std::uint8_t Periodicity) override;
  void RequestQuoteUpdate(const TSymbolRec& Symbol, IObserver* Listener, std::int32_t Flags) override;
  bool GetLatestQuote(const TSymbolRec& Symbol, TQuoteValues& Values) override;
  bool IsExchangeServed(const std::string& Exchange) override;
  bool IsSymbolServed(const TSymbolRec& Symbol, std::uint8_t Periodicity) override;
  bool HasProvider(const std::string& Name) override { return IsProviderRegistered(Name); }
  void EditProviderSettings(const std::string& Name) override;
  void Shutdown() override;

  // -- requests only the own provider serves (each records its use) --
  void RequestFundamentalHistory(const TSymbolRec& Symbol) override;
  void RequestFundamentals(const TSymbolRec& Symbol, std::int32_t StartDate, std::int32_t MonthsBack,
                           std::int32_t CallType) override;
  void RequestFundamentalData(const TSymbolRec& Symbol, std::int32_t CallType) override;
  void RequestStockSplits(const TSymbolRec& Symbol, TDateTime FromDate) override;
  void RequestChartFundamentals(const TSymbolRec& Symbol, std::int32_t StartDate, std::int32_t Extra,
                                std::int32_t MonthsBack) override;
  void RequestValueCalculatorData(const TSymbolRec& Symbol) override;
  bool RequestOptionChain(const TSymbolRec& Symbol, std::int32_t Date) override;
  // An option through its exchange's provider, or its underlying when the
  // option is not known locally (portfolio).
  bool RequestDataEx(const TSymbolRec& Symbol, const TSymbolRec& Underlying, bool UseUnderlying,
                     std::uint8_t Periodicity, std::int32_t Flags, IObserver* Listener, TDateTime Date) override;
  void NotifySymbolSelected(const TSymbolRec& Symbol, const std::string& ProviderName = {}) override;

  // -- messages --
  void ShowNoData(const TSymbolRec& Symbol, std::int32_t Flags) override;
  void ShowNoOptions(const TSymbolRec& Symbol) override;
  void ShowNoWarrants(const TSymbolRec& Symbol) override;
  using TRemoteData::ShowNoOptions;
  using TRemoteData::ShowNoWarrants;
  void ShowNoOptions(const std::string& Key);
  void ShowNoWarrants(const std::string& Key);

  // -- providers --
  // The picture of an active provider; nullptr when missing, inactive or on error.
  const void* GetProviderImage(const std::string& Name) override;
  const void* GetOwnProviderImage() override { return GetProviderImage(kOwnProvider); }
  // Unblocks the name, then the provider's settings summary (empty without one).
  std::vector<std::string> GetProviderSettings(const std::string& Name) override;
  bool HasSevenDayData(const std::string& Exchange) override;
  int GetProvider(const std::string& Name);
  int OwnProviderIndex();
  int ProviderIndexForExchange(const std::string& Exchange);
  bool IsProviderRegistered(const std::string& Name) const;
  std::vector<std::string> FillProviderNames(const std::string& Filter) const override;
  void ReloadProviderSettings(const std::string& Name) override;
  std::vector<std::unique_ptr<TDataProvider>> CreateSettingsProviders() override;
  TDataProvider* Provider(int Index) const { return Providers_.GetItem(Index); }
  const TDataProviderList& Providers() const { return Providers_; }
  static bool IsOwnProviderRequest(const TSymbolRec& Symbol, std::int32_t Flags);
  void RecordProviderUse(int Index);
  void ShowProviderStatus(int Index, const std::string& Exchange);
  void ShowProviderMessage(const std::string& Text, bool Once);
  void NetworkChanged(bool Connected);
  // The server rows were saved: the providers, which took the server when
  // they connected, are let go and connect to the new one at their next request.
  void ServersChanged();
  // The answers of the providers' OnQueryValue: "DownloadKey" and "ProductNameFromFile|file".
  void QueryValue(const std::string& Key, std::string& Value) const;

  // -- quote cache --
  void StoreQuote(const TSymbolRec& Symbol, const TQuoteValues& Values);
  void ClearQuotes() override;
  int QuoteCount() const { return static_cast<int>(Quotes_.size()); }

  int OnlineState = 0;  // 0 offline, 1 online, 2 offline and told
  std::set<std::string> ProvidersUsed;
  std::vector<std::string> BlockedProviders;
  // Providers whose failed connection the status bar has reported this session.
  std::vector<std::string> ConnectFailuresShown;
  std::vector<std::string> ShownMessages;

private:
  void AssignEvents(TDataProvider& Provider);
  void InstallSymbolsDatabaseHooks();
  void Status(const std::string& Text, int Kind = 0);
  void Inform(const std::string& Text);
  bool IsBlocked(const std::string& Name) const;
  void Unblock(const std::string& Name);
  void RequestDone(std::int32_t Code, const std::string& Key);
  // On-demand history of one security and periodicity in this session: at
  // most one request outstanding, and after a failure one repeat once the
  // retry time has come; nothing more until the user refreshes.
  struct TDemandState {
    bool Outstanding = false;
    int Sent = 0;      // since the last refresh
    int Failures = 0;  // in the session
    std::chrono::steady_clock::time_point RetryAt{};
  };
  static std::string DemandKey(const TSymbolRec& Symbol);
  // Whether a request may go now; Waiting tells that one is outstanding.
  bool MayAskOnDemand(const std::string& Key, std::uint8_t Periodicity, bool& Waiting);
  void DemandEnded(const TSymbolRec& Symbol, bool Failed);
  void HistoryFinished(const TRequest& Request);
  std::map<std::pair<std::string, std::uint8_t>, TDemandState> Demands_;
  std::string CountryOf(const std::string& Exchange);
  std::string ExchangeProviderName(const std::string& Exchange);
  TDataProvider* OwnProviderUsed();
  void ShowNoChain(const TSymbolRec& Symbol, const char* What);
  TCallVersionInfo FundamentalsVersion(bool WithProductNumber) const;
  std::int32_t Sequence_ = 0;
  TSymbolRec PrepareSymbol(const TSymbolRec& Symbol);

  // The cache entry of the symbol (exchange and symbol ignoring case, same occurrence); npos when none.
  std::size_t FindQuote(const TSymbolRec& Symbol, std::uint64_t Hash) const;
  std::size_t AddQuote(const TSymbolRec& Symbol, std::uint64_t Hash);
  void PlaceQuote(std::size_t Index);

  TRemoteDataHost Host_;
  std::unique_ptr<INetworkWatcher> Watcher_;
  TDataProviderList Providers_;
  int OwnIndex_ = -1;
  int ServersWatch_ = 0;
  // The quotes in arrival order with their key hashes, and an open-addressing
  // table of entry numbers + 1 (0 free) over them: a look-up folds the key's
  // letters as it hashes them and builds no key text.
  std::vector<TRealTimeQuote> Quotes_;
  std::vector<std::uint64_t> QuoteHashes_;
  std::vector<std::uint32_t> QuoteSlots_;
};

// Installs the router as the program's RemoteData() factory.
void InstallRemoteDataUnit(std::function<TRemoteDataHost()> MakeHost = {});

}  // namespace mivo
