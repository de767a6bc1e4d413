#include "plugins/dataprovider/DataProviderThreadedMivoUnit.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "core/Encrypt.h"
#include "platform/Http.h"
#include "platform/SystemUtils.h"

namespace mivo::orvalis {

namespace {
// The provider's small picture: a 16 x 16 XPM, handed to the host with every request.
const char* const kPicture[] = {"16 16 2 1", ". c #B8C7D3", "# c #1F4E79", "................", "..############..",
                                ".##..........##.", ".#............#.", ".#..##....##..#.", ".#..###..###..#.",
                                ".#..#.####.#..#.", ".#..#..##..#..#.", ".#..#......#..#.", ".#..#......#..#.",
                                ".#..#......#..#.", ".#............#.", ".##..........##.", "..############..",
                                "................", "................"};

bool IsRoot(const TSymbolRec& s) { return SameText(s.Instrument, "Root"); }
bool IsHttpsAddress(const std::string& a) { return platform::IsHttpsAddress(a); }
TDateTime MonthsBefore(std::int32_t Months) { return static_cast<std::int32_t>(IncMonth(Today(), -Months)); }
}  // namespace

std::function<bool(TOrvalisSettings&)> TMivoRemoteData::SettingsDialog;
std::shared_ptr<platform::TSecretStore> TMivoRemoteData::SecretsOverride;
std::shared_ptr<platform::TRegistryHive> TMivoRemoteData::HiveOverride;

const void* OrvalisPicture() { return kPicture; }

std::string ServerBrand() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return !ec && UpperCase(exe.stem().string()) == "SORVANE" ? "Sorvane" : "Mivo";
}

TMivoRemoteDataAgent::TMivoRemoteDataAgent() : TDataProviderAgent("MIVO") { Capabilities = 16; }

TMivoRemoteData::TMivoRemoteData() : TDataProvider("MIVO") {
  SevenDayData = false;
  UniqueID = platform::GetSystemDriveSerial();
  Image = kPicture;
  Secrets_ = SecretsOverride;
  Hive_ = HiveOverride ? HiveOverride : platform::TRegistryHive::Default();
}

TMivoRemoteData::~TMivoRemoteData() {
  // Workers may be waiting for the main thread: keep serving it until they end.
  Stopping_ = true;
  ForEachProcess([](TMivoDataProcess& p) { p.Cancel(); });
  for (auto* pool : {SinglePool.get(), BatchPool.get()})
    if (pool) pool->Terminate();
  auto& main = TMainThreadDispatcher::Instance();
  for (auto* pool : {SinglePool.get(), BatchPool.get()}) {
    if (!pool) continue;
    while (!pool->Finished()) {
      if (main.IsMainThread()) main.ProcessPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pool->Join();
  }
  if (main.IsMainThread()) main.ProcessPending();
  SinglePool.reset();
  BatchPool.reset();
}

void TMivoRemoteData::OnMain(const std::function<void()>& Call) {
  if (Stopping_) return;
  auto& main = TMainThreadDispatcher::Instance();
  if (main.IsMainThread()) Call();
  else main.Synchronize([&] {
    if (!Stopping_) Call();
  });
}

platform::TSecretStore& TMivoRemoteData::Secrets() {
  if (!Secrets_) Secrets_ = platform::TSecretStore::Default();
  return *Secrets_;
}

// The host's settings object names the same values this way, so both share one login.
std::string TMivoRemoteData::SecretName(const std::string& Name) const {
  return LowerCase(std::string(platform::kCurrentUserRoot) + "\\" + SettingsKey + "\\" + Name);
}

std::string TMivoRemoteData::QueryKey() {
  if (SettingsKey.empty() && OnQueryValue) {
    std::string key;
    OnQueryValue("DownloadKey", key);
    while (!key.empty() && key.front() == '\\') key.erase(0, 1);
    SettingsKey = key;
  }
  return SettingsKey;
}

std::int32_t TMivoRemoteData::ReadInt(const std::string& Name, std::int32_t Default) {
  if (QueryKey().empty()) return 0;
  platform::TRegistry reg(Hive_);
  try {
    if (!reg.OpenKey("\\" + SettingsKey, true)) return Default;
    if (reg.ValueExists(Name) && reg.GetDataType(Name) == platform::rdInteger) return reg.ReadInteger(Name);
    reg.WriteInteger(Name, Default);
  } catch (const Exception&) {
  }
  return Default;
}

void TMivoRemoteData::WriteInt(const std::string& Name, std::int32_t Value) {
  if (QueryKey().empty()) return;
  platform::TRegistry reg(Hive_);
  try {
    if (reg.OpenKey("\\" + SettingsKey, true)) reg.WriteInteger(Name, Value);
  } catch (const Exception&) {
  }
}

std::string TMivoRemoteData::ReadSecretValue(const std::string& Name) {
  if (QueryKey().empty()) return {};
  std::string value;
  try {
    if (Secrets().Get(SecretName(Name), value)) return value;
  } catch (const Exception&) {
    return {};
  }
  // A clear value an older version left in the hive moves into the secrets store.
  platform::TRegistry reg(Hive_);
  try {
    if (!reg.OpenKey("\\" + SettingsKey, false) || !reg.ValueExists(Name)) return {};
    value = reg.ReadString(Name);
    Secrets().Put(SecretName(Name), value);
    reg.DeleteValue(Name);
  } catch (const Exception&) {
  }
  return value;
}

void TMivoRemoteData::WriteSecretValue(const std::string& Name, const std::string& Value) {
  if (QueryKey().empty()) return;
  try {
    Secrets().Put(SecretName(Name), Value);
  } catch (const Exception& e) {
    PostStatus(std::string("the login could not be stored: ") + e.what());
  }
  platform::TRegistry reg(Hive_);
  try {
    if (reg.OpenKey("\\" + SettingsKey, false) && reg.ValueExists(Name)) reg.DeleteValue(Name);
  } catch (const Exception&) {
  }
}

void TMivoRemoteData::MigrateEnciphered(bool LoginOnly) {
  if (ReadInt("Encrypted", 0) == 0) return;
  platform::TRegistry reg(Hive_);
  try {
    if (!reg.OpenKey("\\" + SettingsKey, false)) return;
    bool moved = true;
    for (const char* name : {"LoginID", "LoginPassword"}) {
      if (LoginOnly && std::string(name) != "LoginID") continue;
      if (!reg.ValueExists(name)) continue;
      try {
        Secrets().Put(SecretName(name), DecryptText(reg.ReadString(name)));
        reg.DeleteValue(name);
      } catch (const Exception&) {
        moved = false;
      }
    }
    if (moved && !LoginOnly) reg.WriteInteger("Encrypted", 0);
    if (moved && LoginOnly && !reg.ValueExists("LoginPassword")) reg.WriteInteger("Encrypted", 0);
  } catch (const Exception&) {
  }
}

// --- settings -------------------------------------------------------------------

void TMivoRemoteData::SetCallback(TQueryCallback Callback) {
  TDataProvider::SetCallback(std::move(Callback));
  LoadSettings();
}

void TMivoRemoteData::LoadSettings() {
  if (QueryKey().empty()) return;
  MigrateEnciphered(false);
  LoginID = ReadSecretValue("LoginID");
  Password = ReadSecretValue("LoginPassword");
  RemoveDownloadedFiles = ReadInt("RemoveDownloadedFiles", 0) != 0;
  RemoveDownloadedFilesDays = ReadInt("RemoveDownloadedFilesDays", 0);
}

void TMivoRemoteData::ApplySettings() {
  LoadSettings();
  const std::string login = LoginID;
  ForEachProcess([&](TMivoDataProcess& p) { p.SetAccountName(login); });
}

void TMivoRemoteData::SaveSettings() {
  WriteSecretValue("LoginID", LoginID);
  WriteSecretValue("LoginPassword", Password);
  WriteInt("RemoveDownloadedFiles", RemoveDownloadedFiles ? 1 : 0);
  WriteInt("RemoveDownloadedFilesDays", RemoveDownloadedFilesDays);
  SetLogin(LoginID);
}

void TMivoRemoteData::ShowSettingsDialog() {
  if (!SettingsDialog) return;
  TOrvalisSettings v{RemoveDownloadedFiles, RemoveDownloadedFilesDays, LoginID, Password};
  if (!SettingsDialog(v)) return;
  RemoveDownloadedFiles = v.AutoRemove;
  RemoveDownloadedFilesDays = v.RemoveDays;
  LoginID = v.Login;
  Password = v.Password;
}

const std::vector<std::string>& TMivoRemoteData::GetSettingsSummary() {
  SettingsLines = {"Action=Modify", "Display=Login: " + LoginID,
                   "Display=Password: " + std::string(Password.empty() ? 0 : 8, '*')};
  if (RemoveDownloadedFiles)
    SettingsLines.push_back("Display=Downloaded files: Remove after " + std::to_string(RemoveDownloadedFilesDays) +
                            " days");
  else
    SettingsLines.push_back("Display=Downloaded files: Do not remove");
  return SettingsLines;
}

std::string TMivoRemoteData::GetLoginID() {
  MigrateEnciphered(true);
  LoginID = ReadSecretValue("LoginID");
  if (!LoginID.empty()) return LoginID;
  if (!QueryKey().empty()) {
    ShowSettingsDialog();
    SaveSettings();
    // What the user just entered serves this connection too.
    return LoginID;
  }
  ShowMessage("Your LoginID can not be located.  Please contact support");
  LoginMissing = true;
  return {};
}

void TMivoRemoteData::SetLogin(const std::string& Text) {
  LoginID = Text;
  ForEachProcess([&](TMivoDataProcess& p) { p.SetAccountName(Text); });
}

void TMivoRemoteData::ForEachProcess(const std::function<void(TMivoDataProcess&)>& Call) {
  for (auto* pool : {SinglePool.get(), BatchPool.get()}) {
    if (!pool) continue;
    for (auto& w : pool->Workers)
      if (auto* p = dynamic_cast<TMivoDataProcess*>(w->Process.get())) Call(*p);
  }
}

// --- contract -------------------------------------------------------------------

void TMivoRemoteData::SetActive(bool Value) {
  // True counts only once Connect has succeeded.
  Active = Value && Connected_;
}

void TMivoRemoteData::CheckRequest(const std::string&, std::uint8_t, bool EndOfDay, std::uint16_t& Requested,
                                   std::uint16_t& Unsupported) {
  const std::uint16_t moving = EndOfDay ? (Requested & rbStreaming) : Requested;
  Unsupported |= moving;
  Requested &= static_cast<std::uint16_t>(~moving);
}

std::unique_ptr<TRequest> TMivoRemoteData::NewRequest(const TSymbolRec& Symbol, std::uint8_t Kind, TDateTime Start,
                                                      IObserver* Listener) {
  TSymbolRec s = Symbol;
  if (s.Instrument.empty()) s.Instrument = "Stock";
  auto r = std::make_unique<TRequest>(NextSequence(), Today(), Start, Kind, Listener, s);
  r->Image = Image;
  r->Version = CallVersion;
  return r;
}

void TMivoRemoteData::Queue(TThreadPoolManager& Pool, std::unique_ptr<TRequest> R) {
  NotifyRequestStarted(*R);
  Pool.Enqueue(std::move(R));
}

bool TMivoRemoteData::RequestDataInternal(const TSymbolRec& Symbol, TDateTime Start, std::uint8_t Periodicity,
                                          std::int32_t Flags, IObserver* Listener) {
  if (Flags & rbStreaming) return false;
  if (!SinglePool || !BatchPool) return false;
  const TDateTime chainStart = (Flags & rbChainDate) ? Start : 0;
  if ((Flags & rbQuote) && !BatchPool->IsQueued(Symbol, 0)) {
    auto r = NewRequest(Symbol, 1, -1, Listener);
    r->EndDate = -1;
    Queue(*BatchPool, std::move(r));
  }
  if ((Flags & rbHistory) && !IsRoot(Symbol) && Periodicity == pdDaily) {
    if ((Flags & rbHistoryAlways) || !HasSymbol(Symbol, true)) {
      if (!SinglePool->IsQueued(Symbol, 0)) Queue(*SinglePool, NewRequest(Symbol, 3, Start, Listener));
    } else if (OnBroadcast) {
      TRequest probe(0);
      probe.Symbol = Symbol;
      OnBroadcast(this, 67, probe.KeyText());
    }
  }
  if (Flags & rbFundamentalHistory) Queue(*SinglePool, NewRequest(Symbol, 6, Start, Listener));
  if (Flags & rbFundamentals7) Queue(*SinglePool, NewRequest(Symbol, 7, Start, Listener));
  if (Flags & rbFundamentals8) Queue(*SinglePool, NewRequest(Symbol, 8, Start, Listener));
  if ((Flags & rbFuturesChain) && !SinglePool->IsQueued(Symbol, 2)) {
    auto r = NewRequest(Symbol, 1, chainStart, Listener);
    r->ChainKind = 2;
    Queue(*SinglePool, std::move(r));
  }
  if (Flags & rbOptionChain) {
    const std::uint16_t kind = IsRoot(Symbol) ? 4 : 1;
    if (!SinglePool->IsQueued(Symbol, kind)) {
      auto r = NewRequest(Symbol, 1, chainStart, Listener);
      r->ChainKind = kind;
      Queue(*SinglePool, std::move(r));
    }
  }
  if ((Flags & rbSymbolSearch) && !SinglePool->IsQueued(Symbol, 8)) {
    auto r = NewRequest(Symbol, 1, chainStart, Listener);
    r->ChainKind = 8;
    Queue(*SinglePool, std::move(r));
  }
  if ((Flags & rbWarrants) && !SinglePool->IsQueued(Symbol, 128)) {
    auto r = NewRequest(Symbol, 1, Start, Listener);
    r->ChainKind = 128;
    Queue(*SinglePool, std::move(r));
  }
  return true;
}

bool TMivoRemoteData::RequestData(const TSymbolRec& Symbol, IObserver* Listener, TDateTime Date, std::int32_t Flags,
                                  std::uint8_t Periodicity) {
  return RequestDataInternal(Symbol, static_cast<std::int32_t>(Date), Periodicity, Flags, Listener);
}

void TMivoRemoteData::NewFundamentals(const TSymbolRec& Symbol, std::uint8_t Kind, TDateTime Start,
                                      std::int32_t CallType, const TCallVersionInfo& Version, std::int32_t Extra) {
  if (!SinglePool) return;
  auto r = NewRequest(Symbol, Kind, Start, nullptr);
  r->CallType = CallType;
  r->Version = Version;
  r->Extra = Extra;
  Queue(*SinglePool, std::move(r));
}

void TMivoRemoteData::RequestFundamentalHistory(const TSymbolRec& Symbol) {
  RequestDataInternal(Symbol, MonthsBefore(HistoryLength()), pdDaily, rbFundamentalHistory, nullptr);
}

void TMivoRemoteData::RequestFundamentals(const TSymbolRec& Symbol, std::int32_t StartDate, std::int32_t MonthsBack,
                                          std::int32_t CallType, const TCallVersionInfo& Version) {
  if (!SinglePool) return;
  const TDateTime start = StartDate > 0 ? StartDate : MonthsBefore(MonthsBack);
  if (CallType == 1 || CallType == 2 || CallType == 8) {
    if (!SinglePool->IsInProgress(Symbol, 7, CallType)) NewFundamentals(Symbol, 7, start, CallType, Version);
  } else if (CallType == 3 || CallType == 4) {
    if (!SinglePool->IsInProgress(Symbol, 7, CallType, static_cast<std::int32_t>(start)))
      NewFundamentals(Symbol, 7, start, CallType, Version);
  }
}

void TMivoRemoteData::RequestStockSplits(const TSymbolRec& Symbol, TDateTime FromDate) {
  if (!SinglePool) return;
  auto r = NewRequest(Symbol, 11, FromDate, nullptr);
  r->EndDate = FromDate;
  Queue(*SinglePool, std::move(r));
}

void TMivoRemoteData::RequestFundamentalData(const TSymbolRec& Symbol, std::int32_t CallType,
                                             const TCallVersionInfo& Version) {
  if (SinglePool && !SinglePool->IsInProgress(Symbol, 10, CallType))
    NewFundamentals(Symbol, 10, Today(), CallType, Version);
}

void TMivoRemoteData::RequestValueCalculatorData(const TSymbolRec& Symbol) {
  if (SinglePool && !SinglePool->IsInProgress(Symbol, 9)) NewFundamentals(Symbol, 9, 0, 5, TCallVersionInfo{});
}

void TMivoRemoteData::RequestChartFundamentals(const TSymbolRec& Symbol, std::int32_t StartDate, std::int32_t Extra,
                                               std::int32_t MonthsBack) {
  if (!SinglePool || SinglePool->IsInProgress(Symbol, 8)) return;
  const TDateTime start = StartDate >= 1 ? StartDate : MonthsBefore(MonthsBack);
  auto r = NewRequest(Symbol, 8, start, nullptr);
  r->EndDate = 0;
  r->Extra = Extra;
  r->CallType = 6;
  Queue(*SinglePool, std::move(r));
}

void TMivoRemoteData::RequestPeriodHistory(const TSymbolRec& Symbol, std::uint8_t Periodicity) {
  if (Periodicity == pdDaily) {
    RequestDataInternal(Symbol, MonthsBefore(HistoryLength()), pdDaily, rbHistory, nullptr);
    return;
  }
  TRequest probe(0);
  probe.Symbol = Symbol;
  PostStatus("Unsupported periodicity [" + PeriodicityName(Periodicity) + "]", probe.KeyText());
}

bool TMivoRemoteData::RequestOptionChain(const TSymbolRec& Symbol, std::int32_t Date) {
  return RequestDataInternal(Symbol, Date, pdDaily, rbOptionChain | rbChainDate, nullptr);
}

bool TMivoRemoteData::RequestWarrants(const TSymbolRec& Symbol, std::int32_t Date) {
  return RequestDataInternal(Symbol, Date, pdDaily, rbWarrants, nullptr);
}

void TMivoRemoteData::ForgetSymbol(const TSymbolRec& Symbol) {
  std::erase_if(KnownSymbols, [&](const TSymbolRec& s) { return SameRequestSymbol(s, Symbol); });
}

bool TMivoRemoteData::HasSymbol(const TSymbolRec& Symbol, bool) {
  for (const auto& s : KnownSymbols)
    if (SameRequestSymbol(s, Symbol)) return true;
  return false;
}

std::unique_ptr<TThreadPoolManager> TMivoRemoteData::MakePool(int BatchSize) {
  auto main = [this](const std::function<void()>& call) { OnMain(call); };
  auto pool = std::make_unique<TThreadPoolManager>(5, BatchSize, [&](int) {
    return std::make_unique<TMivoDataProcess>(this, BaseAddress, LoginID, UniqueID, main, ReadTimeoutMs);
  });
  pool->OnError = [this](const std::string& text) {
    OnMain([&] {
      if (OnStatusText) OnStatusText(this, text, {});
    });
  };
  return pool;
}

bool TMivoRemoteData::Connect(const std::string& host) {
  Active = false;
  if (GetLoginID().empty()) return false;
  // Every query carries the account: only over https. An address given with
  // another scheme is refused, one without a scheme gets https.
  Host = host;
  if (IsHttpsAddress(Host)) Host.erase(0, 8);
  if (Host.find("://") != std::string::npos) {
    try {
      platform::RequireHttps(Host, "the address of the MIVO Demand Server (File > Settings > Servers)");
    } catch (const Exception& e) {
      PostStatus(e.what());
      ShowMessage(e.what());
    }
    return false;
  }
  BaseAddress = "https://" + Host + "/" + kScriptPath + "/";
  if (Host.empty()) {
    PostStatus("Could not connect to " + ServerBrand() + " Server");
    return false;
  }
  platform::THttpClient handshake;
  handshake.Settings.ReadTimeoutMs = kHandshakeTimeoutMs;
  handshake.Settings.ConnectTimeoutMs = kHandshakeTimeoutMs;
  if (!SinglePool) {
    SinglePool = MakePool(1);
    BatchPool = MakePool(25);
    SinglePool->Start();
    BatchPool->Start();
  }
  const bool ok = handshake.Get("https://" + Host + "/" + kScriptPath).Body == kInvalidRequestText;
  if (ok && OnStatusText) OnStatusText(this, ServerBrand() + " Server Connected", {});
  Connected_ = ok;
  Active = ok;
  return ok;
}

}  // namespace mivo::orvalis
