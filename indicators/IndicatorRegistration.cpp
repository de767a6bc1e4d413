#include "indicators/IndicatorRegistration.h"

#include "indicators/FundamentalIndicators.h"
#include "indicators/IndicatorKinds.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "indicators/MultipleMovingAverages.h"
#include "indicators/PivotPoints.h"

namespace mivo {

namespace {
template <typename T>
void AddWhenAbsent(TSeriesAgentList& list, const char* caption) {
  if (list.IndexOfExact(caption) < 0) list.Add(caption, MakeIndicatorAgent<T>());
}
template <typename T>
void AddFundamentalWhenAbsent(const char* caption) {
  if (WindowIndicators().IndexOfExact(caption) < 0) WindowIndicators().Add(caption, MakeFundamentalAgent<T>());
}
}  // namespace

void RegisterIndicators() {
  TSeriesAgentList& overlay = OverlayIndicators();
  TSeriesAgentList& window = WindowIndicators();
  if (overlay.Count() == 0) {
    overlay.Add("Bollinger Bands", MakeIndicatorAgent<TIBollingerBands>());
    overlay.Add("Mov Avg - Bands", MakeIndicatorAgent<TIMovingAverageBands>());
    overlay.Add("Mov Avg - Displaced", MakeIndicatorAgent<TIMovingAverage>());
    overlay.Add("Mov Avg - Exponential", MakeIndicatorAgent<TIMultipleEMA>());
    overlay.Add("Mov Avg - Simple", MakeIndicatorAgent<TIMultipleMA>());
    overlay.Add("Mov Avg - Weighted", MakeIndicatorAgent<TIWeightedMA>());
  }
  if (window.Count() == 0) {
    window.Add("DMI", MakeIndicatorAgent<TIDMI>());
    window.Add("MACD", MakeIndicatorAgent<TIMACDLine>());
    window.Add("On Balance Volume", MakeIndicatorAgent<TIOnBalanceVolume>());
    window.Add("Open Interest", MakeIndicatorAgent<TIOpenInterest>());
    window.Add("Volume", MakeIndicatorAgent<TIVolumeWithMA>());
    AddWhenAbsent<TIHistoricalVolatility>(window, "Statistical Volatility");
  }
  AddWhenAbsent<TIThermometer>(window, "Thermometer");
  AddWhenAbsent<TIHistoricalVolatility>(window, "Statistical Volatility");

  RegisterFundamentalItemIndicators();
  AddFundamentalWhenAbsent<TBetaIndicator>("Beta");
  AddFundamentalWhenAbsent<TPEGRatioIndicator>("PEG Ratio");
  AddFundamentalWhenAbsent<TDividendYieldIndicator>("Dividend Yield");
  AddFundamentalWhenAbsent<TEarningsYieldIndicator>("Earnings Yield");
  AddFundamentalWhenAbsent<TPriceEarningsIndicator>("Price/Earnings Ratio");
  AddFundamentalWhenAbsent<TPriceBookValueIndicator>("Price/Book Value Ratio");
  AddFundamentalWhenAbsent<TPriceCashFlowIndicator>("Price/Cash Flow Ratio");
  AddFundamentalWhenAbsent<TPriceSalesRatioIndicator>("Price/Sales Ratio");
  AddFundamentalWhenAbsent<TMarketCapitalizationIndicator>("Market Cap");

  AddWhenAbsent<TIPivotPoints>(overlay, "Pivot Points");

  AddWhenAbsent<TIBollingerBands>(overlay, "Bollinger Bands");
  AddWhenAbsent<TIMovingAverageBands>(overlay, "Mov Avg - Bands");
  AddWhenAbsent<TIMovingAverage>(overlay, "Mov Avg - Displaced");
  AddWhenAbsent<TIMultipleEMA>(overlay, "Mov Avg - Exponential");
  AddWhenAbsent<TIMultipleMA>(overlay, "Mov Avg - Simple");
  AddWhenAbsent<TIDMI>(window, "DMI");
  AddWhenAbsent<TIMACDLine>(window, "MACD");
  AddWhenAbsent<TIMomentum>(window, "Momentum");
  AddWhenAbsent<TIOnBalanceVolume>(window, "On Balance Volume");
  AddWhenAbsent<TIOscillator>(window, "Oscillator");
  AddWhenAbsent<TIRateOfChange>(window, "Rate Of Change");
  AddWhenAbsent<TIRSI>(window, "Relative Strength Index");
  AddWhenAbsent<TIStochastic>(window, "Stochastic");
  AddWhenAbsent<TIHistoricalVolatility>(window, "Statistical Volatility");
  AddWhenAbsent<TIVolatility>(window, "Volatility");
  AddWhenAbsent<TIVolumeWithMA>(window, "Volume");
  AddWhenAbsent<TIVolumeMomentum>(window, "Volume Momentum");
  AddWhenAbsent<TIVolumeOscillator>(window, "Volume Oscillator");
  AddWhenAbsent<TIWilliamsPercentR>(window, "Williams %R");
}

}  // namespace mivo
