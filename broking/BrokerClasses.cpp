#include "broking/BrokerClasses.h"

#include <algorithm>
#include <chrono>

#include <QFile>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/MivoUtils.h"
#include "core/ObjectFilers.h"
#include "platform/Secrets.h"
#include "settings/NeighbourServices.h"

namespace mivo::broking {

// --- broker ------------------------------------------------------------------------

TBroker::TBroker() {
  // The broker's accounts are also the host's: they join and leave its list with FAccounts.
  FAccounts.OnAdd = [this](TBrokerAccount* a) {
    if (FManager) FManager->AllAccounts.Add(a);
  };
  FAccounts.OnExtract = [this](TBrokerAccount* a, int) {
    if (FManager) FManager->AllAccounts.Extract(a);
  };
  FAccounts.OnRemove = [this](TBrokerAccount* a) {
    if (FManager) FManager->AllAccounts.Extract(a);
  };
}

TBroker::~TBroker() {
  FLogo.clear();
  // Freed accounts still leave the host's list, so it never holds a freed one.
  FAccounts.OnAdd = nullptr;
  FAccounts.OnChange = nullptr;
  FAccounts.Clear();
  FAccounts.UnbindEvents();
}

TBrokerAccount* TBroker::AddAccount(std::unique_ptr<TBrokerAccount> account) {
  if (!account) return nullptr;
  return FAccounts.Add(account.release());
}

std::unique_ptr<TBrokerAccount> TBroker::ExtractAccount(TBrokerAccount* account) {
  return std::unique_ptr<TBrokerAccount>(FAccounts.Extract(account));
}

std::vector<std::uint8_t> TBroker::Bitmap(int number) const {
  if (FResourceRoot.empty()) return {};
  QFile file(QString::fromStdString(FResourceRoot) + "/" + QString::number(number) + ".png");
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

TAccountSettingsEditor& AccountSettingsEditor() {
  static TAccountSettingsEditor editor;
  return editor;
}

bool TBroker::EditAccountSettings(TBrokerAccount* account) {
  const TAccountSettingsEditor& editor = AccountSettingsEditor();
  return editor && editor(this, account);
}

void TBroker::RecordUsage(std::int32_t activity) const {
  if (FManager && FManager->UsageController) FManager->UsageController->RecordFeatureUsage(activity);
}

void TBroker::GetInstrumentDisplayText(TBrokerInstrument* instrument, bool useDisplayCode, std::string& text) {
  text.clear();
  if (!instrument) return;
  const std::string code = Trim(instrument->FBrokerCode);
  text = useDisplayCode && !code.empty() && !SameText(code, instrument->FSymbol) ? instrument->FBrokerCode
                                                                                 : instrument->FSymbol;
}

void TBroker::ApplyStrategy(TBrokerCompositeOrder* composite, int strategy, bool, TBCountry) {
  broking::ApplyStrategy(composite, strategy);
}

// --- account -----------------------------------------------------------------------

std::vector<QImage> OrderStatusImages() {
  // One strip of 16 by 16 images in the library's resources; fuchsia is the background.
  QImage strip(":/broking/BROKINGORDERSTATUS.png");
  std::vector<QImage> images;
  if (strip.isNull()) return images;
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < strip.height(); ++y)
    for (int x = 0; x < strip.width(); ++x)
      if ((strip.pixel(x, y) & 0xFFFFFFu) == 0xFF00FFu) strip.setPixel(x, y, 0);
  for (int x = 0; x + 16 <= strip.width(); x += 16) images.push_back(strip.copy(x, 0, 16, 16));
  return images;
}

TBrokerAccount::TBrokerAccount(TBroker* broker, const std::string& name)
    : FBroker(broker), FName(name), FId(NewGuidText()) {
  FMutex = std::make_unique<TMutex>(FId);
  FStatusImages = OrderStatusImages();
  FTradingSettings = std::make_unique<TBrokerTradingSettings>(broker);
  FBalance = std::make_unique<TBrokerBalance>();
  FActivityDS = std::make_unique<TBrokerActivityDS>(&FActivities);
  FBalancesDS = std::make_unique<TBrokerBalanceDS>(FBalance.get());
  FOrderEventsDS = std::make_unique<TBrokerOrderEventDS>();
  FOrdersDS = std::make_unique<TBrokerOrderDS>(&FOrders);
  FPositionsDS = std::make_unique<TBrokerPositionsDS>(&FPositions);
  FFromDate = Now() - FLookBackDays;
  FToDate = Now() + 1;
  FThreadPool = std::make_unique<TThreadPool>(1, FName);
}

TBrokerAccount::~TBrokerAccount() {
  Trace("-> TBrokerAccount.Destroy");
  *FAlive = false;
  FThreadPool.reset();  // first: no pool thread may run account code from here on
  FActivityDS.reset();
  FBalancesDS.reset();
  FOrderEventsDS.reset();
  FOrdersDS.reset();
  FPositionsDS.reset();
  FTradingSettings.reset();
  FBalance.reset();
  FPositions.clear();
  FOrders.clear();
  FActivities.clear();
  FStatusImages.clear();
  FMutex.reset();
  FPortfolios.clear();
  Trace("<- TBrokerAccount.Destroy");
}

bool TBrokerAccount::DoLogin(const std::string&, bool&, std::string&) { return false; }

void TBrokerAccount::GetDisplayName(std::string& text) {
  std::string broker;
  if (FBroker) FBroker->GetBrokerName(broker);
  text = Trim(FName).empty() ? broker + " - Unnamed Account" : broker + " - " + FName;
}

void TBrokerAccount::RefreshAll() {
  GetPositions(nullptr);
  GetBalances(nullptr);
  GetOrders(nullptr);
  GetActivity(nullptr);
}

void TBrokerAccount::UnAuthenticate(void*) {
  if (!FMutex->Wait(1000)) return;
  FLoginState = 0;
  FMutex->Release();
}

bool TBrokerAccount::EnsureSession(TPoolThread& thread) {
  // Without a time limit, but a closing pool stops the wait.
  while (!FMutex->Wait(100))
    if (thread.StopRequested()) return true;
  bool abandon = false;
  try {
    if (FLoginState == 2) {
      abandon = true;
    } else if (FLoginState == 0) {
      std::string previous;
      bool cancel = false;
      for (;;) {
        FThreadPool->Synchronize(thread, [this] { Authenticate(); });
        cancel = FLoginCancelled;
        std::string message;
        const bool ok = !cancel && DoLogin(previous, cancel, message);
        FLoginMessage = message;
        previous = message;
        if (ok) {
          FLoginState = 1;
          FLoginTick = TickCount();
          break;
        }
        if (cancel) {
          FLoginState = 2;
          FCancelledTick = TickCount();
          abandon = true;
          break;
        }
      }
    }
  } catch (...) {
    FMutex->Release();
    throw;
  }
  FMutex->Release();
  return abandon;
}

void TBrokerAccount::BeginRequest(TBrokerAsyncState& state) {
  TBrokerHostServices* host = FBroker ? FBroker->FManager : nullptr;
  state.FRequestNumber = host && host->OnGetRequestNumber ? host->OnGetRequestNumber() : -1;
  if (host && host->OnRequestStarted)
    host->OnRequestStarted(this, state.FRequestNumber, &FBroker->FLogo, 2, "", state.FRequestName, "Broker", nullptr);
}

void TBrokerAccount::EndRequest(TBrokerAsyncState& state) {
  TBrokerHostServices* host = FBroker ? FBroker->FManager : nullptr;
  if (!host || !host->OnRequestFinished) return;
  state.FStatus = state.FError ? 1 : 0;
  host->OnRequestFinished(this, state.FRequestNumber, nullptr, state.FStatus, state.FErrorMessage, state.FRequestName,
                          "Broker", nullptr);
}

bool TBrokerAccount::QueueRequest(std::unique_ptr<TBrokerAsyncState> state, TBrokerDataState* dataState,
                                  std::function<void(TBrokerAsyncState&, TPoolThread&)> call,
                                  std::function<void(TBrokerAsyncState&)> takeOver) {
  const std::string name = state ? state->FRequestName : std::string();
  Trace("-> " + name);
  if (FReady != 2 && !EnsureLoggedIn()) return false;
  if (dataState) dataState->SetRequested(true);
  BeginRequest(*state);
  auto abandoned = std::make_shared<bool>(false);
  // Held by the completion step, so a pool that closes before completing
  // still frees the state with its element.
  std::shared_ptr<TBrokerAsyncState> owned(state.release());
  FThreadPool->Add(
      owned.get(),
      [this, call, abandoned](TBrokerAsyncState* s, TPoolThread& thread) {
        if (EnsureSession(thread)) {
          *abandoned = true;
          s->SetFailed("The login was cancelled.");
          return;
        }
        call(*s, thread);
      },
      [this, takeOver, abandoned, owned](TBrokerAsyncState*) {
        EndRequest(*owned);
        if (!*abandoned && takeOver) takeOver(*owned);
      });
  Trace("<- " + name);
  return true;
}

std::shared_ptr<platform::TSecretStore> TBrokerAccount::Secrets() const {
  if (FBroker && FBroker->FManager && FBroker->FManager->Secrets) return FBroker->FManager->Secrets;
  return platform::TSecretStore::Default();
}

void TBrokerAccount::SaveToFiler(TObjectFilerObject* filer) {
  if (!filer) return;
  filer->WriteBoolean("Default", FDefault);
  filer->WriteBoolean("Active", FActive);
  filer->WriteBoolean("LogInOnStartup", FLogInOnStartup);
  filer->WriteString("Name", FName);
  // The id names the account's secrets, so it must survive the run.
  filer->WriteString("Id", FId);
  // The login and the trading password live in the secret store; the file
  // keeps the keys empty (which also drops values of older files).
  auto secrets = Secrets();
  for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"TradingPassword", &FTradingPassword},
                                   {"Username", &FUsername}}) {
    if (value->empty()) secrets->Remove(SecretName(key));
    else secrets->Put(SecretName(key), *value);
    filer->WriteString(key, "");
  }
  filer->WriteString("TradingSettings", FTradingSettings->ToText());
  filer->WriteInteger("LookBackDays", FLookBackDays);
  Trace(Format("Save FLookBackDays: %d", FLookBackDays));
}

void TBrokerAccount::LoadFromFiler(TObjectFilerObject* filer) {
  if (!filer) return;
  FDefault = filer->ReadBoolean("Default", false);
  FActive = filer->ReadBoolean("Active", false);
  FLogInOnStartup = filer->ReadBoolean("LogInOnStartup", false);
  FName = filer->ReadString("Name", "");
  if (const std::string id = Trim(filer->ReadString("Id", "")); !id.empty() && id != FId) {
    FId = id;
    FMutex = std::make_unique<TMutex>(FId);
  }
  auto secrets = Secrets();
  for (const auto& [key, value] : {std::pair<const char*, std::string*>{"TradingPassword", &FTradingPassword},
                                   {"Username", &FUsername}}) {
    const std::string plain = filer->ReadString(key, "");
    value->clear();
    if (!plain.empty()) {
      // An older file in the clear: the value moves into the store.
      *value = plain;
      secrets->Put(SecretName(key), plain);
    } else {
      secrets->Get(SecretName(key), *value);
    }
  }
  const std::string settings = filer->ReadString("TradingSettings", "");
  if (!Trim(settings).empty()) FTradingSettings->FromText(settings);
  FLookBackDays = filer->ReadInteger("LookBackDays", 90);
  FFromDate = Now() - FLookBackDays;
}

// --- version check -----------------------------------------------------------------

void CheckBrokerLibraryVersion(const std::string& displayName, const TVersion& caller) {
  TVersionList table;
  table.AddModule(displayName, "1.0", 1, "MivoRemoteBrokerClasses");
  table.AddModule(displayName, "1.0", 1, "MivoUtils");
  TVersion own;
  own.Name = displayName;
  own.VersionText = "1.0";
  own.AddUnit("MivoRemoteBrokerClasses", 1);
  own.AddUnit("MivoUtils", 1);
  std::string message;
  if (!table.Check(own, message)) {
    MessageDlg(displayName + " has been complied with incorrect version numbers.\r\rPlease terminate " + caller.Name +
                   " and contact support.",
               mtError, {mbOK});
    return;
  }
  if (!table.Check(caller, message)) MessageDlg(message, mtError, {mbOK});
}

}  // namespace mivo::broking
