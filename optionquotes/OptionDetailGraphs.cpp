#include "optionquotes/OptionDetailGraphs.h"

#include "base/Formatting.h"
#include "options/BinomialTree.h"

namespace mivo {

namespace {
constexpr double kDaysPerYear = 365.25;
constexpr const char* kGreekNames[] = {"Delta", "Vega", "Gamma", "Rho", "Theta"};

void AddPoint(TSeriesData& Data, TDateTime Day, double Value) { Data.AddValues({Value}, Day); }

void Name(TSeriesData& Data, const char* Column) {
  Data.ClearFieldNames();
  Data.AddFieldName(Column);
}

// Closes are read by column name; a series without "Close" reads its first.
int CloseColumn(const TSeriesData& Data) {
  const int i = Data.IndexOfField("Close");
  return i >= 0 ? i : 0;
}

std::string Bracketed(const std::string& Head, const std::string& Value) { return Head + " [" + Value + "]"; }
std::string Percent(double Fraction) { return FormatFloat("0.00", Fraction * 100) + "%"; }
}  // namespace

double PricingResultGreek(const TOptionPricingResult& R, TOptionType Type, int Index) {
  if (Type == otCall) {
    switch (Index) {
      case 0: return R.CallDelta;
      case 1: return R.CallVega;
      case 2: return R.CallGamma;
      case 3: return R.CallRho;
      case 4: return R.CallTheta;
      default: return 0;
    }
  }
  if (Type == otPut) {
    switch (Index) {
      case 0: return R.PutDelta;
      case 1: return R.PutVega;
      case 2: return R.PutGamma;
      case 3: return R.PutRho;
      case 4: return R.PutTheta;
      default: return 0;
    }
  }
  return 0;
}

TOptionGraphs::TOptionGraphs() { Clear(); }

void TOptionGraphs::Clear() {
  for (TSeriesData* d : {&Volatility, &ModelPrice, &Delta, &Vega, &Rho, &Gamma, &Theta}) d->Clear();
  Name(Volatility, "Volatility");
  for (TSeriesData* d : {&ModelPrice, &Delta, &Vega, &Rho, &Gamma, &Theta}) Name(*d, "Value");
  LastResult = TOptionPricingResult{};
  LastModelPrice = 0;
  BarDividends.Clear();
}

void CalculateGraphs(TSeriesData& Underlying, TSeriesData& Option, const TOptionGraphInputs& In,
                     TOptionGraphs& Out) {
  Out.Clear();
  if (Option.RecordCount() == 0 || Underlying.RecordCount() == 0) return;
  const int underlyingClose = CloseColumn(Underlying);
  const int optionClose = CloseColumn(Option);
  const TDateTime expiry = In.Expiry;
  const double yield = In.Dividends ? In.Dividends->DividendYield : 0;
  const bool binomial = In.Settings.PricingModel == pmBinomial;
  TSeriesData* greeks[] = {&Out.Delta, &Out.Vega, &Out.Gamma, &Out.Rho, &Out.Theta};
  for (Option.First(); !Option.Eof(); Option.Next()) {
    const TDateTime day = DayNumber(Option.CurrentDate());
    const double t = (expiry - day) / kDaysPerYear;
    if (t <= 0) continue;
    // The underlying's close on the day, else its last close before it:
    // never a later price.
    if (!Underlying.LocateOnOrBefore(day)) continue;
    const double s = Underlying.GetValue(underlyingClose);
    const double p = Option.GetValue(optionClose);
    if (In.Settings.DividendType == dtSpecified && In.Dividends) Out.BarDividends.CopyRange(*In.Dividends, day, expiry);
    const double v =
        TOptionProc::ImpliedVolatilityAtYield(In.InstrumentKind, In.OptionType, p, s, In.Strike, In.Rate, t, yield);
    if (v <= 0) continue;
    AddPoint(Out.Volatility, day, v);
    const double sigma = In.HistoricalVolatility ? In.HistoricalVolatility(day) : -1;
    if (sigma <= 0) continue;
    TOptionPricingResult r;
    if (binomial) {
      if (!In.Tree) continue;
      In.Tree->ValuationDay = static_cast<std::int32_t>(day);
      if (!In.Tree->CalcOptionValues(In.Settings, Out.BarDividends, s, In.Strike, In.Rate, t, sigma, r, true)) continue;
    } else {
      TOptionProc::CalcOptionValues(In.InstrumentKind, In.Settings, s, In.Strike, In.Rate, t, sigma, Out.BarDividends,
                                    r, true);
    }
    const double m = In.OptionType == otCall ? r.CallPrice : In.OptionType == otPut ? r.PutPrice : 0;
    if (m == 0) continue;
    AddPoint(Out.ModelPrice, day, m);
    for (int g = 0; g < 5; ++g) AddPoint(*greeks[g], day, PricingResultGreek(r, In.OptionType, g));
    Out.LastResult = r;
    Out.LastModelPrice = m;
  }
}

std::string UnderlyingSeriesTitle(const std::string& Symbol, double LastClose) {
  return Bracketed(Symbol, FormatFloat("0.000", LastClose));
}
std::string ClosePriceTitle(double LastClose) { return Bracketed("Close Price", FormatFloat("0.00", LastClose)); }
std::string ModelPriceTitle(double LastModelPrice) {
  return Bracketed("Model Price", FormatFloat("0.00", LastModelPrice));
}
std::string HistoricalVolatilityTitle(const std::string& Symbol, double LastValue) {
  return Bracketed(Symbol + " - Historical Volatility", Percent(LastValue));
}
std::string VolatilitySeriesTitle(const std::string& SeriesSymbol, double LastClose) {
  return Bracketed(SeriesSymbol, Percent(LastClose));
}
std::string OptionVolatilityTitle(const std::string& OptionSymbol, double LastValue) {
  return Bracketed(OptionSymbol + " - Last IV", Percent(LastValue));
}
const char* GreekName(int Index) { return Index >= 0 && Index < 5 ? kGreekNames[Index] : ""; }
std::string GreekTitle(int Index, double Value) { return Bracketed(GreekName(Index), FormatFloat("0.####", Value)); }

std::string SideVolatilitySuffix(TOptionType Type) {
  return Type == otCall ? "-IVC" : Type == otPut ? "-IVP" : std::string();
}

TSymbolRec VolatilitySymbol(const TSymbolRec& Underlying, const std::string& Suffix) {
  TSymbolRec r;
  r.Symbol = Underlying.Symbol + Suffix;
  r.Instrument = "Stock";
  r.Exchange = Underlying.Exchange;
  r.Occurrence = Underlying.Occurrence;
  return r;
}

std::vector<TGraphDataRequest> PlanMissingData(const TGraphDataState& State, TDateTime Today, int HistoryMonths) {
  std::vector<TGraphDataRequest> out;
  if (State.Option.Symbol.empty()) return out;
  auto pending = [&](const TSymbolRec& r) { return State.Pending && State.Pending(r); };
  auto catchUp = [&](const TSymbolRec& r, TDateTime last) {
    if (last > 0 && !pending(r)) out.push_back({r, last, 4, 0});
  };
  catchUp(State.Option, State.OptionLast);
  catchUp(State.Underlying, State.UnderlyingLast);
  auto derived = [&](const std::string& suffix, int kind, TDateTime last) {
    const TSymbolRec r = VolatilitySymbol(State.Underlying, suffix);
    if (pending(r)) return;
    if (last > 0)
      out.push_back({r, last, 4, kind});
    else
      out.push_back({r, IncMonth(DayNumber(Today), -HistoryMonths), 12, kind});
  };
  derived("-IVAG", 1, State.AverageLast);
  if (State.OptionType == otCall) derived("-IVC", 2, State.SideLast);
  if (State.OptionType == otPut) derived("-IVP", 3, State.SideLast);
  return out;
}

}  // namespace mivo
