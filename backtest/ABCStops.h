#pragma once
// The stops of a trade entered on an ABC formation: they start at the
// formation's initial stop, trail as the market extends beyond C by steps of
// the A-to-B range and, for ABC Stock and ABC Currency, take profit at a
// target extension. Stop data: value 0 the level, 2 the last bar examined,
// 3 the trailing stage, 4 the price of C, 5 the A-to-B range, 6 the
// brokerage of both sides per share, 7 the target, 8 its extension in per
// cent, and 9 the trade's own average range on the C date (a trade keeps its
// own, whatever other trades the stop serves).
#include <cstdint>
#include <memory>
#include <string>

#include "backtest/SystemStops.h"

namespace mivo {

class TIndicator;

class TABCStop : public TSystemStop {
public:
  ~TABCStop() override;

  std::string GetDescription() const override;
  std::string GetParamsAsString() const override;
  void SetParamsAsString(const std::string& Text) override;
  void Assign(const TSystemStop& Source) override;
  bool CheckActivation(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  int GetLookbackBars(const TSystemTrade* Trade) const override;
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  std::string GetParamValue(const std::string& Name) const override;

  // The candidate level of the day; 0 here, the kinds' rules below.
  virtual double CalculateTrailLevel(const TPriceBar& Today, TSystemTrade& Trade, TStopData& Data);

  int Periods() const;
  void SetPeriods(int Value);

  // The extension level of p per cent beyond C, on the point size: down for
  // a long trade, up for a short one.
  static double ExtensionLevel(const TSystemTrade& Trade, const TStopData& Data, double Percent);
  // Value on a multiple of Step (four-decimal amounts), down or up.
  static double RoundToStep(double Value, double Step, bool Up);

protected:
  explicit TABCStop(std::uint8_t Code);
  // Today's bar when the trade has an ABC record and the day is new (marked
  // as examined); nullptr otherwise. The exit text is emptied first.
  const TPriceBar* BeginCheck(const TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index);
  // Moves the level to the day's candidate when it is better; reports an exit.
  virtual bool Trail(const TPriceBar& Today, TSystemTrade& Trade, TStopData& Data);
  // The exit text for value 3 (no target).
  virtual std::string StageText(const TStopData& Data) const;
  void Exit(TSystemTrade& Trade, const TStopData& Data, double Price, bool AtOpen, bool Target);
  // AR/3 on the point size, taken off (long) or added (short); the level itself without an AR.
  static double LessThirdAR(const TSystemTrade& Trade, const TStopData& Data, double Level);

  std::unique_ptr<TIndicator> indicator_;
};

class TABCStockStop : public TABCStop {
public:
  explicit TABCStockStop(std::uint8_t Code = stABCStock) : TABCStop(Code) {}
  void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  double CalculateTrailLevel(const TPriceBar& Today, TSystemTrade& Trade, TStopData& Data) override;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TABCStockStop>(StopType); }
};

class TABCCurrencyStop : public TABCStop {
public:
  explicit TABCCurrencyStop(std::uint8_t Code = stABCCurrency) : TABCStop(Code) {}
  double CalculateTrailLevel(const TPriceBar& Today, TSystemTrade& Trade, TStopData& Data) override;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TABCCurrencyStop>(StopType); }
};

class TABCStockIndexStop : public TABCStop {
public:
  explicit TABCStockIndexStop(std::uint8_t Code = stABCStockIndex) : TABCStop(Code) {}
  bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) override;
  double CalculateTrailLevel(const TPriceBar& Today, TSystemTrade& Trade, TStopData& Data) override;

protected:
  std::unique_ptr<TSystemStop> NewStop() const override { return std::make_unique<TABCStockIndexStop>(StopType); }
  bool Trail(const TPriceBar& Today, TSystemTrade& Trade, TStopData& Data) override;
  std::string StageText(const TStopData& Data) const override;
};

// Registers the three kinds with the stop list under their codes.
void RegisterABCStops();

}  // namespace mivo
