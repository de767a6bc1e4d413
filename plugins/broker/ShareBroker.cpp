#include "plugins/broker/ShareBroker.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "settings/BrokerGridView.h"

namespace mivo::broking {

namespace {

std::mutex gFolderLock;
std::string gFolder;

std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) && info.dli_fname)
    return std::filesystem::path(info.dli_fname).parent_path().string();
  return {};
}

}  // namespace

std::string ShimFolder() {
  std::lock_guard<std::mutex> g(gFolderLock);
  return gFolder.empty() ? OwnFolder() : gFolder;
}

void SetShimFolder(const std::string& folder) {
  std::lock_guard<std::mutex> g(gFolderLock);
  gFolder = folder;
}

TShim::TShim(const std::string& file) {
  FHandle = platform::LoadLibrary(std::filesystem::path(ShimFolder()) / file);
  if (!FHandle) throw EBrokerError("Could not load " + file);
}

TShim::~TShim() { platform::FreeLibrary(FHandle); }

void* TShim::Export(const char* name) const { return platform::GetProcAddress(FHandle, name); }

TCMCDialogs& CMCDialogs() {
  static TCMCDialogs dialogs;
  return dialogs;
}

std::string HostTitle() {
  const QString name = QGuiApplication::applicationDisplayName();
  return name.isEmpty() ? std::string("Mivo Desk") : name.toStdString();
}

void ShimCall(const std::string& file, TBrokerAsyncState& state, const char* exportName, bool trim,
              const std::function<TShimBool(void*, char**, std::int32_t*)>& call,
              const std::function<void(const std::string&)>& read) {
  try {
    TShim shim(file);
    void* fn = shim.Export(exportName);
    auto freeMemory = shim.Get<TShimFree>("WSFreeMemory");
    if (!fn || !freeMemory) {
      // Nothing was asked, so nothing may count as answered.
      state.SetFailed(Format("%s does not export %s.", file.c_str(), fn ? "WSFreeMemory" : exportName));
      return;
    }
    char* reply = nullptr;
    std::int32_t length = 0;
    const bool ok = call(fn, &reply, &length) != 0;
    std::string text = reply ? std::string(reply, std::strlen(reply)) : std::string();
    const char* raw = reply;
    try {
      if (ok) {
        if (read) read(trim ? Trim(text) : text);
      } else {
        state.SetFailed(TBrokerBase::ErrorText(raw));
      }
    } catch (...) {
      freeMemory(&reply, length);
      throw;
    }
    freeMemory(&reply, length);
  } catch (const std::exception& e) {
    state.SetFailed(e.what());
  }
}

// --- account ------------------------------------------------------------------------

TTraceFrame::TTraceFrame(const TShareBrokerAccount& account, const char* name)
    : account_(account), name_(account.Cls(name)) {
  account_.Trace("->" + name_);
}

TTraceFrame::~TTraceFrame() { account_.Trace("<-" + name_); }

TShareBrokerAccount::TShareBrokerAccount(TBroker* broker, const std::string& name, std::string shimFile,
                                         std::string className, bool cfd)
    : TBrokerAccount(broker, name), FShimFile(std::move(shimFile)), FClassName(std::move(className)), FCfd(cfd) {
  FPortfolios.push_back(std::make_unique<TBrokerAccountPortfolio>(this));
}

TShareBrokerAccount::~TShareBrokerAccount() = default;

void TShareBrokerAccount::LoadFromFiler(TObjectFilerObject* filer) {
  TBrokerAccount::LoadFromFiler(filer);
  if (filer) AccountNumber = filer->ReadString("AccountNumber", "");
}

void TShareBrokerAccount::SaveToFiler(TObjectFilerObject* filer) {
  if (filer) filer->WriteString("AccountNumber", AccountNumber);
  TBrokerAccount::SaveToFiler(filer);
}

void TShareBrokerAccount::Authenticate() {
  FPassword.clear();
  FLoginCancelled = false;
  TCMCLogonPrompt prompt;
  prompt.Cfd = FCfd;
  prompt.AccountName = FName;
  prompt.ProductionBuild = FBroker && FBroker->FProductionBuild;
  prompt.Username = FUsername;
  prompt.FailureText = FLoginMessage;
  if (FBroker) prompt.Logo = FBroker->FLogo;
  const auto logon = CMCDialogs().Logon;
  const std::shared_ptr<bool> alive = FAlive;
  std::string password;
  const bool accepted = logon && logon(prompt, password);
  if (!*alive) return;  // the account went while the dialog was open
  if (accepted) FPassword = password;
  else FLoginCancelled = true;
}

bool TShareBrokerAccount::IsOrderSupported(TBrokerOrder* order) {
  if (!order || !FBroker || !order->FirstLeg()) return false;
  if (!InSet(FBroker->GetSupportedCountries(), order->FCountry)) return false;
  if (!FBroker->GetSupportedExchanges().Has(order->FExchange)) return false;
  if (order->ActiveLegCount() != 1) return false;
  const auto kind = order->FirstLeg()->FInstrument->FInstrumentType;
  return kind == biStock || (FCfd && kind == biCFD);
}

void TShareBrokerAccount::ConfigurePositionsView(void* view) {
  TBrokerAccount::ConfigurePositionsView(view);
  constexpr int kPositionPrice = 7;  // FPrice of the positions data source
  auto* grid = static_cast<IBrokerGridView*>(view);
  if (!grid) return;
  for (int c = 0; c < grid->ColumnCount(); ++c)
    if (grid->ColumnBinding(c) == kPositionPrice) {
      grid->SetColumnVisible(c, FCfd);
      return;
    }
}

bool TShareBrokerAccount::Queue(const char* traceName, std::unique_ptr<TBrokerAsyncState> state,
                                TBrokerDataState* dataState, std::function<void(TBrokerAsyncState&)> work,
                                std::function<void(TBrokerAsyncState&, bool)> done) {
  Trace("->" + Cls(traceName));
  if (FReady != 2 && !EnsureLoggedIn()) return false;
  if (dataState) dataState->SetRequested(true);
  BeginRequest(*state);
  auto abandoned = std::make_shared<bool>(false);
  std::shared_ptr<TBrokerAsyncState> owned(state.release());
  const std::string name = traceName;
  FThreadPool->Add(
      owned.get(),
      [this, work, abandoned, name](TBrokerAsyncState* s, TPoolThread& thread) {
        std::lock_guard<std::mutex> hold(CallLock);
        Trace("->" + Cls(("Do" + name).c_str()));
        try {
          if (EnsureSession(thread)) {
            *abandoned = true;
            s->SetFailed("The login was cancelled.");
          } else {
            work(*s);
          }
        } catch (const std::exception& e) {
          s->SetFailed(e.what());
        }
        Trace("<-" + Cls(("Do" + name).c_str()));
      },
      [this, done, abandoned, owned](TBrokerAsyncState*) {
        EndRequest(*owned);
        if (done) done(*owned, *abandoned);
      });
  Trace("<-" + Cls(traceName));
  return true;
}

void TShareBrokerAccount::DataDone(TBrokerAsyncState& state, bool abandoned, const char* traceName,
                                   const std::string& failure, TBrokerDataState& dataState,
                                   const std::function<void()>& take, std::int32_t notification) {
  Trace("->" + Cls(traceName));
  if (state.FError && !abandoned) {
    MessageDlg(failure + state.FErrorMessage, mtError, {mbOK});
  } else {
    // A cancelled login shows nothing rather than what is no longer known.
    take();
    if (!abandoned) dataState.SetLoaded(true);
    Notify(notification, FId);
  }
  Trace("<-" + Cls(traceName));
}

void TShareBrokerAccount::BalancesDone(TBrokerAsyncState& state, bool abandoned) {
  auto& q = static_cast<TCMCBalancesRequest&>(state);
  DataDone(state, abandoned, "OnBalancesReturned", "CMCBalancesRequest: Error Condition=True: ", FBalancesState,
           [&] {
             FBalance->FLines = std::move(q.FBalance->FLines);
             FBalancesDS->DataChanged();
           },
           241);
}

void TShareBrokerAccount::PositionsDone(TBrokerAsyncState& state, bool abandoned) {
  auto& q = static_cast<TCMCPositionsRequest&>(state);
  DataDone(state, abandoned, "OnPositionsReturned", "OnPositionsReturned: Error Condition=True: ", FPositionsState,
           [&] {
             FPositions = std::move(q.FPositions);
             FPositionsDS->DataChanged();
           },
           242);
}

void TShareBrokerAccount::TakeOrders(std::vector<std::unique_ptr<TBrokerOrder>>& orders, bool events) {
  FOrders.clear();
  for (auto& o : orders) {
    o->RelinkChildren();
    FOrders.push_back(o->Clone());
  }
  FOrdersDS->DataChanged();
  if (events) FOrderEventsDS->SetFocusedOrder(nullptr);  // the focused order went with the old list
}

void TShareBrokerAccount::PlacedDone(const char* traceName, TCMCPlaceOrderRequest& q, const TBrokerOrder& placed,
                                     const std::string& brokerId) {
  TTraceFrame frame(*this, traceName);
  if (!q.FError) {
    auto o = placed.Clone();
    o->FAccount = this;
    o->FStatus = 2;
    o->FReference = q.FReceiptId;
    o->FBrokerId = brokerId;
    FOrders.push_back(std::move(o));
    FOrdersDS->DataChanged();
  }
  NotifyResult(q, 246);
}

void TShareBrokerAccount::CancelDone(TBrokerAsyncState& state, const std::string& cancelled) {
  TTraceFrame frame(*this, "OnCancelOrderReturned");
  if (!state.FError) {
    for (auto& o : FOrders)
      if (SameText(o->FReference, cancelled)) {
        o->FStatus = 4;
        break;
      }
    FOrdersDS->DataChanged();
  }
  NotifyResult(state, 247);
}

void TShareBrokerAccount::AnswerOrdersAndFills(TCMCOrdersRequest& q) {
  // Both paths narrow alike: the first leg's symbol and exchange.
  NarrowToInstrument(q.FOrders, q.FSymbol);
  if (!FBroker->FManager || !FBroker->FManager->OnInstrumentOrdersAndFills) return;
  std::vector<TBrokerOrder*> list;
  for (const auto& o : q.FOrders) list.push_back(o.get());
  try {
    FBroker->FManager->OnInstrumentOrdersAndFills(q.FSymbol, list);
  } catch (...) {
  }
}

std::unique_ptr<TCMCQuoteRequest> TShareBrokerAccount::QuoteRequestFor(TBrokerInstrument* given) {
  auto r = std::make_unique<TCMCQuoteRequest>(this, given);
  auto& i = *r->FInstrument;
  i.FCountry = given->FCountry;
  i.FExchange = given->FExchange;
  i.FInstrumentType = given->FInstrumentType;
  i.FSymbol = given->FSymbol;
  i.FTag = given->FTag;
  return r;
}

void TShareBrokerAccount::NotifyResult(TBrokerAsyncState& state, std::int32_t kind) {
  std::string text;
  state.GetResultXML(text);
  Notify(kind, text);
}

void TShareBrokerAccount::NarrowToInstrument(std::vector<std::unique_ptr<TBrokerOrder>>& orders,
                                             const TSymbolRec& symbol) {
  std::erase_if(orders, [&](const std::unique_ptr<TBrokerOrder>& o) {
    if (!o || !o->FirstLeg()) return true;
    TSymbolRec rec;
    o->FirstLeg()->FInstrument->ToSymbolRec(rec);
    return !(SameText(rec.Symbol, symbol.Symbol) && SameText(rec.Exchange, symbol.Exchange));
  });
}

void TShareBrokerAccount::CopyInstrumentOrders(std::vector<std::unique_ptr<TBrokerOrder>>& into,
                                               const TSymbolRec& symbol) const {
  for (const auto& o : FOrders) into.push_back(o->Clone());
  NarrowToInstrument(into, symbol);
}

void TShareBrokerAccount::BuildPortfolio(const std::function<bool(const std::string&)>& cashLine, bool cfd) {
  FPortfolios.clear();
  auto p = std::make_unique<TBrokerAccountPortfolio>(this);
  try {
    for (const auto& o : FOrders)
      if (o->FStatus == 2 || o->FStatus == 3 || o->FStatus == 6) ++p->FCount;
    if (FBalancesState.Requested())
      for (const auto& line : FBalance->FLines)
        if (cashLine(line->FLabel)) {
          p->FCash = line->FAmount / 10000.0;
          break;
        }
    if (FPositionsState.Requested())
      for (const auto& pos : FPositions) p->FSecurities += pos->FValue / 10000.0;
    p->FTotal = p->FCash + p->FSecurities;
    for (std::size_t i = 0; i < FPositions.size(); ++i) {
      const auto& pos = *FPositions[i];
      auto open = std::make_unique<TBrokerAccountPortfolioOpenPosition>();
      open->FId = static_cast<std::int32_t>(i);
      TSymbolRec rec;
      pos.FInstrument->ToSymbolRec(rec);
      open->FSymbol = rec.Symbol;
      open->FDescription = "Australia";
      open->FQuantity = pos.FHolding;
      open->FValue = pos.FValue / 10000.0;
      open->FFlag = cfd;
      if (cfd) open->FSpare1 = static_cast<std::int32_t>(pos.FPrice);
      p->FOpenPositions.push_back(std::move(open));
    }
    FPortfolios.push_back(std::move(p));
  } catch (...) {
    FPortfolios.clear();
  }
}

void TShareBrokerAccount::Login(TPoolComplete completion) {
  Queue("Login", std::make_unique<TBrokerLoginRequest>(this, nullptr), nullptr, [](TBrokerAsyncState&) {},
        [completion](TBrokerAsyncState& s, bool) {
          if (completion) completion(&s);
        });
}

void TShareBrokerAccount::UnAuthenticate(void*) {
  try {
    FThreadPool->Add(
        nullptr,
        [this](TBrokerAsyncState*, TPoolThread&) {
          std::lock_guard<std::mutex> hold(CallLock);
          Trace("->" + Cls(LogoutTraceName().c_str()));
          try {
            if (FLoginState == 1) LogOff();
          } catch (...) {
          }
          Trace("<-" + Cls(LogoutTraceName().c_str()));
        },
        [this](TBrokerAsyncState*) { LogOutDone(); });
  } catch (...) {
  }
}

void TShareBrokerAccount::LogOutDone() {
  // A pool thread may hold the lock while it waits for the login dialog on
  // this thread: wait no longer than the session checks do, and try again
  // later so the dialog can run meanwhile.
  if (!FMutex->Wait(250)) {
    const std::shared_ptr<bool> alive = FAlive;
    QTimer::singleShot(250, QCoreApplication::instance(), [this, alive] {
      if (*alive) LogOutDone();
    });
    return;
  }
  FLoginState = 0;
  FMutex->Release();
}

}  // namespace mivo::broking
