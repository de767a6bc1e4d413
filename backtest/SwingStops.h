#pragma once
// The stop kinds that place their level from the market's structure: the
// last confirmed turning point of the turning-points highlighter, or the
// Elliott-wave points the trade carries from its entry criterion.
#include <cstdint>
#include <memory>
#include <string>

#include "backtest/SystemStops.h"

namespace mivo {

class TSeriesData;
class TTurningPointHiLite;

// "Turning Point Stop": Points below (long) or above (short) the turning
// point before the latest one that lies beyond the entry or that point.
class TSwingStop : public TSystemStop {
public:
  explicit TSwingStop(std::uint8_t Code = stTurningPointStop);
  ~TSwingStop() override;

  std::string GetIndicatorKey() const override;
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  // 200 without a trade, 1 with one.
  int GetLookbackBars(const TSystemTrade* Trade) const override { return Trade ? 1 : 200; }

  TTurningPointHiLite& HiLite() const { return *hilite_; }
  TSeriesData& PriceSeries() const { return *series_; }

  std::int32_t Periods = 1;
  double Points = 0;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TSwingStop>(StopType); }

private:
  std::unique_ptr<TTurningPointHiLite> hilite_;
  std::unique_ptr<TSeriesData> series_;
};

// Codes 10 to 13: a percentage of the previous wave (10) or of the last
// point's price (11) beyond the last wave point; 12 and 13 have no rule.
class TRangePercentStop : public TSystemStop {
public:
  explicit TRangePercentStop(std::uint8_t Code = stElliottWaveExtension) : TSystemStop(Code) {}
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  // Also "PercentageDesc": the phrase of the code.
  std::string GetParamValue(const std::string& Name) const override;
  std::string PercentageDescription() const;

  bool Extension = false;  // stored and edited only
  double Percentage = 0;   // a fraction

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TRangePercentStop>(StopType); }
};

// A target Percentage % of the length of wave Wave1 (6: wave 0 to 3) beyond point Wave2.
class TElliottWavePricePercentStop : public TSystemStop {
public:
  explicit TElliottWavePricePercentStop(std::uint8_t Code = stElliottWavePricePercent) : TSystemStop(Code) {}
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;

  std::int32_t Wave1 = 6, Wave2 = 4;
  double Percentage = 50;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override {
    return std::make_unique<TElliottWavePricePercentStop>(StopType);
  }
};

// Exits once the bars since point Wave2 reach Percentage % of the bars of
// wave Wave1 (6: waves 1 to 3).
class TElliottWaveTimePercentStop : public TElliottWavePricePercentStop {
public:
  explicit TElliottWaveTimePercentStop(std::uint8_t Code = stElliottWaveTimePercent)
      : TElliottWavePricePercentStop(Code) {}
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;

  std::uint8_t DataField = 4;  // 1 exits at the open, 4 at the close

protected:
  std::unique_ptr<TSystemStop> NewStop() const override {
    return std::make_unique<TElliottWaveTimePercentStop>(StopType);
  }
};

// A stop Points points beyond the end of wave Wave1.
class TElliottWaveEndPointStop : public TSystemStop {
public:
  explicit TElliottWaveEndPointStop(std::uint8_t Code = stElliottWaveEndPoint) : TSystemStop(Code) {}
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;

  std::int32_t Wave1 = 4;
  std::int32_t Points = 1;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TElliottWaveEndPointStop>(StopType); }
};

// Registers the five kinds under codes 10 to 13, 16 and 25 to 27.
void RegisterSwingStops();

}  // namespace mivo
