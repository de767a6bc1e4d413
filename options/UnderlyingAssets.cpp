#include "options/UnderlyingAssets.h"

#include <algorithm>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/MivoConstants.h"
#include "core/RemoteData.h"
#include "core/BondRates.h"
#include "options/Decile.h"
#include "options/OptionsDatabaseUnit.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

TOptionServices& Services() {
  static TOptionServices services;
  return services;
}

bool SameSecurity(const TSymbolRec& a, const TSymbolRec& b) {
  return a.Symbol == b.Symbol && a.Exchange == b.Exchange && a.Occurrence == b.Occurrence;
}

bool OutOfDate(const std::string& exchange, bool afterClose, TDateTime day) {
  const TOptionServices& s = OptionServices();
  if (s.IsDataOutOfDate) return s.IsDataOutOfDate(exchange, afterClose, day);
  const TQuoteServices& q = QuoteServices();
  return q.IsDataOutOfDate && q.IsDataOutOfDate(exchange, afterClose, day);
}

// The answer of a data question under its setting; a ticked box stores the
// answer as the setting.
bool AskUnderSetting(const std::string& text, TDataUpdateType setting, void (TMIVOKelvarnSettings::*store)(TDataUpdateType)) {
  if (setting == duNone) return false;
  if (setting == duAuto) return true;
  bool ticked = false;
  int result;
  const TOptionServices& s = OptionServices();
  if (s.AskDontAsk) result = s.AskDontAsk(text, ticked);
  else result = MessageDlg(text, mtConfirmation, {mbYes, mbNo});
  const bool yes = result == mrYes;
  if (ticked) (KelvarnSettings()->*store)(yes ? duAuto : duNone);
  return yes;
}

// The hourglass while a whole registry reprices; off on every way out.
class THourglass {
public:
  THourglass() {
    if (OptionServices().Hourglass) OptionServices().Hourglass(true);
  }
  ~THourglass() {
    if (OptionServices().Hourglass) OptionServices().Hourglass(false);
  }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};

std::string Substitute(const std::string& text, const std::string& value) {
  std::string out = text;
  const auto at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace

bool ShowOptionLoadProgress = true;

const TOptionServices& OptionServices() { return Services(); }

TOptionServices SetOptionServices(TOptionServices services) {
  TOptionServices previous = std::move(Services());
  Services() = std::move(services);
  return previous;
}

namespace {
std::unique_ptr<TUnderlyingAssetList>& Registry() {
  static std::unique_ptr<TUnderlyingAssetList> registry;
  return registry;
}

// Looked up without making the registry.
TOptionBase* RegisteredOption(const TSymbolRec& underlying, const TSymbolRec& option) {
  return Registry() ? Registry()->FindRegisteredOption(underlying, option) : nullptr;
}
}  // namespace

// --- TOption ----------------------------------------------------------------

std::unique_ptr<TOption> TOption::CreateFor(const TSymbolRec& Rec, std::int32_t Day, bool Future) {
  std::unique_ptr<TOption> o = Future ? std::make_unique<TFutureOption>() : std::make_unique<TOption>();
  o->Symbol = Rec.Symbol;
  o->Exchange = Rec.Exchange;
  o->Occurrence = Rec.Occurrence;
  o->Refresh(Day);
  return o;
}

std::int32_t TOption::GetDaysSinceLastTrade() const {
  const TOptionServices& s = OptionServices();
  if (s.DaysOutOfDate) return s.DaysOutOfDate(Exchange, false, LastTradedDate);
  return 0;
}

void TOption::Refresh(std::int32_t Day) {
  const TOptionServices& s = OptionServices();
  HasData = s.ReadOptionDetails ? s.ReadOptionDetails(*this) : false;
  if (!Detached) {
    if (TOptionBase* registered = RegisteredOption(Underlying, GetSymbolRec()))
      if (registered != this) Assign(*registered);
  }
  if (Day > 0) LoadQuote(0, Day);
}

void TOption::LoadQuote(std::uint8_t Flag, double Date) {
  TOptionBase::LoadQuote(Flag, Date);
  if (!OptionsDatabase) return;
  TOptionPrices prices;
  prices.Symbol = GetSymbolRec();
  try {
    HasData = OptionsDatabase->LoadOptionPrices(prices, Flag != 0, Date);
  } catch (const std::exception&) {
    HasData = false;  // the abstract store or a failed read: no prices
  }
  if (!HasData) return;
  QuoteDate = prices.Date;
  First = prices.Open;
  High = prices.High;
  Low = prices.Low;
  Last = prices.Close;
  Bid = prices.Bid;
  Ask = prices.Ask;
  Volume = prices.Volume;
  OpenInterest = prices.OpenInterest;
  NumBuyers = prices.NumBuyers;
  NumSellers = prices.NumSellers;
  CumSalesValue = prices.CumSaleValue;
  if (prices.IntrinsicValue != 0) IntrinsicValue = prices.IntrinsicValue;
}

void TFutureOption::FormatDisplayText(const std::string& Format, TMivoDisplayField Column, std::string& Text,
                                      double Scale) const {
  if (Column == mdfStrikePrice) {
    Text = FormatFloat("0.###", Strike);
    return;
  }
  TOption::FormatDisplayText(Format, Column, Text, Scale);
}

// --- TUnderlyingAsset -------------------------------------------------------

TUnderlyingAsset::TUnderlyingAsset() = default;

TUnderlyingAsset::TUnderlyingAsset(const TSymbolRec& Rec, bool Progress, bool UseEvaluation, TDateTime Date,
                                   bool Load) {
  Open(Rec, Progress, UseEvaluation, Date, Load);
}

TFutureUnderlyingAsset::TFutureUnderlyingAsset(const TSymbolRec& Rec, bool Progress, bool UseEvaluation,
                                               TDateTime Date, bool Load) {
  Open(Rec, Progress, UseEvaluation, Date, Load);
}

void TUnderlyingAsset::Open(const TSymbolRec& Rec, bool Progress, bool UseEvaluation, TDateTime Date, bool Load) {
  ModelSettings = KelvarnSettings()->OptionModel();
  UseEvaluationDate = UseEvaluation;
  if (UseEvaluation) EvaluationDate = Date;
  LoadOptionsOnCreate = Load;
  SetSymbol(Rec);
  TSymbolRec completed = Symbol;
  if (OptionServices().CompleteSymbol) OptionServices().CompleteSymbol(completed);
  Calls.SetUnderlyingSymbol(completed);
  Puts.SetUnderlyingSymbol(completed);
  // The exchange's own day: its time offset is added to the local time.
  if (!UseEvaluation) {
    const TQuoteServices& q = QuoteServices();
    const double offset = q.ExchangeTimeOffset ? q.ExchangeTimeOffset(Symbol.Exchange) : 0;
    EvaluationDate = offset != 0 ? std::floor(Now() + offset) : DayNumber(Today());
  }
  if (Symbol.Symbol.empty() || !Load) return;
  const TOptionServices& s = OptionServices();
  if (Progress && ShowOptionLoadProgress && s.ShowProgress)
    s.ShowProgress("Initialising", "Loading Options for " + Symbol.Symbol, [this] { LoadOptions(); });
  else
    LoadOptions();
}

TUnderlyingAsset::~TUnderlyingAsset() = default;

void TUnderlyingAsset::Broadcast(std::int32_t Code, const std::string& Text) const {
  if (OptionServices().Notify) OptionServices().Notify(Code, Text);
}

bool TUnderlyingAsset::IsFutureRoot() const { return InstrumentTypeFromText(Symbol.Instrument) == itRoot; }

void TUnderlyingAsset::SetSymbol(const TSymbolRec& Rec) {
  if (SameSecurity(Rec, Symbol) && Underlyings.Count() > 0) return;
  Reset();
  Symbol = Rec;
  if (OptionServices().CompleteSymbol) OptionServices().CompleteSymbol(Symbol);
  LoadUnderlyings();
}

double TUnderlyingAsset::GetUnderlyingPriceAt(const TSymbolRec& Rec, std::int32_t Day) const {
  const double base = TUnderlyingAssetBase::GetUnderlyingPriceAt(Rec, Day);
  if (base != 0 || !OptionsDatabase) return base;
  try {
    return OptionsDatabase->GetCloseAtDate(Rec.Symbol.empty() ? Symbol : Rec, Day);
  } catch (const std::exception&) {
    return 0;
  }
}

void TUnderlyingAsset::CopyPriceToEntry(int Index) {
  TUnderlying* u = Underlyings.GetUnderlying(Index);
  if (!u) return;
  u->QuoteValues[qvTradeDateTime] = Price.Date;
  u->QuoteValues[qvOpen] = Price.Open;
  u->QuoteValues[qvHigh] = Price.High;
  u->QuoteValues[qvLow] = Price.Low;
  u->QuoteValues[qvLast] = Price.Close;
  u->QuoteValues[qvTradeVolume] = Price.Volume;
  u->QuoteValues[qvOpenInterest] = Price.OpenInterest;
  u->QuoteValues[qvPreviousClose] = Price.PreviousClose;
}

bool TUnderlyingAsset::LoadUnderlyingQuote() {
  if (!OptionsDatabase) return false;
  bool ok = false;
  try {
    ok = OptionsDatabase->LoadUnderlyingPrices(*this, false);
  } catch (const std::exception&) {
    return false;
  }
  CopyPriceToEntry(0);
  return ok;
}

bool TUnderlyingAsset::LoadUnderlyings() {
  Underlyings.Clear();
  UnderlyingQuotes = TQuoteList();
  UnderlyingQuotes.Add(std::make_unique<TQuote>(Symbol));
  auto entry = std::make_unique<TUnderlying>();
  entry->Symbol = Symbol;
  Underlyings.Add(std::move(entry));
  return LoadUnderlyingQuote();
}

std::int32_t DeliveryMonthDate(std::int32_t Expiry, const std::array<bool, 12>& Months) {
  int year = 0, month = 0, day = 0;
  DecodeDate(Expiry, year, month, day);
  for (int step = 0; step < 12; ++step) {
    const int m = (month - 1 + step) % 12;
    if (Months[static_cast<std::size_t>(m)])
      return static_cast<std::int32_t>(EncodeDate(year + (month - 1 + step) / 12, m + 1, 1));
  }
  return static_cast<std::int32_t>(EncodeDate(year + 1, month, 1));
}

bool TFutureUnderlyingAsset::LoadUnderlyings() {
  Underlyings.Clear();
  UnderlyingQuotes = TQuoteList();
  const TOptionServices& s = OptionServices();
  std::array<bool, 12> months{};
  const bool withMonths = s.FuturesMonths && s.FuturesMonths(Symbol, months);
  if (s.FuturesContracts)
    for (const auto& [contract, expiry] : s.FuturesContracts(Symbol)) {
      UnderlyingQuotes.Add(std::make_unique<TQuote>(contract));
      auto entry = std::make_unique<TUnderlying>();
      entry->Symbol = contract;
      entry->ExpiryDate = expiry;
      if (withMonths && expiry > 0) entry->MonthDate = DeliveryMonthDate(expiry, months);
      Underlyings.Add(std::move(entry));
    }
  RefreshUnderlyingQuotes(false);
  return true;
}

void TUnderlyingAsset::RefreshUnderlyingQuotes(bool Force) {
  for (int i = 0; i < Underlyings.Count(); ++i) {
    TUnderlying* u = Underlyings.GetUnderlying(i);
    const auto before = u->QuoteValues;
    TQuote* quote = UnderlyingQuotes.GetItem(i);
    if (!Force && quote && quote->RefreshFromRemoteData()) {
      for (std::size_t slot = 0; slot < u->QuoteValues.size() && slot < quote->Values.size(); ++slot)
        u->QuoteValues[slot] = quote->Values[slot];
      // A local quote (the close before it comes with every quote) lacks the
      // day's volume: the local bar of the same day gives it.
      if (u->QuoteValues[qvTradeVolume] == 0 && OptionsDatabase && OptionServices().HasDefaultDatabase &&
          OptionServices().HasDefaultDatabase()) {
        try {
          const TSymbolRec first = Underlyings.GetUnderlying(0)->Symbol;
          OptionsDatabase->LoadUnderlyingPricesFrom(*this, &first, true);
          if (std::floor(Price.Date) == std::floor(u->QuoteValues[qvTradeDateTime]))
            u->QuoteValues[qvTradeVolume] = Price.Volume;
        } catch (const std::exception&) {
          // no local bars to take it from: the volume stays unknown
        }
      }
    } else if (OptionServices().HasDefaultDatabase && OptionServices().HasDefaultDatabase() && OptionsDatabase) {
      try {
        const TSymbolRec first = Underlyings.GetUnderlying(0)->Symbol;
        OptionsDatabase->LoadUnderlyingPricesFrom(*this, &first, Force);
        CopyPriceToEntry(i);
      } catch (const std::exception&) {
        // a store that cannot read leaves the entry as it was
      }
    }
    const double day = std::floor(GetUnderlyingValue(qvExtra));
    if (day > EvaluationDate) EvaluationDate = day;
    if (u->QuoteValues != before) Broadcast(62, KeyText());
  }
}

bool TUnderlyingAsset::LoadOptions() {
  RefreshUnderlyingQuotes(DayNumber(Today()) > EvaluationDate);
  if (!LoadOptionsOnCreate) return true;
  const auto day = static_cast<std::int32_t>(EvaluationDate);
  Calls.RemoveInactive(day);
  Puts.RemoveInactive(day);
  const TOptionServices& s = OptionServices();
  if (s.CompleteSymbol) s.CompleteSymbol(Symbol);
  if (s.LoadOptionChain)
    for (int i = 0; i < Underlyings.Count(); ++i)
      s.LoadOptionChain(Calls, Puts, EvaluationDate, Underlyings.GetUnderlying(i)->Symbol);
  SetInterestRates();
  Calls.BuildMonthsAndStrikes(Underlyings);
  Puts.BuildMonthsAndStrikes(Underlyings);
  Calls.LoadQuotes(UseEvaluationDate, EvaluationDate);
  Puts.LoadQuotes(UseEvaluationDate, EvaluationDate);
  CalculateImpliedAverages();
  FitSmile();
  Recalculate();
  OptionsLoaded = true;
  if (OptionsDatabase) {
    try {
      OptionsDatabase->LoadManualVolatilities(*this);
    } catch (const std::exception&) {
      // no manual volatilities without a store
    }
  }
  return true;
}

TBondRate* BondCurveOfExchange(const std::string& Exchange) {
  const TOptionServices& s = OptionServices();
  const std::string country = s.ExchangeCountry ? s.ExchangeCountry(Exchange) : std::string();
  TBondRateListList* lists = s.BondRates && !country.empty() ? s.BondRates() : nullptr;
  TBondRate* curve = nullptr;
  if (lists) {
    // The exchange names its country by name or by code.
    for (int i = 0; i < lists->Count() && !curve; ++i) {
      const TBondRateList* l = lists->GetCurveList(i);
      if (SameText(l->CountryName, country) || SameText(l->CountryCode, country)) curve = l->GetUsedCurve();
    }
  }
  return curve && curve->TermCount() > 0 ? curve : nullptr;
}

void TUnderlyingAsset::SetInterestRates() {
  TBondRate* curve = BondCurveOfExchange(Symbol.Exchange);
  if (!curve) {
    TUnderlyingAssetBase::SetInterestRates();
    return;
  }
  const auto today = static_cast<std::int32_t>(DayNumber(Today()));
  for (TOptionList* list : {&Calls, &Puts})
    for (TOptionBase* o : list->Items()) o->InterestRate = curve->RateForDays(o->GetExpiryDate() - today);
}

void TUnderlyingAsset::AddFilter(const TFilter& Filter) {
  TFilter f = Filter;
  f.Kind = 0;
  for (int i = 0; i < kFilterNameCount && f.Kind == 0; ++i)
    if (SameText(f.Name, FilterNames[i])) f.Kind = static_cast<std::uint8_t>(i + 1);
  if (f.Kind == 0) return;
  const int k = f.Kind;
  if ((k >= 12 && k <= 14) || (k >= 22 && k <= 27) || k == 34 || k == 37 || k == 38) f.Value /= 100;
  if (k == 33) f.Value = -f.Value;
  Filters.push_back(f);
}

void TUnderlyingAsset::ApplyPercentileFilter(TOptionBaseList& C, TOptionBaseList& P, const TFilter& F) {
  int named = -1;
  for (int i = 0; i < kImpliedAverageTypeCount && named < 0; ++i)
    if (SameText(F.Addition, ImpliedAverageTypeValueNames[i])) named = i;
  if (named < 0) return;
  const auto type = static_cast<TImpliedAverageType>(named);
  const bool bucket = type >= iaIvag0to30 && type <= iaIvagOver90;
  std::vector<TImpliedAverageType> bounds{iaIvagAll};
  if (type == iaPutOrCallAll) bounds.insert(bounds.end(), {iaCallAll, iaPutAll});
  if (bucket) bounds.push_back(type);
  else bounds.insert(bounds.end(), {iaIvag0to30, iaIvag30to60, iaIvag60to90, iaIvagOver90});
  const TOptionServices& s = OptionServices();
  const int number = std::clamp(static_cast<int>(std::trunc(F.Value)), 1, 10);
  for (TImpliedAverageType t : bounds) {
    TSymbolRec series = Symbol;
    series.Symbol += ImpliedAverageSymbolSuffixes[t];
    series.Instrument.clear();
    series.Description.clear();
    bool requested = false;
    TMIVOPriceDataRecordArray records;
    if (!s.PriceHistory || !s.PriceHistory(series, requested, records) || records.empty()) continue;
    TSeriesData data;
    data.AddFieldNames({"Open", "High", "Low", "Close"});
    for (const TMIVOPriceDataRecord& r : records) data.AddValues({r.Open, r.High, r.Low, r.Close}, r.Date);
    TDecile decile;
    decile.CalcFromSeries(static_cast<int>(std::trunc(F.Value1)), data);
    PercentileBounds[t] = decile.Deciles[static_cast<std::size_t>(number - 1)];
  }
  const auto boundFor = [&](TOptionBase& o) {
    TImpliedAverageType b = type;
    if (type == iaAuto) {
      // The call and put buckets map onto the all-options bucket of the same days.
      const int autoType = o.GetAutoAverageType();
      if (autoType >= iaCall0to30 && autoType <= iaPutOver90)
        b = static_cast<TImpliedAverageType>(iaIvag0to30 + (autoType - iaCall0to30) % 4);
      else if (autoType >= iaIvag0to30 && autoType <= iaIvagOver90)
        b = static_cast<TImpliedAverageType>(autoType);
      else
        b = iaIvagAll;
    } else if (type == iaPutOrCallAll) {
      b = o.OptionType == otPut ? iaPutAll : iaCallAll;
    } else if (!bucket) {
      b = iaIvagAll;
    }
    const double v = PercentileBounds[b];
    return v != 0 ? v : PercentileBounds[iaIvagAll];
  };
  for (TOptionBaseList* list : {&C, &P})
    for (int i = list->Count() - 1; i >= 0; --i) {
      TOptionBase& o = *list->GetOption(i);
      try {
        CalcOptionValues(o, true, o.Values);
        TFilter bounded = F;
        bounded.Value = boundFor(o);
        // Without any bound (no average series held) the option cannot be
        // ranked and stays listed.
        if (bounded.Value != 0 && !o.MatchesFilter(bounded, *this)) list->Delete(i);
      } catch (const std::exception&) {
        // an option that cannot be tested stays listed
      }
    }
}

double TUnderlyingAsset::GetAverageSeriesClose(const std::string& SeriesName, std::int32_t Day) {
  const TOptionServices& s = OptionServices();
  if (!s.HasDefaultDatabase || !s.HasDefaultDatabase() || !s.AverageSeriesSuffix || !s.PriceHistory) return -1;
  const std::string suffix = s.AverageSeriesSuffix(SeriesName);
  if (suffix.empty()) return -1;
  TSymbolRec series;
  series.Symbol = Symbol.Symbol + "-" + suffix;
  series.Exchange = Symbol.Exchange;
  series.Occurrence = Symbol.Occurrence;
  bool requested = false;
  TMIVOPriceDataRecordArray records;
  if (!s.PriceHistory(series, requested, records)) return -1;
  for (auto r = records.rbegin(); r != records.rend(); ++r)
    if (std::floor(r->Date) == Day) return r->Close;
  return -1;
}

void TUnderlyingAsset::LoadDividends(TDateTime From, TDateTime To) {
  const TOptionServices& s = OptionServices();
  if (s.LoadDividends) s.LoadDividends(Dividends, Symbol, From, To);
}

void TUnderlyingAsset::DeleteDividend(TDividend* Dividend) {
  if (!Dividend) return;
  if (OptionServices().DeleteDividend) OptionServices().DeleteDividend(Symbol, *Dividend);
  Dividends.RemoveDividend(Dividend);
}

void TUnderlyingAsset::GetDisplayText(TMivoDisplayField Column, std::string& Text) {
  switch (Column) {
    case mdfDataDate1: {
      const double at = GetUnderlyingValue(qvTradeDateTime);
      Text = at == 0 ? std::string() : DateToStr(at);
      if (at != std::floor(at)) Text += " " + FormatDateTime("hh:nn", at);
      return;
    }
    case mdfHistVol: {
      const double v = GetHistoricalVolatility();
      Text = v == -1 ? "-" : FormatFloat(DisplayFieldFormat(mdfHistVol), v * 100);
      return;
    }
    default: TUnderlyingAssetBase::GetDisplayText(Column, Text);
  }
}

bool TUnderlyingAsset::HasNoOptions() const {
  if (Calls.Count() > 0 && Puts.Count() > 0) return false;
  return AskUnderSetting(Substitute("There are currently no option symbols downloaded for %s.\r\rWould you like to "
                                    "check the remote data severs?",
                                    Symbol.Symbol),
                         KelvarnSettings()->NoDataUpdateType(), &TMIVOKelvarnSettings::SetNoDataUpdateType);
}

bool TUnderlyingAsset::CheckDataAvailable(bool& Answer, bool Quick) {
  Answer = false;
  if (HasNoOptions()) {
    Answer = true;
    return true;
  }
  double d = 0;
  const bool examine = GetUnderlyingValue(qvTradeDateTime) != 0 || OutOfDate(Symbol.Exchange, false, 0);
  if (examine) {
    for (TOptionList* list : {&Calls, &Puts})
      for (TOptionBase* o : list->Items()) {
        if (Quick) {
          if (o->QuoteDate == EvaluationDate) return false;
        } else if (o->QuoteDate != 0) {
          if (d == 0) d = EvaluationDate;
          d = std::min(d, o->QuoteTime);
        }
      }
  }
  if (d == 0) {
    Answer = AskUnderSetting(Substitute("There is no price data for \"%s\" and/or its options.  Would you like to "
                                        "check the remote data severs?",
                                        Symbol.Symbol),
                             KelvarnSettings()->NoDataUpdateType(), &TMIVOKelvarnSettings::SetNoDataUpdateType);
    return true;
  }
  if (OutOfDate(Symbol.Exchange, false, d)) {
    Answer = AskUnderSetting(Substitute("Price data for \"%s\" and/or its options is old.  Would you like to check "
                                        "the remote data severs?",
                                        Symbol.Symbol),
                             KelvarnSettings()->OldDataUpdateType(), &TMIVOKelvarnSettings::SetOldDataUpdateType);
    return true;
  }
  return false;
}

double TUnderlyingAsset::HistoricalVolatilityAt(TDateTime Date) {
  if (Underlyings.Count() == 0) return -1;
  const TSymbolRec security = Underlyings.GetUnderlying(0)->Symbol;
  if (!HistVolReady) {
    const TOptionServices& s = OptionServices();
    TMIVOPriceDataRecordArray records;
    bool fetching = false;
    if (!s.PriceHistory || !s.PriceHistory(security, fetching, records)) {
      HistDataRequested = HistDataRequested || fetching;
      return -1;
    }
    const TIndicatorParameter* period = HistVolIndicator.Parameters.Find("Periods");
    const double span = records.empty() ? 0 : records.back().Date - records.front().Date;
    // Enough local bars are used at once, whatever became of a request; a
    // request that was answered (or could not be made) lets whatever
    // history there is be used.
    const bool enough = period && span > period->Value;
    const bool askedBefore = SameSecurity(HistRequestSymbol, security) && HistRequestTime != 0;
    if (!enough && (HistDataRequested || !askedBefore)) {
      if (!HistDataRequested) {
        HistRequestSymbol = security;
        HistRequestTime = Now();
        RemoteData()->RequestDataOnDemand(security, HistDataRequested, 2);
      }
      return -1;
    }
    if (!records.empty()) HistVolIndicator.CalculateRange(records, static_cast<int>(records.size()) - 1);
    HistVolReady = true;
  }
  const double day = std::floor(Date);
  if (day != HistVolCacheDate) {
    HistVolCacheDate = static_cast<std::int32_t>(day);
    // The last value on or before the day: a day without a bar (today,
    // a weekend) takes the last close's.
    HistVolCache = HistVolIndicator.GetValueAtDate(day);
  }
  return HistVolCache == 0 ? -1 : HistVolCache;
}

void TUnderlyingAsset::SetHistVolPeriods(int Periods, int TradingDays) {
  if (TIndicatorParameter* p = HistVolIndicator.Parameters.Find("Periods")) p->Value = Periods;
  if (TIndicatorParameter* p = HistVolIndicator.Parameters.Find("TradingDays")) p->Value = TradingDays;
  HistVolReady = false;
  HistVolCacheDate = 0;
}

void TUnderlyingAsset::EnsureOptionQuotes() {
  if (OptionQuotesFilled) return;
  OptionQuotesFilled = true;
  for (TOptionList* list : {&Calls, &Puts})
    for (TOptionBase* o : list->Items()) OptionQuotes.Add(std::make_unique<TQuote>(o->GetSymbolRec()));
}

bool TUnderlyingAsset::IsWatching(IObserver* Window) const {
  return std::find(Watchers.begin(), Watchers.end(), Window) != Watchers.end();
}

void TUnderlyingAsset::SetWatching(bool Add, IObserver* Window) {
  if (Add) {
    if (!IsWatching(Window)) Watchers.push_back(Window);
    if (Watchers.size() == 1 && !Streaming) {
      Streaming = true;
      EnsureOptionQuotes();
      OptionQuotes.SetActive(true, Window);
      if (TQuote* q = UnderlyingQuotes.GetItem(0)) q->SetActive(true, Window, 2, false);
    }
    return;
  }
  Watchers.erase(std::remove(Watchers.begin(), Watchers.end(), Window), Watchers.end());
  if (Watchers.empty() && Streaming) {
    Streaming = false;
    OptionQuotes.SetActive(false, Window);
    if (TQuote* q = UnderlyingQuotes.GetItem(0)) q->SetActive(false, Window, 2, false);
  }
}

bool TUnderlyingAsset::AddOptionSymbol(const TSymbolRec& Rec) {
  const int kind = GetInstrumentType();
  if (kind != itStock && kind != itIndex && kind != itRoot) return false;
  std::unique_ptr<TOption> o = TOption::CreateFor(Rec, 0, kind != itStock);
  const double day = EvaluationDate;
  if ((o->FirstActive != 0 && o->FirstActive > day) || (o->LastActive != 0 && o->LastActive < day) ||
      o->OptionType == otNone)
    return false;
  TOption* added = o.get();
  (o->OptionType == otCall ? Calls : Puts).AddOption(std::move(o));
  SetInterestRates();
  OptionQuotes.Add(std::make_unique<TQuote>(added->GetSymbolRec()));
  UpdateOptionQuote(added->GetSymbolRec());
  return true;
}

void TUnderlyingAsset::UpdateOptionQuote(const TSymbolRec& Rec) {
  TOptionBase* o = nullptr;
  if (int i = Calls.IndexOfSymbol(Rec); i >= 0) o = Calls.GetOption(i);
  else if (int j = Puts.IndexOfSymbol(Rec); j >= 0) o = Puts.GetOption(j);
  if (!o) return;
  TQuote* quote = OptionQuotes.FindBySymbolRec(Rec);
  if (quote && quote->RefreshFromRemoteData()) {
    const auto& v = quote->Values;
    o->QuoteDate = v[0];
    o->First = v[1];
    o->High = v[2];
    o->Low = v[3];
    o->Last = v[4];
    o->Bid = v[5];
    o->Ask = v[6];
    o->Volume = static_cast<std::int64_t>(std::trunc(v[8]));
    o->OpenInterest = static_cast<std::int32_t>(std::trunc(v[9]));
    o->LastTradedDate = std::floor(v[11]);
    o->LastTradedTime = v[11] - std::floor(v[11]);
    o->HasData = true;
    o->QuoteTime = Now();
  } else {
    o->LoadQuote(0, DayNumber(Today()));
  }
  o->Volatility = GetVolatility(*o, 0);
  o->ModelPrice = UpdateOptionValues(*o, true);
  Broadcast(63, KeyText() + "|" + SymbolRecToKey(o->GetSymbolRec()));
}

void TUnderlyingAsset::RefreshAll() {
  const double today = DayNumber(Today());
  for (TOptionList* list : {&Calls, &Puts})
    for (TOptionBase* o : list->Items()) o->LoadQuote(0, today);
  SetInterestRates();
  FitSmile();
  CalculateImpliedAverages();
  Recalculate();
  Broadcast(206, KeyText());
}

bool TUnderlyingAsset::RequestOptionData(IObserver* Window, std::int32_t LastDataDay) {
  EnsureOptionQuotes();
  std::int32_t kinds;
  if (IsFutureRoot()) {
    kinds = 48;
  } else {
    kinds = 18;
    if (LastDataDay != -1 && OutOfDate(Symbol.Exchange, true, LastDataDay)) kinds |= 4;
  }
  return RemoteData()->RequestData(Symbol, Window, LastDataDay + 1, kinds, 2);
}

void TUnderlyingAsset::RequestHistoricalOptions(std::int32_t Day) { RemoteData()->RequestHistoricalOptions(Symbol, Day); }

bool TUnderlyingAsset::AllUnderlyingsComplete() const {
  for (int i = 0; i < Underlyings.Count(); ++i)
    if (Underlyings.GetUnderlying(i)->Symbol.Instrument.empty()) return false;
  return true;
}

// --- TUnderlyingAssetList -----------------------------------------------------

TUnderlyingAssetList::~TUnderlyingAssetList() = default;

TUnderlyingAsset* TUnderlyingAssetList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)].get();
}

int TUnderlyingAssetList::IndexOfAsset(const TSymbolRec& Rec) const {
  for (int i = 0; i < Count(); ++i) {
    const TUnderlyingAsset* a = GetItem(i);
    if (SameSecurity(a->Symbol, Rec) || a->Underlyings.ContainsSymbol(Rec)) return i;
  }
  return -1;
}

TUnderlyingAsset* TUnderlyingAssetList::FindOrCreateAsset(const TSymbolRec& Rec, bool Load, bool Progress) {
  if (Rec.Symbol.empty()) return nullptr;
  TUnderlyingAsset* asset = GetItem(IndexOfAsset(Rec));
  if (!asset) {
    const double today = DayNumber(Today());
    std::unique_ptr<TUnderlyingAsset> made;
    if (InstrumentTypeFromText(Rec.Instrument) == itRoot)
      made = std::make_unique<TFutureUnderlyingAsset>(Rec, Progress, false, today, Load);
    else
      made = std::make_unique<TUnderlyingAsset>(Rec, Progress, false, today, Load);
    made->SetRankSettings(MaxIVPriceType, MinIVPriceType, MinIVThreshold, MaxIVThreshold);
    asset = made.get();
    Items_.push_back(std::move(made));
  }
  if (Load && !asset->OptionsLoaded) {
    asset->LoadOptionsOnCreate = true;
    asset->LoadOptions();
  }
  return asset;
}

TOptionBase* TUnderlyingAssetList::FindRegisteredOption(const TSymbolRec& Underlying, const TSymbolRec& Option) const {
  const TUnderlyingAsset* a = GetItem(IndexOfAsset(Underlying));
  if (!a) return nullptr;
  for (const TOptionList* list : {&a->Calls, &a->Puts})
    for (int i = 0; i < list->Count(); ++i) {
      TOptionBase* o = list->GetOption(i);
      if (o->Symbol == Option.Symbol && o->Exchange == Option.Exchange && o->Occurrence == Option.Occurrence) return o;
    }
  return nullptr;
}

void TUnderlyingAssetList::SetRankSettings(TImpliedVolatilityType MaxType, TImpliedVolatilityType MinType,
                                           double MinThreshold, double MaxThreshold) {
  if (RankSet_ && MaxType == MaxIVPriceType && MinType == MinIVPriceType && MinThreshold == MinIVThreshold &&
      MaxThreshold == MaxIVThreshold)
    return;
  RankSet_ = true;
  MaxIVPriceType = MaxType;
  MinIVPriceType = MinType;
  MinIVThreshold = MinThreshold;
  MaxIVThreshold = MaxThreshold;
  for (auto& a : Items_) a->SetRankSettings(MaxType, MinType, MinThreshold, MaxThreshold);
}

void TUnderlyingAssetList::RefreshAll() {
  for (auto& a : Items_) a->RefreshAll();
}

void TUnderlyingAssetList::SetHistoricalVolatilityParameters(int Periods, int TradingDays) {
  for (auto& a : Items_) a->SetHistVolPeriods(Periods, TradingDays);
}

void TUnderlyingAssetList::ApplyDefaultModel() {
  THourglass busy;
  for (auto& a : Items_) {
    a->ModelSettings = KelvarnSettings()->OptionModel();
    a->Recalculate();
  }
}

std::vector<TUnderlyingAsset*> TUnderlyingAssetList::WithSymbol(const TSymbolRec& Rec) const {
  std::vector<TUnderlyingAsset*> out;
  for (const auto& a : Items_)
    if (SameSecurity(a->Symbol, Rec)) out.push_back(a.get());
  return out;
}

TUnderlyingAsset* TUnderlyingAssetList::FirstHoldingEntry(const TSymbolRec& Rec) const {
  for (const auto& a : Items_)
    if (a->Underlyings.ContainsSymbol(Rec)) return a.get();
  return nullptr;
}

void TUnderlyingAssetList::HandleNotification(std::int32_t Code, const std::string& Text) {
  const auto broadcast = [](std::int32_t code, const std::string& text) {
    if (OptionServices().Notify) OptionServices().Notify(code, text);
  };
  TSymbolRec rec, option;
  switch (Code) {
    case 60: {
      KeyToSymbolRec(Text, rec);
      const auto found = WithSymbol(rec);
      if (found.empty()) return;
      TUnderlyingAsset* a = found.front();
      a->HistDataRequested = false;
      a->FitSmile();
      a->CalculateImpliedAverages();
      a->Recalculate();
      broadcast(206, Text);
      return;
    }
    case 67: {
      KeyToSymbolRec(Text, rec);
      const auto found = WithSymbol(rec);
      if (!found.empty()) found.front()->HistDataRequested = false;
      return;
    }
    case 62:
      KeyToSymbolRec(Text, rec);
      if (TUnderlyingAsset* a = FirstHoldingEntry(rec)) a->RefreshUnderlyingQuotes(false);
      return;
    case 63:
      KeyPairToSymbolRecs(Text, rec, option);
      if (TUnderlyingAsset* a = FirstHoldingEntry(rec)) a->UpdateOptionQuote(option);
      return;
    case 66:
    case 205:
      broadcast(Code, Text);
      return;
    case 202: {
      KeyPairToSymbolRecs(Text, rec, option);
      std::vector<TUnderlyingAsset*> holders;
      for (const auto& a : Items_)
        if (a->Underlyings.ContainsSymbol(rec)) holders.push_back(a.get());
      for (TUnderlyingAsset* a : holders)
        if (a->AddOptionSymbol(option)) broadcast(202, Text);
      return;
    }
    case 203:
    case 204:
    case 209:
    case 210: {
      KeyToSymbolRec(Text, rec);
      for (TUnderlyingAsset* a : WithSymbol(rec)) ReloadAsset(*a, Code, Text);
      return;
    }
    default:
      return;
  }
}

void TUnderlyingAssetList::ReloadAsset(TUnderlyingAsset& a, std::int32_t Code, const std::string& Text) {
  // A scan walking the asset's options keeps them until it gives it back.
  if (a.Borrowed()) {
    a.HoldReload(Code, Text);
    return;
  }
  THourglass busy;
  if (Code == 209 || Code == 210) {
    a.LoadUnderlyings();
    a.LoadOptions();
  }
  a.RefreshUnderlyingQuotes(false);
  if (Code == 203) {
    a.Calls.BuildMonthsAndStrikes(a.Underlyings);
    a.Puts.BuildMonthsAndStrikes(a.Underlyings);
  }
  a.SetInterestRates();
  a.FitSmile();
  a.CalculateImpliedAverages();
  a.Recalculate();
  if (OptionServices().Notify) OptionServices().Notify(Code, Text);
}

void TUnderlyingAsset::HoldReload(std::int32_t Code, const std::string& Text) {
  const std::pair<std::int32_t, std::string> reload{Code, Text};
  if (std::find(HeldReloads_.begin(), HeldReloads_.end(), reload) == HeldReloads_.end())
    HeldReloads_.push_back(reload);
}

void TUnderlyingAsset::RunHeldReloads() {
  auto held = std::move(HeldReloads_);
  HeldReloads_.clear();
  // Held only by the registry, which hears the chain notifications.
  for (const auto& [code, text] : held)
    if (Registry()) Registry()->ReloadAsset(*this, code, text);
}

TUnderlyingAssetList& UnderlyingAssets() {
  auto& r = Registry();
  if (!r) {
    r = std::make_unique<TUnderlyingAssetList>();
    TImpliedVolatilityType maxType = ivBidAsk, minType = ivBidAsk;
    double minThreshold = 0, maxThreshold = 0;
    if (OptionServices().RankSettings && OptionServices().RankSettings(maxType, minType, minThreshold, maxThreshold))
      r->SetRankSettings(maxType, minType, minThreshold, maxThreshold);
    RemoteData()->Attach(r.get());
  }
  return *r;
}

void FreeUnderlyingAssets() {
  auto& r = Registry();
  if (!r) return;
  RemoteData()->Detach(r.get());
  r.reset();
}

}  // namespace mivo
