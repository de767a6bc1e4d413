#include "options/Warrants.h"

#include <algorithm>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/RemoteData.h"
#include "core/BondRates.h"
#include "options/OptionModelUnit.h"
#include "options/OptionProc.h"
#include "options/OptionVolatilityCalculator.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

const char* const WarrantKindNames[kWarrantKindCount] = {"Unknown",  "Instalment", "Structured Investment",
                                                         "Trading",  "Endowment",  "Barrier"};

std::string WarrantKindText(std::uint8_t Kind) {
  switch (Kind & 0x7F) {
    case wkInstalment: return "Instalment";
    case wkStructured: return "StrucInvest";
    case wkTrading: return "Trading";
    case wkEndowment: return "Endowment";
    case wkBarrier: return "Barrier";
    default: return "";
  }
}

std::string OptionTypeText(TOptionType Type) {
  if (Type == otCall) return "Call";
  if (Type == otPut) return "Put";
  return "";
}

TWarrantKind WarrantKindFromTypeCode(const std::string& Code) {
  if (Code.size() >= 3 && Code[2] == '2') return wkBarrier;
  if (Code.empty()) return wkNone;
  switch (Code[0]) {
    case '0': return wkTrading;
    case '1': return wkInstalment;
    case '2': return wkEndowment;
    case '3':
    case '4': return wkStructured;
    default: return wkNone;
  }
}

TOptionType WarrantOptionTypeFromCode(std::int32_t Code) {
  if (Code == 46 || Code == 48) return otCall;
  if (Code == 47 || Code == 49) return otPut;
  return otNone;
}

// --- stores and services ------------------------------------------------------

bool TWarrantsDatabase::LoadWarrantPrices(TWarrantBase&, std::uint8_t, double) { return false; }
bool TWarrantsDatabase::LoadUnderlyingPrices(TWarrantUnderlyingAsset&) { return false; }

namespace {
TWarrantsDatabase& EmptyWarrantsStore() {
  static TWarrantsDatabase store;
  return store;
}
TWarrantServices& Services() {
  static TWarrantServices services;
  return services;
}
void Broadcast(std::int32_t Code, const std::string& Data) {
  if (OptionServices().Notify) OptionServices().Notify(Code, Data);
}
}  // namespace

TWarrantsDatabase* WarrantsDatabase = &EmptyWarrantsStore();

const TWarrantServices& WarrantServices() { return Services(); }
TWarrantServices SetWarrantServices(TWarrantServices S) {
  TWarrantServices previous = std::move(Services());
  Services() = std::move(S);
  return previous;
}

// --- TWarrantBase -------------------------------------------------------------

TWarrantBase::TWarrantBase(const TSymbolRec& Underlying_, const TSymbolRec& WarrantSymbol_) {
  UnderlyingPrice = -1.0;
  Underlying = Underlying_;
  WarrantSymbol = WarrantSymbol_;
  Symbol = WarrantSymbol_.Symbol;
  Exchange = WarrantSymbol_.Exchange;
  Occurrence = WarrantSymbol_.Occurrence;
}

void TWarrantBase::SetTypeCode(const std::string& Code) {
  TypeCode = Code;
  if (Code.size() == 4) Kind = WarrantKindFromTypeCode(Code);
}

void TWarrantBase::Refresh(std::int32_t Day) {
  if (WarrantServices().LoadWarrant) HasData = WarrantServices().LoadWarrant(*this);
  if (!Detached)
    if (TWarrantBase* found = WarrantUnderlyingAssets().FindWarrant(Underlying, GetSymbolRec()))
      if (found != this) Assign(*found);
  if (Day > 0) LoadQuote(0, Day);
}

void TWarrantBase::LoadQuote(std::uint8_t Kind_, double Day) {
  QuoteRequestDate = Day;
  HasData = WarrantsDatabase->LoadWarrantPrices(*this, Kind_, Day);
}

void TWarrantBase::Assign(const TOptionBase& Source) {
  TOptionBase::Assign(Source);
  const auto* w = dynamic_cast<const TWarrantBase*>(&Source);
  if (!w || w == this) return;
  Status = w->Status;
  WarrantSymbol = w->WarrantSymbol;
  SetTypeCode(w->TypeCode);
  Dividend = w->Dividend;
  Franking = w->Franking;
  Growth = w->Growth;
  Guarantee = w->Guarantee;
  IncomeStream = w->IncomeStream;
  SecurityType = w->SecurityType;
  BarrierLevel = w->BarrierLevel;
  Ratio = w->Ratio;
}

bool TInstalmentWarrant::Calculate() {
  const double s = UnderlyingPrice, p = Last, k = Strike;
  CashBack = s - p;
  BreakEvenPt = k + p;
  FundingCost = k + p - s;
  Gearing = s > 0 ? k / s : 0;
  int expiryYear = 0, month = 0, day = 0, thisYear = 0;
  DecodeDate(GetExpiryDate(), expiryYear, month, day);
  DecodeDate(Today(), thisYear, month, day);
  const int y = std::abs(expiryYear - thisYear);
  // No cash back to divide by: no figure rather than an infinite one.
  RealEffective = p == 0 || s - p == 0 ? -1.0 : (k / (s - p)) * (1.0 / (y + 1)) - 1;
  return true;
}

bool TStructuredInvestmentWarrant::Calculate() {
  Growth = Guarantee = IncomeStream = 0;
  return true;
}

namespace {
double BreakEvenOf(std::int32_t secType, double k, double p) {
  if (secType == 46 || secType == 48) return k + p;
  if (secType == 47 || secType == 49) return k - p;
  return 0;
}
double LeverageOf(double k, double s, double r) { return s > 0 && r > 0 ? k / (s * r) : 0; }
}  // namespace

bool TTradingWarrant::Calculate() {
  BreakEvenPt = BreakEvenOf(SecurityType, Strike, Last);
  Leverage = LeverageOf(Strike, UnderlyingPrice, Ratio);
  return true;
}

bool TBarrierWarrant::Calculate() {
  BreakEvenPt = BreakEvenOf(SecurityType, Strike, Last);
  Leverage = LeverageOf(Strike, UnderlyingPrice, Ratio);
  return true;
}

bool TEndowmentWarrant::Calculate() {
  Leverage = UnderlyingPrice > 0 ? Strike / UnderlyingPrice : 0;
  return true;
}

std::unique_ptr<TWarrantBase> CreateWarrantOfKind(TWarrantKind Kind, const TSymbolRec& U, const TSymbolRec& W) {
  switch (Kind) {
    case wkInstalment: return std::make_unique<TInstalmentWarrant>(U, W);
    case wkStructured: return std::make_unique<TStructuredInvestmentWarrant>(U, W);
    case wkTrading: return std::make_unique<TTradingWarrant>(U, W);
    case wkEndowment: return std::make_unique<TEndowmentWarrant>(U, W);
    case wkBarrier: return std::make_unique<TBarrierWarrant>(U, W);
    default: return nullptr;
  }
}

std::unique_ptr<TWarrantBase> TWarrantClassFactory::CreateWarrant(const TSymbolRec& U, const TSymbolRec& W,
                                                                  std::int32_t Day) {
  TWarrantBase plain(U, W);
  plain.Refresh(Day);
  std::unique_ptr<TWarrantBase> made = CreateWarrantOfKind(plain.Kind, U, W);
  if (made) made->Assign(plain);
  return made;
}

// --- TWarrantList -------------------------------------------------------------

int TWarrantList::Add(std::unique_ptr<TWarrantBase> Warrant) {
  Items_.push_back(std::move(Warrant));
  return Count() - 1;
}

TWarrantBase* TWarrantList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

int TWarrantList::IndexOfCode(const std::string& Code) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(GetItem(i)->Symbol, Code)) return i;
  return -1;
}

int TWarrantList::IndexOfSymbol(const TSymbolRec& Rec) const {
  for (int i = 0; i < Count(); ++i)
    if (SameSymbol(GetItem(i)->GetSymbolRec(), Rec)) return i;
  return -1;
}

void TWarrantList::SetUnderlyingPrice(double Price) {
  for (int i = Count() - 1; i >= 0; --i) {
    GetItem(i)->TOptionBase::SetUnderlyingPrice(Price);
    GetItem(i)->Calculate();
  }
}

void TWarrantList::RemoveExpired(std::int32_t Day) {
  for (int i = Count() - 1; i >= 0; --i)
    if (GetItem(i)->GetExpiryDate() < Day) Items_.erase(Items_.begin() + i);
}

void TWarrantList::LoadQuotes(std::uint8_t Kind, double Day) {
  LoadDate = Day;
  for (int i = 0; i < Count(); ++i) GetItem(i)->LoadQuote(Kind, Day);
}

// --- TWarrantUnderlyingAsset --------------------------------------------------

TWarrantUnderlyingAsset::TWarrantUnderlyingAsset(const TSymbolRec& Rec, bool Progress, bool UseEvaluation,
                                                 bool Load) {
  Open(Rec, Progress, UseEvaluation, DayNumber(Today()), Load);
}

TWarrantList* TWarrantUnderlyingAsset::ListOfKind(std::uint8_t Kind) {
  switch (Kind) {
    case wkInstalment: return &Instalment;
    case wkStructured: return &Structured;
    case wkTrading: return &Trading;
    case wkEndowment: return &Endowment;
    case wkBarrier: return &Barrier;
    default: return nullptr;
  }
}

bool TWarrantUnderlyingAsset::HasWarrants() const {
  for (const TWarrantList* l : {&Endowment, &Instalment, &Structured, &Trading, &Barrier})
    if (l->Count() > 0) return true;
  return false;
}

void TWarrantUnderlyingAsset::PassUnderlyingPrice() {
  if (Underlyings.Count() == 0) return;
  const double last = Underlyings.GetUnderlying(0)->QuoteValues[qvLast];
  for (TWarrantList* l : Lists()) l->SetUnderlyingPrice(last);
}

bool TWarrantUnderlyingAsset::LoadOptions() {
  const auto day = static_cast<std::int32_t>(std::floor(EvaluationDate));
  for (TWarrantList* l : Lists()) l->RemoveExpired(day);
  if (OptionServices().CompleteSymbol) OptionServices().CompleteSymbol(Symbol);
  if (WarrantServices().LoadWarrants)
    WarrantServices().LoadWarrants(Endowment, Instalment, Structured, Trading, Barrier, Symbol, EvaluationDate);
  for (TWarrantList* l : Lists()) l->LoadQuotes(0, EvaluationDate);
  SetInterestRates();
  CalculateImpliedAverages();
  PassUnderlyingPrice();
  OptionsLoaded = true;
  return true;
}

bool TWarrantUnderlyingAsset::LoadStoredUnderlyingPrices() {
  if (WarrantsDatabase->LoadUnderlyingPrices(*this)) return true;
  return TUnderlyingAsset::LoadUnderlyingQuote();
}

bool TWarrantUnderlyingAsset::LoadUnderlyingQuote() { return LoadStoredUnderlyingPrices(); }

void TWarrantUnderlyingAsset::SetInterestRates() {
  TBondRate* curve = BondCurveOfExchange(Symbol.Exchange);
  if (!curve) return;
  const auto today = static_cast<std::int32_t>(DayNumber(Today()));
  for (TOptionList* list : {&Calls, &Puts})
    for (TOptionBase* o : list->Items()) o->InterestRate = curve->RateForDays(o->GetExpiryDate() - today);
  for (TWarrantList* l : Lists())
    for (int i = 0; i < l->Count(); ++i)
      l->GetItem(i)->InterestRate = curve->RateForDays(l->GetItem(i)->GetExpiryDate() - today);
}

void TWarrantUnderlyingAsset::CalculateImpliedAverages() {
  ImpliedAverages.fill(-1.0);
  TPriceItemList items;
  for (int i = 0; i < Trading.Count(); ++i) {
    const TWarrantBase& w = *Trading.GetItem(i);
    items.Add(PriceItemOf(w, GetUnderlyingValueFor(qvLast, w.Underlying)));
  }
  TOptionVolatilityCalculator::CalcImpliedAverages(items, ImpliedAverages, 0.25);
}

bool TWarrantUnderlyingAsset::AddWarrant(const TSymbolRec& WarrantSymbol) {
  std::unique_ptr<TWarrantBase> w = TWarrantClassFactory::CreateWarrant(Symbol, WarrantSymbol, 0);
  if (!w || w->Kind == wkNone) return false;
  TWarrantList* list = ListOfKind(w->Kind);
  if (!list) return false;
  // Making the warrant may have reloaded this underlying's lists, which then
  // hold it already: it is listed once.
  if (list->IndexOfSymbol(WarrantSymbol) < 0) list->Add(std::move(w));
  SetInterestRates();
  CalculateImpliedAverages();
  RefreshWarrant(WarrantSymbol);
  return true;
}

void TWarrantUnderlyingAsset::RefreshUnderlyingQuote() {
  TQuote* quote = UnderlyingQuotes.GetItem(0);
  double candidate = 0;
  bool changed = false;
  if (quote && quote->RefreshFromRemoteData()) {
    QuoteTime = quote->Values[qvTradeDateTime];
    TWarrantPriceRecord record{};
    for (std::size_t i = 0; i < record.size() && i < quote->Values.size(); ++i) record[i] = quote->Values[i];
    SetUnderlyingPrices(record);
    candidate = quote->Values[qvExtra];
    changed = true;
  } else if (OptionServices().HasDefaultDatabase && OptionServices().HasDefaultDatabase()) {
    // The price database's bar counts as a change only when it is new.
    const TWarrantPriceRecord before = GetUnderlyingPrices();
    changed = WarrantsDatabase->LoadUnderlyingPrices(*this) ||
              (TUnderlyingAsset::LoadUnderlyingQuote() && GetUnderlyingPrices() != before);
  }
  if (candidate > EvaluationDate) EvaluationDate = candidate;
  if (changed) Broadcast(62, SymbolRecToShortKey(Symbol));
}

void TWarrantUnderlyingAsset::SetUnderlyingPrices(const TWarrantPriceRecord& Record) {
  if (Underlyings.Count() == 0) throw Exception("Underlying has not been initialized.");
  Underlyings.GetUnderlying(0)->QuoteValues = Record;
  PassUnderlyingPrice();
}

TWarrantPriceRecord TWarrantUnderlyingAsset::GetUnderlyingPrices() const {
  if (Underlyings.Count() == 0) return {};
  return Underlyings.GetUnderlying(0)->QuoteValues;
}

void TWarrantUnderlyingAsset::RefreshWarrant(const TSymbolRec& WarrantSymbol) {
  TWarrantBase* found = nullptr;
  for (TWarrantList* l : Lists()) {
    const int at = l->IndexOfSymbol(WarrantSymbol);
    if (at < 0) continue;
    WarrantsDatabase->LoadWarrantPrices(*l->GetItem(at), 0, EvaluationDate);
    found = l->GetItem(at);
  }
  if (found) Broadcast(95, SymbolRecToShortKey(Symbol) + "|" + SymbolRecToShortKey(found->GetSymbolRec()));
  UpdateOptionQuote(WarrantSymbol);
}

bool TWarrantUnderlyingAsset::RequestWarrants(IObserver* Target, std::int32_t Day) {
  return RemoteData()->RequestData(Symbol, Target, Day + 1, 4098, 2);
}

bool TWarrantUnderlyingAsset::PromptNoWarrants() const {
  if (HasWarrants()) return false;
  const TDataUpdateType setting = KelvarnSettings()->NoDataUpdateType();
  if (setting != duAsk) return setting == duAuto;
  std::string text =
      "There are currently no warrant symbols downloaded for %s.\r\rWould you like to check the remote data severs?";
  text.replace(text.find("%s"), 2, Symbol.Symbol);
  bool ticked = false;
  const int answer = OptionServices().AskDontAsk ? OptionServices().AskDontAsk(text, ticked)
                                                  : MessageDlg(text, mtInformation, {mbYes, mbNo});
  const bool yes = answer == mrYes;
  if (ticked) KelvarnSettings()->SetNoDataUpdateType(yes ? duAuto : duNone);
  return yes;
}

// --- warrant volatility -------------------------------------------------------

double WarrantVolatilityByType(TUnderlyingAssetBase& U, TWarrantBase& W, TVolatilityType Type, double Offset,
                               TImpliedAverageType Average, TImpliedVolatilityType PriceKind, double Price,
                               std::int32_t PriceDay, bool UseManual) {
  W.VolatilityTypeUsed = Type;
  if (Type == vtManual) {
    Type = vtImpliedSkew;
    UseManual = true;
  }
  if (UseManual) {
    const double v = U.LookupManualVolatility(W.GetExpiryDate(), W.Strike);
    if (v > 0) return v;
  }
  switch (Type) {
    case vtHistorical: return U.GetHistoricalVolatility();
    case vtImpliedAverage: {
      if (Average != iaAuto) return U.ImpliedAverages[Average];
      double v = U.ImpliedAverages[W.GetAutoAverageType()];
      if (v == -1) v = U.ImpliedAverages[W.OptionType == otCall ? iaCallAll : iaPutAll];
      if (v == -1) v = U.ImpliedAverages[iaIvagAll];
      return v;
    }
    // A warrant keeps no skew volatility of its own.
    case vtImpliedSkew: return 0.0;
    case vtImplied: break;
    default: return -1.0;
  }
  if (PriceDay == 0) {
    switch (PriceKind) {
      case ivLast: Price = W.Last; PriceDay = static_cast<std::int32_t>(DayNumber(W.LastTradedDate)); break;
      case ivBidAsk: Price = W.GetMidPrice(); PriceDay = static_cast<std::int32_t>(DayNumber(W.QuoteDate)); break;
      case ivBid: Price = W.Bid; PriceDay = static_cast<std::int32_t>(DayNumber(W.QuoteDate)); break;
      case ivAsk: Price = W.Ask; PriceDay = static_cast<std::int32_t>(DayNumber(W.QuoteDate)); break;
      default: return -1.0;
    }
  }
  const double s = U.GetUnderlyingPriceAt(W.Underlying, PriceDay);
  if (s == 0) return -1.0;
  const double t = (W.GetExpiryDate() - Today()) / 365.25;
  if (t < 0) return -1.0;
  if (W.Kind == wkNone) return 0.0;
  if (W.Kind > wkBarrier) return -1.0;
  const TOptionModelSettings& m = U.ModelSettings;
  TDividendList dividends;
  if (m.DividendType == dtSpecified) dividends.CopyRange(U.Dividends, Today(), W.GetExpiryDate());
  double iv;
  if (m.PricingModel == pmBlackScholes) {
    iv = TOptionProc::ImpliedVolatility(U.GetInstrumentType(), W.OptionType, s, W.Strike, W.InterestRate, t, Price, m,
                                        dividends);
  } else if (m.PricingModel == pmBinomial) {
    TBinomialTree& tree = U.GetTree();
    tree.SetStyle(m.PricingStyle);
    tree.SetSteps(m.Steps);
    iv = tree.ImpliedVolatility(W.OptionType, m, s, W.Strike, W.InterestRate, t, Price, dividends);
  } else {
    return -1.0;
  }
  return iv == -1 ? -1.0 : iv + Offset;
}

double GetWarrantVolatility(TUnderlyingAssetBase& U, TWarrantBase& W, double Offset) {
  const TOptionModelSettings& s = U.ModelSettings;
  auto attempt = [&](TVolatilityType type, TImpliedAverageType average) {
    return WarrantVolatilityByType(U, W, type, Offset, average, s.ImpliedVolatilityType, 0, 0, s.ManualVolatility);
  };
  return CascadeVolatility(s, W.GetExpiryDate(), attempt);
}

// --- the registry -------------------------------------------------------------

TWarrantUnderlyingAsset* TWarrantUnderlyingAssetList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

int TWarrantUnderlyingAssetList::IndexOfSymbol(const TSymbolRec& Rec) const {
  for (int i = 0; i < Count(); ++i)
    if (SameSymbol(GetItem(i)->Symbol, Rec)) return i;
  return -1;
}

int TWarrantUnderlyingAssetList::Add(std::unique_ptr<TWarrantUnderlyingAsset> Item) {
  Items_.push_back(std::move(Item));
  return Count() - 1;
}

TWarrantUnderlyingAsset* TWarrantUnderlyingAssetList::GetAsset(const TSymbolRec& Rec, bool Load) {
  if (Rec.Symbol.empty()) return nullptr;
  if (TWarrantUnderlyingAsset* a = GetItem(IndexOfSymbol(Rec))) {
    if (Load) a->LoadOptions();
    return a;
  }
  TWarrantUnderlyingAsset* made = GetItem(Add(std::make_unique<TWarrantUnderlyingAsset>(Rec, true, false, Load)));
  return made;
}

TWarrantBase* TWarrantUnderlyingAssetList::FindWarrant(const TSymbolRec& Underlying, const TSymbolRec& W) {
  TWarrantUnderlyingAsset* a = GetAsset(Underlying, true);
  if (!a) return nullptr;
  for (TWarrantList* l : {&a->Instalment, &a->Structured, &a->Trading, &a->Endowment, &a->Barrier})
    if (TWarrantBase* found = l->GetItem(l->IndexOfSymbol(W))) return found;
  return nullptr;
}

std::vector<TWarrantUnderlyingAsset*> TWarrantUnderlyingAssetList::WithSymbol(const TSymbolRec& Rec) const {
  std::vector<TWarrantUnderlyingAsset*> out;
  for (const auto& a : Items_)
    if (SameSymbol(a->Symbol, Rec)) out.push_back(a.get());
  return out;
}

void TWarrantUnderlyingAssetList::Update(std::int32_t Code, const std::string& Data) {
  TSymbolRec first, second;
  switch (Code) {
    case 60:
    case 67: {
      KeyToSymbolRec(Data, first);
      const auto found = WithSymbol(first);
      if (found.empty()) return;
      found.front()->HistDataRequested = false;
      if (Code == 60) {
        found.front()->CalculateImpliedAverages();
        Broadcast(206, Data);
      }
      return;
    }
    case 62: {
      KeyToSymbolRec(Data, first);
      const auto found = WithSymbol(first);
      if (!found.empty()) found.front()->RefreshUnderlyingQuote();
      return;
    }
    case 66:
    case 212:
    case 215: Broadcast(Code, Data); return;
    case 95: {
      KeyPairToSymbolRecs(Data, first, second);
      const auto found = WithSymbol(first);
      if (!found.empty()) found.front()->RefreshWarrant(second);
      return;
    }
    case 213:
    case 214: {
      KeyToSymbolRec(Data, first);
      struct THourglass {
        THourglass() {
          if (OptionServices().Hourglass) OptionServices().Hourglass(true);
        }
        ~THourglass() {
          if (OptionServices().Hourglass) OptionServices().Hourglass(false);
        }
      } busy;
      for (TWarrantUnderlyingAsset* a : WithSymbol(first)) {
        a->LoadUnderlyings();
        a->LoadOptions();
        a->SetInterestRates();
        Broadcast(Code, Data);
      }
      return;
    }
    case 216: {
      KeyPairToSymbolRecs(Data, first, second);
      for (TWarrantUnderlyingAsset* a : WithSymbol(first)) {
        a->AddWarrant(second);
        Broadcast(216, Data);
      }
      return;
    }
    default: return;
  }
}

namespace {
std::unique_ptr<TWarrantUnderlyingAssetList>& Registry() {
  static std::unique_ptr<TWarrantUnderlyingAssetList> registry;
  return registry;
}
}  // namespace

TWarrantUnderlyingAssetList& WarrantUnderlyingAssets() {
  auto& r = Registry();
  if (!r) {
    r = std::make_unique<TWarrantUnderlyingAssetList>();
    RemoteData()->Attach(r.get());
  }
  return *r;
}

void FreeWarrantUnderlyingAssets() {
  auto& r = Registry();
  if (!r) return;
  RemoteData()->Detach(r.get());
  r.reset();
}

// --- TWarrantDataSet ----------------------------------------------------------

bool TWarrantDataSet::Open(TWarrantUnderlyingAsset* U, std::uint8_t K, int Side) {
  Close();
  Underlying = U;
  Kind = K;
  return DefineFields(Side) && Fill(Side);
}

void TWarrantDataSet::Close() {
  Rows.clear();
  CurrentRow = -1;
  Active_ = false;
}

bool TWarrantDataSet::DefineFields(int Side) {
  Close();
  Fields.clear();
  if (Kind < wkInstalment || Kind > wkBarrier) return false;
  auto add = [this](const char* name, const char* label, TWarrantFieldKind kind) {
    Fields.push_back({name, label, kind, kind == wfFloat ? "#.0000" : kind == wfDate ? "yyyy-mm-dd" : ""});
  };
  auto value = [&](const char* name, const char* label = nullptr) { add(name, label ? label : name, wfFloat); };
  add("Symbol", Side == 1 ? "Calls" : Side == 2 ? "Puts" : "Symbol", wfString);
  add("Exchange", "Exchange", wfString);
  add("Occurrence", "Occurrence", wfInteger);
  add("Type", "Type", wfString);
  add("ExpiryDate", "Expiry Date", wfDate);
  switch (Kind) {
    case wkInstalment:
      value("LoanAmt", "Loan Amt");
      value("Bid");
      value("Offer");
      value("BreakEvenPt", "Break Even");
      value("FundingCost", "Funding Cost");
      value("RealEffective", "Real Effective");
      value("Gearing");
      value("Dividend");
      value("Franking");
      value("CashBack");
      break;
    case wkStructured:
      value("Bid");
      value("Offer");
      value("IncomeStream", "Income Stream");
      value("Growth");
      value("Guarantee");
      break;
    case wkTrading:
    case wkBarrier:
      value("ExercisePrice", "Strike Price");
      value("Ratio");
      value("Bid");
      value("Offer");
      value("Leverage");
      value("BreakEvenPt", "Break Even");
      value("BarrierLevel");
      break;
    case wkEndowment:
      value("Bid");
      value("Offer");
      value("OutstandingAmt", "Outstanding Amt");
      value("Leverage");
      break;
  }
  add("Status", "Status", wfString);
  return true;
}

namespace {
// The kind's figure of that column name; false when the warrant has none.
bool FigureOf(const TWarrantBase& w, const std::string& name, double& v) {
  if (name == "LoanAmt" || name == "ExercisePrice" || name == "OutstandingAmt") v = w.Strike;
  else if (name == "Bid") v = w.Bid;
  else if (name == "Offer") v = w.Ask;
  else if (name == "Dividend") v = w.Dividend;
  else if (name == "Franking") v = w.Franking;
  else if (name == "Ratio") v = w.Ratio;
  else if (name == "BarrierLevel") v = w.BarrierLevel;
  else if (name == "Growth") v = w.Growth;
  else if (name == "Guarantee") v = w.Guarantee;
  else if (name == "IncomeStream") v = w.IncomeStream;
  else if (const auto* i = dynamic_cast<const TInstalmentWarrant*>(&w)) {
    if (name == "BreakEvenPt") v = i->BreakEvenPt;
    else if (name == "FundingCost") v = i->FundingCost;
    else if (name == "RealEffective") v = i->RealEffective;
    else if (name == "Gearing") v = i->Gearing;
    else if (name == "CashBack") v = i->CashBack;
    else return false;
  } else if (const auto* t = dynamic_cast<const TTradingWarrant*>(&w)) {
    if (name == "BreakEvenPt") v = t->BreakEvenPt;
    else if (name == "Leverage") v = t->Leverage;
    else return false;
  } else if (const auto* b = dynamic_cast<const TBarrierWarrant*>(&w)) {
    if (name == "BreakEvenPt") v = b->BreakEvenPt;
    else if (name == "Leverage") v = b->Leverage;
    else return false;
  } else if (const auto* e = dynamic_cast<const TEndowmentWarrant*>(&w)) {
    if (name == "Leverage") v = e->Leverage;
    else return false;
  } else {
    return false;
  }
  return true;
}
}  // namespace

bool TWarrantDataSet::Fill(int Side) {
  Rows.clear();
  Active_ = true;
  TWarrantList* list = Underlying ? Underlying->ListOfKind(Kind) : nullptr;
  if (Kind < wkInstalment || Kind > wkBarrier) return false;
  for (int i = 0; list && i < list->Count(); ++i) {
    const TWarrantBase& w = *list->GetItem(i);
    if (Side != 0 && w.OptionType != Side) continue;
    std::vector<TWarrantCell> row(Fields.size());
    for (std::size_t f = 0; f < Fields.size(); ++f) {
      const std::string& name = Fields[f].Name;
      double v = 0;
      if (name == "Symbol") row[f] = w.Symbol;
      else if (name == "Exchange") row[f] = w.Exchange;
      else if (name == "Occurrence") row[f] = w.Occurrence;
      else if (name == "Type") row[f] = OptionTypeText(w.OptionType);
      else if (name == "ExpiryDate") row[f] = static_cast<double>(w.GetExpiryDate());
      else if (name == "Status") row[f] = w.Status;
      else if (FigureOf(w, name, v)) row[f] = v;
    }
    Rows.push_back(std::move(row));
  }
  CurrentRow = Rows.empty() ? -1 : 0;
  return true;
}

int TWarrantDataSet::FieldIndex(const std::string& Name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (SameText(Fields[static_cast<std::size_t>(i)].Name, Name)) return i;
  return -1;
}

std::string TWarrantDataSet::DisplayText(int Row, int Field) const {
  if (Row < 0 || Row >= RecordCount() || Field < 0 || Field >= FieldCount()) return {};
  const TWarrantCell& c = Rows[static_cast<std::size_t>(Row)][static_cast<std::size_t>(Field)];
  const TWarrantField& f = Fields[static_cast<std::size_t>(Field)];
  if (const auto* s = std::get_if<std::string>(&c)) return *s;
  if (const auto* i = std::get_if<std::int32_t>(&c)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&c)) {
    if (f.Kind == wfDate) return *d == 0 ? std::string() : FormatDateTime(f.DisplayFormat, *d);
    return FormatFloat(f.DisplayFormat, *d);
  }
  return {};
}

std::string TWarrantDataSet::TextOf(int Row, const std::string& Name) const { return DisplayText(Row, FieldIndex(Name)); }

}  // namespace mivo
