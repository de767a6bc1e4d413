#pragma once
// The program's one remote-data router: loads the data-provider plug-ins of
// the program folder, connects a provider when a request first needs it,
// sends each request to the provider of the security's exchange (or to the
// own provider "MIVO"), handles the providers' events and keeps the live-quote
// cache. Main thread only; providers fire their events on the main thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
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
  std::function<void(const std::string& Kind, TRequest& Request)> RequestLogged;  // kind 2 started, 3 finished
  // A question with a "don't ask again" box: the modal result, Ticked set when the box was ticked.
  std::function<int(const std::string& Text, bool& Ticked)> AskDontAsk;
  // The offline notice, which the user may silence for good (stored under "Dialogs").
  std::function<void(const std::string& Text)> ShowOfflineNotice;
  std::string DemandServer;
  std::string SettingsPath;  // the host's settings key
  TCallVersionInfo CallVersion;
};

class TRemoteDataUnit : public TRemoteData {
public:
  static constexpr const char* kOwnProvider = "MIVO";
  static constexpr std::int32_t kNotifyOnlineState = 253;

  TRemoteDataUnit(std::filesystem::path Folder, const TVersion& HostVersion, TRemoteDataHost Host,
                  std::unique_ptr<INetworkWatcher> Watcher);
  ~TRemoteDataUnit() override;

  // -- TRemoteData --
  bool IsOnline() override { return OnlineState == 1; }
  bool ShowExchangeStatus(const std::string& Exchange) override;
  bool RequestDataOnDemand(const TSymbolRec& Symbol, bool& Asked, std::uint8_t Periodicity) override;
  bool RequestData(const TSymbolRec& Symbol, IObserver* Listener, TDateTime Date, std::int32_t Flags,
                   std::uint8_t Periodicity) override;
  void RequestQuoteUpdate(const TSymbolRec& Symbol, IObserver* Listener, std::int32_t Flags) override;
  bool GetLatestQuote(const TSymbolRec& Symbol, TQuoteValues& Values) override;
  bool IsExchangeServed(const std::string& Exchange) override;
  bool IsSymbolServed(const TSymbolRec& Symbol, std::uint8_t Periodicity) override;
  bool HasProvider(const std::string& Name) override { return IsProviderRegistered(Name); }
  void EditProviderSettings(const std::string& Name) override;
  void Shutdown() override;

  // -- providers --
  int GetProvider(const std::string& Name);
  int OwnProviderIndex();
  int ProviderIndexForExchange(const std::string& Exchange);
  bool IsProviderRegistered(const std::string& Name) const;
  std::vector<std::string> FillProviderNames(const std::string& Filter) const;
  void ReloadProviderSettings(const std::string& Name);
  TDataProvider* Provider(int Index) const { return Providers_.GetItem(Index); }
  const TDataProviderList& Providers() const { return Providers_; }
  static bool IsOwnProviderRequest(const TSymbolRec& Symbol, std::int32_t Flags);
  void RecordProviderUse(int Index);
  void ShowProviderStatus(int Index, const std::string& Exchange);
  void ShowProviderMessage(const std::string& Text, bool Once);
  void NetworkChanged(bool Connected);

  // -- quote cache --
  void StoreQuote(const TSymbolRec& Symbol, const TQuoteValues& Values);
  void ClearQuotes();
  int QuoteCount() const { return static_cast<int>(Quotes_.size()); }

  int OnlineState = 0;  // 0 offline, 1 online, 2 offline and told
  std::set<std::string> ProvidersUsed;
  std::vector<std::string> BlockedProviders;
  std::vector<std::string> ShownMessages;

private:
  void AssignEvents(TDataProvider& Provider);
  void Status(const std::string& Text, int Kind = 0);
  void Inform(const std::string& Text);
  bool IsBlocked(const std::string& Name) const;
  void Unblock(const std::string& Name);
  void RequestDone(std::int32_t Code, const std::string& Key);
  std::string CountryOf(const std::string& Exchange);
  TSymbolRec PrepareSymbol(const TSymbolRec& Symbol);

  struct QuoteKeyHash {
    std::size_t operator()(const std::string& k) const { return std::hash<std::string>()(k); }
  };

  TRemoteDataHost Host_;
  std::unique_ptr<INetworkWatcher> Watcher_;
  TDataProviderList Providers_;
  int OwnIndex_ = -1;
  std::vector<TRealTimeQuote> Quotes_;
  std::unordered_map<std::string, std::size_t, QuoteKeyHash> QuoteIndex_;
};

// Installs the router as the program's RemoteData() factory.
void InstallRemoteDataUnit(std::function<TRemoteDataHost()> MakeHost = {});

}  // namespace mivo
