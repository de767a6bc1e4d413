#include "options/StrategyScanner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <set>
#include <thread>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "options/OptionFilters.h"
#include "options/OptionsClasses.h"
#include "options/UnderlyingAsset.h"

namespace mivo {

namespace {

constexpr std::uint8_t kBuy = 1;
constexpr int kKindPerStrike = 1, kKindCalendar = 4, kFarLeg = 3;
enum : int { kProduct = 0, kAscending = 1, kDescending = 2, kStrikeOrdered = 3 };

// Multiplies the legs' quantities for the measurements and puts them back
// on every way out.
class TQuantityScope {
public:
  void Scale(TTransBase* t, double factor) {
    saved_.emplace_back(t, t->GetFillQuantity());
    t->SetFillQuantity(t->GetFillQuantity() * factor);
  }
  ~TQuantityScope() {
    for (auto& [t, q] : saved_) t->SetFillQuantity(q);
  }

private:
  std::vector<std::pair<TTransBase*, double>> saved_;
};

std::int32_t LegMultiplier(const TOptionBase& o) { return o.Multiplier > 0 ? o.Multiplier : 1; }

}  // namespace

// ---------------------------------------------------------------------------

TOptionList* TOptionListList::GetList(int Index) const {
  return Index >= 0 && Index < Count() ? Lists_[static_cast<std::size_t>(Index)] : nullptr;
}

int TOptionListList::Add(TOptionList* List, std::int32_t Id, std::int32_t Quantity) {
  Lists_.push_back(List);
  SetLegId(Count() - 1, Id);
  SetLegQuantity(Count() - 1, Quantity);
  return Count() - 1;
}

void TOptionListList::Clear() {
  Lists_.clear();
  LegIds_.clear();
  Quantities_.clear();
}

void TOptionListList::Grow(int Index) {
  const auto n = static_cast<std::size_t>(Index) + 1;
  if (LegIds_.size() < n) LegIds_.resize(n);
  if (Quantities_.size() < n) Quantities_.resize(n);
}

std::int32_t TOptionListList::LegId(int Index) {
  Grow(Index);
  return LegIds_[static_cast<std::size_t>(Index)];
}

std::int32_t TOptionListList::LegQuantity(int Index) {
  Grow(Index);
  return Quantities_[static_cast<std::size_t>(Index)];
}

void TOptionListList::SetLegId(int Index, std::int32_t Value) {
  Grow(Index);
  LegIds_[static_cast<std::size_t>(Index)] = Value;
}

void TOptionListList::SetLegQuantity(int Index, std::int32_t Value) {
  Grow(Index);
  Quantities_[static_cast<std::size_t>(Index)] = Value;
}

// ---------------------------------------------------------------------------

TStrategyScanner::TStrategyScanner() { Paper_.OptionUnderlyingPrice = -1.0; }

TStrategyScanner::~TStrategyScanner() { ClearPaperTrade(); }

void TStrategyScanner::ClearPaperTrade() {
  Paper_.Transactions->Clear();
  Slots_.clear();
  Legs_.clear();
  PerLeg_.Clear();
}

void TStrategyScanner::RefuseWhileScanning() const {
  // The lists and the paper trade are in use until the current line ends.
  if (Scanning_) throw EStrategyScannerError("TStrategyScanner: a scan is already running");
}

void TStrategyScanner::Start(const TSymbolRec& Symbol, TDateTime SearchDate) {
  RefuseWhileScanning();
  Cancelled = false;
  Order_ = 0;
  EvalCount_ = 0;
  SearchDate_ = SearchDate;
  Symbol_ = Symbol;
}

void TStrategyScanner::CheckReady(const TSymbolRec& Symbol) {
  if (Symbol.Instrument.empty()) throw EStrategyScannerError("TStrategyScanner.Initialise: SymbolRec.Instrument = '");
  if (!Templates) throw EStrategyScannerError("TStrategyScanner.Initialise: StrategyTemplates = nil");
  if (!Asset_) throw EStrategyScannerError("TStrategyScanner.Initialise: Asset = nil");
  Paper_.OptionUnderlyingPrice = Asset_->GetUnderlyingValue(qvLast);
  HistVol_ = Asset_->GetHistoricalVolatility();
}

void TStrategyScanner::Initialise(const TSymbolRec& Symbol, const TOptionFilter* Filter, TScanResultList* Results,
                                  TDateTime SearchDate) {
  Start(Symbol, SearchDate);
  Filter_ = Filter;
  if (Results) {
    Results_ = Results;
  } else {
    if (!OwnedResults_) OwnedResults_ = std::make_unique<TScanResultList>();
    Results_ = OwnedResults_.get();
  }
  CheckReady(Symbol);
}

void TStrategyScanner::InitialiseOptionList(const TSymbolRec& Symbol, TOptionBaseList* Options, TDateTime SearchDate) {
  Start(Symbol, SearchDate);
  Filter_ = nullptr;
  if (Options) {
    Options_ = Options;
  } else {
    if (!OwnedOptions_) OwnedOptions_ = std::make_unique<TOptionBaseList>(false);
    Options_ = OwnedOptions_.get();
  }
  CheckReady(Symbol);
}

void TStrategyScanner::SetAsset(TUnderlyingAssetBase* Asset) {
  RefuseWhileScanning();
  Asset_ = Asset;
  Calls_.Clear();
  FarCalls_.Clear();
  Puts_.Clear();
  FarPuts_.Clear();
  if (!Asset) return;
  Asset->FindNearestStrikes(StrikeAbove_, StrikeBelow_, StrikeNearest_);
  Asset->Calls.SortByExpiryStrikeSymbol();
  Asset->Puts.SortByExpiryStrikeSymbol();
  Paper_.Asset = Asset;
  Paper_.Underlying = Asset->Symbol;
  Paper_.OptionUnderlyingPrice = Asset->GetUnderlyingValue(qvLast);
}

void TStrategyScanner::SetSymbol(const TSymbolRec& Symbol) {
  RefuseWhileScanning();
  Paper_.Underlying = Symbol;
  UnderlyingPrice_ = Paper_.OptionUnderlyingPrice;
}

void TStrategyScanner::CollectOptions() {
  if (!Options_ || !Asset_) return;
  Options_->Clear();
  for (TOptionBase* o : Asset_->Calls.Items()) Options_->Add(o);
  for (TOptionBase* o : Asset_->Puts.Items()) Options_->Add(o);
}

void TStrategyScanner::SelectByExpiry(TOptionList& CallsOut, TOptionList& PutsOut, std::int32_t ExpiryDay) const {
  CallsOut.Clear();
  PutsOut.Clear();
  if (!Asset_) return;
  const double price = Asset_->GetUnderlyingValue(qvLast);
  for (TOptionBase* o : Asset_->Calls.Items())
    if (o->GetExpiryDate() == ExpiryDay && TOptionFilterFunctions::OptionPassesFilter(*o, Filter_, price))
      CallsOut.Add(o);
  for (TOptionBase* o : Asset_->Puts.Items())
    if (o->GetExpiryDate() == ExpiryDay && TOptionFilterFunctions::OptionPassesFilter(*o, Filter_, price))
      PutsOut.Add(o);
}

void TStrategyScanner::SelectByStrike(TOptionList& CallsOut, TOptionList& PutsOut, double Strike) const {
  CallsOut.Clear();
  PutsOut.Clear();
  if (!Asset_) return;
  const double price = Asset_->GetUnderlyingValue(qvLast);
  for (TOptionBase* o : Asset_->Calls.Items())
    if (o->Strike == Strike && TOptionFilterFunctions::OptionPassesFilter(*o, Filter_, price)) CallsOut.Add(o);
  for (TOptionBase* o : Asset_->Puts.Items())
    if (o->Strike == Strike && TOptionFilterFunctions::OptionPassesFilter(*o, Filter_, price)) PutsOut.Add(o);
}

bool TStrategyScanner::Stop() {
  if (Stopped_) return true;
  if (!Cancelled) return false;
  Stopped_ = true;
  if (OnCancel) OnCancel(*this, 1);
  return true;
}

void TStrategyScanner::ScanLine(const std::string& StrategyName, const TStrategyLineBase& Line) {
  RefuseWhileScanning();
  if (!Asset_ || !Results_) throw EStrategyScannerError("TStrategyScanner.ScanLine: not initialised");
  Scanning_ = true;
  Stopped_ = false;
  struct TRunning {
    bool& flag;
    ~TRunning() { flag = false; }
  } running{Scanning_};
  // Events run between combinations; a chain reload of the asset then would
  // free the options the per-leg lists hold, so it waits until the line ends.
  TAssetBorrow borrowed(Asset_);

  ClearPaperTrade();
  Paper_.ValuationDate = DayNumber(SearchDate_);
  Paper_.OptionUnderlyingPrice = UnderlyingPrice_;
  StratName_ = StrategyName;
  LineId_ = Line.LineId;
  StratId_ = Templates->StrategyIdOfLine(Line.LineId);
  const TStrategyTemplate* strategy = Templates->FindStrategy(StratId_);
  Paper_.Template = strategy;
  Paper_.Line = &Line;
  const int kind = strategy ? strategy->StratType : 0;

  bool anyOption = false, anyCall = false, anyPut = false;
  int optionLegs = 0;
  for (std::size_t i = 0; i < Line.Legs.size(); ++i) {
    const TStrategyLeg& leg = *Line.Legs[i];
    // Rows of this scanner's own, outside the repository: two scanners
    // taking turns in the event loop must not price each other's legs.
    TPersistedTransactionBase* row = new TPersistedTransaction(-(static_cast<std::int32_t>(i) + 2));
    row->FillQuantity = 1.0;
    row->TransType = leg.TransactionKind == 2 ? 2 : kBuy;
    row->LegID = leg.Id;
    row->PointSize = row->PointValue = 1;
    TLegSlot slot;
    slot.LegId = leg.Id;
    slot.Quantity = leg.Quantity ? leg.Quantity : 1;
    if (leg.OptionType == otCall || leg.OptionType == otPut) {
      row->SetInstrument("Option");
      auto t = std::make_unique<TOptionTransaction>(row, false, false, false);
      slot.Option = t.get();
      slot.Trans = t.get();
      Legs_.push_back(std::move(t));
      const bool far = kind == kKindCalendar && leg.DateType == kFarLeg;
      TOptionList* list = leg.OptionType == otCall ? (far ? &FarCalls_ : &Calls_) : (far ? &FarPuts_ : &Puts_);
      PerLeg_.Add(list, leg.Id, slot.Quantity);
      anyOption = true;
      anyCall |= leg.OptionType == otCall;
      anyPut |= leg.OptionType == otPut;
      ++optionLegs;
    } else {
      row->SetInstrument("Stock");
      row->SetSymbolCode(Asset_->Symbol.Symbol);
      row->SetExchange(Asset_->Symbol.Exchange);
      row->SetOccurrence(Asset_->Symbol.Occurrence);
      auto t = std::make_unique<TTransaction>(row);
      slot.Trans = t.get();
      Legs_.push_back(std::move(t));
    }
    slot.Trans->Owner = &Paper_;
    Paper_.Transactions->Add(slot.Trans);
    Slots_.push_back(slot);
  }
  if (!anyOption) return;
  for (TOptionList* l : {&Calls_, &FarCalls_, &Puts_, &FarPuts_}) l->SetUnderlyingSymbol(Asset_->Symbol);
  Pacing_ = (anyCall && anyPut) || optionLegs == 2 ? 20 : 0;
  if (OnCaption) OnCaption(StrategyName + "  ");

  const int mode = anyCall && anyPut        ? kProduct
                   : Line.FirstBeforeSecond ? kAscending
                   : Line.FirstAfterSecond  ? kDescending
                                            : kProduct;
  std::set<std::int32_t> expiries;
  for (TOptionBase* o : Asset_->Calls.Items()) expiries.insert(o->GetExpiryDate());
  for (TOptionBase* o : Asset_->Puts.Items()) expiries.insert(o->GetExpiryDate());
  const std::vector<std::int32_t> months(expiries.begin(), expiries.end());

  if (kind == kKindPerStrike) {
    std::set<double> strikeSet;
    for (TOptionBase* o : Asset_->Calls.Items()) strikeSet.insert(o->Strike);
    for (TOptionBase* o : Asset_->Puts.Items()) strikeSet.insert(o->Strike);
    int step = 0;
    for (double strike : strikeSet) {
      if (Stopped_) break;
      SelectByStrike(Calls_, Puts_, strike);
      Enumerate(mode);
      if (OnProgress) OnProgress(++step, static_cast<int>(strikeSet.size()));
    }
  } else if (kind == kKindCalendar) {
    TFilter lowF, highF;
    const double low = Asset_->FindFilter(35, lowF) ? lowF.Value : 0;
    const double high = Asset_->FindFilter(36, highF) ? highF.Value : 0;
    for (std::size_t i = 0; i < months.size() && !Stopped_; ++i) {
      SelectByExpiry(Calls_, Puts_, months[i]);
      for (std::size_t j = i + 1; j < months.size() && !Stopped_; ++j) {
        if (months[j] < months[i] + low || months[j] >= months[i] + high) continue;
        SelectByExpiry(FarCalls_, FarPuts_, months[j]);
        Enumerate(kStrikeOrdered);
      }
      if (OnProgress) OnProgress(static_cast<int>(i) + 1, static_cast<int>(months.size()));
    }
  } else {
    for (std::size_t i = 0; i < months.size() && !Stopped_; ++i) {
      SelectByExpiry(Calls_, Puts_, months[i]);
      Enumerate(mode);
      if (OnProgress) OnProgress(static_cast<int>(i) + 1, static_cast<int>(months.size()));
    }
  }
  if (OnProgress) OnProgress(0, 0);
}

void TStrategyScanner::Enumerate(int Mode) {
  if (PerLeg_.Count() == 0) return;
  Fill(0, Mode, -1, 0);
}

// Legs filled depth first; Previous is the position chosen for list K - 1.
void TStrategyScanner::Fill(int K, int Mode, int Previous, double PreviousStrike) {
  // The option slots in leg order match the per-leg lists.
  int slot = -1;
  for (int s = 0, seen = -1; s < static_cast<int>(Slots_.size()); ++s)
    if (Slots_[static_cast<std::size_t>(s)].Option && ++seen == K) {
      slot = s;
      break;
    }
  TOptionList& list = *PerLeg_.GetList(K);
  const int n = list.Count();
  const bool last = K == PerLeg_.Count() - 1;
  const auto take = [&](int position) {
    TOptionBase* o = list.GetOption(position);
    TLegSlot& s = Slots_[static_cast<std::size_t>(slot)];
    s.Option->SetOption(o, false);
    s.Option->SetFillQuantity(PerLeg_.LegQuantity(K));
    s.Option->SetFillPrice(o->GetPrice(EntryPriceKind, s.Option->GetTransType()));
    if (last) {
      Evaluate();
      if (Pacing_ > 0 && EvalCount_ % Pacing_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (ProcessMessages) ProcessMessages();
    } else {
      Fill(K + 1, Mode, position, o->Strike);
    }
  };
  if (Mode == kDescending) {
    const int from = K == 0 ? n - 1 : std::min(Previous - 1, n - 1);
    for (int p = from; p >= 0; --p) {
      if (Stop()) return;
      take(p);
    }
    return;
  }
  int from = 0;
  if (K > 0 && Mode == kAscending) from = Previous + 1;
  if (K > 0 && Mode == kStrikeOrdered)
    while (from < n && list.GetOption(from)->Strike < PreviousStrike) ++from;
  for (int p = from; p < n; ++p) {
    if (Stop()) return;
    take(p);
  }
}

void TStrategyScanner::Evaluate() {
  ++EvalCount_;
  std::int32_t expiry = 0;
  if (!Paper_.IsValidStrategy(expiry, StrikeAbove_, StrikeBelow_)) return;
  Paper_.OptionUnderlyingPrice = UnderlyingPrice_;
  Paper_.RefreshLegs(7);
  if (!Scratch_) {
    Scratch_ = std::make_unique<TScanResult>();
  } else {
    // The dropped result of the last combination, made new in place.
    Scratch_->~TScanResult();
    new (Scratch_.get()) TScanResult();
  }
  TScanResult& r = *Scratch_;
  if (!Measure(r, expiry)) return;
  r.Order = ++Order_;
  std::unique_ptr<TScanResult> rejected = Results_->AddRanked(std::move(Scratch_), RankOrder, ResultLimit);
  if (rejected) {
    Scratch_ = std::move(rejected);
    return;
  }
  if (OnResult) OnResult(*this);
}

bool TStrategyScanner::Measure(TScanResult& r, std::int32_t expiry) {
  const double last = Asset_->GetUnderlyingValue(qvLast);
  r.ContractSize = 1;
  r.StratDesc = StratName_;
  r.StratId = StratId_;
  r.LineId = LineId_;
  r.AssetClose = last;
  const int n = Paper_.Transactions->Count();
  r.SetLegCount(n);
  double net = 0, gross = 0;
  for (int i = 0; i < n; ++i) {
    TTransBase* t = Paper_.Transactions->GetItem(i);
    const auto* leg = AsOptionLeg(t);
    const std::size_t at = static_cast<std::size_t>(i);
    r.LegIds[at] = t->GetLegID();
    double model = 0;
    if (leg && leg->Option) {
      const TOptionBase& o = *leg->Option;
      const double vol = leg->GetVolatility();
      if (vol == -1 || t->GetFillPrice() == 0) return false;
      r.SymbolList.Add(TSymbolData::CreateFromRec(o.GetSymbolRec()));
      r.EntryPrices[at] = t->GetFillPrice();
      r.Display[at] = leg->ConstructionText();
      r.MinVolume = std::min(r.MinVolume, o.Volume);
      r.MinOI = std::min(r.MinOI, o.OpenInterest);
      r.ContractSize = LegMultiplier(o);
      model = leg->ModelValue;
    } else {
      if (!(last > 0)) return false;
      t->SetFillPrice(last);
      r.EntryPrices[at] = last;
      char text[160];
      std::snprintf(text, sizeof text, "%s%.0f * %s @ $%.3f", t->GetTransType() == kBuy ? "+" : "-",
                    t->GetFillQuantity(), Asset_->Symbol.Symbol.c_str(), last);
      r.Display[at] = text;
      model = last;
    }
    const double value = t->GetFillPrice() * t->GetFillQuantity();
    if (t->GetTransType() == kBuy) {
      net -= value;
      gross += t->GetFillQuantity() * model;
    } else {
      net += value;
      gross -= t->GetFillQuantity() * model;
    }
  }
  r.SetProfit(r.ContractSize, gross, net);
  if (Results_->ContainsLegs(r)) return false;
  r.SetUnderlying(Asset_->Symbol);
  r.Stock = Asset_->Symbol.Symbol;
  r.Cost = r.ContractSize * net * -1;
  TFilter f;
  if (Asset_->FindFilter(32, f) && r.Cost > f.Value) return false;
  for (int i = 0; i < n; ++i) {
    const auto* leg = AsOptionLeg(Paper_.Transactions->GetItem(i));
    const std::size_t at = static_cast<std::size_t>(i);
    if (!leg || !leg->Option) {
      r.ImpliedVols[at].clear();
      continue;
    }
    const double vol = leg->GetVolatility();
    r.ImpliedVols[at] = vol == -1 ? std::string("n/a") : FormatFloat("0%", vol * 100);
  }

  TQuantityScope quantities;
  for (int i = 0; i < n; ++i) {
    TTransBase* t = Paper_.Transactions->GetItem(i);
    const auto* leg = AsOptionLeg(t);
    quantities.Scale(t, leg && leg->Option ? LegMultiplier(*leg->Option) : r.ContractSize);
  }
  const std::int32_t today = DayNumber(Today());
  Paper_.ValuationDate = today;
  Paper_.RefreshLegs(9);
  r.Volatility = HistVol_;
  if (expiry > 0) r.Days = expiry - today;
  r.SetStockPrice(last);
  r.Delta = Paper_.GetNetGreek(0);
  r.Vega = Paper_.GetNetGreek(1);
  r.Gamma = Paper_.GetNetGreek(2);
  r.Theta = Paper_.GetNetGreek(4);
  if (Asset_->FindFilter(30, f) && std::fabs(r.Delta) > f.Value) return false;
  if (Asset_->FindFilter(31, f) && std::fabs(r.Gamma) > f.Value) return false;
  if (UseMaxDelta && std::fabs(r.Delta) > MaxDelta) return false;
  if (UseMaxGamma && std::fabs(r.Gamma) > MaxGamma) return false;

  r.Sv = HistVol_;
  const std::int32_t nearest = Paper_.OpenLegsExpiry();
  {
    const std::int32_t day = Paper_.ValuationDate;
    Paper_.ValuationDate = nearest ? nearest : day;
    double expected = 0, ratio = 0, maxP = 0, minP = 0;
    int expectedStatus = 0, ratioStatus = 0;
    Paper_.GetProfitRange(expected, ratio, r.StdDevUp4, r.StdDevDown4, maxP, minP, expectedStatus, ratioStatus);
    r.ExpectedProfit = expected;
    r.Odds = ratio;
    r.SetFieldState(mdfExpectedProfit, static_cast<TResultType>(expectedStatus));
    r.SetFieldState(mdfOdds, static_cast<TResultType>(ratioStatus));
    double upper = -1, lower = -1;
    int maxStatus = 0, lossStatus = 0;
    Paper_.GetBreakEvens(upper, lower, Paper_.ValuationDate, r.StdDevUp4, r.StdDevDown4, maxP, minP, maxStatus,
                         lossStatus, true);
    Paper_.ValuationDate = day;
    r.SetUpsideBreakEven(upper);
    r.SetDownsideBreakEven(lower);
    r.SetMaxProfitRisk(static_cast<TResultType>(maxStatus), static_cast<TResultType>(lossStatus), maxP, minP);
  }
  if (Asset_->FindFilter(33, f)) {
    const TResultType risk = r.FieldState(mdfMaxRisk);
    if (risk == rtInvalid || risk == rtUnlimited) return false;
    if (risk == rtValid && r.MaxRisk < f.Value) return false;
  }
  r.PercentToDouble = PercentToDouble(r.StdDevDown4, r.StdDevUp4);
  if (Asset_->FindFilter(40, f) &&
      !(r.PercentToDouble != 0 && FilterCompare(f.Operator, f.Value, std::fabs(r.PercentToDouble))))
    return false;
  return true;
}

double TStrategyScanner::PercentToDouble(double Down4, double Up4) {
  double signedNet = 0;
  for (TTransBase* t : Paper_.Transactions->Items())
    signedNet += (t->GetTransType() == kBuy ? -1 : 1) * t->GetFillPrice() * t->GetFillQuantity();
  if (!(signedNet < 0)) return 0;
  const double debit = -signedNet;
  const std::int32_t day = Paper_.ValuationDate;
  const double price = Paper_.OptionUnderlyingPrice;
  const bool side = Paper_.UseSideVolatility;
  double found = 0;
  try {
    Paper_.UseSideVolatility = NaturalIV;
    const std::int32_t nearest = Paper_.OpenLegsExpiry();
    if (nearest) Paper_.ValuationDate = nearest;
    // The 51 steps with the legs' strikes merged in, in order.
    std::vector<double> prices;
    const double step = (Up4 - Down4) / 50;
    for (int k = 0; k <= 50; ++k) prices.push_back(Down4 + k * step);
    for (TTransBase* t : Paper_.Transactions->Items())
      if (const auto* leg = AsOptionLeg(t); leg && leg->Option) {
        const double s = leg->Option->Strike;
        if (s > Down4 && s < Up4) prices.push_back(s);
      }
    std::sort(prices.begin(), prices.end());
    double previous = prices.front(), v0 = Paper_.ProfitAt(previous);
    for (std::size_t i = 1; i < prices.size(); ++i) {
      const double p = prices[i], v = Paper_.ProfitAt(p);
      const bool crossed = (v0 < debit && v >= debit) || (v0 > debit && v <= debit);
      if (crossed) {
        double at = std::floor(previous * 100) / 100;
        double gap = std::fabs(debit - Paper_.ProfitAt(at));
        found = previous;
        const int cents = static_cast<int>(std::floor(p * 100) - std::floor(previous * 100));
        for (int c = 1; c <= cents; ++c) {
          const double next = at + 0.01;
          const double g = std::fabs(debit - Paper_.ProfitAt(next));
          if (g > gap) break;
          at = next;
          gap = g;
          found = at;
        }
        break;
      }
      previous = p;
      v0 = v;
    }
  } catch (...) {
    found = 0;
  }
  Paper_.VolatilityOffset = 0;
  Paper_.ValuationDate = day;
  Paper_.OptionUnderlyingPrice = price;
  Paper_.UseSideVolatility = side;
  Paper_.RefreshLegs(3);
  const double last = Asset_ ? Asset_->GetUnderlyingValue(qvLast) : 0;
  return found != 0 && last != 0 ? (found / last - 1) * 100 : 0;
}

}  // namespace mivo
