#pragma once
// The stop kinds that place a level from the entry price or a bar near the
// entry, count bars, or trail the best open profit.
#include <cstdint>
#include <memory>
#include <string>

#include "backtest/SystemStops.h"

namespace mivo {

// "Data Date", "Open", ... "Open Interest" by price-field number; empty outside 0 to 8.
std::string StopDataFieldName(int Field);

// Stop loss, price target and profit target: a level a percentage from the entry.
class TPriceStopLoss : public TSystemStop {
public:
  explicit TPriceStopLoss(std::uint8_t Code = stPriceStopLoss) : TSystemStop(Code) {}
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;

  bool Add = false;
  double Percentage = 0;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TPriceStopLoss>(StopType); }
  double EntryLevel(const TSystemTrade& Trade) const;
};

class TPriceTargetStop : public TPriceStopLoss {
public:
  explicit TPriceTargetStop(std::uint8_t Code = stPriceTarget) : TPriceStopLoss(Code) {}
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TPriceTargetStop>(StopType); }
};

class TProfitTargetStop : public TPriceTargetStop {
public:
  explicit TProfitTargetStop(std::uint8_t Code = stProfitTarget) : TPriceTargetStop(Code) {}
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TProfitTargetStop>(StopType); }
};

class TProfitLossStop : public TSystemStop {
public:
  explicit TProfitLossStop(std::uint8_t Code = stProfitLossStop) : TSystemStop(Code) {}
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;

  bool Add = true;
  double Percentage = 0.05;
  bool IncludeBrokerage = false;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TProfitLossStop>(StopType); }
};

class TBreakevenStop : public TSystemStop {
public:
  explicit TBreakevenStop(std::uint8_t Code = stBreakEven) : TSystemStop(Code) {}
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  std::string GetParamValue(const std::string& Name) const override;

  double Brokerage = 0;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TBreakevenStop>(StopType); }
};

class TPriceBarStop : public TSystemStop {
public:
  explicit TPriceBarStop(std::uint8_t Code = stPriceBarStop) : TSystemStop(Code) {}
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  int GetLookbackBars(const TSystemTrade* Trade) const override;

  std::int32_t Points = 0;
  std::int32_t Periods = 0;
  std::int32_t DataField = 4;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TPriceBarStop>(StopType); }
};

class TRangeExtensionTargetStop : public TSystemStop {
public:
  explicit TRangeExtensionTargetStop(std::uint8_t Code = stEntryBarRangeTarget) : TSystemStop(Code) {}
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;

  double Multiplier = 0;
  std::int32_t Periods = 0;
  bool IncludeBrokerage = false;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override {
    return std::make_unique<TRangeExtensionTargetStop>(StopType);
  }
};

class TTimeStop : public TSystemStop {
public:
  explicit TTimeStop(std::uint8_t Code = stTimeStop) : TSystemStop(Code) { ValueCount = 4; }
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;

  bool TradingDays = true;
  std::int32_t TimePeriod = 1;
  std::int32_t DataField = 0;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TTimeStop>(StopType); }
};

// Gives back at most Percentage of the best open profit. Whether it is armed
// follows from the trade's own level, so trades sharing the strategy do not
// disturb each other.
class TProfitProtectionTrailingStop : public TSystemStop {
public:
  explicit TProfitProtectionTrailingStop(std::uint8_t Code = stProfitProtectionTrailingStop) : TSystemStop(Code) {}
  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;

  double Percentage = 0;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override {
    return std::make_unique<TProfitProtectionTrailingStop>(StopType);
  }
};

// Registers the kinds above, the indicator trailing stops and the
// turning-point and Elliott-wave stops with the stop list under their codes.
void RegisterPriceStops();

}  // namespace mivo
