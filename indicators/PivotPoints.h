#pragma once
// Indicators that compute from their security's prices at another bar
// period than the chart's, and the pivot points built on them.
#include <memory>
#include <string>
#include <vector>

#include "indicators/MIVOIndicator.h"

namespace mivo {

class TSecondaryDataIndicator : public TIndicator {
public:
  TSecondaryDataIndicator();
  ~TSecondaryDataIndicator() override;

  // Linear-interpolation quantile of a sorted list.
  virtual double InterpolatedValue(const std::vector<double>& List, double Fraction) const;
  virtual TDataCompression GetTimeFrameCompression() const;
  // The secondary records as a series at the time frame (never finer than
  // the chart); nullptr without secondary data.
  virtual std::unique_ptr<TSeriesData> CreateSecondarySeriesData();
  virtual void SetDailyAllowed(bool Flag);
  virtual void GetTimeFrameName(std::string& Text) const;

  void InitialiseIndicator() override;
  void PrepareCalculationData(const TMIVOPriceDataRecordArray& Records, int High) override;
  void ReleaseCalculationData(const TMIVOPriceDataRecordArray& Records, int High) override;
  bool HasSecondaryData() override;
  int GetLookbackBars() const override;
  void AssignFrom(const TSeries& Source) override;

  // Trading days of a period: daily 1, weekly 5, monthly 21, quarterly 63, yearly 252.
  static int TradingDays(TDataCompression Compression);

  std::unique_ptr<TSeriesData> SecondarySeries;
  bool DailyAllowed = true;
};

class TIPivotPoints : public TIndicatorOf<TIPivotPoints, TSecondaryDataIndicator> {
public:
  TIPivotPoints() { Initialise(); }
  void InitialiseIndicator() override;
  int GetLookbackBars() const override { return 2 * TradingDays(GetTimeFrameCompression()); }
  using TIndicator::ApplyParameterStrings;
  void ApplyParameterStrings(const std::vector<std::string>& Strings) override;
  static void CalculatePivotLevels(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  // The level of plot position 0..6 from the previous period's High, Low and Close.
  static double Level(int Position, double High, double Low, double Close);
};

}  // namespace mivo
