#pragma once
// System trades: one simulated position of a system test with its money
// arithmetic, the daily excursion update, the exit, the texts of the trade
// grid and its stored form, the trade lists, and the information values a
// trade carries from the pattern that opened it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backtest/BacktestRecords.h"
#include "backtest/SystemStops.h"
#include "base/Formatting.h"
#include "hilites/ABCFormation.h"
#include "core/MivoConstants.h"
#include "core/ObjectFilers.h"
#include "core/OwnedList.h"
#include "core/SymbolListUnit.h"

namespace mivo {

class TSystemActionItem;

// The bar a trade was entered or left on, and the price rule that filled it.
class TTradePriceData {
public:
  // Copies the bar's prices, volume and open interest; TradeDate becomes Date.
  void Assign(const TPriceBar& Bar, TDateTime Date);

  TDateTime TradeDate = 0;  // 0: not yet
  double Open = 0, High = 0, Low = 0, Close = 0, BidPrice = 0, AskPrice = 0;
  std::int64_t Volume = 0, OpenInterest = 0;
  std::uint8_t PriceField = 0;
};

class TTradeInfo {
public:
  TTradeInfo() = default;
  TTradeInfo(std::string Name, double V, bool Set) : InfoName(std::move(Name)), Value(V), ValueSet(Set) {}
  // "0.0000" when set, else empty.
  std::string Text(const TFormatSettings& Fs = TFormatSettings::Default()) const;

  std::string InfoName;
  double Value = 0;
  bool ValueSet = false;
};

class TTradeInfoList : public TOwnedList<TTradeInfo> {};

class TSystemTrade {
public:
  TSystemTrade() = default;
  TSystemTrade(const TSystemTrade&) = delete;
  TSystemTrade& operator=(const TSystemTrade&) = delete;
  // A run makes and frees a trade for every entry, a hundred thousand and
  // more: trades come from blocks of slots, which go back all together once
  // the last trade in them is freed.
  static void* operator new(std::size_t Size);
  static void operator delete(void* Trade, std::size_t Size) noexcept;

  // SharesBought x EntryPrice; with costs plus two brokerages once an exit
  // price is set, else one.
  double GetEntryValue(bool IncludeCosts) const;
  double GetCurrentValue() const { return SharesBought * CurrentClose; }
  void SetCurrentClose(double Price) { CurrentClose = Price; }
  double GetEntryValueWithProfit() const { return SharesBought * EntryPrice + Profit; }
  // The profit with the price first rounded to cents, less both brokerages.
  double GetProfitAt(double Price) const;
  // At ExitPrice once exited, else at the last close.
  double GetNetProfit() const;
  // GetNetProfit over the entry value with both brokerages, as a fraction.
  double GetProfitPercent() const;
  bool IsOpen() const { return ExitData.TradeDate == 0; }

  void UpdateExcursion(const TPriceBar& Bar, std::uint8_t EntryPriceField, std::uint8_t ExitPriceField);
  void CloseTrade(const TPriceBar& Bar, const std::string& ExitTypeText, bool ComputePrice,
                  const TSystemActionItem& ExitAction, double BrokerageAmount, TDateTime Day);
  // The ABC formation and entry limit of the criterion the trade entered on.
  void SetABCFormation(const TABCFormation& Formation, double EntryPercent) {
    ABCFormation = Formation;
    ABCEntryPercent = EntryPercent;
  }
  // Only a formation with a C date gives the ABC stops something to work on.
  bool HasABCRecord() const { return ABCFormation.CDate != 0; }
  // Copies the points and appends the six wave infos.
  void AddWaveInfo(const TWavePoints& Points);

  // The text of a grid cell; empty for fields the trade does not show.
  std::string GetDisplayText(TMivoDisplayField Field, const TFormatSettings& Fs = TFormatSettings::Default()) const;

  // The "SystemTrade" object. Loading raises on damaged data.
  void LoadFromFiler(const TObjectFilerObject& Object);
  void SaveToFiler(TObjectFilerObject& Object) const;

  TSystemStopList ActiveStopList;
  double Brokerage = 0;
  std::string ChartIndicators;
  double CurrentValue = 0;
  TDateTime CurrentDate = 0;
  double CurrentClose = 0;
  std::int32_t DaysHeld = 0;
  TTradePriceData EntryData;
  double EntryPrice = 0;
  std::string EntryType;
  bool ExitAtOpen = false;
  TTradePriceData ExitData;
  double ExitPrice = 0;
  bool ExitTriggered = false;
  std::string ExitType;
  bool Long = true;
  double MaxProfit = 0, MinProfit = 0, Profit = 0;
  double PointSize = 0.01, PointValue = 0.01;
  std::string PointCurrency;
  std::int32_t SharesBought = 0;
  TSymbolRec Security;
  TTradeInfoList TradeInfoList;
  std::int32_t TradeNumber = 0;
  TStopDataList StopDataList;
  TWavePoints WavePoints;
  TABCFormation ABCFormation;
  double ABCEntryPercent = 0;
};

// A list of trades; the test's AllTrades owns them, the run's working lists do not.
class TSystemTradeList {
public:
  explicit TSystemTradeList(bool OwnsObjects = true) : owns_(OwnsObjects) {}
  ~TSystemTradeList() { Clear(); }
  TSystemTradeList(const TSystemTradeList&) = delete;
  TSystemTradeList& operator=(const TSystemTradeList&) = delete;

  bool OwnsObjects() const { return owns_; }
  // An owning list takes the trade over.
  int Add(TSystemTrade* Trade);
  int Add(std::unique_ptr<TSystemTrade> Trade) { return Add(Trade.release()); }
  TSystemTrade* GetItem(int Index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  // Takes the trade out (an owning list frees it); nothing when absent.
  void Remove(TSystemTrade* Trade);
  // Takes the trade out without freeing it; the caller owns it. nullptr when absent.
  std::unique_ptr<TSystemTrade> Release(TSystemTrade* Trade);
  void Clear();
  int IndexOfSymbol(const TSymbolRec& Symbol) const;
  int IndexOfTradeNumber(std::int32_t Number) const;
  TSystemTrade* FindByTradeNumber(std::int32_t Number) const;
  // Gives the other list this one's trades and takes its trades.
  void Swap(TSystemTradeList& Other) { items_.swap(Other.items_); }

  // A "SystemTradeList" child of the object holding one "SystemTrade" per trade.
  void SaveToFiler(TObjectFilerObject& Object) const;
  // One new trade per child of the object's "SystemTradeList" child.
  void LoadFromFiler(const TObjectFilerObject& Object);

private:
  std::vector<TSystemTrade*> items_;
  bool owns_;
};

// A price rounded to cents as "0.00" shows it, as a number.
double RoundToCents(double Price);

// The price an entry or exit action's offset moves: cents, points (of the
// point size) or per cent, up or down; any other type counts as points.
double OffsetPrice(double Price, const TSystemActionItem& Action, double PointSize);

// A CSV field: quoted, inner quotes doubled, when it holds a comma, a double
// quote or a line break; otherwise as it is.
std::string CsvField(const std::string& Text);

}  // namespace mivo
