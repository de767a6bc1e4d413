#pragma once
// The stop kinds that follow the line of a trailing-stop indicator: a
// multiple of the average true range, a distance in points, or a percentage
// from the high/low, the open or the close. The indicator and its work list
// are scratch state rebuilt at every check; the level lives in the trade's
// stop data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backtest/SystemStops.h"
#include "core/SeriesData.h"

namespace mivo {

class TIndicator;

// The records of the bars 0..Index as the indicators read them.
TMIVOPriceDataRecordArray PriceRecords(const TPriceBarArray& Prices, int Index);

class TIndicatorTrailingStop : public TSystemStop {
public:
  ~TIndicatorTrailingStop() override;

  std::string GetIndicatorKey() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  // 1 without a trade; with one, the days it has been held plus 10.
  int GetLookbackBars(const TSystemTrade* Trade) const override;
  std::string GetParamValue(const std::string& Name) const override;

  TIndicator& Indicator() const { return *indicator_; }
  const std::vector<std::string>& WorkList() const { return work_; }

protected:
  // Takes the indicator and the names of its parameters the text carries, in order.
  TIndicatorTrailingStop(std::uint8_t Code, std::unique_ptr<TIndicator> Indicator, std::vector<std::string> Names,
                         std::string Unquoted = {});
  // The indicator parameter's value, or nullptr when it has none of that name.
  const double* Parameter(const std::string& Name) const;
  // Floating text of a parameter; empty when missing.
  std::string ParameterText(const std::string& Name) const;
  // "High/Low", "Open" or "Close" by the Add/Subtract Using parameter.
  std::string MeasuredFrom(bool WithOpen) const;
  // The lines of a check beyond the position and the entry date.
  virtual void AddCheckLines(const TSystemTrade& Trade, std::vector<std::string>& Lines) const;
  virtual TDateTime CheckEntryDate(const TSystemTrade& Trade, const TStopData& Data) const;
  // Applies the work list and answers the line's value on the date of Prices[Index] (0: none).
  double LineValue(const TPriceBarArray& Prices, int Index);

  std::unique_ptr<TIndicator> indicator_;
  std::vector<std::string> names_;
  std::vector<std::string> work_;
  std::string unquoted_;  // the one name written without quotes, if any
};

class TVolatilityTrailingStop : public TIndicatorTrailingStop {
public:
  explicit TVolatilityTrailingStop(std::uint8_t Code = stVolatilityTrailingStop);
  std::string GetDescription() const override;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TVolatilityTrailingStop>(StopType); }
};

class TPriceTrailingStop : public TIndicatorTrailingStop {
public:
  explicit TPriceTrailingStop(std::uint8_t Code = stPriceTrailingStop);
  std::string GetDescription() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;

  double PointsDistance = 0;
  std::int32_t AddSubtractUsing = 0;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TPriceTrailingStop>(StopType); }
  void AddCheckLines(const TSystemTrade& Trade, std::vector<std::string>& Lines) const override;
};

class TPercentageTrailingStop : public TIndicatorTrailingStop {
public:
  explicit TPercentageTrailingStop(std::uint8_t Code = stPercentageTrailingStop);
  std::string GetDescription() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;

  double Percentage = 0;
  std::int32_t AddSubtractUsing = 0;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TPercentageTrailingStop>(StopType); }
  void AddCheckLines(const TSystemTrade& Trade, std::vector<std::string>& Lines) const override;
  TDateTime CheckEntryDate(const TSystemTrade& Trade, const TStopData& Data) const override;
};

// Registers the three kinds with the stop list under their codes.
void RegisterTrailingStops();

}  // namespace mivo
