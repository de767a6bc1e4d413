#include "online/RemoteDataUnit.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <type_traits>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/MainThreadDispatcher.h"
#include "base/Formatting.h"
#include "database/ClientExchangeUnit.h"
#include "database/ServerRows.h"
#include "database/SymbolsDatabaseUnit.h"
#include "database/SymbolsOptionTypes.h"
#include "options/OptionChain.h"
#include "options/UnderlyingAssets.h"
#include "options/Warrants.h"
#include "platform/FileVersion.h"
#include "platform/Folders.h"
#include "platform/ModuleExports.h"
#include "platform/Modules.h"

namespace mivo {

namespace fs = std::filesystem;

// --- plug-in loading ---------------------------------------------------------

namespace {

struct LoadedProviderLibrary {
  TDataProviderLibrary Info;
  platform::TModuleHandle Handle = nullptr;
  TDataProviderAgent* Agent = nullptr;  // owned
};

std::vector<LoadedProviderLibrary> gProviderLibraries;
std::vector<TDataProviderAgent*> gAgents;
bool gProvidersLoaded = false;

std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}


void Drop(LoadedProviderLibrary& lib, TDataProviderLibraryState state, const std::string& why) {
  lib.Info.State = state;
  lib.Info.Error = why;
  if (!why.empty())
    std::fprintf(stderr, "Data-provider loader: %s skipped: %s\n", lib.Info.File.c_str(), why.c_str());
  if (lib.Handle) platform::FreeLibrary(lib.Handle);
  lib.Handle = nullptr;
}

void LoadProviderLibrary(LoadedProviderLibrary& lib, const TVersion& hostVersion) {
  // Another kind of plug-in (the data formats live in the same folder), seen
  // in its file: not loaded, nor what it links.
  if (platform::ExportsSymbol(lib.Info.File, "DataProviderDLL") == false) return Drop(lib, plsNotPlugin, {});
  lib.Handle = platform::LoadLibrary(lib.Info.File);
  if (!lib.Handle) {
    lib.Info.State = plsNotLoaded;
    lib.Info.Error = platform::LastModuleError();
    std::fprintf(stderr, "Data-provider loader: %s cannot be loaded: %s\n", lib.Info.File.c_str(),
                 lib.Info.Error.c_str());
    return;
  }
  // Another kind of plug-in (the data formats live in the same folder).
  if (!platform::GetProcAddress(lib.Handle, "DataProviderDLL")) return Drop(lib, plsNotPlugin, {});
  auto init = reinterpret_cast<TDataProviderInitializeProc>(platform::GetProcAddress(lib.Handle, "Initialize"));
  auto version = reinterpret_cast<TDataProviderVersionProc>(platform::GetProcAddress(lib.Handle, "Version"));
  auto agentProc = reinterpret_cast<TDataProviderAgentProc>(platform::GetProcAddress(lib.Handle, "DataProviderAgent"));
  auto finalize = reinterpret_cast<TDataProviderFinalizeProc>(platform::GetProcAddress(lib.Handle, "Finalize"));
  try {
    if (init) init();
  } catch (...) {
    return Drop(lib, plsFailed, "Initialize failed: " + CurrentExceptionText());
  }
  try {
    if (version) version(&hostVersion);
    if (!agentProc) {
      lib.Info.State = plsNoAgent;
      return;
    }
    TDataProviderAgentFactory make = agentProc();
    if (!make) throw Exception("DataProviderAgent answered no agent class");
    std::unique_ptr<TDataProviderAgent> agent(make());
    if (!agent) throw Exception("the agent class made no agent");
    agent->LibraryHandle = lib.Handle;
    lib.Info.AgentName = agent->Name;
    lib.Agent = agent.release();
  } catch (...) {
    const std::string why = CurrentExceptionText();
    if (finalize) {
      try {
        finalize();
      } catch (...) {
      }
    }
    return Drop(lib, plsFailed, why);
  }
  lib.Info.State = plsRegistered;
  gAgents.push_back(lib.Agent);
}

}  // namespace

void LoadDataProviders(const fs::path& Folder, const TVersion& HostVersion) {
  if (gProvidersLoaded) return;
  gProvidersLoaded = true;
  gProviderLibraries.clear();
  gAgents.clear();
  // Reserved up front: the agent list points into nothing, but the entries must not move while loading.
  const std::vector<fs::path> files = platform::PluginLibraryFiles(Folder);
  gProviderLibraries.reserve(files.size());
  for (const fs::path& file : files) {
    gProviderLibraries.emplace_back();
    gProviderLibraries.back().Info.File = file;
    LoadProviderLibrary(gProviderLibraries.back(), HostVersion);
  }
}

void UnloadDataProviders() {
  for (auto lib = gProviderLibraries.rbegin(); lib != gProviderLibraries.rend(); ++lib) {
    if (!lib->Handle) continue;
    try {
      delete lib->Agent;
      lib->Agent = nullptr;
      if (auto finalize =
              reinterpret_cast<TDataProviderFinalizeProc>(platform::GetProcAddress(lib->Handle, "Finalize")))
        finalize();
    } catch (...) {
      std::fprintf(stderr, "Data-provider plug-in %s failed while unloading: %s\n", lib->Info.File.c_str(),
                   CurrentExceptionText().c_str());
    }
    platform::FreeLibrary(lib->Handle);
    lib->Handle = nullptr;
    lib->Info.State = plsUnloaded;
  }
  gAgents.clear();
  gProvidersLoaded = false;
}

const std::vector<TDataProviderAgent*>& DataProviderAgents() { return gAgents; }

TDataProviderAgent* FindDataProviderAgent(const std::string& Name) {
  for (TDataProviderAgent* a : gAgents)
    if (a->Name == Name) return a;
  return nullptr;
}

std::vector<TDataProviderLibrary> DataProviderLibraries() {
  std::vector<TDataProviderLibrary> out;
  for (const auto& lib : gProviderLibraries) out.push_back(lib.Info);
  return out;
}

// --- network state -------------------------------------------------------------

namespace {
class TSystemNetworkWatcher : public INetworkWatcher {
public:
  bool Connected() const override {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/sys/class/net", ec)) {
      if (e.path().filename() == "lo") continue;
      std::ifstream state(e.path() / "operstate");
      std::string s;
      state >> s;
      if (s != "down") return true;
    }
    // Without a readable interface list, assume online rather than block every request.
    return ec.value() != 0;
  }
};
}  // namespace

std::unique_ptr<INetworkWatcher> CreateSystemNetworkWatcher() { return std::make_unique<TSystemNetworkWatcher>(); }

// --- the router ------------------------------------------------------------------

namespace {
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

std::uint64_t FoldedHash(std::uint64_t h, const std::string& text) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    h = (h ^ static_cast<unsigned char>(c)) * kFnvPrime;
  }
  // The length ends the part, so "AB"+"C" and "A"+"BC" differ.
  return (h ^ text.size()) * kFnvPrime;
}

// Agrees with SameQuoteSymbol: letters folded as UpperCase does, the occurrence as it is.
std::uint64_t QuoteHash(const TSymbolRec& s) {
  std::uint64_t h = FoldedHash(FoldedHash(0xcbf29ce484222325ULL, s.Exchange), s.Symbol);
  h = (h ^ static_cast<std::uint32_t>(s.Occurrence)) * kFnvPrime;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  return h ^ (h >> 33);
}

bool SameQuoteSymbol(const TSymbolRec& a, const TSymbolRec& b) {
  return a.Occurrence == b.Occurrence && SameText(a.Symbol, b.Symbol) && SameText(a.Exchange, b.Exchange);
}
bool HasText(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A handler whose step fails ends quietly: the provider must not see the host's errors.
template <class F, class R>
R Guard(F&& f, R fallback) {
  try {
    return f();
  } catch (...) {
    return fallback;
  }
}
template <class F>
void GuardVoid(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

// A provider that fires from one of its own threads still reaches the
// router on the main thread: the call waits there until it has run.
template <class R, class... A>
void KeepOnMainThread(std::function<R(A...)>& handler) {
  if (!handler) return;
  handler = [f = std::move(handler)](A... args) -> R {
    TMainThreadDispatcher& main = TMainThreadDispatcher::Instance();
    if (main.IsMainThread()) return f(std::forward<A>(args)...);
    if constexpr (std::is_void_v<R>) {
      main.Synchronize([&] { f(std::forward<A>(args)...); });
    } else {
      R result{};
      main.Synchronize([&] { result = f(std::forward<A>(args)...); });
      return result;
    }
  };
}
}  // namespace

TRemoteDataUnit::TRemoteDataUnit(fs::path Folder, const TVersion& HostVersion, TRemoteDataHost Host,
                                 std::unique_ptr<INetworkWatcher> Watcher)
    : Host_(std::move(Host)), Watcher_(std::move(Watcher)) {
  if (!Watcher_) Watcher_ = CreateSystemNetworkWatcher();
  OnlineState = Watcher_->Connected() ? 1 : 0;
  Watcher_->OnChanged = [this](bool connected) { NetworkChanged(connected); };
  if (!Host_.FindExchange)
    Host_.FindExchange = [](const std::string& code) -> TExchange* {
      if (!SymbolsDatabase) return nullptr;
      TClientExchangeList* list = SymbolsDatabase->GetExchanges();
      return list ? list->FindByCode(code) : nullptr;
    };
  InstallSymbolsDatabaseHooks();
  LoadDataProviders(Folder, HostVersion);
  ServersWatch_ = WatchServers([this] { ServersChanged(); });
}

// What the host left empty goes to the program's symbols database (when it
// exists); a database that cannot answer answers "no".
void TRemoteDataUnit::InstallSymbolsDatabaseHooks() {
  if (!Host_.MapSymbol)
    Host_.MapSymbol = [](const std::string& provider, const TSymbolRec& rec, TSymbolRec& mapped) {
      if (SymbolsDatabase) SymbolsDatabase->MapSymbol(provider, rec, mapped);
    };
  if (!Host_.GetFutureRoot)
    Host_.GetFutureRoot = [this](const std::string& text, TZXQFutureRootItem& item) {
      if (!SymbolsDatabase) return false;
      TFuturesInfo info;
      SymbolsDatabase->GetFuturesInfo(text, info);
      TExchange* exchange = info.Found && Host_.FindExchange ? Host_.FindExchange(info.Exchange) : nullptr;
      if (!exchange) return false;
      item.Description = info.Description;
      item.ExchangeCode = exchange->Code;
      item.ExchangeNumber = exchange->ID;
      item.RootSymbol = info.RootSymbol;
      item.Months = info.Months;
      return true;
    };
  if (!Host_.StoreSymbol)
    Host_.StoreSymbol = [](const TSymbolData& data, bool flag) {
      if (!SymbolsDatabase) return false;
      if (auto* ex = dynamic_cast<const TSymbolDataEx*>(&data)) return SymbolsDatabase->SaveRemoteSymbolData(*ex, flag);
      TSymbolDataEx ex;
      ex.Assign(data);
      ex.Description = data.Description;
      return SymbolsDatabase->SaveRemoteSymbolData(ex, flag);
    };
  if (!Host_.StoreWarrant)
    Host_.StoreWarrant = [](const TSymbolData& data, bool flag) {
      if (!SymbolsDatabase) return false;
      TRemoteWarrantData w;
      w.Symbol = data.Symbol;
      w.Exchange = data.Exchange;
      if (!data.Instrument.empty()) w.Instrument = data.Instrument;
      w.Description = data.Description;
      w.Occurrence = data.Occurrence;
      if (auto* ex = dynamic_cast<const TSymbolDataEx*>(&data)) {
        w.RootSymbol = ex->RootSymbol;
        w.AbbDesc = ex->AbbDesc;
        w.Class = ex->Class;
        w.Expiry = ex->ExpiryDate;
      }
      return SymbolsDatabase->SaveRemoteWarrant(w, flag);
    };
  if (!Host_.IsSymbolKnown)
    Host_.IsSymbolKnown = [](const TSymbolRec& rec, const std::string& root) {
      if (!SymbolsDatabase || !SymbolsDatabase->SymbolExists(rec)) return false;
      return root.empty() || SymbolsDatabase->IsSymbolOfRoot(rec, root);
    };
  if (!Host_.GetSymbolTreeInfo)
    Host_.GetSymbolTreeInfo = [](const TSymbolRec& rec, TSymbolTreeInfo& info) {
      TTreeData data;
      if (!SymbolsDatabase || !SymbolsDatabase->GetSymbolTreeData(rec, data)) return false;
      info.Last = data.Expiry;
      info.Value = data.ClassId;
      return true;
    };
  if (!Host_.StorePriceData)
    Host_.StorePriceData = [](const std::vector<TVKTPriceDataRecord>& records, const TSymbolRec& rec,
                              std::int32_t, const std::string&, std::uint8_t periodicity, bool clearFirst) {
      // The router sends the notification itself once the bars are stored.
      if (SymbolsDatabase && !records.empty())
        SymbolsDatabase->StoreSecurityPrices(records.data(), static_cast<std::int32_t>(records.size()) - 1, rec, 0,
                                             {}, periodicity, clearFirst);
    };
  if (!Host_.RefreshRemoteSymbols)
    Host_.RefreshRemoteSymbols = [] {
      if (SymbolsDatabase) SymbolsDatabase->ReIndexTable(6);
    };
}

TRemoteDataUnit::~TRemoteDataUnit() {
  UnwatchServers(ServersWatch_);
  try {
    if (Watcher_) Watcher_->OnChanged = nullptr;
    ClearQuotes();
    Providers_.Clear();  // their code lives in the libraries unloaded next
    UnloadDataProviders();
  } catch (...) {
  }
}

void TRemoteDataUnit::Status(const std::string& Text, int Kind) {
  if (Host_.ShowStatus) Host_.ShowStatus(Kind, Text);
}

void TRemoteDataUnit::Inform(const std::string& Text) { MessageDlg(Text, mtInformation, {mbOK}); }

bool TRemoteDataUnit::IsBlocked(const std::string& Name) const {
  return std::find(BlockedProviders.begin(), BlockedProviders.end(), Name) != BlockedProviders.end();
}

void TRemoteDataUnit::Unblock(const std::string& Name) {
  BlockedProviders.erase(std::remove(BlockedProviders.begin(), BlockedProviders.end(), Name),
                         BlockedProviders.end());
}

void TRemoteDataUnit::NetworkChanged(bool Connected) {
  OnlineState = Connected ? 1 : 0;
  Status(Connected ? "Internet Connected" : "Internet Disconnected");
  Notify(kNotifyOnlineState, {});
  if (Host_.NotifyWindows) Host_.NotifyWindows(kNotifyOnlineState, {});
}

void TRemoteDataUnit::ServersChanged() {
  // Every provider was given the data-on-demand server when it connected.
  // The list is emptied before they stop: while stopping, their last calls
  // may still reach the router, which must not hand them back to them.
  TDataProviderList old = std::move(Providers_);
  Providers_.Clear();
  OwnIndex_ = -1;
  old.Clear();
  // Those that failed to connect try the new rows; a name without a plug-in stays blocked.
  BlockedProviders.erase(std::remove_if(BlockedProviders.begin(), BlockedProviders.end(),
                                        [](const std::string& name) { return FindDataProviderAgent(name) != nullptr; }),
                         BlockedProviders.end());
  ConnectFailuresShown.clear();
  // Failures against the old server say nothing about the new one.
  Demands_.clear();
}

int TRemoteDataUnit::GetProvider(const std::string& Name) {
  if (OnlineState == 1) {
    if (IsBlocked(Name)) return -1;
    const int known = Providers_.IndexOfName(Name);
    if (known >= 0) return known;
    TDataProviderAgent* agent = FindDataProviderAgent(Name);
    if (!agent) {
      Inform("There is no \"" + Name + "\" data provider registered.");
      BlockedProviders.push_back(Name);
      return -1;
    }
    // Without its login the provider stays off until its settings are edited.
    if (Host_.LoginMissing && Host_.LoginMissing(Name)) {
      BlockedProviders.push_back(Name);
      return -1;
    }
    try {
      std::unique_ptr<TDataProvider> provider = agent->CreateProvider();
      if (!provider) throw Exception("no provider");
      AssignEvents(*provider);
      TDataProvider::TQueryCallback query = [this](const std::string& key, std::string& value) { QueryValue(key, value); };
      KeepOnMainThread(query);
      provider->SetCallback(std::move(query));
      provider->CallVersion = Host_.CallVersion;
      if (provider->Connect(Host_.GetDemandServer ? Host_.GetDemandServer() : Host_.DemandServer)) return Providers_.Add(std::move(provider));
    } catch (...) {
    }
    BlockedProviders.push_back(Name);
    // A note in the status bar, once a session: the program works on without the service.
    if (std::find(ConnectFailuresShown.begin(), ConnectFailuresShown.end(), Name) == ConnectFailuresShown.end()) {
      ConnectFailuresShown.push_back(Name);
      Status("Could not connect to " + Name + " Server");
    }
    return -1;
  }
  if (OnlineState == 0) {
    OnlineState = 2;
    const std::string text =
        "Please connect to the internet before attempting to\ruse streaming data or data on demand.";
    if (Host_.ShowOfflineNotice) Host_.ShowOfflineNotice(text);
    else Inform(text);
    Status("No internet connection");
  }
  return -1;
}

void TRemoteDataUnit::QueryValue(const std::string& Key, std::string& Value) const {
  const std::size_t bar = Key.find('|');
  const std::string name = Key.substr(0, bar);
  Value.clear();
  if (name == "DownloadKey") {
    Value = Host_.SettingsPath + "Download";
  } else if (name == "ProductNameFromFile" && bar != std::string::npos) {
    // The product name of the version block the file carries.
    platform::TFileVersionInfo info;
    if (platform::ReadFileVersionInfo(Key.substr(bar + 1), info) == platform::fvrNone) return;
    for (const auto& [k, v] : info.Strings)
      if (k == "ProductName") Value = v;
  }
}

int TRemoteDataUnit::OwnProviderIndex() {
  if (OwnIndex_ < 0) OwnIndex_ = GetProvider(kOwnProvider);
  return OwnIndex_;
}

int TRemoteDataUnit::ProviderIndexForExchange(const std::string& Exchange) {
  TExchange* exchange = Host_.FindExchange ? Host_.FindExchange(Exchange) : nullptr;
  if (!exchange) {
    Status("Requesting data for unknown exchange [" + Exchange + "]");
    return -1;
  }
  if (exchange->DataProvider.empty()) {
    Status("Exchange \"" + Exchange + "\" has no data provider assigned");
    return -1;
  }
  return GetProvider(exchange->DataProvider);
}

bool TRemoteDataUnit::IsProviderRegistered(const std::string& Name) const {
  return FindDataProviderAgent(Name) != nullptr;
}

std::vector<std::string> TRemoteDataUnit::FillProviderNames(const std::string& Filter) const {
  std::vector<std::string> names{std::string()};
  for (TDataProviderAgent* a : DataProviderAgents()) {
    if (!(a->Capabilities & kProviderCapExchange)) continue;
    if (!Filter.empty() && !a->FilterKey.empty() && a->FilterKey.find(Filter) == std::string::npos) continue;
    names.push_back(a->Name);
  }
  return names;
}

void TRemoteDataUnit::ReloadProviderSettings(const std::string& Name) {
  if (IsBlocked(Name)) {
    Unblock(Name);
    return;
  }
  const int i = Providers_.IndexOfName(Name);
  if (i >= 0) Providers_.GetItem(i)->ApplySettings();
}

std::vector<std::unique_ptr<TDataProvider>> TRemoteDataUnit::CreateSettingsProviders() {
  std::vector<std::unique_ptr<TDataProvider>> out;
  for (TDataProviderAgent* agent : DataProviderAgents()) {
    try {
      std::unique_ptr<TDataProvider> provider = agent->CreateProvider();
      if (!provider) continue;
      provider->SetCallback([this](const std::string& key, std::string& value) { QueryValue(key, value); });
      out.push_back(std::move(provider));
    } catch (...) {
      // A provider that cannot be made has no settings to show.
    }
  }
  return out;
}

void TRemoteDataUnit::EditProviderSettings(const std::string& Name) {
  TDataProviderAgent* agent = FindDataProviderAgent(Name);
  if (!agent) return;
  std::unique_ptr<TDataProvider> provider = agent->CreateProvider();
  if (!provider) return;
  provider->SetCallback([this](const std::string& key, std::string& value) { QueryValue(key, value); });
  provider->ShowSettingsDialog();
  provider->SaveSettings();
  // New settings (a login just entered) are tried at the next request.
  Unblock(Name);
}

bool TRemoteDataUnit::IsOwnProviderRequest(const TSymbolRec& Symbol, std::int32_t Flags) {
  if (InstrumentTypeFromText(Symbol.Instrument) == itOption && (Flags & rbHistory)) return true;
  if (Flags & rbWarrants) return true;
  for (const char* part : {"-IVAG", "-IV30", "-IV60", "-IV90", "-IV90+", "-IVC", "-IVP", "-P/C"})
    if (HasText(Symbol.Symbol, part)) return true;
  return false;
}

void TRemoteDataUnit::RecordProviderUse(int Index) {
  TDataProvider* p = Providers_.GetItem(Index);
  if (!p || !ProvidersUsed.insert(p->Name).second) return;
  const std::string name = UpperCase(p->Name);
  int activity = 0;
  if (name == "MIVO") activity = 27;
  else if (name == "BOURSE") activity = 25;
  else if (name == "ESIGNAL") activity = 26;
  else if (name == "VIRELDO") activity = 28;
  else if (name == "REUTERS") activity = 29;
  if (activity && Host_.RecordFeatureUsage) Host_.RecordFeatureUsage(activity);
}

void TRemoteDataUnit::ShowProviderStatus(int Index, const std::string& Exchange) {
  TDataProvider* p = Providers_.GetItem(Index);
  if (!p) return;
  std::string text;
  p->GetStatusText(Exchange, text);
  Status(" " + text, 4);
}

bool TRemoteDataUnit::ShowExchangeStatus(const std::string& Exchange) {
  const int i = ProviderIndexForExchange(Exchange);
  TDataProvider* p = Providers_.GetItem(i);
  if (!p || !p->Active) return false;
  ShowProviderStatus(i, Exchange);
  return true;
}

bool TRemoteDataUnit::IsExchangeServed(const std::string& Exchange) {
  TExchange* exchange = Host_.FindExchange ? Host_.FindExchange(Exchange) : nullptr;
  return exchange && !exchange->DataProvider.empty() && IsProviderRegistered(exchange->DataProvider);
}

void TRemoteDataUnit::ShowProviderMessage(const std::string& Text, bool Once) {
  if (Once) {
    if (std::find(ShownMessages.begin(), ShownMessages.end(), Text) != ShownMessages.end()) return;
    ShownMessages.push_back(Text);
  }
  ShowMessage(Text);
}

std::string TRemoteDataUnit::CountryOf(const std::string& Exchange) {
  TExchange* exchange = Host_.FindExchange ? Host_.FindExchange(Exchange) : nullptr;
  return exchange ? exchange->Country : std::string();
}

TSymbolRec TRemoteDataUnit::PrepareSymbol(const TSymbolRec& Symbol) {
  TSymbolRec prepared = Symbol;
  if (prepared.Instrument.empty() && SymbolsDatabase) {
    TSymbolRec found = Symbol;
    if (SymbolsDatabase->CompleteSymbolRec(found)) prepared = found;
  }
  if (prepared.Instrument.empty())
    throw Exception("Symbol information missing for " + Symbol.Symbol + " on " + Symbol.Exchange +
                    ". Please run the Symbols Maintenance Wizard");
  return prepared;
}

bool TRemoteDataUnit::RequestData(const TSymbolRec& Symbol, IObserver* Listener, TDateTime Date,
                                  std::int32_t Flags, std::uint8_t Periodicity) {
  if (IsOwnProviderRequest(Symbol, Flags)) {
    const TSymbolRec prepared = PrepareSymbol(Symbol);
    TDataProvider* own = Providers_.GetItem(OwnProviderIndex());
    if (!own || !own->Active) return false;
    return own->RequestData(prepared, Listener, Date < 2 ? 2 : Date, Flags, Periodicity);
  }
  const int index = ProviderIndexForExchange(Symbol.Exchange);
  TDataProvider* provider = Providers_.GetItem(index);
  if (!provider || !provider->Active) return false;
  RecordProviderUse(index);
  std::uint16_t requested = static_cast<std::uint16_t>(Flags), unsupported = 0;
  const TSymbolRec prepared = PrepareSymbol(Symbol);
  const std::string country = CountryOf(Symbol.Exchange);
  const bool endOfDay = IsEndOfDayPeriodicity(Periodicity);
  provider->CheckRequest(country, static_cast<std::uint8_t>(InstrumentTypeFromText(prepared.Instrument)), endOfDay,
                         requested, unsupported);
  if (unsupported != 0) {
    const std::string head = provider->Name + ": ";
    const std::string prefix = ((requested | unsupported) & rbStreaming) ? "Streaming " : "";
    if (unsupported & rbHistory) {
      if (endOfDay)
        ShowProviderMessage(head + "Price history for " + country + " is not supported", false);
      else if (Periodicity != pdSnapshot)
        ShowProviderMessage(head + "Intraday price history for " + country + " is not supported", false);
    }
    if (unsupported & rbOptionChain)
      ShowProviderMessage(head + prefix + "Options for " + country + " is not supported", false);
    if (unsupported & rbFuturesChain)
      ShowProviderMessage(head + prefix + "Futures for " + country + " is not supported",
                          UpperCase(provider->Name) == "REUTERS");
    if (unsupported == rbStreaming)
      ShowProviderMessage(head + prefix + "Data for " + country + " is not supported", true);
  }
  if (Date < 2) Date = 2;
  const bool isOwn = provider->Name == kOwnProvider;
  bool result = false;
  if (requested != 0) {
    ShowProviderStatus(index, Symbol.Exchange);
    result = provider->RequestData(prepared, Listener, Date, requested, Periodicity);
    if (!result && !isOwn && !(requested & rbStreaming)) {
      TDataProvider* own = Providers_.GetItem(OwnProviderIndex());
      result = own && own->Active && own->RequestData(prepared, Listener, Date, requested, Periodicity);
    }
  }
  if (unsupported != 0 && !isOwn && !(unsupported & rbStreaming)) {
    TDataProvider* own = Providers_.GetItem(OwnProviderIndex());
    result = own && own->Active && own->RequestData(prepared, Listener, Date, unsupported, Periodicity);
  }
  return result;
}

void TRemoteDataUnit::RequestQuoteUpdate(const TSymbolRec& Symbol, IObserver* Listener, std::int32_t Flags) {
  const TSymbolRec prepared = PrepareSymbol(Symbol);
  TDataProvider* p = Providers_.GetItem(ProviderIndexForExchange(Symbol.Exchange));
  if (p && p->Active) p->RequestQuote(prepared, Listener, Flags);
}

bool TRemoteDataUnit::IsSymbolServed(const TSymbolRec& Symbol, std::uint8_t Periodicity) {
  TDataProvider* p = Providers_.GetItem(ProviderIndexForExchange(Symbol.Exchange));
  return p && p->Active && p->HasSymbol(PrepareSymbol(Symbol), IsEndOfDayPeriodicity(Periodicity));
}

std::string TRemoteDataUnit::DemandKey(const TSymbolRec& Symbol) {
  return UpperCase(Symbol.Exchange) + ";" + UpperCase(Symbol.Symbol) + ";" + std::to_string(Symbol.Occurrence);
}

bool TRemoteDataUnit::MayAskOnDemand(const std::string& Key, std::uint8_t Periodicity, bool& Waiting) {
  Waiting = false;
  const auto it = Demands_.find({Key, Periodicity});
  if (it == Demands_.end() || it->second.Sent == 0) return true;
  const TDemandState& d = it->second;
  if (d.Outstanding) {
    Waiting = true;
    return false;
  }
  return d.Sent < 2 && std::chrono::steady_clock::now() >= d.RetryAt;
}

void TRemoteDataUnit::DemandEnded(const TSymbolRec& Symbol, bool Failed) {
  const std::string key = DemandKey(Symbol);
  for (auto it = Demands_.lower_bound({key, 0}); it != Demands_.end() && it->first.first == key;) {
    TDemandState& d = it->second;
    if (!d.Outstanding) {
      ++it;
      continue;
    }
    if (!Failed) {
      it = Demands_.erase(it);
      continue;
    }
    d.Outstanding = false;
    ++d.Failures;
    auto wait = Host_.DemandRetryFirst;
    for (int i = 1; i < d.Failures && wait < Host_.DemandRetryMost; ++i) wait *= 2;
    d.RetryAt = std::chrono::steady_clock::now() + std::min(wait, Host_.DemandRetryMost);
    ++it;
  }
}

void TRemoteDataUnit::HistoryFinished(const TRequest& Request) {
  if (Request.Kind != 3) return;
  const std::string key = DemandKey(Request.Symbol);
  bool open = false;
  for (auto it = Demands_.lower_bound({key, 0}); it != Demands_.end() && it->first.first == key; ++it)
    open = open || it->second.Outstanding;
  if (!open) return;
  // Ended without a delivery: the windows waiting for it learn that no data came.
  DemandEnded(Request.Symbol, true);
  RequestDone(66, Request.KeyText());
}

void TRemoteDataUnit::RefreshDataOnDemand(const TSymbolRec& Symbol) {
  const std::string key = DemandKey(Symbol);
  for (auto it = Demands_.lower_bound({key, 0}); it != Demands_.end() && it->first.first == key; ++it)
    if (!it->second.Outstanding) it->second.Sent = 0;
}

bool TRemoteDataUnit::RequestDataOnDemand(const TSymbolRec& Symbol, bool& Asked, std::uint8_t Periodicity) {
  Asked = false;
  const TSymbolRec prepared = PrepareSymbol(Symbol);
  const TDataUpdateType type = Host_.GetDataUpdateType ? Host_.GetDataUpdateType() : duAsk;
  if (type == duNone) return false;
  // Looking the security up again must not send the same request again.
  const std::string key = DemandKey(prepared);
  bool waiting = false;
  if (!MayAskOnDemand(key, Periodicity, waiting)) {
    Asked = waiting;
    return Asked;
  }
  Asked = IsSymbolServed(prepared, Periodicity);
  const int index = ProviderIndexForExchange(prepared.Exchange);
  TDataProvider* provider = Providers_.GetItem(index);
  if (!provider || !provider->Active || Asked) return Asked;
  ShowProviderStatus(index, prepared.Exchange);
  if (type == duAsk) {
    const std::string text = "There is no local data available for " + prepared.Symbol + " on exchange " +
                             prepared.Exchange + ".\r\rWould you like to check the remote data servers?";
    bool ticked = false;
    const int answer = Host_.AskDontAsk ? Host_.AskDontAsk(text, ticked)
                                        : MessageDlg(text, mtConfirmation, {mbYes, mbNo});
    const bool yes = answer == mrYes;
    if (ticked && Host_.SetDataUpdateType) Host_.SetDataUpdateType(yes ? duAuto : duNone);
    if (!yes) return false;
  }
  int target = IsOwnProviderRequest(prepared, rbHistory) ? OwnProviderIndex() : index;
  TDataProvider* p = Providers_.GetItem(target);
  if (p && UpperCase(p->Name) == "REUTERS" && Periodicity == pdDaily) {
    std::uint16_t req = rbHistory, uns = 0;
    p->CheckRequest(CountryOf(prepared.Exchange), static_cast<std::uint8_t>(InstrumentTypeFromText(prepared.Instrument)),
                    true, req, uns);
    if (req == 0) {
      target = OwnProviderIndex();
      p = Providers_.GetItem(target);
    }
  }
  if (p && p->Active) {
    RecordProviderUse(target);
    ShowProviderStatus(target, prepared.Exchange);
    // Marked first: a provider may refuse at once (an unsupported periodicity).
    TDemandState& d = Demands_[{key, Periodicity}];
    d.Outstanding = true;
    ++d.Sent;
    Asked = true;
    p->RequestPeriodHistory(prepared, Periodicity);
    Asked = Demands_.count({key, Periodicity}) && Demands_[{key, Periodicity}].Outstanding;
  }
  return Asked;
}

void TRemoteDataUnit::RequestDone(std::int32_t Code, const std::string& Key) {
  Notify(Code, Key);
  if (Host_.NotifyWindows) Host_.NotifyWindows(Code, Key);
}


void TRemoteDataUnit::AssignEvents(TDataProvider& p) {
  p.OnMapSymbol = [this](const std::string& provider, const TSymbolRec& s, TSymbolRec& mapped) {
    GuardVoid([&] { Host_.MapSymbol(provider, s, mapped); });
  };
  p.OnGetTickHistoryLength = [this] { return Host_.TickHistoryLength ? Host_.TickHistoryLength() : 2; };
  p.OnGetMinuteHistoryLength = [this] { return Host_.MinuteHistoryLength ? Host_.MinuteHistoryLength() : 10; };
  p.OnGetExchanges = [](const std::string&) {
    auto list = std::make_unique<TExchangeList>();
    if (SymbolsDatabase)
      if (TClientExchangeList* all = SymbolsDatabase->GetExchanges()) list->AssignFrom(*all);
    return list;
  };
  // The provider's flag is not passed on: the host always looks up the daily layout.
  p.OnGetFieldLayout = [this](std::int32_t& count, const std::string& instrument, const std::string& exchange,
                              std::int32_t, TVKTFieldLayout& layout) -> std::int32_t {
    layout.fill(-1);
    count = 0;
    if (!Host_.GetFieldLayout) return -1;
    return Guard([&] { return Host_.GetFieldLayout(count, instrument, exchange, layout); }, std::int32_t{-1});
  };
  p.OnGetFutureRoot = [this](const std::string& text, TZXQFutureRootItem& item) {
    return Guard([&] { return Host_.GetFutureRoot(text, item); }, false);
  };
  p.OnGetHistoryLength = [this] { return Host_.HistoryLength ? Host_.HistoryLength() : 36; };
  p.OnGetProxyPort = [this] { return Host_.ProxyPort ? Host_.ProxyPort() : 0; };
  p.OnNextSequenceNumber = [this] { return Host_.NextSequenceNumber ? Host_.NextSequenceNumber() : ++Sequence_; };
  p.OnNotify = [this](void*, std::int32_t code, const std::string& text) {
    GuardVoid([&] {
      if (code == 205) ShowNoOptions(text);
      else if (code == 212) ShowNoWarrants(text);
      else if (code == 203 && Host_.RefreshRemoteSymbols) Host_.RefreshRemoteSymbols();
      Notify(code, text);
    });
  };
  p.OnBroadcast = [this](void*, std::int32_t code, const std::string& text) {
    if (Host_.NotifyWindows) Host_.NotifyWindows(code, text);
  };
  p.OnStoreSymbol = [this](const TSymbolData& data, bool flag) {
    return Guard([&] { return Host_.StoreSymbol(data, flag); }, false);
  };
  p.OnStoreWarrant = [this](const TSymbolData& data, bool flag) {
    return Guard([&] { return Host_.StoreWarrant(data, flag); }, false);
  };
  p.OnRequestStarted = [this](void*, TRequest& r) {
    if (Host_.RequestLogged) Host_.RequestLogged(2, r);
  };
  p.OnRequestFinished = [this](void*, TRequest& r) {
    if (Host_.RequestLogged) Host_.RequestLogged(3, r);
    HistoryFinished(r);
  };
  p.OnQuote = [this](void*, const TSymbolRec& s, const TQuoteValues& v) { StoreQuote(s, v); };
  p.OnStatusText = [this](void*, const std::string& text, const std::string& data) {
    Status(text);
    if (!HasText(text, "Unsupported periodicity")) return;
    TSymbolRec s;
    KeyToSymbolRec(data, s);
    DemandEnded(s, true);
    if (Host_.NotifyWindows) Host_.NotifyWindows(230, text + "|" + data);
  };
  p.OnIsSymbolKnown = [this](const TSymbolRec& s, const std::string& root) {
    return Guard([&] { return Host_.IsSymbolKnown(s, root); }, false);
  };
  p.OnGetSymbolTreeInfo = [this](const TSymbolRec& s, TSymbolTreeInfo& info) {
    GuardVoid([&] {
      TSymbolTreeInfo found;
      if (Host_.GetSymbolTreeInfo(s, found)) info = found;
    });
  };
  p.OnRequestDone = [this](void*, std::int32_t code, const std::string& key) {
    if (code == 66 || code == 68 || code == 69) {
      TSymbolRec s;
      KeyToSymbolRec(key, s);
      DemandEnded(s, true);
    }
    RequestDone(code, key);
  };
  p.OnPriceData = [this](void*, const std::vector<TVKTPriceDataRecord>& records, const TSymbolRec& s,
                         std::int32_t code, const std::string& key, std::uint8_t periodicity, bool clearFirst) {
    GuardVoid([&] { Host_.StorePriceData(records, s, code, key, periodicity, clearFirst); });
    if (periodicity != pdDaily) return;
    // A history without bars failed: the windows hear it as such.
    DemandEnded(s, records.empty());
    RequestDone(records.empty() ? 66 : code, key);
  };
  p.OnFundamentalHistory = [this](void*, const TFundamentalRecordArray& records, const TSymbolRec& s, std::int32_t,
                                  const std::string&) {
    if (Host_.FundamentalHistory) GuardVoid([&] { Host_.FundamentalHistory(records, s); });
  };
  p.OnStockSplits = [this](void*, const TStockSplitsDataArray& splits, std::int32_t, const std::string&) {
    if (Host_.StockSplits) GuardVoid([&] { Host_.StockSplits(splits); });
  };
  p.OnFundamentalScript = [this](void*, const std::string& script, const TSymbolRec& s, std::int32_t callType,
                                 std::int32_t startDate, std::int32_t, const std::string&) {
    if (Host_.FundamentalScript) GuardVoid([&] { Host_.FundamentalScript(s, script, callType, startDate); });
  };
  p.OnStreetEvents = [this](void*, const TStreetEventDataRec& events, const TSymbolRec& s, std::int32_t,
                            const std::string&) {
    if (Host_.StreetEvents) GuardVoid([&] { Host_.StreetEvents(s, events); });
  };
  KeepOnMainThread(p.OnMapSymbol);
  KeepOnMainThread(p.OnGetTickHistoryLength);
  KeepOnMainThread(p.OnGetMinuteHistoryLength);
  KeepOnMainThread(p.OnGetExchanges);
  KeepOnMainThread(p.OnGetFieldLayout);
  KeepOnMainThread(p.OnGetFutureRoot);
  KeepOnMainThread(p.OnGetHistoryLength);
  KeepOnMainThread(p.OnGetProxyPort);
  KeepOnMainThread(p.OnNextSequenceNumber);
  KeepOnMainThread(p.OnNotify);
  KeepOnMainThread(p.OnBroadcast);
  KeepOnMainThread(p.OnStoreSymbol);
  KeepOnMainThread(p.OnStoreWarrant);
  KeepOnMainThread(p.OnRequestStarted);
  KeepOnMainThread(p.OnRequestFinished);
  KeepOnMainThread(p.OnQuote);
  KeepOnMainThread(p.OnStatusText);
  KeepOnMainThread(p.OnIsSymbolKnown);
  KeepOnMainThread(p.OnGetSymbolTreeInfo);
  KeepOnMainThread(p.OnRequestDone);
  KeepOnMainThread(p.OnPriceData);
  KeepOnMainThread(p.OnFundamentalHistory);
  KeepOnMainThread(p.OnStockSplits);
  KeepOnMainThread(p.OnFundamentalScript);
  KeepOnMainThread(p.OnStreetEvents);
}

// --- own-provider requests, messages -------------------------------------------

TDataProvider* TRemoteDataUnit::OwnProviderUsed() {
  const int index = OwnProviderIndex();
  TDataProvider* own = Providers_.GetItem(index);
  if (!own || !own->Active) return nullptr;
  RecordProviderUse(index);
  return own;
}

TCallVersionInfo TRemoteDataUnit::FundamentalsVersion(bool WithProductNumber) const {
  TCallVersionInfo v = Host_.CallVersion;
  if (!WithProductNumber) v.ProductNumberValue = 0;
  return v;
}

void TRemoteDataUnit::RequestFundamentalHistory(const TSymbolRec& Symbol) {
  if (TDataProvider* own = OwnProviderUsed()) own->RequestFundamentalHistory(Symbol);
}

// A fundamentals request no provider takes ends at once as failed (66), so
// that a window waiting for its answer stops waiting.
void TRemoteDataUnit::RequestFundamentals(const TSymbolRec& Symbol, std::int32_t StartDate, std::int32_t MonthsBack,
                                          std::int32_t CallType) {
  if (InstrumentTypeFromText(Symbol.Instrument) != itStock) return;
  if (TDataProvider* own = OwnProviderUsed())
    own->RequestFundamentals(Symbol, StartDate, MonthsBack, CallType, FundamentalsVersion(false));
  else
    RequestDone(66, SymbolRecToKey(Symbol));
}

void TRemoteDataUnit::RequestFundamentalData(const TSymbolRec& Symbol, std::int32_t CallType) {
  if (TDataProvider* own = OwnProviderUsed()) own->RequestFundamentalData(Symbol, CallType, FundamentalsVersion(true));
}

void TRemoteDataUnit::RequestStockSplits(const TSymbolRec& Symbol, TDateTime FromDate) {
  if (TDataProvider* own = OwnProviderUsed()) own->RequestStockSplits(Symbol, FromDate);
}

void TRemoteDataUnit::RequestChartFundamentals(const TSymbolRec& Symbol, std::int32_t StartDate, std::int32_t Extra,
                                               std::int32_t MonthsBack) {
  if (TDataProvider* own = OwnProviderUsed()) own->RequestChartFundamentals(Symbol, StartDate, Extra, MonthsBack);
}

void TRemoteDataUnit::RequestValueCalculatorData(const TSymbolRec& Symbol) {
  if (TDataProvider* own = OwnProviderUsed()) own->RequestValueCalculatorData(Symbol);
  else RequestDone(66, SymbolRecToKey(Symbol));
}

bool TRemoteDataUnit::RequestOptionChain(const TSymbolRec& Symbol, std::int32_t Date) {
  const TSymbolRec prepared = PrepareSymbol(Symbol);
  TDataProvider* own = OwnProviderUsed();
  return own && own->RequestOptionChain(prepared, Date);
}

bool TRemoteDataUnit::RequestDataEx(const TSymbolRec& Symbol, const TSymbolRec& Underlying, bool UseUnderlying,
                                    std::uint8_t Periodicity, std::int32_t Flags, IObserver* Listener,
                                    TDateTime Date) {
  if (InstrumentTypeFromText(Symbol.Instrument) != itOption)
    return RequestData(Symbol, Listener, Date, Flags, Periodicity);
  TDataProvider* provider = Providers_.GetItem(ProviderIndexForExchange(Symbol.Exchange));
  if (!provider || !provider->Active) return false;
  const bool known = Guard([&] { return Host_.IsSymbolKnown(Symbol, std::string()); }, false);
  if (known && provider->Name != "eSignal") return RequestData(PrepareSymbol(Symbol), Listener, Date, Flags, Periodicity);
  if (IsValidSymbolRec(Underlying) && UseUnderlying)
    return RequestData(PrepareSymbol(Underlying), Listener, Date, Flags | rbOptionChain, Periodicity);
  return RequestData(PrepareSymbol(Symbol), Listener, Date, Flags, Periodicity);
}

void TRemoteDataUnit::NotifySymbolSelected(const TSymbolRec& Symbol, const std::string& ProviderName) {
  TDataProvider* p = Providers_.GetItem(GetProvider(ProviderName.empty() ? "eSignal" : ProviderName));
  if (p && p->Active) p->SymbolSelected(Symbol);
}

std::string TRemoteDataUnit::ExchangeProviderName(const std::string& Exchange) {
  TExchange* exchange = Host_.FindExchange ? Host_.FindExchange(Exchange) : nullptr;
  return exchange ? exchange->DataProvider : std::string();
}

void TRemoteDataUnit::ShowNoData(const TSymbolRec& Symbol, std::int32_t Flags) {
  std::string name;
  if (IsOwnProviderRequest(Symbol, Flags)) {
    if (TDataProvider* own = Providers_.GetItem(OwnProviderIndex())) {
      name = own->Name;
      own->ForgetSymbol(Symbol);
    }
  } else {
    name = ExchangeProviderName(Symbol.Exchange);
  }
  Inform(name.empty() ? "There is currently no data listed for " + Symbol.Symbol + " "
                      : "There is currently no data listed for " + Symbol.Symbol + " on " + name);
}

void TRemoteDataUnit::ShowNoChain(const TSymbolRec& Symbol, const char* What) {
  const std::string name = ExchangeProviderName(Symbol.Exchange);
  Inform("There are currently no " + std::string(What) + " listed for " + Symbol.Symbol +
         (name.empty() ? std::string() : " on " + name) + " for the selected date");
}

void TRemoteDataUnit::ShowNoOptions(const TSymbolRec& Symbol) { ShowNoChain(Symbol, "options"); }
void TRemoteDataUnit::ShowNoWarrants(const TSymbolRec& Symbol) { ShowNoChain(Symbol, "warrants"); }

void TRemoteDataUnit::ShowNoOptions(const std::string& Key) {
  TSymbolRec s;
  KeyToSymbolRec(Key, s);
  ShowNoOptions(s);
}

void TRemoteDataUnit::ShowNoWarrants(const std::string& Key) {
  TSymbolRec s;
  KeyToSymbolRec(Key, s);
  ShowNoWarrants(s);
}

const void* TRemoteDataUnit::GetProviderImage(const std::string& Name) {
  return Guard([&]() -> const void* {
    TDataProvider* p = Providers_.GetItem(GetProvider(Name));
    return p && p->Active ? p->Image : nullptr;
  }, static_cast<const void*>(nullptr));
}

std::vector<std::string> TRemoteDataUnit::GetProviderSettings(const std::string& Name) {
  Unblock(Name);
  TDataProvider* p = Providers_.GetItem(GetProvider(Name));
  return p ? p->GetSettingsSummary() : std::vector<std::string>{};
}

bool TRemoteDataUnit::HasSevenDayData(const std::string& Exchange) {
  TDataProvider* p = Providers_.GetItem(ProviderIndexForExchange(Exchange));
  return p && p->SevenDayData;
}

// --- quote cache ---------------------------------------------------------------

std::size_t TRemoteDataUnit::FindQuote(const TSymbolRec& Symbol, std::uint64_t Hash) const {
  if (QuoteSlots_.empty()) return std::string::npos;
  const std::size_t mask = QuoteSlots_.size() - 1;
  for (std::size_t i = Hash & mask; QuoteSlots_[i] != 0; i = (i + 1) & mask) {
    const std::size_t index = QuoteSlots_[i] - 1;
    if (QuoteHashes_[index] == Hash && SameQuoteSymbol(Quotes_[index].Symbol, Symbol)) return index;
  }
  return std::string::npos;
}

void TRemoteDataUnit::PlaceQuote(std::size_t Index) {
  const std::size_t mask = QuoteSlots_.size() - 1;
  std::size_t i = QuoteHashes_[Index] & mask;
  while (QuoteSlots_[i] != 0) i = (i + 1) & mask;
  QuoteSlots_[i] = static_cast<std::uint32_t>(Index + 1);
}

std::size_t TRemoteDataUnit::AddQuote(const TSymbolRec& Symbol, std::uint64_t Hash) {
  if (Quotes_.size() == Quotes_.capacity()) {
    Quotes_.reserve(Quotes_.size() + 1000);
    QuoteHashes_.reserve(Quotes_.capacity());
  }
  Quotes_.push_back({Symbol, {}});
  QuoteHashes_.push_back(Hash);
  // At most half the slots in use keeps the probe runs short.
  if (Quotes_.size() * 2 > QuoteSlots_.size()) {
    QuoteSlots_.assign(std::max<std::size_t>(2048, QuoteSlots_.size() * 2), 0);
    for (std::size_t i = 0; i < Quotes_.size(); ++i) PlaceQuote(i);
  } else {
    PlaceQuote(Quotes_.size() - 1);
  }
  return Quotes_.size() - 1;
}

void TRemoteDataUnit::StoreQuote(const TSymbolRec& Symbol, const TQuoteValues& Values) {
  const std::uint64_t hash = QuoteHash(Symbol);
  std::size_t index = FindQuote(Symbol, hash);
  if (index == std::string::npos) index = AddQuote(Symbol, hash);
  TQuoteValues v = Values;
  const bool complete = SameText(Symbol.Instrument, "Option")
                            ? v[qvTradeDateTime] != 0 && (v[qvAsk] != 0 || v[qvBid] != 0)
                            : v[qvTradeDateTime] != 0 && v[qvOpen] != 0 && v[qvHigh] != 0 && v[qvLow] != 0 &&
                                  v[qvLast] != 0;
  if (!complete) {
    if (v[qvLast] == 0 && v[qvOpen] == 0 && v[qvHigh] == 0 && v[qvLow] == 0) return;
    if (v[qvLast] == 0) v[qvLast] = v[qvOpen] != 0 ? v[qvOpen] : (v[qvHigh] != 0 ? v[qvHigh] : v[qvLow]);
    if (v[qvOpen] == 0) v[qvOpen] = v[qvLast];
    if (v[qvHigh] == 0) v[qvHigh] = std::max(v[qvLast], v[qvOpen]);
    if (v[qvLow] == 0) v[qvLow] = std::min(v[qvLast], v[qvOpen]);
  }
  Quotes_[index].Values = v;
}

bool TRemoteDataUnit::GetLatestQuote(const TSymbolRec& Symbol, TQuoteValues& Values) {
  ClearQuoteValues(Values);
  const std::size_t index = FindQuote(Symbol, QuoteHash(Symbol));
  if (index != std::string::npos) {
    Values = Quotes_[index].Values;
    return true;
  }
  if (!Host_.LastBarQuote || !Host_.LastBarQuote(Symbol, Values)) {
    ClearQuoteValues(Values);
    return false;
  }
  const int kind = InstrumentTypeFromText(Symbol.Instrument);
  if (Values[qvExtra] == 0 && kind != itOption && kind != itWarrant) Values[qvExtra] = Values[qvTradeDateTime];
  Values[qvTradeVolume] = 0;
  Values[qvPreviousClose] = 0;
  StoreQuote(Symbol, Values);
  return true;
}

void TRemoteDataUnit::ClearQuotes() {
  Quotes_.clear();
  QuoteHashes_.clear();
  QuoteSlots_.clear();
}

void TRemoteDataUnit::Shutdown() {
  if (Watcher_) Watcher_->OnChanged = nullptr;
  if (!Host_.SaveQuote) return;
  for (const TRealTimeQuote& q : Quotes_) {
    try {
      Host_.SaveQuote(q.Symbol, q.Values);
    } catch (...) {
    }
  }
}

void InstallRemoteDataUnit(std::function<TRemoteDataHost()> MakeHost) {
  SetRemoteDataFactory([MakeHost]() -> std::unique_ptr<TRemoteData> {
    TVersion host;
    host.Name = "MivoDesk";
    const TVersion own = DataProviderOwnVersion();
    host.Units = own.Units;
    return std::make_unique<TRemoteDataUnit>(platform::DataProviderFolder(), host,
                                             MakeHost ? MakeHost() : TRemoteDataHost{}, nullptr);
  });
}

}  // namespace mivo
