#pragma once
// The history of one option contract as the "Option Graphs" window charts
// it: per daily bar of the option, its implied volatility, the model price
// and the five Greeks, priced from the stored closes of the option and its
// underlying; the series titles; and the history requests that fill in
// missing data. No widgets.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/OptionModelSettings.h"
#include "core/SeriesData.h"
#include "core/SymbolListUnit.h"
#include "options/OptionProc.h"

namespace mivo {

class TBinomialTree;

// Greek indexes of the pricing result: 0 delta, 1 vega, 2 gamma, 3 rho,
// 4 theta, from the call half for a call and the put half for a put; any
// other type or index reads 0.
double PricingResultGreek(const TOptionPricingResult& Result, TOptionType Type, int Index);

// The option's terms and the services pricing needs.
struct TOptionGraphInputs {
  TOptionType OptionType = otNone;
  double Strike = 0;
  double Rate = 0;
  std::int32_t Expiry = 0;  // whole day
  int InstrumentKind = 0;   // the underlying's
  // The underlying's dividends and yield; nullptr for none.
  const TDividendList* Dividends = nullptr;
  TOptionModelSettings Settings;
  // Required for the binomial model (pmBinomial); bars are skipped without.
  TBinomialTree* Tree = nullptr;
  // The underlying's historical volatility at a date, as a fraction; a
  // value of 0 or below means none.
  std::function<double(TDateTime)> HistoricalVolatility;
};

// The computed series, each with one named column, and the last priced bar.
struct TOptionGraphs {
  TOptionGraphs();
  void Clear();
  TSeriesData Volatility;  // "Volatility"
  TSeriesData ModelPrice, Delta, Vega, Rho, Gamma, Theta;  // "Value"
  TOptionPricingResult LastResult;
  double LastModelPrice = 0;
  // The dividends that priced the last bar (the specified-dividend model).
  TDividendList BarDividends;
};

// Walks the option's bars first to last. Bars on or after the expiry day,
// bars without an implied volatility and bars before the underlying's first
// bar add nothing; a bar without a historical volatility or with a model
// price of 0 adds only its implied volatility.
void CalculateGraphs(TSeriesData& Underlying, TSeriesData& Option, const TOptionGraphInputs& In,
                     TOptionGraphs& Out);

// Titles of the window's series.
std::string UnderlyingSeriesTitle(const std::string& Symbol, double LastClose);
std::string ClosePriceTitle(double LastClose);
std::string ModelPriceTitle(double LastModelPrice);
std::string HistoricalVolatilityTitle(const std::string& Symbol, double LastValue);
// The stored implied-volatility series of the underlying ("-IVAG" and the
// like appended to its symbol).
std::string VolatilitySeriesTitle(const std::string& SeriesSymbol, double LastClose);
std::string OptionVolatilityTitle(const std::string& OptionSymbol, double LastValue);
// "Delta", "Vega", "Gamma", "Rho", "Theta" by Greek index.
std::string GreekTitle(int Index, double Value);
const char* GreekName(int Index);

// "-IVC" for a call, "-IVP" for a put, empty otherwise.
std::string SideVolatilitySuffix(TOptionType Type);
// The underlying's derived volatility series: its symbol with the suffix,
// instrument "Stock", its exchange and occurrence.
TSymbolRec VolatilitySymbol(const TSymbolRec& Underlying, const std::string& Suffix);

// One history request of the window's "Refresh".
struct TGraphDataRequest {
  TSymbolRec Symbol;
  TDateTime From = 0;
  std::int32_t Flags = 4;
  // 1 "-IVAG", 2 "-IVC", 3 "-IVP": a derived volatility series the symbols
  // store must know; 0 for the option and the underlying.
  int DerivedKind = 0;
};

// What the window holds when "Refresh" is pressed: the last dates of the
// lines (0: no data) and which symbols are pending.
struct TGraphDataState {
  TSymbolRec Option, Underlying;
  TOptionType OptionType = otNone;
  TDateTime OptionLast = 0, UnderlyingLast = 0, AverageLast = 0, SideLast = 0;
  std::function<bool(const TSymbolRec&)> Pending;
};

// The requests, in order: option, underlying, "-IVAG", then "-IVC" or
// "-IVP". A series without data asks for HistoryMonths before Today (flags
// 12); the option and the underlying are only asked to catch up.
std::vector<TGraphDataRequest> PlanMissingData(const TGraphDataState& State, TDateTime Today, int HistoryMonths);

}  // namespace mivo
