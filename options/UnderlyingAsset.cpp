#include "options/UnderlyingAsset.h"

#include <cmath>
#include <map>
#include <mutex>

#include "base/Formatting.h"
#include "options/OptionModelUnit.h"
#include "options/OptionVolatilityCalculator.h"
#include "platform/Folders.h"
#include "platform/Modules.h"

namespace mivo {

// --- TUnderlying ----------------------------------------------------------------------------

double TUnderlying::GetChange() const {
  const double last = QuoteValues[qvLast], prev = QuoteValues[qvPreviousClose];
  return last != 0 && prev != 0 ? last - prev : 0;
}

double TUnderlying::GetChangePercent() const {
  const double last = QuoteValues[qvLast], prev = QuoteValues[qvPreviousClose];
  return last != 0 && prev != 0 ? (last - prev) / prev : 0;
}

void TUnderlying::FormatDisplayText(const std::string& Format, TMivoDisplayField Column, std::string& Text) const {
  switch (Column) {
    case mdfExpiryDate: Text = FormatFloat(Format, ExpiryDate); break;
    case mdfBid: Text = FormatFloat(Format, QuoteValues[qvBid]); break;
    case mdfAsk: Text = FormatFloat(Format, QuoteValues[qvAsk]); break;
    case mdfLast: Text = FormatFloat(Format, QuoteValues[qvLast]); break;
    case mdfNone: Text.clear(); break;
    default: Text = "-"; break;
  }
}

int TUnderlyingList::Add(std::unique_ptr<TUnderlying> Item) {
  Items_.push_back(std::move(Item));
  return Count() - 1;
}

TUnderlying* TUnderlyingList::GetUnderlying(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

int TUnderlyingList::IndexOfSymbol(const TSymbolRec& Rec) const {
  for (int i = 0; i < Count(); ++i)
    if (SameSymbol(Items_[static_cast<std::size_t>(i)]->Symbol, Rec)) return i;
  return -1;
}

double TUnderlyingList::PriceForOccurrence(std::int32_t Occurrence) const {
  if (Count() == 1) return Items_[0]->QuoteValues[qvLast];
  for (const auto& u : Items_)
    if (u->ExpiryDate >= Occurrence) return u->QuoteValues[qvLast];
  return 0;
}

std::string TUnderlyingList::GetMonthText(const TUnderlying& Entry, std::int32_t Days) const {
  return MonthYearName(Entry.MonthDate != 0 ? Entry.MonthDate : Entry.ExpiryDate) + " [" +
         std::to_string(Entry.ExpiryDate - Days) + "]";
}

// --- Volmesh --------------------------------------------------------------------------------

TVolmesh LoadVolmesh(const std::filesystem::path& ProgramFolder) {
  // Only the library shipped in the program folder is run, never one found
  // along the search path; it stays loaded for the life of the process.
  static std::mutex lock;
  static std::map<std::string, TVolmesh> bound;
  const std::filesystem::path folder = ProgramFolder.empty() ? platform::ProgramFolder() : ProgramFolder;
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(folder / "lib" / "libvolmesh.so", ec);
  if (ec) return nullptr;
  const std::string key = path.lexically_normal().string();
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = bound.find(key); it != bound.end() && it->second) return it->second;
  if (!std::filesystem::is_regular_file(key, ec)) return nullptr;
  TVolmesh routine = nullptr;
  try {
    if (void* library = platform::LoadLibrary(key))
      routine = reinterpret_cast<TVolmesh>(platform::GetProcAddress(library, "Volmesh"));
  } catch (...) {
    routine = nullptr;
  }
  if (routine) bound[key] = routine;
  return routine;
}

// --- TUnderlyingAssetBase -------------------------------------------------------------------

TUnderlyingAssetBase::TUnderlyingAssetBase(const std::filesystem::path& Folder) : ProgramFolder(Folder) {
  ImpliedAverages.fill(-1);
  FitRoutine = LoadVolmesh(ProgramFolder);
}

TUnderlyingAssetBase::~TUnderlyingAssetBase() = default;

void TUnderlyingAssetBase::GiveBack() {
  if (Borrowers_ == 0 || --Borrowers_ > 0) return;
  RunHeldReloads();
}

TAssetBorrow::~TAssetBorrow() {
  if (!Asset_) return;
  try {
    Asset_->GiveBack();
  } catch (const std::exception&) {
    // A held reload that fails leaves the asset as that reload left it.
  }
}

TBinomialTree& TUnderlyingAssetBase::GetTree() {
  if (!Tree) Tree = std::make_unique<TBinomialTree>(ProgramFolder);
  return *Tree;
}

void TUnderlyingAssetBase::SetSymbol(const TSymbolRec& Rec) {
  if (SameSymbol(Rec, Symbol)) return;
  Reset();
  Symbol = Rec;
}

bool TUnderlyingAssetBase::SetEvaluationDate(TDateTime Date) {
  EvaluationDate = DayNumber(Date);
  return LoadOptions();
}

std::unique_ptr<TPriceItem> PriceItemOf(const TOptionBase& o, double UnderlyingPrice) {
  auto item = std::make_unique<TPriceItem>();
  item->Symbol = o.Symbol;
  item->OptionType = o.OptionType;
  item->PriceDate = o.QuoteDate;
  item->Expiry = o.GetExpiryDate();
  item->Price = o.Last;
  item->Strike = o.Strike;
  item->Rate = o.InterestRate;
  item->TypeCode = OptionTypeToCodeOrMinusOne(o.OptionType);
  item->Volume = static_cast<double>(o.Volume);
  item->UnderlyingPrice = UnderlyingPrice;
  return item;
}

void TUnderlyingAssetBase::CalculateImpliedAverages() {
  ImpliedAverages.fill(-1);
  TPriceItemList items;
  for (TOptionList* list : {&Calls, &Puts})
    for (int i = 0; i < list->Count(); ++i) {
      const TOptionBase& o = *list->GetOption(i);
      items.Add(PriceItemOf(o, GetUnderlyingValueFor(qvLast, o.Underlying)));
    }
  TOptionVolatilityCalculator::CalcImpliedAverages(items, ImpliedAverages, 0.25);
}

void TUnderlyingAssetBase::GetDisplayText(TMivoDisplayField, std::string& Text) { Text = "-"; }

namespace {
const TUnderlying* EntryFor(const TUnderlyingList& list, const TSymbolRec& rec) {
  if (list.Count() == 0) return nullptr;
  if (!IsValidSymbolRec(rec)) return list.GetUnderlying(0);
  return list.GetUnderlying(list.IndexOfSymbol(rec));
}

double QuotedOn(const TUnderlyingList& list, const TSymbolRec& rec, std::int32_t day, int slot) {
  if (day == 0) return 0;
  const TUnderlying* u = EntryFor(list, rec);
  if (!u) return 0;
  if (DayNumber(u->QuoteValues[qvTradeDateTime]) == day || DayNumber(u->QuoteValues[qvExtra]) == day)
    return u->QuoteValues[slot];
  return 0;
}
}  // namespace

double TUnderlyingAssetBase::GetUnderlyingPriceAt(const TSymbolRec& Rec, std::int32_t Day) const {
  return QuotedOn(Underlyings, Rec, Day, qvLast);
}

double TUnderlyingAssetBase::GetUnderlyingVolumeAt(const TSymbolRec& Rec, std::int32_t Day) const {
  return QuotedOn(Underlyings, Rec, Day, qvCumVolume);
}

void TUnderlyingAssetBase::GetUnderlyingSymbol(TSymbolRec& Rec) const {
  if (Underlyings.Count() == 1) Rec = Underlyings.GetUnderlying(0)->Symbol;
}

double TUnderlyingAssetBase::GetHistoricalVolatility() {
  if (UseEvaluationDate && EvaluationDate != 0) return HistoricalVolatilityAt(EvaluationDate);
  return HistoricalVolatilityAt(Today());
}

double TUnderlyingAssetBase::GetUnderlyingValue(int Slot) const { return GetUnderlyingValueFor(Slot, TSymbolRec()); }

double TUnderlyingAssetBase::GetUnderlyingValueFor(int Slot, const TSymbolRec& Rec) const {
  const TUnderlying* u = EntryFor(Underlyings, Rec);
  if (!u || Slot < 0 || Slot >= kQuoteValueCount) return 0;
  if (Slot == qvExtra && u->QuoteValues[qvExtra] == 0) return u->QuoteValues[qvTradeDateTime];
  return u->QuoteValues[static_cast<std::size_t>(Slot)];
}

bool TUnderlyingAssetBase::HasNoOptions() const { return !(Calls.Count() > 0 && Puts.Count() > 0); }

bool TUnderlyingAssetBase::CheckDataAvailable(bool& Answer, bool) {
  Answer = false;
  return HasNoOptions();
}

void TUnderlyingAssetBase::SetInterestRates() {
  for (TOptionList* list : {&Calls, &Puts})
    for (TOptionBase* o : list->Items()) o->InterestRate = 0.015;
}

std::int32_t TUnderlyingAssetBase::EvaluationDay() const {
  if (UseEvaluationDate) return static_cast<std::int32_t>(EvaluationDate);
  if (FixedDate != 0) return FixedDate;
  return DayNumber(Today());
}

void TUnderlyingAssetBase::CalcOptionValues(TOptionBase& Option, bool Greeks, TOptionPricingResult& Result) {
  PriceOption(Option, EvaluationDay(), Result, nullptr, 0, Greeks, 0, GetUnderlyingValueFor(qvLast, Option.Underlying));
}

void TUnderlyingAssetBase::PriceOption(TOptionBase& O, std::int32_t Day, TOptionPricingResult& Result,
                                       const IPricedLeg* Leg, int Flags, bool Greeks, double Offset, double S) {
  // The models write the whole result; only the early way out clears it.
  const double t = (O.GetExpiryDate() - Day) / 365.25;
  if (t < 0) {
    ClearPricingResult(Result);
    Result.Valid = true;
    return;
  }
  TDividendList dividends;
  // Dividends count from the day priced for, which need not be the evaluation date.
  if (ModelSettings.DividendType == dtSpecified) dividends.CopyRange(Dividends, Day, O.GetExpiryDate());
  double sigma;
  if ((Flags & kPriceAtLegSide) && Leg) {
    if (Leg->LegDirection() == 1) sigma = std::max(Offset + O.ImpliedVolatilities[ivBid], 0.000001);
    else if (Leg->LegDirection() == 2) sigma = std::max(Offset + O.ImpliedVolatilities[ivAsk], 0.000001);
    else sigma = -1;
  } else {
    sigma = O.Volatility == -1 ? -1 : std::max(O.Volatility + Offset, 0.000001);
  }
  if (Leg && Leg->LegEntryVolatility() != 0) sigma = Leg->LegEntryVolatility();
  if (ModelSettings.PricingModel == pmBinomial) {
    TBinomialTree& tree = GetTree();
    tree.SetStyle(ModelSettings.PricingStyle);
    tree.SetSteps(ModelSettings.Steps);
    tree.ValuationDay = Day;
    tree.CalcOptionValues(ModelSettings, dividends, S, O.Strike, O.InterestRate, t, sigma, Result, Greeks);
  } else {
    TOptionProc::CalcOptionValues(GetInstrumentType(), ModelSettings, S, O.Strike, O.InterestRate, t, sigma,
                                  dividends, Result, Greeks);
  }
}

double TUnderlyingAssetBase::UpdateOptionValues(TOptionBase& Option, bool Greeks) {
  TOptionPricingResult r;
  CalcOptionValues(Option, Greeks, r);
  if (Greeks && r.Valid) Option.Values = r;
  // An option that could not be priced has no model price rather than 0.
  if (!r.Valid) return -1;
  return Option.OptionType == otCall ? r.CallPrice : r.PutPrice;
}

double TUnderlyingAssetBase::LookupManualVolatility(std::int32_t Expiry, double Strike) const {
  for (const auto& m : ManualVolatilities)
    if (m.ExpiryDate == Expiry && m.Strike == Strike) return m.Volatility;
  return -1;
}

double TUnderlyingAssetBase::VolatilityOfType(TOptionBase& O, TVolatilityType Type, double Offset,
                                              TImpliedAverageType Average, TImpliedVolatilityType Implied,
                                              double Price, std::int32_t Day, bool Manual) {
  O.VolatilityTypeUsed = Type;
  if (Type == vtManual || Manual) {
    const double v = LookupManualVolatility(O.GetExpiryDate(), O.Strike);
    if (v > 0) return v;
    if (Type == vtManual) Type = vtImpliedSkew;
  }
  switch (Type) {
    case vtHistorical: return GetHistoricalVolatility();
    case vtImpliedAverage: {
      if (Average != iaAuto) return ImpliedAverages[Average];
      double v = ImpliedAverages[O.GetAutoAverageType()];
      if (v == -1) v = ImpliedAverages[O.OptionType == otCall ? iaCallAll : iaPutAll];
      if (v == -1) v = ImpliedAverages[iaIvagAll];
      return v;
    }
    case vtImpliedSkew:
    case vtManual: return O.SkewVolatility;
    case vtImplied: {
      if (Day == 0) {
        switch (Implied) {
          case ivLast: Price = O.Last; Day = DayNumber(O.LastTradedDate); break;
          case ivBidAsk: Price = O.GetMidPrice(); Day = DayNumber(O.QuoteDate); break;
          case ivBid: Price = O.Bid; Day = DayNumber(O.QuoteDate); break;
          case ivAsk: Price = O.Ask; Day = DayNumber(O.QuoteDate); break;
        }
      }
      const double s = GetUnderlyingPriceAt(O.Underlying, Day);
      if (s == 0) return -1;
      const double t = (O.GetExpiryDate() - Today()) / 365.25;
      if (t < 0) return -1;
      TDividendList dividends;
      if (ModelSettings.DividendType == dtSpecified) dividends.CopyRange(Dividends, Today(), O.GetExpiryDate());
      double iv;
      if (ModelSettings.PricingModel == pmBinomial) {
        TBinomialTree& tree = GetTree();
        tree.SetStyle(ModelSettings.PricingStyle);
        tree.SetSteps(ModelSettings.Steps);
        tree.ValuationDay = 0;
        iv = tree.ImpliedVolatility(O.OptionType, ModelSettings, s, O.Strike, O.InterestRate, t, Price, dividends);
      } else {
        iv = TOptionProc::ImpliedVolatility(GetInstrumentType(), O.OptionType, s, O.Strike, O.InterestRate, t, Price,
                                            ModelSettings, dividends);
      }
      // A volatility that was not found stays "none" whatever the offset.
      return iv == -1 ? -1 : iv + Offset;
    }
  }
  return -1;
}

double TUnderlyingAssetBase::GetVolatilityOfType(TOptionBase& Option, TVolatilityType Type, double Offset,
                                                 TImpliedAverageType Average, TImpliedVolatilityType Implied) {
  return VolatilityOfType(Option, Type, Offset, Average, Implied, 0, 0, ModelSettings.ManualVolatility);
}

double TUnderlyingAssetBase::ImpliedVolatilityAt(TOptionBase& Option, std::int32_t Day, double Price) {
  return VolatilityOfType(Option, vtImplied, 0, ModelSettings.ImpliedAverageType, ModelSettings.ImpliedVolatilityType,
                          Price, Day, ModelSettings.ManualVolatility);
}

double TUnderlyingAssetBase::GetVolatility(TOptionBase& O, double x) {
  const TOptionModelSettings& s = ModelSettings;
  auto of = [&](TVolatilityType type, TImpliedAverageType average) {
    return VolatilityOfType(O, type, x, average, s.ImpliedVolatilityType, 0, 0, s.ManualVolatility);
  };
  return CascadeVolatility(s, O.GetExpiryDate(), of);
}

double CascadeVolatility(const TOptionModelSettings& s, std::int32_t Expiry,
                         const std::function<double(TVolatilityType, TImpliedAverageType)>& of) {
  double v = of(s.VolatilityType, s.ImpliedAverageType);
  if (v > 0 || !s.CascadeVolatility) return v;
  if (s.ManualVolatility) {
    v = of(vtImpliedAverage, ImpliedAverageTypeForExpiry(Expiry, otNone));
    if (v <= 0) v = of(vtImpliedAverage, iaIvagAll);
  } else {
    if (s.VolatilityType == vtImplied) v = of(vtImpliedSkew, s.ImpliedAverageType);
    if (v <= 0 && (s.VolatilityType == vtImplied || s.VolatilityType == vtImpliedSkew))
      v = of(vtImpliedAverage, s.ImpliedAverageType);
  }
  if (v <= 0) v = of(vtHistorical, s.ImpliedAverageType);
  return v;
}

void TUnderlyingAssetBase::FitSmile() {
  Calls.Months.ClearFitData();
  Puts.Months.ClearFitData();
  const bool futuresRoot = GetInstrumentType() == itRoot;
  const TImpliedVolatilityType basis = futuresRoot ? ivLast : ivBidAsk;
  // The evaluation day, so that "traded in the last 5 days" also holds without an evaluation date.
  const std::int32_t day = EvaluationDay();
  for (TOptionList* list : {&Calls, &Puts})
    for (TOptionBase* o : list->Items()) {
      const double v = VolatilityOfType(*o, vtImplied, 0, iaAuto, basis, 0, 0, ModelSettings.ManualVolatility);
      if (v == -1) continue;
      const bool usable =
          futuresRoot ? o->Last != 0 && day - o->LastTradedDate < 5 : o->Bid != 0 && o->Ask != 0;
      if (usable) list->Months.AddFitPoint(o->GetExpiryDate(), v, o->Strike);
    }
  for (TOptionList* list : {&Calls, &Puts})
    for (int i = 0; i < list->Months.Count(); ++i) {
      TExpiryMonth* m = list->Months.GetMonth(i);
      m->FitSmile(FitRoutine, GetUnderlyingValueFor(qvLast, m->UnderlyingSymbol));
    }
  for (TOptionList* list : {&Calls, &Puts})
    for (TOptionBase* o : list->Items())
      if (const TExpiryMonth* m = list->Months.FindMonth(o->GetExpiryDate())) o->SkewVolatility = m->Evaluate(o->Strike);
}

void TUnderlyingAssetBase::RecalculateSide(TOptionList& List, bool CallSide) {
  auto priceOfType = [](const TOptionBase& o, TImpliedVolatilityType type) {
    switch (type) {
      case ivLast: return o.Last;
      case ivBidAsk: return o.GetMidPrice();
      case ivBid: return o.Bid;
      case ivAsk: return o.Ask;
    }
    return 0.0;
  };
  for (TOptionBase* o : List.Items()) {
    for (int k = ivLast; k <= ivAsk; ++k)
      o->ImpliedVolatilities[static_cast<std::size_t>(k)] =
          VolatilityOfType(*o, vtImplied, 0, iaAuto, static_cast<TImpliedVolatilityType>(k), 0, 0,
                           ModelSettings.ManualVolatility);
    o->Volatility = GetVolatility(*o, 0);
    o->ModelPrice = UpdateOptionValues(*o, true);
    const double delta = CallSide ? o->Values.CallDelta : o->Values.PutDelta;
    if (std::fabs(delta) >= 0.98) continue;  // deep in the money: not representative of the month
    const double forMax = priceOfType(*o, MaxIVPriceType) > MaxIVThreshold ? o->ImpliedVolatilities[MaxIVPriceType] : 0;
    const double forMin = priceOfType(*o, MinIVPriceType) > MinIVThreshold ? o->ImpliedVolatilities[MinIVPriceType] : 0;
    List.Months.AddStatistics(o->GetExpiryDate(), o->OpenInterest, o->Volume, forMax, forMin);
  }
  for (TOptionBase* o : List.Items())
    if (const TExpiryMonth* m = List.Months.FindMonth(o->GetExpiryDate()))
      o->SetMonthFlags(m->MaxOpenInterest, MaxIVPriceType, m->MaxVolume, MinIVPriceType, m->MaxIV, m->MinIV);
}

void TUnderlyingAssetBase::Recalculate() {
  Calls.Months.ResetStatistics();
  Puts.Months.ResetStatistics();
  RecalculateSide(Calls, true);
  RecalculateSide(Puts, false);
}

void TUnderlyingAssetBase::SetRankSettings(TImpliedVolatilityType MaxType, TImpliedVolatilityType MinType,
                                           double MinThreshold, double MaxThreshold) {
  if (MaxType == MaxIVPriceType && MinType == MinIVPriceType && MinThreshold == MinIVThreshold &&
      MaxThreshold == MaxIVThreshold)
    return;
  MaxIVPriceType = MaxType;
  MinIVPriceType = MinType;
  MinIVThreshold = MinThreshold;
  MaxIVThreshold = MaxThreshold;
  Recalculate();
}

void TUnderlyingAssetBase::GetFilteredOptions(TOptionBaseList& C, TOptionBaseList& P, double X, std::int32_t E) {
  C.Clear();
  P.Clear();
  auto copy = [&](const TOptionList& from, TOptionBaseList& to) {
    for (TOptionBase* o : const_cast<TOptionList&>(from).Items())
      if ((E == 0 || o->GetExpiryDate() == E) && (X == 0 || o->Strike == X)) to.Add(o);
  };
  copy(Calls, C);
  copy(Puts, P);
  for (TOptionBaseList* list : {&C, &P})
    for (int i = list->Count() - 1; i >= 0; --i) {
      TOptionBase& o = *list->GetOption(i);
      CalcOptionValues(o, true, o.Values);
    }
  for (const TFilter& active : Filters) {
    if (active.Kind >= 26 && active.Kind <= 38) continue;  // the strategy scanner's
    TFilter f = active;
    if (f.Kind == 15) {
      const double h = GetHistoricalVolatility();
      f.Value = h + h * f.Value / 100;
    } else if (f.Kind == 16) {
      ApplyPercentileFilter(C, P, f);
      continue;
    } else if (f.Kind == 25 && f.Operator == 5) {
      double above, below, nearest;
      FindNearestStrikes(above, below, nearest);
      f.Value = nearest;
    }
    for (TOptionBaseList* list : {&C, &P})
      for (int i = list->Count() - 1; i >= 0; --i) {
        bool keep = true;
        try {
          keep = list->GetOption(i)->MatchesFilter(f, *this);
        } catch (...) {
          keep = true;  // an option that cannot be tested stays listed
        }
        if (!keep) list->Delete(i);
      }
  }
}

bool TUnderlyingAssetBase::FindFilter(std::uint8_t Kind, TFilter& Filter) const {
  for (const TFilter& f : Filters)
    if (f.Kind == Kind) {
      Filter = f;
      return true;
    }
  return false;
}

TOptionBase* TUnderlyingAssetBase::FindOption(const TSymbolRec& Rec) const {
  for (const TOptionList* list : {&Calls, &Puts}) {
    const int i = list->IndexOf(Rec.Symbol, Rec.Exchange, Rec.Occurrence);
    if (i >= 0) return list->GetOption(i);
  }
  return nullptr;
}

void TUnderlyingAssetBase::FindNearestStrikes(double& Above, double& Below, double& Nearest) const {
  const double p = GetUnderlyingValue(qvLast);
  Above = 99999;
  Below = 0;
  for (int i = 0; i < Calls.Count(); ++i) {
    const double s = Calls.GetOption(i)->Strike;
    if (s == p) {
      Above = Below = Nearest = s;
      return;
    }
    if (s > p && s < Above) Above = s;
    if (s < p && s > Below) Below = s;
  }
  Nearest = Above - p < p - Below ? Above : Below;
}

void TUnderlyingAssetBase::Reset() {
  Underlyings.Clear();
  HistVolCache = -1;
  Calls.Clear();
  Puts.Clear();
  Calls.LoadQuotes(0, 0);
  Puts.LoadQuotes(0, 0);
  Calls.QuoteRequestDate = Puts.QuoteRequestDate = 0;
}

int TUnderlyingAssetBase::GetInstrumentType() const { return InstrumentTypeFromText(Symbol.Instrument); }

double TUnderlyingAssetBase::GetUnderlyingChange() const {
  return Underlyings.Count() ? Underlyings.GetUnderlying(0)->GetChange() : 0;
}

double TUnderlyingAssetBase::GetUnderlyingChangePercent() const {
  return Underlyings.Count() ? Underlyings.GetUnderlying(0)->GetChangePercent() : 0;
}

void TUnderlyingAssetBase::FormatImpliedAverage(TImpliedAverageType Average, std::string& Text) const {
  const double v = ImpliedAverages[Average];
  if (v == -1) Text = "-";
  else if (Average == iaPutCallRatio) Text = FormatFloat("0.00##", v);
  else Text = FormatFloat("0.0%", v * 100);
}

}  // namespace mivo
