#include "plugins/broker/Pendral.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "core/ObjectFilers.h"
#include "platform/Modules.h"
#include "settings/BrokerGridView.h"

namespace mivo::pendral {

namespace {

constexpr const char* kTolvaneFile = "libTolvane.so";
constexpr const char* kLoginCancelled = "The login was cancelled.";
constexpr int kPositionPriceColumn = 7;  // FPrice of the positions data source

std::mutex gFolderLock;
std::string gFolder;

std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) && info.dli_fname)
    return std::filesystem::absolute(info.dli_fname).parent_path().string();
  return {};
}

}  // namespace

TOXALogonDialog& OXALogonDialog() {
  static TOXALogonDialog dialog;
  return dialog;
}

std::string TolvaneFolder() {
  std::lock_guard<std::mutex> g(gFolderLock);
  return gFolder.empty() ? OwnFolder() : gFolder;
}

void SetTolvaneFolder(const std::string& folder) {
  std::lock_guard<std::mutex> g(gFolderLock);
  gFolder = folder;
}

// --- the shim ----------------------------------------------------------------------

TTolvane::TTolvane() {
  const std::filesystem::path path = std::filesystem::path(TolvaneFolder()) / kTolvaneFile;
  FHandle = platform::LoadLibrary(path);
  if (!FHandle)
    throw EBrokerError("Could not load " + std::string(kTolvaneFile) + " from " + path.parent_path().string() + ": " +
                       platform::LastModuleError());
}

TTolvane::~TTolvane() {
  if (FHandle) platform::FreeLibrary(FHandle);
}

void* TTolvane::Export(const char* name, bool required) const {
  void* p = platform::GetProcAddress(FHandle, name);
  if (!p && required) throw EBrokerError(Format("%s lacks the export %s", kTolvaneFile, name));
  return p;
}

// --- the broker: fixed tables ------------------------------------------------------

namespace {

constexpr TBExchange kExchanges[] = {beAMEX, beCBOE, beCBOT, beCME, beKCBT, beNASD,
                                     beNYBT, beNYMX, beNYSE, beOPTS, bePHLX};

bool IsSingle(int s, bool withCfd) {
  return s == bsStock || s == bsOption || s == bsFuture || s == bsFX || s == bsWarrant || (withCfd && s == bsCFD);
}
bool IsMulti(int s) { return s >= bsSpread && s <= bsCoveredCall; }

const TBOrderActionSet kStockActions = SetOf<TBOrderActionSet>({baBUY, baSELL, baSHRT, baBTOC});
const TBOrderActionSet kOptionActions = SetOf<TBOrderActionSet>({baBTO, baBTC, baSTO, baSTC});
const TBOrderActionSet kBuySell = SetOf<TBOrderActionSet>({baBUY, baSELL});
const TBOrderActionSet kNoAction = SetOf<TBOrderActionSet>({baNone});
const TBOrderDurationSet kDayGtc = SetOf<TBOrderDurationSet>({bdDay, bdGTC});
const TBOrderDurationSet kNoDuration = SetOf<TBOrderDurationSet>({bdNone});
const TBOrderPriceSet kSinglePrices = SetOf<TBOrderPriceSet>({bpMarket, bpLimit, bpStop, bpStopLimit});
const TBOrderPriceSet kNoMarketPrices = SetOf<TBOrderPriceSet>({bpLimit, bpStop, bpStopLimit});
const TBOrderPriceSet kMultiPrices = SetOf<TBOrderPriceSet>({bpMarket, bpEven, bpLimitDebit, bpLimitCredit});
const TBOrderPriceSet kNoPrice = SetOf<TBOrderPriceSet>({bpNone});

TBOrderActionSet Actions(int s, TBInstrumentType i, bool withCfd) {
  if (IsSingle(s, withCfd)) {
    if (i == biNone || i == biStock || i == biFX || i == biWarrant || i == biIndex) return kStockActions;
    if (i == biOption) return kOptionActions;
    if (i == biFutures) return kBuySell;
    return kNoAction;
  }
  if (s == bsCollar && i == biStock) return kBuySell;
  if ((s == bsNone || (IsMulti(s) && s != bsCoveredCall)) && (i == biNone || i == biOption)) return kOptionActions;
  if (s == bsCoveredCall) {
    if (i == biNone || i == biStock) return kBuySell;
    if (i == biOption) return SetOf<TBOrderActionSet>({baBTC, baSTO});
  }
  return kNoAction;
}

TBOrderActionSet SecondaryActions(int kind, TBInstrumentType i) {
  if (kind != 3 && kind != 4) return kNoAction;
  if (i == biNone || i == biStock) return kStockActions;
  if (i == biOption) return kOptionActions;
  return kNoAction;
}

TBOrderDurationSet Durations(int s) { return s >= bsStock && s <= bsCoveredCall && s != bsCFD ? kDayGtc : kNoDuration; }

TBOrderDurationSet SecondaryDurations(int kind, TBInstrumentType i) {
  return (kind == 3 || kind == 4) && (i == biNone || i == biStock || i == biOption) ? kDayGtc : kNoDuration;
}

TBOrderPriceSet SecondaryPrices(int kind, TBInstrumentType i) {
  return (kind == 3 || kind == 4) && (i == biStock || i == biOption) ? kSinglePrices : kNoPrice;
}

bool AllOrNone(int s, TBInstrumentType i) {
  return (s == bsStock || s == bsOption || s == bsFX || s == bsWarrant) && i != biFutures;
}

bool AllOrNoneAllowedFor(TBOrderPrice p) {
  return p == bpLimit || p == bpStopLimit || p == bpFillOrKill || p == bpMarketToLimit;
}

const TBOrderStrategySet kStrategies = SetOf<TBOrderStrategySet>(
    {bsStock, bsOption, bsFuture, bsSpread, bsCombo, bsStraddle, bsButterfly, bsCollar, bsCondor, bsCoveredCall});
const TBInstrumentTypeSet kKinds = SetOf<TBInstrumentTypeSet>({biStock, biFutures, biOption, biIndex});

}  // namespace

bool TPendral::IsOwnExchange(TBExchange exchange) {
  return std::find(std::begin(kExchanges), std::end(kExchanges), exchange) != std::end(kExchanges);
}

TPendral::TPendral() {
  FResourceRoot = ":/Pendral";
  FLogo = Bitmap(102);
  // The shim's version and build once; without the shim both keep their defaults.
  try {
    TTolvane tolvane;
    if (auto version = reinterpret_cast<TWSVersion>(tolvane.Export("WSVersion", false))) FShimVersion = version();
    if (auto production = reinterpret_cast<TWSProductionBuild>(tolvane.Export("WSProductionBuild", false)))
      FProductionBuild = production() != 0;
  } catch (const std::exception& e) {
    Trace(e.what());
  }
}

std::unique_ptr<TBrokerAccount> TPendral::CreateAccount() { return std::make_unique<TAccountOXA>(this, "OXA Account"); }

TBOrderFieldSet TPendral::GetCompositeOrderAmendableFields(TBrokerCompositeOrder* composite) {
  if (!composite || composite->FOrders.empty()) return {};
  return GetOrderAmendableFields(composite->FOrders.front().get());
}

TBOrderFieldSet TPendral::GetOrderAmendableFields(TBrokerOrder* order) {
  TBOrderFieldSet f;
  if (!order) return f;
  const int s = order->FStrategy;
  if (s == bsStock || s == bsOption || s == bsFuture) {
    for (int n : {2, 12, 13, 14, 15, 17}) f.Add(n);
  } else if (IsMulti(s)) {
    f.Add(13);
    f.Add(15);
  }
  return f;
}

TBExchangeSet TPendral::GetSupportedExchanges() {
  TBExchangeSet set;
  for (TBExchange e : kExchanges) set.Add(e);
  return set;
}

TBExchangeSet TPendral::GetCountryExchanges(TBCountry country) {
  if (country == bcUS) return GetSupportedExchanges();
  TBExchangeSet none;
  none.Add(beNone);
  return none;
}

TBInstrumentTypeSet TPendral::GetCountryInstrumentTypes(TBCountry c) {
  return c == bcUS ? kKinds : SetOf<TBInstrumentTypeSet>({biNone});
}
TBInstrumentTypeSet TPendral::GetExchangeInstrumentTypes(TBExchange e) {
  return IsOwnExchange(e) ? kKinds : SetOf<TBInstrumentTypeSet>({biNone});
}

TBOrderActionSet TPendral::GetSecondaryActionsByCountry(TBCountry c, int kind, TBInstrumentType i) {
  return c == bcUS ? SecondaryActions(kind, i) : kNoAction;
}
TBOrderActionSet TPendral::GetActionsByCountry(TBCountry c, int s, TBInstrumentType i) {
  return c == bcUS ? Actions(s, i, true) : kNoAction;
}
TBOrderActionSet TPendral::GetSecondaryActionsByExchange(TBExchange e, int kind, TBInstrumentType i) {
  return IsOwnExchange(e) ? SecondaryActions(kind, i) : kNoAction;
}
TBOrderActionSet TPendral::GetActionsByExchange(TBExchange e, int s, TBInstrumentType i) {
  return IsOwnExchange(e) ? Actions(s, i, false) : kNoAction;
}
TBOrderDurationSet TPendral::GetSecondaryDurationsByCountry(TBCountry c, int kind, TBInstrumentType i) {
  return c == bcUS ? SecondaryDurations(kind, i) : kNoDuration;
}
TBOrderDurationSet TPendral::GetDurationsByCountry(TBCountry c, int s, TBInstrumentType) {
  return c == bcUS ? Durations(s) : kNoDuration;
}
TBOrderDurationSet TPendral::GetDurationsForPriceType(TBCountry c, int, TBInstrumentType, TBOrderPrice p) {
  if (c != bcUS) return kNoDuration;
  return p == bpMarket ? SetOf<TBOrderDurationSet>({bdDay}) : kDayGtc;
}
TBOrderDurationSet TPendral::GetSecondaryDurationsByExchange(TBExchange e, int kind, TBInstrumentType i) {
  return IsOwnExchange(e) ? SecondaryDurations(kind, i) : kNoDuration;
}
TBOrderDurationSet TPendral::GetDurationsByExchange(TBExchange e, int s, TBInstrumentType) {
  return IsOwnExchange(e) ? Durations(s) : kNoDuration;
}
TBOrderPriceSet TPendral::GetSecondaryPricesByCountry(TBCountry c, int kind, TBInstrumentType i) {
  return c == bcUS ? SecondaryPrices(kind, i) : kNoPrice;
}
TBOrderPriceSet TPendral::GetPricesByCountry(TBCountry c, int s, TBInstrumentType i) {
  if (c != bcUS) return kNoPrice;
  if (IsSingle(s, false)) {
    if (i == biStock || i == biFutures || i == biOption || i == biWarrant || i == biIndex) return kSinglePrices;
    return kNoPrice;
  }
  return IsMulti(s) ? kMultiPrices : kNoPrice;
}
TBOrderPriceSet TPendral::GetSecondaryPricesByExchange(TBExchange e, int kind, TBInstrumentType i) {
  return IsOwnExchange(e) ? SecondaryPrices(kind, i) : kNoPrice;
}
TBOrderPriceSet TPendral::GetPricesByExchange(TBExchange e, int s, TBInstrumentType i) {
  if (!IsOwnExchange(e)) return kNoPrice;
  if (IsSingle(s, false)) {
    if (i == biStock || i == biFutures || i == biOption) return kSinglePrices;
    if (i == biWarrant || i == biIndex || i == biNone) return kNoMarketPrices;
    return kNoPrice;
  }
  return IsMulti(s) || s == bsNone ? kMultiPrices : kNoPrice;
}
bool TPendral::GetAllOrNoneByCountry(TBCountry c, int s, TBInstrumentType i) { return c == bcUS && AllOrNone(s, i); }
bool TPendral::GetAllOrNoneForPrice(TBCountry c, int s, TBInstrumentType i, TBOrderPrice p) {
  return GetAllOrNoneByCountry(c, s, i) && AllOrNoneAllowedFor(p);
}
bool TPendral::GetAllOrNoneByExchange(TBExchange e, int s, TBInstrumentType i) {
  return IsOwnExchange(e) && AllOrNone(s, i);
}
TBOrderStrategySet TPendral::GetStrategiesByCountry(TBCountry c) {
  return c == bcUS ? kStrategies : SetOf<TBOrderStrategySet>({bsNone});
}
TBOrderStrategySet TPendral::FilterStrategiesByCountry(TBCountry c, TBOrderStrategySet s) {
  return static_cast<TBOrderStrategySet>(s & GetStrategiesByCountry(c));
}
TBOrderStrategySet TPendral::GetStrategiesByExchange(TBExchange e) {
  return IsOwnExchange(e) ? kStrategies : SetOf<TBOrderStrategySet>({bsNone});
}

void TPendral::GetInstrumentDisplayText(TBrokerInstrument* instrument, bool useDisplayCode, std::string& text) {
  TBroker::GetInstrumentDisplayText(instrument, useDisplayCode, text);
  if (!instrument || !useDisplayCode || instrument->FInstrumentType != biFutures) return;
  // ES-2009.H is shown ESH9: root, month letter, year without leading zeros.
  const std::string code = Trim(instrument->FBrokerCode);
  const std::size_t dash = code.find('-');
  if (dash == std::string::npos) return;
  const std::size_t dot = code.find('.', dash);
  if (dot == std::string::npos || dot + 1 >= code.size()) return;
  const std::string year = code.substr(dash + 1, dot - dash - 1);
  // A code without two year digits there keeps the broker's own text.
  if (year.size() < 4 || !std::isdigit(static_cast<unsigned char>(year[2])) ||
      !std::isdigit(static_cast<unsigned char>(year[3])))
    return;
  text = code.substr(0, dash) + code[dot + 1] + std::to_string(std::stoi(year.substr(2, 2)));
}

void TPendral::InitialiseNewOrder(TBrokerCompositeOrder* composite) {
  TBroker::InitialiseNewOrder(composite);
  if (!composite) return;
  composite->FKind = 0;
  if (composite->FOrders.empty()) return;
  TBrokerOrder& o = *composite->FOrders.front();
  o.FCountry = bcUS;
  o.FExchange = beNYSE;
  o.FDuration = bdDay;
  o.FStrategy = bsStock;
  o.FPriceType = bpLimit;
  o.SetActiveLegs(1);
  TBrokerInstrument& in = *o.FirstLeg()->FInstrument;
  in.FSymbol.clear();
  in.FCountry = bcUS;
  in.FExchange = beNYSE;
  in.FInstrumentType = biStock;
}

// --- the account -------------------------------------------------------------------

TAccountOXA::TAccountOXA(TBroker* broker, const std::string& name) : TBrokerAccount(broker, name) {
  FPortfolios.push_back(std::make_unique<TBrokerAccountPortfolio>(this));
}

TAccountOXA::~TAccountOXA() {
  // No pool thread may still be inside a broker call of this account.
  FThreadPool.reset();
}

std::string TAccountOXA::SessionId() const {
  std::lock_guard<std::mutex> g(FSessionLock);
  return FSessionId;
}

bool TAccountOXA::EnsureLoggedIn() {
  FReady = 2;
  return true;
}

bool TAccountOXA::ResetLoginState() {
  FReady = 0;
  return true;
}

bool TAccountOXA::IsOrderSupported(TBrokerOrder* order) {
  if (!order || !FBroker) return false;
  if (!InSet(FBroker->GetSupportedCountries(), order->FCountry)) return false;
  if (!FBroker->GetSupportedExchanges().Has(order->FExchange)) return false;
  const TBrokerLeg* leg = order->FirstLeg();
  return leg && InSet(FBroker->GetCountryInstrumentTypes(order->FCountry), leg->FInstrument->FInstrumentType);
}

void TAccountOXA::ConfigurePositionsView(void* view) {
  TBrokerAccount::ConfigurePositionsView(view);
  // This broker reports no position price: its column goes.
  auto* grid = static_cast<IBrokerGridView*>(view);
  if (!grid) return;
  for (int c = 0; c < grid->ColumnCount(); ++c)
    if (grid->ColumnBinding(c) == kPositionPriceColumn) {
      grid->SetColumnVisible(c, false);
      return;
    }
}

void TAccountOXA::LoadFromFiler(TObjectFilerObject* filer) {
  TBrokerAccount::LoadFromFiler(filer);
  if (filer) AccountNumber = filer->ReadString("AccountNumber", "");
}

void TAccountOXA::SaveToFiler(TObjectFilerObject* filer) {
  if (filer) filer->WriteString("AccountNumber", AccountNumber);
  TBrokerAccount::SaveToFiler(filer);
}

void TAccountOXA::Authenticate() {
  FPassword.clear();
  FLoginCancelled = false;
  TOXALogonPrompt prompt;
  prompt.AccountName = FName;
  prompt.ProductionBuild = FBroker && FBroker->FProductionBuild;
  prompt.Username = FUsername;
  prompt.FailureText = FLoginMessage;
  if (FBroker) prompt.Logo = FBroker->Bitmap(101);
  const TOXALogonDialog dialog = OXALogonDialog();
  const std::shared_ptr<bool> alive = FAlive;
  std::string password;
  const bool accepted = dialog && dialog(prompt, password);
  if (!*alive) return;  // the account went while the dialog was open
  if (accepted) FPassword = password;
  else FLoginCancelled = true;
}

bool TAccountOXA::DoLogin(const std::string&, bool& cancel, std::string& message) {
  if (cancel) return false;
  std::lock_guard<std::mutex> lock(FLock);
  Trace("->TAccountOXA.DoLogin");
  bool ok = false;
  // The request log hears of the logon on the main thread.
  auto logged = std::make_shared<TOXALogonRequest>(this, nullptr);
  const std::shared_ptr<bool> alive = FAlive;
  TMainThreadDispatcher::Instance().Post([this, logged, alive] {
    if (*alive) BeginRequest(*logged);
  });
  try {
    TOXALogonRequest request(this, nullptr);
    request.FUsername = FUsername;
    request.FSource = "MIVO";
    request.FLoginStatus = 1;
    {
      TTolvane tolvane;
      std::string reply;
      if (tolvane.Call<TOXWSGetOxSessionWithSource>("OXWSGetOxSessionWithSource", reply, FUsername.c_str(),
                                                    FPassword.c_str(), "", "MIVO"))
        request.LoadFromXML(Trim(reply));
      else
        request.FMessage = reply;
    }
    {
      std::lock_guard<std::mutex> g(FSessionLock);
      FSessionId = request.FSessionId;
    }
    if (request.FLoginStatus == 2) ok = true;
    else if (!Trim(request.FMessage).empty()) message = request.FMessage;
    else message = "The broker refused the logon without giving a reason.";
  } catch (const std::exception& e) {
    message = e.what();
  }
  // The password served this one logon.
  std::fill(FPassword.begin(), FPassword.end(), '\0');
  FPassword.clear();
  if (!ok) logged->SetFailed(message);
  TMainThreadDispatcher::Instance().Post([this, logged, alive] {
    if (*alive) EndRequest(*logged);
  });
  Trace("<-TAccountOXA.DoLogin");
  return ok;
}

void TAccountOXA::Queue(std::unique_ptr<TBrokerAsyncState> state, TBrokerDataState* dataState,
                        const std::string& worker, bool needsSession, TCall call, TDone done) {
  if (FReady != 2) EnsureLoggedIn();
  if (dataState) dataState->SetRequested(true);
  BeginRequest(*state);
  std::shared_ptr<TBrokerAsyncState> owned(state.release());
  FThreadPool->Add(
      owned.get(),
      [this, worker, needsSession, call](TBrokerAsyncState* s, TPoolThread& thread) {
        // A cancelled login ends the request: nothing is asked, nothing replaced.
        if (needsSession && EnsureSession(thread)) {
          s->SetFailed(kLoginCancelled);
          return;
        }
        std::lock_guard<std::mutex> lock(FLock);
        Trace("->TAccountOXA." + worker);
        TTolvane tolvane;
        call(*s, tolvane);
        Trace("<-TAccountOXA." + worker);
      },
      [this, done, owned](TBrokerAsyncState*) {
        EndRequest(*owned);
        done(*owned);
      });
}

void TAccountOXA::FailAtOnce(std::unique_ptr<TBrokerAsyncState> state, const std::string& message, const TDone& done) {
  state->SetFailed(message);
  BeginRequest(*state);
  EndRequest(*state);
  done(*state);
}

bool TAccountOXA::ShowFailure(const TBrokerAsyncState& state, const char* prefix) {
  if (!state.FError) return false;
  // The user chose not to log on: the request log says so, no box.
  if (state.FErrorMessage == kLoginCancelled) return true;
  MessageBoxText(prefix + state.FErrorMessage, "", mtError, {mbOK});
  return true;
}

namespace {

// True: the trimmed reply for the state; False: the state carries the error.
template <class TFn, class... TArgs>
void CallInto(TBrokerAsyncState& s, const TTolvane& t, const char* name, bool trim, TArgs... args) {
  std::string reply;
  if (t.Call<TFn>(name, reply, args...)) s.LoadFromXML(trim ? Trim(reply) : reply);
  else s.SetFailed(reply);
}

}  // namespace

void TAccountOXA::GetBalances(void* context) {
  Trace("->TAccountOXA.GetBalances");
  auto r = std::make_unique<TOXABalancesRequest>(this, context);
  r->FSessionId = SessionId();
  Queue(
      std::move(r), &FBalancesState, "DoGetBalances", true,
      [this](TBrokerAsyncState& s, const TTolvane& t) {
        auto& r = static_cast<TOXABalancesRequest&>(s);
        r.FSessionId = SessionId();
        CallInto<TOXWSGetCustBalance>(s, t, "OXWSGetCustBalance", true, r.FSessionId.c_str());
      },
      [this](TBrokerAsyncState& s) {
        if (ShowFailure(s, "OXABalancesRequest: Error Condition=True: ")) return;
        FBalance->FLines = std::move(static_cast<TOXABalancesRequest&>(s).FBalance->FLines);
        FBalancesDS->DataChanged();
        Notify(241, FId);
      });
  Trace("<-TAccountOXA.GetBalances");
}

void TAccountOXA::GetPositions(void* context) {
  Trace("->TAccountOXA.GetPositions");
  auto r = std::make_unique<TOXAPositionsRequest>(this, context);
  r->FSessionId = SessionId();
  Queue(
      std::move(r), &FPositionsState, "DoGetPositions", true,
      [this](TBrokerAsyncState& s, const TTolvane& t) {
        auto& r = static_cast<TOXAPositionsRequest&>(s);
        r.FSessionId = SessionId();
        CallInto<TOXWSGetCustPositions>(s, t, "OXWSGetCustPositions", true, r.FSessionId.c_str());
      },
      [this](TBrokerAsyncState& s) {
        if (ShowFailure(s, "OnPositionsReturned: Error Condition=True: ")) return;
        FPositions = std::move(static_cast<TOXAPositionsRequest&>(s).FPositions);
        FPositionsDS->DataChanged();
        Notify(242, FId);
      });
  Trace("<-TAccountOXA.GetPositions");
}

namespace {

void CallOrders(TAccountOXA& account, TBrokerAsyncState& s, const TTolvane& t) {
  auto& r = static_cast<TOXAOrdersRequest&>(s);
  r.FSessionId = account.SessionId();
  CallInto<TOXWSGetCustOrders>(s, t, "OXWSGetCustOrders", false, r.FSessionId.c_str(), r.FFromDate, r.FToDate);
}

}  // namespace

void TAccountOXA::GetOrders(void* context) {
  Trace("->TAccountOXA.GetOrders");
  auto r = std::make_unique<TOXAOrdersRequest>(this, context);
  r->FSessionId = SessionId();
  r->FFromDate = FFromDate;
  r->FToDate = FToDate;
  Queue(
      std::move(r), &FOrdersState, "DoGetOrders", true,
      [this](TBrokerAsyncState& s, const TTolvane& t) { CallOrders(*this, s, t); },
      [this](TBrokerAsyncState& s) {
        if (ShowFailure(s, "OnOrdersReturned: Error Condition=True: ")) return;
        FOrderEventsDS->SetFocusedOrder(nullptr);  // the focused order goes with the old list
        FOrders = std::move(static_cast<TOXAOrdersRequest&>(s).FOrders);
        FOrdersDS->DataChanged();
        Notify(244, FId);
      });
  Trace("<-TAccountOXA.GetOrders");
}

void TAccountOXA::GetOrdersAndFills(TBrokerSymbolInstance* instance) {
  Trace("->TAccountOXA.GetOrdersAndFills");
  std::shared_ptr<TBrokerSymbolInstance> owned(instance);  // the account's from here on
  if (!owned) return;
  auto r = std::make_unique<TOXAOrdersRequest>(this, instance);
  r->FSessionId = SessionId();
  r->FFromDate = FFromDate;
  r->FToDate = FToDate;
  r->FSymbol = owned->FSymbol;
  Queue(
      std::move(r), nullptr, "DoGetOrders", true,
      [this](TBrokerAsyncState& s, const TTolvane& t) { CallOrders(*this, s, t); },
      [this, owned](TBrokerAsyncState& s) {
        if (ShowFailure(s, "OnGetOrdersAndFillsReturned: Error Condition=True: ")) return;
        auto& r = static_cast<TOXAOrdersRequest&>(s);
        for (auto& o : r.FOrders) o->RelinkChildren();
        for (std::size_t i = r.FOrders.size(); i-- > 0;) {
          const TBrokerLeg* leg = r.FOrders[i]->FirstLeg();
          if (!leg || !SameText(leg->FInstrument->FSymbol, r.FSymbol.Symbol)) r.FOrders.erase(r.FOrders.begin() + i);
        }
        TBrokerHostServices* host = FBroker ? FBroker->FManager : nullptr;
        if (host && host->OnInstrumentOrdersAndFills) {
          std::vector<TBrokerOrder*> orders;
          for (auto& o : r.FOrders) orders.push_back(o.get());
          host->OnInstrumentOrdersAndFills(r.FSymbol, orders);
        }
      });
  Trace("<-TAccountOXA.GetOrdersAndFills");
}

void TAccountOXA::GetActivity(void* context) {
  Trace("->TAccountOXA.GetActivity");
  auto r = std::make_unique<TOXAActivitiesRequest>(this, context);
  r->FSessionId = SessionId();
  r->FFromDate = FFromDate;
  r->FToDate = FToDate;
  Queue(
      std::move(r), &FActivityState, "DoGetActivities", true,
      [this](TBrokerAsyncState& s, const TTolvane& t) {
        auto& r = static_cast<TOXAActivitiesRequest&>(s);
        r.FSessionId = SessionId();
        // The broker's activity always from the start of 2005.
        r.FFromDate = EncodeDate(2005, 1, 1);
        CallInto<TOXWSGetCustActivity>(s, t, "OXWSGetCustActivity", false, r.FSessionId.c_str(), r.FFromDate,
                                       r.FToDate);
      },
      [this](TBrokerAsyncState& s) {
        if (ShowFailure(s, "OnActivitiesReturned: Error Condition=True: ")) return;
        auto& r = static_cast<TOXAActivitiesRequest&>(s);
        FActivities = std::move(r.FActivities);
        FActivityDS->DataChanged();
        for (auto& o : FOrders) o->FEvents.clear();
        for (const auto& rec : r.FActivityRecords) {
          if (rec->OrderID == "0") continue;
          for (auto& o : FOrders) {
            if (!SameText(o->FReference, rec->OrderID)) continue;
            auto event = std::make_unique<TBrokerOrderEvent>(o.get());
            event->FKind = 2;
            event->FDate = rec->ExecutionDate;
            event->FText = rec->Message;
            o->FEvents.push_back(std::move(event));
            break;
          }
        }
        FOrdersDS->DataChanged();
        Notify(243, FId);
        Notify(244, FId);
      });
  Trace("<-TAccountOXA.GetActivity");
}

void TAccountOXA::SubmitQuoteRequest(TBrokerInstrument* instrument) {
  Trace("->TAccountOXA.SubmitQuoteRequest");
  auto r = std::make_unique<TOXAQuoteRequest>(this, instrument);
  r->FSessionId = SessionId();
  if (instrument) {
    r->FInstrument->FCountry = instrument->FCountry;
    r->FInstrument->FExchange = instrument->FExchange;
    r->FInstrument->FInstrumentType = instrument->FInstrumentType;
    r->FInstrument->FSymbol = instrument->FSymbol;
    r->FInstrument->FTag = instrument->FTag;
  }
  Queue(
      std::move(r), nullptr, "DoQuoteRequest", true,
      [this](TBrokerAsyncState& s, const TTolvane& t) {
        auto& r = static_cast<TOXAQuoteRequest&>(s);
        r.FSessionId = SessionId();
        const TBrokerInstrument& in = *r.FInstrument;
        std::string reply;
        const std::string symbol = TOXATypeConverter::InstrumentSymbol(in);
        const std::string type = TOXAQuoteRequest::QuoteSecurityType(in.FInstrumentType);
        if (t.Call<TOXWSGetGenericQuote>("OXWSGetGenericQuote", reply, r.FSessionId.c_str(), symbol.c_str(),
                                         type.c_str(), TWSBool(0)))
          r.LoadFromXML(Trim(reply));
        else
          r.SetFailed(reply);
        if (in.FInstrumentType == biFutures && !r.FError) {
          if (t.Call<TOXWSGetFuturesData>("OXWSGetFuturesData", reply, r.FSessionId.c_str(), in.FSymbol.c_str()))
            r.LoadFuturesDataFromXML(Trim(reply));
          else
            r.SetFailed(reply);
        }
      },
      [this](TBrokerAsyncState& s) {
        std::string result;
        s.GetResultXML(result);
        Notify(245, result);
      });
  Trace("<-TAccountOXA.SubmitQuoteRequest");
}

namespace {

struct TLegInputs {
  std::string Symbol, Action;
  double Quantity = 0;
};

TLegInputs LegInputs(const TBrokerOrder& o, int n, bool optionSymbol) {
  TLegInputs in;
  const TBrokerLeg* leg = o.Leg(n);
  if (!leg) return in;
  in.Symbol = optionSymbol ? TOXATypeConverter::OptionSymbol(leg->FInstrument->FSymbol) : leg->FInstrument->FSymbol;
  in.Action = TOXATypeConverter::BrokerActionCode(leg->FAction);
  in.Quantity = leg->FQuantity;
  return in;
}

}  // namespace

void TAccountOXA::SubmitOrderRequest(TBrokerCompositeOrder* composite) {
  Trace("->TAccountOXA.SubmitOrderRequest");
  if (FReady != 2) EnsureLoggedIn();
  if (FBroker) FBroker->RecordUsage(9);
  auto r = std::make_unique<TOXAPlaceOrderRequest>(this, composite);
  r->FSessionId = SessionId();
  const TBrokerOrder* order = composite && !composite->FOrders.empty() ? composite->FOrders.front().get() : nullptr;
  if (order && order->FirstLeg()) {
    TSymbolRec rec;
    order->FirstLeg()->FInstrument->ToSymbolRec(rec);
    r->FSymbol = rec.Symbol;
    r->FExchange = rec.Exchange;
    r->FInstrument = rec.Instrument;
  }
  const TDone done = [this](TBrokerAsyncState& s) { PlaceOrderDone(s); };
  const int strategy = order ? int{order->FStrategy} : int{bsNone};
  TCall call;
  std::string worker;
  if (!composite || composite->FKind != 0 || !order) {
  } else if (strategy == bsStock || strategy == bsOption || strategy == bsFuture) {
    worker = strategy == bsStock ? "DoPlaceStockOrder" : strategy == bsOption ? "DoPlaceOptionOrder" : "DoPlaceFuturesOrder";
    call = [this, strategy](TBrokerAsyncState& s, const TTolvane& t) {
      auto& r = static_cast<TOXAPlaceOrderRequest&>(s);
      r.FSessionId = SessionId();
      const TBrokerOrder& o = *static_cast<TBrokerCompositeOrder*>(r.FContext)->FOrders.front();
      const TLegInputs leg = LegInputs(o, 1, strategy == bsOption);
      const std::string tif = TOXATypeConverter::BrokerDurationCode(o.FDuration);
      const std::string type = TOXATypeConverter::BrokerPriceTypeCode(o.FPriceType);
      const char* sid = r.FSessionId.c_str();
      if (strategy == bsFuture)
        CallInto<TOXWSPlaceFuturesOrder>(s, t, "OXWSPlaceFuturesOrder", true, sid, leg.Symbol.c_str(),
                                         leg.Action.c_str(), leg.Quantity, tif.c_str(), type.c_str(), o.FLimitPrice,
                                         o.FStopPrice);
      else
        CallInto<TOXWSPlaceStockOrder>(s, t, strategy == bsStock ? "OXWSPlaceStockOrder" : "OXWSPlaceOptionOrder",
                                       true, sid, leg.Symbol.c_str(), leg.Action.c_str(), leg.Quantity, tif.c_str(),
                                       TWSBool(o.FAllOrNone ? 1 : 0), type.c_str(), o.FLimitPrice, o.FStopPrice);
    };
  } else if (strategy == bsSpread) {
    worker = "DoPlaceSpreadOrder";
    call = [this](TBrokerAsyncState& s, const TTolvane& t) {
      auto& r = static_cast<TOXAPlaceOrderRequest&>(s);
      r.FSessionId = SessionId();
      const TBrokerOrder& o = *static_cast<TBrokerCompositeOrder*>(r.FContext)->FOrders.front();
      const TLegInputs a = LegInputs(o, 1, true), b = LegInputs(o, 2, true);
      const std::string tif = TOXATypeConverter::BrokerDurationCode(o.FDuration);
      const std::string type = TOXATypeConverter::BrokerPriceTypeCode(o.FPriceType);
      CallInto<TOXWSPlaceSpreadOrder>(s, t, "OXWSPlaceSpreadOrder", true, r.FSessionId.c_str(), a.Symbol.c_str(),
                                      a.Action.c_str(), a.Quantity, b.Symbol.c_str(), b.Action.c_str(), b.Quantity,
                                      tif.c_str(), type.c_str(), o.FLimitPrice);
    };
  } else if (strategy >= bsCombo && strategy <= bsCoveredCall) {
    worker = "DoPlaceMultiLegOrder";
    call = [this](TBrokerAsyncState& s, const TTolvane& t) {
      auto& r = static_cast<TOXAPlaceOrderRequest&>(s);
      r.FSessionId = SessionId();
      const TBrokerOrder& o = *static_cast<TBrokerCompositeOrder*>(r.FContext)->FOrders.front();
      // Leg 1 keeps its kind's symbol form; legs 2 to 4 are options. All four go.
      TLegInputs l[4];
      l[0] = LegInputs(o, 1, false);
      if (o.FirstLeg()) l[0].Symbol = TOXATypeConverter::InstrumentSymbol(*o.FirstLeg()->FInstrument);
      for (int n = 2; n <= 4; ++n) l[n - 1] = LegInputs(o, n, true);
      const std::string tif = TOXATypeConverter::BrokerDurationCode(o.FDuration);
      const std::string type = TOXATypeConverter::BrokerPriceTypeCode(o.FPriceType);
      const std::string kind = TOXATypeConverter::BrokerStrategyCode(o.FStrategy);
      CallInto<TOXWSPlaceMultiLegOrder>(s, t, "OXWSPlaceMultiLegOrder", true, r.FSessionId.c_str(),
                                        static_cast<std::int32_t>(o.ActiveLegCount()), l[0].Symbol.c_str(),
                                        l[0].Action.c_str(), l[0].Quantity, l[1].Symbol.c_str(), l[1].Action.c_str(),
                                        l[1].Quantity, l[2].Symbol.c_str(), l[2].Action.c_str(), l[2].Quantity,
                                        l[3].Symbol.c_str(), l[3].Action.c_str(), l[3].Quantity, tif.c_str(),
                                        type.c_str(), o.FLimitPrice, kind.c_str());
    };
  }
  if (!call) FailAtOnce(std::move(r), "Unsupported order strategy", done);
  else Queue(std::move(r), nullptr, worker, true, call, done);
  Trace("<-TAccountOXA.SubmitOrderRequest");
}

void TAccountOXA::PlaceOrderDone(TBrokerAsyncState& s) {
  auto& r = static_cast<TOXAPlaceOrderRequest&>(s);
  auto* composite = static_cast<TBrokerCompositeOrder*>(r.FContext);
  if (!r.FError && composite && !composite->FOrders.empty()) {
    auto placed = composite->FOrders.front()->Clone();
    placed->FAccount = this;
    placed->FStatus = 2;
    placed->FBrokerId = placed->FReference = r.FReceiptId;
    FOrders.push_back(std::move(placed));
    FOrdersDS->DataChanged();
  }
  std::string result;
  r.GetResultXML(result);
  Notify(246, result);
}

namespace {

// The broker's number of an order, from its reference.
std::int32_t OrderNumber(const TBrokerOrder& o) { return StrictInt(o.FReference); }

}  // namespace

void TAccountOXA::CancelOrder(TBrokerCompositeOrder* composite) {
  Trace("->TAccountOXA.CancelOrder");
  if (!composite) return;
  if (FReady != 2) EnsureLoggedIn();
  if (FBroker) FBroker->RecordUsage(15);
  auto r = std::make_unique<TOXACancelOrderRequest>(this, composite);
  r->FSessionId = SessionId();
  const TDone done = [this](TBrokerAsyncState& s) { CancelDone(s); };
  const TBrokerOrder* order = composite->FOrders.empty() ? nullptr : composite->FOrders.front().get();
  try {
    if (composite->FKind != 0 || !order) throw EBrokerError("Unsupported order strategy");
    const int s = order->FStrategy;
    if (s == bsStock || s == bsOption || s == bsFuture) {
      r->FOrderId = OrderNumber(*order);
      Queue(std::move(r), nullptr, "DoCancelSingleOrder", true,
            [this](TBrokerAsyncState& st, const TTolvane& t) {
              auto& r = static_cast<TOXACancelOrderRequest&>(st);
              r.FSessionId = SessionId();
              CallInto<TOXWSCancelSingleOrder>(st, t, "OXWSCancelSingleOrder", false, r.FSessionId.c_str(),
                                               r.FOrderId);
            },
            done);
    } else if (IsMulti(s)) {
      r->FComboId = OrderNumber(*order);
      Queue(std::move(r), nullptr, "DoCancelComboOrder", true,
            [this](TBrokerAsyncState& st, const TTolvane& t) {
              auto& r = static_cast<TOXACancelOrderRequest&>(st);
              r.FSessionId = SessionId();
              CallInto<TOXWSCancelComboOrder>(st, t, "OXWSCancelComboOrder", false, r.FSessionId.c_str(),
                                              r.FComboId);
            },
            done);
    } else {
      throw EBrokerError("Unsupported order strategy");
    }
  } catch (const std::exception& e) {
    if (r) FailAtOnce(std::move(r), e.what(), done);
  }
  Trace("<-TAccountOXA.CancelOrder");
}

void TAccountOXA::CancelDone(TBrokerAsyncState& s) {
  auto* composite = static_cast<TBrokerCompositeOrder*>(s.FContext);
  if (!s.FError && composite && !composite->FOrders.empty()) {
    const std::string& id = composite->FOrders.front()->FBrokerId;
    for (auto& o : FOrders)
      if (SameText(o->FReference, id)) {
        o->FStatus = 4;
        break;
      }
    FOrdersDS->DataChanged();
  }
  std::string result;
  s.GetResultXML(result);
  Notify(247, result);
}

void TAccountOXA::ModifyOrder(void* amendment) {
  Trace("->TAccountOXA.ModifyOrder");
  auto* a = static_cast<TBrokerOrderAmendmentOrders*>(amendment);
  if (!a) return;
  if (FReady != 2) EnsureLoggedIn();
  if (FBroker) FBroker->RecordUsage(12);
  auto r = std::make_unique<TOXAModifyOrderRequest>(this, amendment);
  r->FSessionId = SessionId();
  const TDone done = [this](TBrokerAsyncState& s) { ModifyDone(s); };
  const TBrokerOrder* order =
      a->FNewOrder && !a->FNewOrder->FOrders.empty() ? a->FNewOrder->FOrders.front().get() : nullptr;
  auto newOrder = [](TBrokerAsyncState& s) -> const TBrokerOrder& {
    return *static_cast<TBrokerOrderAmendmentOrders*>(s.FContext)->FNewOrder->FOrders.front();
  };
  try {
    if (!order) throw EBrokerError("Unsupported order strategy");
    const int s = order->FStrategy;
    if (s == bsStock || s == bsOption || s == bsFuture) {
      r->FOrderId = OrderNumber(*order);
      Queue(std::move(r), nullptr, "DoModifySingleOrder", true,
            [this, newOrder](TBrokerAsyncState& st, const TTolvane& t) {
              auto& r = static_cast<TOXAModifyOrderRequest&>(st);
              r.FSessionId = SessionId();
              const TBrokerOrder& o = newOrder(st);
              const std::string tif = TOXATypeConverter::BrokerDurationCode(o.FDuration);
              const std::string type = TOXATypeConverter::BrokerPriceTypeCode(o.FPriceType);
              const double quantity = o.FirstLeg() ? o.FirstLeg()->FQuantity : 0;
              CallInto<TOXWSAmendSingleOrder>(st, t, "OXWSAmendSingleOrder", false, r.FSessionId.c_str(), r.FOrderId,
                                              quantity, tif.c_str(), TWSBool(o.FAllOrNone ? 1 : 0), type.c_str(),
                                              o.FLimitPrice, o.FStopPrice);
            },
            done);
    } else if (IsMulti(s)) {
      r->FComboId = OrderNumber(*order);
      Queue(std::move(r), nullptr, "DoModifyComboOrder", true,
            [this, newOrder](TBrokerAsyncState& st, const TTolvane& t) {
              auto& r = static_cast<TOXAModifyOrderRequest&>(st);
              r.FSessionId = SessionId();
              const TBrokerOrder& o = newOrder(st);
              const std::string tif = TOXATypeConverter::BrokerDurationCode(o.FDuration);
              CallInto<TOXWSAmendComboOrder>(st, t, "OXWSAmendComboOrder", false, r.FSessionId.c_str(), r.FComboId,
                                             o.FLimitPrice, tif.c_str());
            },
            done);
    } else {
      throw EBrokerError("Unsupported order strategy");
    }
  } catch (const std::exception& e) {
    if (r) FailAtOnce(std::move(r), e.what(), done);
  }
  Trace("<-TAccountOXA.ModifyOrder");
}

void TAccountOXA::ModifyDone(TBrokerAsyncState& s) {
  auto* a = static_cast<TBrokerOrderAmendmentOrders*>(s.FContext);
  if (!s.FError && a && a->FNewOrder && !a->FNewOrder->FOrders.empty()) {
    a->FNewOrder->FOrders.front()->FStatus = 2;
    FOrdersDS->DataChanged();
  }
  std::string result;
  s.GetResultXML(result);
  Notify(248, result);
}

void TAccountOXA::UnAuthenticate(void* context) {
  Trace("->TAccountOXA.UnAuthenticate");
  auto r = std::make_unique<TOXALogoutRequest>(this, context);
  r->FSessionId = SessionId();
  try {
    Queue(
        std::move(r), nullptr, "DoLogout", false,
        [](TBrokerAsyncState& s, const TTolvane& t) {
          auto& r = static_cast<TOXALogoutRequest&>(s);
          std::string reply;
          if (!t.Call<TOXWSEndOxSession>("OXWSEndOxSession", reply, r.FSessionId.c_str())) r.SetFailed(reply);
        },
        [this](TBrokerAsyncState&) {
          Trace("->TAccountOXA.OnLogOutComplete");
          FLoginState = 0;
          Trace("<-TAccountOXA.OnLogOutComplete");
        });
  } catch (...) {
    FLoginState = 0;
  }
  Trace("<-TAccountOXA.UnAuthenticate");
}

void TAccountOXA::Login(TPoolComplete completion) {
  FThreadPool->Add(
      nullptr, [this](TBrokerAsyncState*, TPoolThread& thread) { EnsureSession(thread); }, completion);
}

void TAccountOXA::RebuildPortfolio() {
  TBrokerAccount::RebuildPortfolio();
  try {
    auto p = std::make_unique<TBrokerAccountPortfolio>(this);
    for (const auto& o : FOrders)
      if (o->FStatus == 2 || o->FStatus == 3 || o->FStatus == 6) ++p->FCount;
    if (FBalancesState.Requested()) {
      auto amount = [this](const char* label) {
        for (const auto& l : FBalance->FLines)
          if (SameText(l->FLabel, label)) return l->FAmount / 10000.0;
        return 0.0;
      };
      p->FCash = amount("Cash Totals");
      p->FSecurities = amount("Securities Total");
    }
    p->FTotal = p->FCash + p->FSecurities;
    std::int32_t index = 0;
    for (const auto& pos : FPositions) {
      auto open = std::make_unique<TBrokerAccountPortfolioOpenPosition>();
      TSymbolRec rec;
      pos->FInstrument->ToSymbolRec(rec);
      open->FId = index++;
      open->FSymbol = rec.Symbol;
      open->FDescription = rec.Description;
      open->FQuantity = pos->FHolding;
      open->FValue = pos->FValue / 10000.0;
      open->FFlag = false;
      p->FOpenPositions.push_back(std::move(open));
    }
    FPortfolios.push_back(std::move(p));
  } catch (...) {
  }
}

}  // namespace mivo::pendral
