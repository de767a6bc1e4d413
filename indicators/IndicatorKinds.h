#pragma once
// The calculated window kinds: MACD, momentum, rate of change and the
// oscillator; the volume and open-interest kinds; volatility, ranges and the
// trailing stops; RSI, stochastic, Williams %R and DMI. Each routine is one
// pass over the price records and keeps only its window of values.
#include <string>
#include <vector>

#include "indicators/KindSupport.h"
#include "indicators/MIVOIndicator.h"

namespace mivo {

// --- MACD, momentum, rate of change, oscillator ----------------------------------------

class TIMACDLine : public TIndicatorOf<TIMACDLine> {
public:
  TIMACDLine() { Initialise(); }
  void InitialiseIndicator() override;
  MIVO_ONE_PASS_CALCULATION
  int GetLookbackBars() const override { return GetMinimumBars() * 100; }
  static void CalculateMACD(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  static void CalculateMACDSignal(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  static void CalculateMACDHistogram(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIMomentum : public TIndicatorOf<TIMomentum> {
public:
  TIMomentum() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateMomentum(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIRateOfChange : public TIndicatorOf<TIRateOfChange> {
public:
  TIRateOfChange() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateRateOfChange(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  static void CalculateRateOfChangeAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  // New / old rounded to four decimals; 0 when the old value reads as 0 at five decimals.
  static double Rate(double Value, double Old);
};

class TIOscillator : public TIndicatorOf<TIOscillator> {
public:
  TIOscillator() { Initialise(); }
  void InitialiseIndicator() override;
  std::string GetTitle() const override;
  static void CalculateOscillator(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TMACDBullish : public kinds::TKindSignal<TMACDBullish> {
public:
  TMACDBullish();
};
class TMACDBullishCross : public kinds::TKindSignal<TMACDBullishCross> {
public:
  TMACDBullishCross();
};
class TMACDBearish : public kinds::TKindSignal<TMACDBearish> {
public:
  TMACDBearish();
};
class TMACDBearishCross : public kinds::TKindSignal<TMACDBearishCross> {
public:
  TMACDBearishCross();
};
// The base-line crosses have bits of their own, so a day's bits tell them
// from the line crosses.
class TMACDBaseLineBullishCross : public kinds::TKindSignal<TMACDBaseLineBullishCross> {
public:
  TMACDBaseLineBullishCross();
};
class TMACDBaseLineBearishCross : public kinds::TKindSignal<TMACDBaseLineBearishCross> {
public:
  TMACDBaseLineBearishCross();
};

// --- volume and open interest -----------------------------------------------------------

class TIVolumeWithMA : public TIndicatorOf<TIVolumeWithMA> {
public:
  TIVolumeWithMA() { Initialise(); }
  void InitialiseIndicator() override;
  int GetLookbackBars() const override { return GetMinimumBars() + 10; }
  static void CalculateVolume(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  static void CalculateVolumeAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIOnBalanceVolume : public TIndicatorOf<TIOnBalanceVolume> {
public:
  TIOnBalanceVolume() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateOnBalanceVolume(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIVolumeMomentum : public TIndicatorOf<TIVolumeMomentum> {
public:
  TIVolumeMomentum() { Initialise(); }
  void InitialiseIndicator() override;
  MIVO_FAST_SIGNAL_CALCULATION
  static void CalculateVolumeMomentum(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIVolumeOscillator : public TIndicatorOf<TIVolumeOscillator> {
public:
  TIVolumeOscillator() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateVolumeOscillator(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIOpenInterest : public TIndicatorOf<TIOpenInterest> {
public:
  TIOpenInterest() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateOpenInterest(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TVMMPositive : public kinds::TKindSignal<TVMMPositive> {
public:
  TVMMPositive();
};
class TVMMNegitive : public kinds::TKindSignal<TVMMNegitive> {
public:
  TVMMNegitive();
};

// --- volatility, ranges, trailing stops ---------------------------------------------------

class TIVolatility : public TIndicatorOf<TIVolatility> {
public:
  TIVolatility() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateVolatility(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIHistoricalVolatility : public TIndicatorOf<TIHistoricalVolatility> {
public:
  TIHistoricalVolatility() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateStatisticalVolatility(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIThermometer : public TIndicatorOf<TIThermometer> {
public:
  TIThermometer() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateThermometer(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIAverageRange : public TIndicatorOf<TIAverageRange> {
public:
  TIAverageRange() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateAverageRange(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TITrailingStop : public TIndicatorOf<TITrailingStop> {
public:
  TITrailingStop() {
    Initialise();
    ScannerEnabled = false;
  }
  void InitialiseIndicator() override;
  static void CalculateATRTrailingStop(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIPriceTrailingStop : public TIndicatorOf<TIPriceTrailingStop> {
public:
  TIPriceTrailingStop() {
    Initialise();
    ScannerEnabled = false;
  }
  void InitialiseIndicator() override;
  static void CalculatePriceTrailingStop(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIPercentageTrailingStop : public TIndicatorOf<TIPercentageTrailingStop> {
public:
  TIPercentageTrailingStop() {
    Initialise();
    ScannerEnabled = false;
  }
  void InitialiseIndicator() override;
  static void CalculatePercentageTrailingStop(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

// --- RSI, stochastic, Williams %R, DMI ---------------------------------------------------

class TIRSI : public TIndicatorOf<TIRSI> {
public:
  TIRSI() { Initialise(); }
  void InitialiseIndicator() override;
  MIVO_ONE_PASS_CALCULATION
  int GetLookbackBars() const override { return GetMinimumBars() * 15; }
  static void CalculateRSI(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  static void CalculateRSIAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIStochastic : public TIndicatorOf<TIStochastic> {
public:
  TIStochastic() { Initialise(); }
  void InitialiseIndicator() override;
  MIVO_ONE_PASS_CALCULATION
  static void CalculateStochasticK(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  static void CalculateStochasticD(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIWilliamsPercentR : public TIndicatorOf<TIWilliamsPercentR> {
public:
  TIWilliamsPercentR() { Initialise(); }
  void InitialiseIndicator() override;
  MIVO_FAST_SIGNAL_CALCULATION
  static void CalculateWilliamsR(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIDMI : public TIndicatorOf<TIDMI> {
public:
  TIDMI() { Initialise(); }
  void InitialiseIndicator() override;
  MIVO_ONE_PASS_CALCULATION
  int GetLookbackBars() const override { return GetMinimumBars() * 10 + Signals.RowCount; }
  static void CalculatePlusDI(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  static void CalculateMinusDI(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  static void CalculateADX(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);

  // The "+DI" pass works out "-DI" beside it for the plot after it.
  std::vector<double> MinusValues;
  std::uint64_t MinusCalculation = 0;
};

// A level signal class: name, bit, kind, colour, the columns row 0 needs and its test.
#define MIVO_DECLARE_SIGNAL(Class)                  \
  class Class : public kinds::TKindSignal<Class> {  \
  public:                                           \
    Class();                                        \
  };
MIVO_DECLARE_SIGNAL(TRSIBearishOverBought)
MIVO_DECLARE_SIGNAL(TRSIBullishOverSold)
MIVO_DECLARE_SIGNAL(TStocBullishCross)
MIVO_DECLARE_SIGNAL(TSTOCOversoldBullCross)
MIVO_DECLARE_SIGNAL(TStocBearishCross)
MIVO_DECLARE_SIGNAL(TStocOverboughtBearCross)
MIVO_DECLARE_SIGNAL(TStocPercentKBullCross)
MIVO_DECLARE_SIGNAL(TStocPercentKBearCross)
MIVO_DECLARE_SIGNAL(TWilliamsPercentROversold)
MIVO_DECLARE_SIGNAL(TWilliamsPercentROverbought)
MIVO_DECLARE_SIGNAL(TDMIStrongTrend)
MIVO_DECLARE_SIGNAL(TDMIWeakTrend)
MIVO_DECLARE_SIGNAL(TDMIBullishCross)
MIVO_DECLARE_SIGNAL(TDMIBearishCross)
MIVO_DECLARE_SIGNAL(TDMIConsolidation)
#undef MIVO_DECLARE_SIGNAL

// Shared set-up of a window kind: type name, description, help, own pane, colour.
void SetWindowKind(TIndicator& Indicator, const char* Type, const char* Description, int Help, bool DrawZero,
                   TColor Colour, bool Tick);

}  // namespace mivo
