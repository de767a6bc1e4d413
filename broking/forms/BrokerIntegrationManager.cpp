#include "broking/forms/BrokerIntegrationManager.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "platform/Folders.h"
#include "platform/ModuleExports.h"
#include "platform/Modules.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo::broking {

std::function<void(TOrderEntryRequest&)>& OrderEntryForm() {
  static std::function<void(TOrderEntryRequest&)> form = ShowOrderEntryForm;
  return form;
}

namespace {

constexpr const char* kDefaultRedirect = "https://broking.mivodesk.com/redirect";

TBrokerValue ValueOf(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QString: return TBrokerValue::OfText(v.toString().toStdString());
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::UChar:
      return TBrokerValue::OfNumber(v.toDouble());
    default: return {};
  }
}

// The rows of a grid source as the portfolio windows' records; `more` adds
// what a row's object tells beyond its cells.
void FillRecords(const QAbstractItemModel& model, TBrokerDataSource& out,
                 const std::function<void(int row, TBrokerRecord&)>& more = nullptr) {
  out.Records.clear();
  for (int r = 0; r < model.rowCount(); ++r) {
    TBrokerRecord rec;
    for (int c = 0; c < model.columnCount(); ++c) rec.Values.push_back(ValueOf(model.data(model.index(r, c))));
    if (more) more(r, rec);
    out.Records.push_back(std::move(rec));
  }
  out.DataChanged();
}

std::string NameOf(TBroker* broker) {
  std::string name;
  if (broker) broker->GetBrokerName(name);
  return name;
}

// A new account of the Brokers page, not yet added to its broker.
class TPendingAccount : public IBrokerAccount {
public:
  explicit TPendingAccount(std::unique_ptr<TBrokerAccount> a) : Account(std::move(a)) {}
  std::string GetDisplayName() override {
    std::string t;
    Account->GetDisplayName(t);
    return t;
  }
  std::unique_ptr<TBrokerAccount> Account;
};

}  // namespace

// --- shell views --------------------------------------------------------------------

THostAccount::THostAccount(TBrokerAccount* account, TTradingBroker* broker) : Account(account) {
  Broker = broker;
  Sync();
}

std::string THostAccount::GetDisplayName() {
  std::string t;
  Account->GetDisplayName(t);
  return t;
}

void THostAccount::Login(std::function<void(const std::string&)> done) {
  Account->Login([done](TBrokerAsyncState*) {
    if (done) done({});
  });
}

void THostAccount::Sync() {
  Key = Account->FId;
  Name = Account->FName;
  Default = Account->FDefault;
  LoginState = Account->FLoginState;
  HistoryStart = Account->FFromDate;
  HistoryDays = Account->FLookBackDays;
}

void THostAccount::Refill(int kind) {
  Sync();
  switch (kind) {
    case 241: FillRecords(*Account->FBalancesDS, Balances); break;
    case 242: {
      PositionList.clear();
      for (const auto& p : Account->FPositions) {
        mivo::TBrokerPosition v;
        p->FInstrument->ToSymbolRec(v.Instrument);
        v.Instrument.Description = p->FInstrument->FDescription;
        v.Market = p->FCountry;
        v.MarketValue = static_cast<double>(p->FValue);
        p->GetDetailsText(v.Details);
        PositionList.push_back(std::move(v));
      }
      FillRecords(*Account->FPositionsDS, Positions);
      break;
    }
    case 243: FillRecords(*Account->FActivityDS, Activity); break;
    case 244:
      // The focused order may have gone with the old list: the window focuses again.
      FocusOrder(-1);
      FillRecords(*Account->FOrdersDS, Orders, [this](int row, TBrokerRecord& rec) {
        const TBrokerOrder* o = Account->FOrdersDS->OrderAt(row);
        if (!o) return;
        if (o->FirstLeg() && o->FirstLeg()->FActive) o->FirstLeg()->FInstrument->ToSymbolRec(rec.FirstLeg);
        rec.InstrumentsText = o->SymbolsText();
        o->GetDetailsText(rec.Details);
      });
      break;
    default: break;
  }
}

void THostAccount::FocusOrder(int record) {
  if (!Account->FOrderEventsDS) return;
  Account->FOrderEventsDS->SetFocusedOrder(Account->FOrdersDS ? Account->FOrdersDS->OrderAt(record) : nullptr);
  FillRecords(*Account->FOrderEventsDS, OrderEvents);
}

std::string THostBroker::GetBrokerName() { return NameOf(Broker); }

bool THostBroker::HasOrderExchanges(const TBrokerRecord& order) {
  // An order may be amended when its broker names fields that may change.
  for (TBrokerAccount* a : Broker->FAccounts)
    for (const auto& o : a->FOrders)
      if (o && !o->FBrokerId.empty() && o->FBrokerId == order.Value(0).Text)
        return !Broker->GetOrderAmendableFields(o.get()).Empty();
  return false;
}

std::set<int> THostBroker::GetSupportedCountries() {
  std::set<int> out;
  const TBCountrySet countries = Broker->GetSupportedCountries();
  for (int c = 0; c <= kLastCountry; ++c)
    if (InSet(countries, c)) out.insert(c);
  return out;
}

bool THostBroker::EditAccountSettings(TBrokerTradingAccount& account) {
  TBrokerAccount* a = manager_.FindAccountById(account.Key);
  const bool ok = a && Broker->EditAccountSettings(a);
  if (ok)
    if (THostAccount* h = manager_.HostAccount(a)) h->Sync();
  return ok;
}

IBrokerAccount* THostBroker::GetAccount(int index) {
  if (index < 0 || index >= Broker->FAccounts.Count()) return nullptr;
  return manager_.HostAccount(Broker->FAccounts.Items(index));
}

std::unique_ptr<IBrokerAccount> THostBroker::CreateAccount() {
  std::unique_ptr<TBrokerAccount> a = Broker->CreateAccount();
  if (!a) return nullptr;
  return std::make_unique<TPendingAccount>(std::move(a));
}

bool THostBroker::EditAccountSettings(IBrokerAccount& account) {
  if (auto* pending = dynamic_cast<TPendingAccount*>(&account)) return Broker->EditAccountSettings(pending->Account.get());
  if (auto* host = dynamic_cast<THostAccount*>(&account)) {
    const bool ok = Broker->EditAccountSettings(host->Account);
    if (ok) host->Sync();
    return ok;
  }
  return false;
}

void THostBroker::AddAccount(std::unique_ptr<IBrokerAccount> account) {
  auto* pending = dynamic_cast<TPendingAccount*>(account.get());
  if (!pending || !pending->Account) return;
  manager_.AddAccount(Broker, std::move(pending->Account));
}

void THostBroker::RemoveAccount(IBrokerAccount* account) {
  if (auto* host = dynamic_cast<THostAccount*>(account)) manager_.RemoveAccount(host->Account);
}

// --- manager ------------------------------------------------------------------------

TBrokerIntegrationManager::TBrokerIntegrationManager(const std::string& accountsFolder,
                                                     const std::string& productTitle,
                                                     std::filesystem::path pluginFolder,
                                                     std::uint32_t statusInterval)
    : IBrokerIntegrationManager(accountsFolder, productTitle),
      FPropertiesText(productTitle),
      FPluginFolder(std::move(pluginFolder)),
      FStatusInterval(statusInterval) {
  FAccountsFolder = accountsFolder;
  if (!FAccountsFolder.empty() && FAccountsFolder.back() != '/') FAccountsFolder += '/';
  if (!FAccountsFolder.empty()) platform::ForceFolders(FAccountsFolder, 0700);
  // Every account in or out of the list of all accounts is announced.
  FHost.AllAccounts.OnAdd = [this](TBrokerAccount* a) {
    FHostAccounts[a] = std::make_unique<THostAccount>(a, HostBroker(a->FBroker));
    Accounts.Notify(239, a->FId);
  };
  const auto leaving = [this](TBrokerAccount* a) {
    if (FCurrentAccount == a) FCurrentAccount = nullptr;
    a->Detach(this);
    const std::string id = a->FId;
    Accounts.Notify(240, id);
    FHostAccounts.erase(a);
  };
  FHost.AllAccounts.OnExtract = [leaving](TBrokerAccount* a, int) { leaving(a); };
  FHost.AllAccounts.OnRemove = leaving;
  FHost.AllAccounts.OnChange = [this] { Accounts.Notify(250, ""); };
  FHost.OnGetRequestNumber = [this]() -> std::int32_t { return OnNextRequestID ? OnNextRequestID() : -1; };
  FHost.OnRequestStarted = [this](TBrokerAccount* sender, std::int32_t n, const std::vector<std::uint8_t>* logo,
                                  std::uint8_t status, const std::string& message, const std::string& name,
                                  const std::string& source, void*) {
    if (!IBrokerIntegrationManager::OnRequestStarted) return;
    TRemoteActionTexts t;
    t.Name = name, t.Source = source, t.Description = message, t.Category = "Broker";
    IBrokerIntegrationManager::OnRequestStarted(sender, n, t, status, logo);
  };
  FHost.OnRequestFinished = [this](TBrokerAccount* sender, std::int32_t n, const std::vector<std::uint8_t>* logo,
                                   std::uint8_t status, const std::string& message, const std::string& name,
                                   const std::string& source, void*) {
    if (!IBrokerIntegrationManager::OnRequestFinished) return;
    TRemoteActionTexts t;
    t.Name = name, t.Source = source, t.Description = message, t.Category = "Broker";
    IBrokerIntegrationManager::OnRequestFinished(sender, n, t, status, logo);
  };
  OpenInDefaultBrowser = [](const std::string& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
  };
  FTimer.setInterval(60000);
  QObject::connect(&FTimer, &QTimer::timeout, [this] { AccountTimeoutCheck(); });
  FTimer.start();
  FSessions.Start(FStatusInterval);
}

TBrokerIntegrationManager::~TBrokerIntegrationManager() {
  Trace("->TBrokerIntegrationManager.Destroy");
  FSessions.Stop();  // its wait wakes on the stop: it ends at once
  DeInitialiseBrokers();
  FTimer.stop();
  for (platform::TModuleHandle h : FOtherLibraries) platform::FreeLibrary(h);
  FOtherLibraries.clear();
  FHost.AllAccounts.UnbindEvents();
  Trace("<-TBrokerIntegrationManager.Destroy");
}

std::string TBrokerIntegrationManager::AccountsFileName(TBroker* broker) const {
  std::string id;
  broker->GetBrokerId(id);
  return FAccountsFolder + id + ".BAF";
}

void TBrokerIntegrationManager::InitialiseBrokers() {
  Trace("->TBrokerIntegrationManager.InitialiseBrokers");
  try {
    for (const std::filesystem::path& file : platform::PluginLibraryFiles(FPluginFolder)) {
      // Another kind of plug-in, seen in its file: not loaded, nor what it links.
      if (platform::ExportsSymbol(file, "BrokerImplementationLibrary") == false) continue;
      // By its full path: never a library of another folder.
      platform::TModuleHandle library = platform::LoadLibrary(file);
      if (!library) continue;
      if (!platform::GetProcAddress(library, "BrokerImplementationLibrary")) {
        platform::FreeLibrary(library);
        continue;
      }
      FBrokersLoaded = true;
      if (auto init = reinterpret_cast<TInitializeProc>(platform::GetProcAddress(library, "Initialize"))) init();
      auto instance = reinterpret_cast<TBrokerInstanceProc>(platform::GetProcAddress(library, "BrokerInstance"));
      if (!instance) {
        FOtherLibraries.push_back(library);  // stays loaded, yields no broker
        continue;
      }
      std::unique_ptr<TBroker> broker;
      try {
        const TBrokerClass* cls = instance();
        if (cls) broker.reset(cls->Create());
      } catch (...) {
        FOtherLibraries.push_back(library);
        throw;
      }
      if (!broker) {
        FOtherLibraries.push_back(library);
        continue;
      }
      broker->FLibraryHandle = library;
      broker->FManager = &FHost;
      TBroker* b = broker.get();
      FHostBrokers[b] = std::make_unique<THostBroker>(*this, b);
      FSessions.Locked([&](std::vector<TBroker*>& list) { list.push_back(broker.release()); });
      FLibraries.push_back(library);
      LoadBrokerAccounts(b, AccountsFileName(b));
    }
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  } catch (...) {
    MessageDlg("The broker plug-ins could not be loaded.", mtError, {mbOK});
  }
  Trace("<-TBrokerIntegrationManager.InitialiseBrokers");
}

void TBrokerIntegrationManager::DeInitialiseBrokers() {
  Trace("->TBrokerIntegrationManager.DeInitialiseBrokers");
  try {
    while (!Brokers().empty()) {
      TBroker* broker = Brokers().back();
      platform::TModuleHandle library = FLibraries.back();
      Trace("DeInitialise: " + NameOf(broker));
      std::string failure;
      try {
        // The pools first: no pool thread may run broker code from here on.
        for (TBrokerAccount* a : broker->FAccounts) a->FThreadPool.reset();
        SaveBrokerAccounts(broker, AccountsFileName(broker));
      } catch (const std::exception& e) {
        failure = e.what();
      }
      FSessions.Locked([&](std::vector<TBroker*>& list) {
        list.pop_back();
        delete broker;  // frees its accounts, which leave the list of all accounts
      });
      FLibraries.pop_back();
      FHostBrokers.erase(broker);
      UnloadLibrary(library);
      if (!failure.empty()) throw Exception(failure);
    }
  } catch (const std::exception& e) {
    Trace(Format("TBrokerIntegrationManager.DeInitialiseBrokers EXCEPTION: %s", e.what()));
  }
  Trace("<-TBrokerIntegrationManager.DeInitialiseBrokers");
}

void TBrokerIntegrationManager::UnloadLibrary(platform::TModuleHandle library) {
  if (!library) return;
  if (auto fin = reinterpret_cast<TFinalizeProc>(platform::GetProcAddress(library, "Finalize"))) fin();
  platform::FreeLibrary(library);
}

void TBrokerIntegrationManager::LoadBrokerAccounts(TBroker* broker, const std::string& fileName) {
  TObjectFiler filer;
  if (std::filesystem::exists(fileName)) filer.LoadFromFile(fileName);
  TObjectFilerObject* list = filer.GetObject("AccountList");
  for (int i = 0; i < list->Objects().Count(); ++i) {
    TObjectFilerObject* child = list->Objects().GetItem(i);
    if (!SameText(child->Name(), "Account")) continue;
    std::unique_ptr<TBrokerAccount> account = broker->CreateAccount();
    if (!account) continue;
    account->LoadFromFiler(child);
    AddAccount(broker, std::move(account));
  }
}

void TBrokerIntegrationManager::SaveBrokerAccounts(TBroker* broker, const std::string& fileName) {
  TObjectFiler filer;
  filer.SetFileType("BrokerAccountsFile");
  filer.SetVersion(1.0);
  TObjectFilerObject* list = filer.GetObject("AccountList");
  for (TBrokerAccount* a : broker->FAccounts) {
    auto child = std::make_unique<TObjectFilerObject>("Account");
    a->SaveToFiler(child.get());
    list->Objects().Add(std::move(child));
  }
  filer.SaveToFile(fileName);
}

void TBrokerIntegrationManager::SaveAllBrokerAccounts() {
  for (TBroker* b : Brokers()) SaveBrokerAccounts(b, AccountsFileName(b));
}

TBrokerAccount* TBrokerIntegrationManager::AddAccount(TBroker* broker, std::unique_ptr<TBrokerAccount> account) {
  if (!broker || !account) return nullptr;
  account->Attach(this);
  return FSessions.Locked([&](std::vector<TBroker*>&) { return broker->AddAccount(std::move(account)); });
}

void TBrokerIntegrationManager::RemoveAccount(TBrokerAccount* account) {
  if (!account || !account->FBroker) return;
  TBroker* broker = account->FBroker;
  FSessions.Locked([&](std::vector<TBroker*>&) { broker->FAccounts.Remove(account); });
}

THostAccount* TBrokerIntegrationManager::HostAccount(TBrokerAccount* account) const {
  auto it = FHostAccounts.find(account);
  return it == FHostAccounts.end() ? nullptr : it->second.get();
}

THostBroker* TBrokerIntegrationManager::HostBroker(TBroker* broker) const {
  auto it = FHostBrokers.find(broker);
  return it == FHostBrokers.end() ? nullptr : it->second.get();
}

IBroker* TBrokerIntegrationManager::GetBroker(int index) {
  if (index < 0 || index >= BrokerCount()) return nullptr;
  return HostBroker(Brokers()[static_cast<std::size_t>(index)]);
}

TBrokerTradingAccount* TBrokerIntegrationManager::GetTradingAccount(int index) {
  if (index < 0 || index >= FHost.AllAccounts.Count()) return nullptr;
  THostAccount* h = HostAccount(FHost.AllAccounts.Items(index));
  if (h) h->Sync();
  return h;
}

TBrokerAccount* TBrokerIntegrationManager::FindAccountById(const std::string& text) const {
  const std::string id = Trim(text);
  if (id.empty()) return nullptr;
  for (TBrokerAccount* a : FHost.AllAccounts)
    if (SameText(a->FId, id)) return a;
  return nullptr;
}

void TBrokerIntegrationManager::RefreshAllAccounts() {
  for (TBrokerAccount* a : FHost.AllAccounts) a->RefreshAll();
}

void TBrokerIntegrationManager::AccountTimeoutCheck() {
  Trace("->TBrokerIntegrationManager.AccountTimeoutCheck");
  FSessions.AccountTimeoutCheck([this](TBrokerAccount* a) {
    if (OnAccountTimeout) OnAccountTimeout(a);
  });
  Trace("<-TBrokerIntegrationManager.AccountTimeoutCheck");
}

void TBrokerIntegrationManager::Update(std::int32_t kind, const std::string& text) {
  if (kind == 249) FCurrentAccount = FindAccountById(text);
  if (kind >= 241 && kind <= 244)
    if (THostAccount* h = HostAccount(FindAccountById(text))) h->Refill(kind);
  Accounts.Notify(kind, text);
}

void TBrokerIntegrationManager::RecordUsage(std::int32_t activity) const {
  if (UsageController) UsageController->RecordFeatureUsage(activity);
}

std::string TBrokerIntegrationManager::RedirectAddress() const {
  std::string address = redirect_;
  if (address.empty() && KelvarnSettings())
    address = KelvarnSettings()->ReadString("Broking", "RedirectAddress", kDefaultRedirect);
  const QUrl url(QString::fromStdString(Trim(address)));
  const bool loopback = url.host() == "127.0.0.1" || url.host() == "localhost" || url.host() == "::1";
  // Sign-up pages take personal details: only over https (a loopback test server aside).
  if (url.isValid() && (url.scheme() == "https" || (url.scheme() == "http" && loopback))) return Trim(address);
  return kDefaultRedirect;
}

// --- account choice -----------------------------------------------------------------

TBCountrySet TBrokerIntegrationManager::SupportedCountries() const {
  TBCountrySet all = 0;
  for (TBroker* b : Brokers()) all |= b->GetSupportedCountries();
  return all;
}

TBrokerAccount* TBrokerIntegrationManager::DefaultBrokerAccount() const {
  for (TBrokerAccount* a : FHost.AllAccounts)
    if (a->FDefault) return a;
  return nullptr;
}

TBrokerAccount* TBrokerIntegrationManager::FindAccountForInstrument(TBCountry country, TBInstrumentType kind) const {
  for (TBrokerAccount* a : FHost.AllAccounts)
    if (TBrokerTradingSetting* s = a->FTradingSettings->FindSetting(country); s && InSet(s->FInstrumentTypes, kind))
      return a;
  return nullptr;
}

std::vector<TBrokerAccount*> TBrokerIntegrationManager::FindAccountsForSymbol(const TSymbolRec& symbol) const {
  std::vector<TBrokerAccount*> out;
  const TBInstrumentType kind = InstrumentTypeFromText(symbol.Instrument);
  const TBExchange exchange = ExchangeFromCode(symbol.Exchange);
  const TBCountry country = ExchangeCountry(exchange);
  if (kind == biNone || exchange == beNone || country == bcNone) return out;
  for (TBrokerAccount* a : FHost.AllAccounts)
    if (InSet(a->FBroker->GetCountryInstrumentTypes(country), kind)) out.push_back(a);
  return out;
}

void TBrokerIntegrationManager::LoginStartupAccounts() {
  if (!FBrokersLoaded) return;
  for (TBrokerAccount* a : FHost.AllAccounts)
    if (a->FLogInOnStartup) a->Login(nullptr);
}

TBrokerTradingAccount* TBrokerIntegrationManager::ShowBrokersList() { return HostAccount(ShowBrokersListDialog()); }

// --- trading ------------------------------------------------------------------------

namespace {
std::vector<TLegShape> Shapes(const TTradeItemArray& items) {
  std::vector<TLegShape> legs;
  for (const TTradeItem& i : items) legs.push_back({i.Action, i.Symbol.Instrument, i.Symbol.Description});
  return legs;
}
}  // namespace

TBrokerAccount* TBrokerIntegrationManager::FindAccountForTrade(const TTradeItemArray& items, bool& supported) {
  TBCountry country = bcNone;
  for (const TTradeItem& i : items)
    if (TBCountry c = ExchangeCountry(ExchangeFromCode(i.Symbol.Exchange)); c != bcNone) {
      country = c;
      break;
    }
  TBOrderStrategySet strategies = DeriveStrategies(Shapes(items));
  TBOrderStrategySet named = 0;
  for (const TTradeItem& i : items)
    if (i.Strategy != 0 && i.Strategy <= bsCoveredCall) named = static_cast<TBOrderStrategySet>(named | (1u << i.Strategy));
  if (named) strategies = named;

  TBrokerAccount* result = nullptr;
  const int count = FHost.AllAccounts.Count();
  if (count == 0) {
    result = ShowBrokersListDialog();
  } else if (count == 1) {
    result = FHost.AllAccounts.Items(0);
  } else {
    auto named_item = std::find_if(items.begin(), items.end(), [](const TTradeItem& i) { return !Trim(i.AccountKey).empty(); });
    if (named_item != items.end()) result = FindAccountById(named_item->AccountKey);
    if (!result && items.size() == 1) {
      const TTradeItem& i = items.front();
      result = FindAccountForInstrument(ExchangeCountry(ExchangeFromCode(i.Symbol.Exchange)),
                                        InstrumentTypeFromText(i.Symbol.Instrument));
    } else if (!result && items.size() > 1) {
      for (TBrokerAccount* a : FHost.AllAccounts)
        if (a->FBroker->FilterStrategiesByCountry(country, strategies) != 0) {
          result = a;
          break;
        }
    }
    if (!result) result = DefaultBrokerAccount();
    if (!result) result = ChooseAccount();
  }
  supported = result && result->FBroker->FilterStrategiesByCountry(country, strategies) != 0;
  return result;
}

void TBrokerIntegrationManager::PlaceTrade(const TTradeItemArray& items) {
  bool supported = false;
  TBrokerAccount* account = FindAccountForTrade(items, supported);
  if (!account) {
    MessageDlg("No Account could be identified that supports the selected Instrument/Strategy.", mtInformation, {mbOK},
               "Instrument/Strategy not Supported");
    return;
  }
  if (!supported) {
    std::string broker = NameOf(account->FBroker);
    MessageDlg(Format("Your %s '%s' Account does not support the selected Instrument/Strategy.\r\n\r\nManually select "
                      "a supported Strategy/Instrument when the order form appears.",
                      broker.c_str(), account->FName.c_str()),
               mtInformation, {mbOK}, "Instrument/Strategy Not Supported");
  }
  OpenOrderRequest(account, items);
}

void TBrokerIntegrationManager::PlaceBlankStockOrder(int action) {
  TTradeItem item;
  item.Symbol.Exchange = "ASX";
  item.Symbol.Instrument = "Stock";
  item.Symbol.Occurrence = 1;
  item.Quantity = 1;
  item.Action = TBrokerBase::IsBuyAction(action) ? baBUY : baSELL;
  PlaceTrade({item});
}

void TBrokerIntegrationManager::PlaceTradeWithAccount(TBrokerAccount* account, const TTradeItemArray& items) {
  if (account) OpenOrderRequest(account, items);
}

void TBrokerIntegrationManager::PlaceOrderForExisting(TBrokerAccount* account, TBrokerOrder* order, int action) {
  if (!account || !order || !order->FirstLeg()) return;
  TTradeItem item;
  order->FirstLeg()->FInstrument->ToSymbolRec(item.Symbol);
  item.Quantity = 1;
  item.Action = action;
  OpenOrderRequest(account, {item});
}

std::unique_ptr<TBrokerCompositeOrder> TBrokerIntegrationManager::OrderFromItems(TBrokerAccount* account,
                                                                                 const TTradeItemArray& given) {
  auto composite = std::make_unique<TBrokerCompositeOrder>();
  composite->FOrders.push_back(std::make_unique<TBrokerOrder>(account));
  account->FBroker->InitialiseNewOrder(composite.get());
  TBrokerOrder* order = composite->FOrders.front().get();
  TTradeItemArray items = given;
  if (items.empty()) {
    TTradeItem item;
    item.Symbol.Exchange = "ASX";
    item.Symbol.Instrument = "Stock";
    item.Symbol.Occurrence = 1;
    item.Quantity = 1;
    item.Action = baBUY;
    items.push_back(item);
  }
  // Only the items that become legs shape the strategy (an order has four legs).
  if (items.size() > 4) items.resize(4);
  const TBOrderStrategySet derived = DeriveStrategies(Shapes(items));
  std::uint8_t strategy = bsStock;
  for (int s = 1; s <= bsCoveredCall; ++s)
    if (InSet(derived, s)) {
      strategy = static_cast<std::uint8_t>(s);
      break;
    }
  order->FInitialStrategy = order->FStrategy = strategy;
  order->FPriceType = bpLimit;
  order->FDuration = bdGTC;
  const int n = static_cast<int>(std::min<std::size_t>(items.size(), 4));  // an order has four legs
  order->SetActiveLegs(n);
  bool exchangeSet = false;
  for (int k = 0; k < n; ++k) {
    const TTradeItem& item = items[static_cast<std::size_t>(k)];
    TBrokerLeg* leg = order->Leg(k + 1);
    order->FItemFlag = item.Kind;
    TBrokerInstrument& i = *leg->FInstrument;
    i.FSymbol = i.FBrokerCode = item.Symbol.Symbol;
    i.FDescription = item.Symbol.Description;
    i.FOccurrence = item.Symbol.Occurrence;
    i.FExchange = ExchangeFromCode(item.Symbol.Exchange);
    i.FCountry = ExchangeCountry(i.FExchange);
    i.FInstrumentType = InstrumentTypeFromText(item.Symbol.Instrument);
    if (!exchangeSet && i.FExchange != beNone) {
      order->FExchange = i.FExchange;
      order->FCountry = ExchangeCountry(i.FExchange);
      exchangeSet = true;
    }
    leg->FAction = static_cast<TBOrderAction>(item.Action);
    leg->FQuantity = static_cast<std::int32_t>(item.Quantity);
    order->FLimitPrice = RoundPrice(item.Price1);
    order->FStopPrice = RoundPrice(item.Price2);
    if (item.Price1 != 0 && item.Price2 != 0) order->FPriceType = bpStopLimit;
  }
  order->SortLegs();
  return composite;
}

void TBrokerIntegrationManager::ShowOrderEntry(int mode, TBrokerAccount* account, TBrokerCompositeOrder* composite,
                                               TBrokerOrder* existing, bool attach) {
  TOrderEntryRequest request;
  request.Mode = mode;
  request.Manager = this;
  request.Account = account;
  request.Composite = composite;
  request.Existing = existing;
  request.AttachManager = attach;
  if (OrderEntryForm()) OrderEntryForm()(request);  // modal: the request is released once the form has closed
}

void TBrokerIntegrationManager::OpenOrderRequest(TBrokerAccount* account, const TTradeItemArray& items) {
  try {
    std::unique_ptr<TBrokerCompositeOrder> composite = OrderFromItems(account, items);
    ShowOrderEntry(0, account, composite.get(), nullptr, true);
  } catch (...) {
    // What was made is freed; nothing is shown.
  }
}

void TBrokerIntegrationManager::PlaceOrderForPosition(TBrokerAccount* account, TBrokerPosition* position) {
  if (!position) return;
  if (!account) account = position->FAccount;
  if (!account) return;
  auto composite = std::make_unique<TBrokerCompositeOrder>();
  composite->FOrders.push_back(std::make_unique<TBrokerOrder>(account));
  TBrokerOrder* order = composite->FOrders.front().get();
  const TBrokerInstrument& from = *position->FInstrument;
  switch (from.FInstrumentType) {
    case biCFD: order->FStrategy = bsCFD; break;
    case biFutures: order->FStrategy = bsFuture; break;
    case biFX: order->FStrategy = bsFX; break;
    case biOption: order->FStrategy = bsOption; break;
    case biWarrant: order->FStrategy = bsWarrant; break;
    default: order->FStrategy = bsStock; break;
  }
  order->FInitialStrategy = order->FStrategy;
  order->FPriceType = bpLimit;
  order->FDuration = bdGTC;
  order->SetActiveLegs(1);
  TBrokerLeg* leg = order->FirstLeg();
  TBrokerInstrument& i = *leg->FInstrument;
  i.FInstrumentType = from.FInstrumentType, i.FSymbol = from.FSymbol, i.FBrokerCode = from.FBrokerCode;
  i.FCountry = from.FCountry, i.FExchange = from.FExchange, i.FDescription = from.FDescription;
  if (position->FHolding >= 0) {
    leg->FQuantity = position->FHolding;
    leg->FAction = baSELL;
  } else {
    leg->FQuantity = -position->FHolding;
    leg->FAction = baBUY;
  }
  order->FExchange = i.FExchange;
  order->FCountry = position->FCountry;
  ShowOrderEntry(0, account, composite.get());
}

// Amendments and cancellations work on a copy of the order.
void TBrokerIntegrationManager::OpenAmendRequest(TBrokerAccount* account, TBrokerOrder* order) {
  TBrokerCompositeOrder composite;
  composite.FOrders.push_back(order->Clone());
  ShowOrderEntry(1, account, &composite, order);
}

void TBrokerIntegrationManager::OpenCancelRequest(TBrokerAccount* account, TBrokerOrder* order) {
  TBrokerCompositeOrder composite;
  composite.FOrders.push_back(order->Clone());
  ShowOrderEntry(2, account, &composite);
}

namespace {
TBrokerOrder* FindOrderById(TBrokerAccount* account, const std::string& id) {
  for (const auto& o : account->FOrders)
    if (o && SameText(o->FBrokerId, Trim(id))) return o.get();
  return nullptr;
}
}  // namespace

// The account and order a modification or cancellation names; a warning
// under the title when either cannot be found.
bool TBrokerIntegrationManager::FindOrderRequest(const std::string& accountId, const std::string& orderId,
                                                 const char* title, TBrokerAccount*& account, TBrokerOrder*& order) {
  account = FindAccountById(accountId);
  order = account ? FindOrderById(account, orderId) : nullptr;
  if (!account) MessageDlg("The account associated with this order could not be accessed.", mtWarning, {mbOK}, title);
  else if (!order) MessageDlg("The original order could not be accessed.", mtWarning, {mbOK}, title);
  return order != nullptr;
}

void TBrokerIntegrationManager::ModifyOrderById(const std::string& accountId, const std::string& orderId) {
  const char* title = "Order Modification";
  TBrokerAccount* account = nullptr;
  TBrokerOrder* order = nullptr;
  if (!FindOrderRequest(accountId, orderId, title, account, order)) return;
  if (account->FBroker->GetOrderAmendableFields(order).Empty()) {
    MessageDlg("This order cannot be modified.", mtWarning, {mbOK}, title);
    return;
  }
  OpenAmendRequest(account, order);
}

void TBrokerIntegrationManager::CancelOrderById(const std::string& accountId, const std::string& orderId) {
  TBrokerAccount* account = nullptr;
  TBrokerOrder* order = nullptr;
  if (FindOrderRequest(accountId, orderId, "Order Cancellation", account, order)) OpenCancelRequest(account, order);
}

void TBrokerIntegrationManager::RequestInstrumentOrdersAndFills(const TSymbolRec& symbol, bool refresh,
                                                                TBrokerAccount* account) {
  if (Trim(symbol.Symbol).empty())
    throw EBrokerError("No Symbol provided to TBrokerIntegrationManager.RequestInstrumentOrdersAndFills");
  if (Trim(symbol.Exchange).empty())
    throw EBrokerError("No exchange provided to TBrokerIntegrationManager.RequestInstrumentOrdersAndFills");
  if (!account) {
    const std::vector<TBrokerAccount*> found = FindAccountsForSymbol(symbol);
    account = found.size() == 1 ? found.front() : ChooseAccount();
  }
  if (account) account->GetOrdersAndFills(new TBrokerSymbolInstance(refresh, symbol));
}

// The shell's record-based calls: the record's values by the order grid's columns.
namespace {
TBrokerOrder* OrderOfRecord(TBrokerAccount* account, const TBrokerRecord& record) {
  return account ? FindOrderById(account, record.Value(0).Text) : nullptr;
}
}  // namespace

void TBrokerIntegrationManager::PlaceTradeWithAccount(TBrokerTradingAccount& account, const TTradeItemArray& items) {
  PlaceTradeWithAccount(FindAccountById(account.Key), items);
}

void TBrokerIntegrationManager::PlaceOrderForExisting(TBrokerTradingAccount& account, const TBrokerRecord& order,
                                                      std::uint8_t action) {
  TBrokerAccount* a = FindAccountById(account.Key);
  PlaceOrderForExisting(a, OrderOfRecord(a, order), action);
}

void TBrokerIntegrationManager::CancelOrder(TBrokerTradingAccount& account, const TBrokerRecord& order) {
  CancelOrderById(account.Key, order.Value(0).Text);
}

void TBrokerIntegrationManager::ClosePosition(TBrokerTradingAccount& account, const mivo::TBrokerPosition& position) {
  TBrokerAccount* a = FindAccountById(account.Key);
  if (!a) return;
  // The window's positions are the account's, in the same order.
  const auto& shown = account.PositionList;
  for (std::size_t i = 0; i < shown.size() && i < a->FPositions.size(); ++i)
    if (&shown[i] == &position) return PlaceOrderForPosition(a, a->FPositions[i].get());
  for (const auto& p : a->FPositions)
    if (SameText(p->FInstrument->FSymbol, position.Instrument.Symbol)) return PlaceOrderForPosition(a, p.get());
}

void TBrokerIntegrationManager::AmendOrder(TBrokerTradingAccount& account, const TBrokerRecord& order) {
  ModifyOrderById(account.Key, order.Value(0).Text);
}

}  // namespace mivo::broking
