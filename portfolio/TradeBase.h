#pragma once
// Trades: the transactions of one position from its opening to its close.
// A trade's list owns its trades unless told otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "portfolio/PortfolioBase.h"

namespace mivo {

class TTradeDetailBase;

class TTradeBase {
public:
  TTradeBase();
  virtual ~TTradeBase() = default;
  TTradeBase(const TTradeBase&) = delete;
  TTradeBase& operator=(const TTradeBase&) = delete;

  virtual std::string GetTradeName() const;
  virtual double GetGrossValue();
  virtual std::string GetTitle() const;
  virtual void GetShortTitle(std::string& text) const;
  virtual double GetValue() { return GetMarketValue(); }
  virtual double GetAveragePrice();
  virtual double GetAverageCost() { return GetNetQuantity() * GetAveragePrice(); }
  virtual double GetBrokerage() const;
  virtual double GetNetCash() const;
  virtual int GetDirection() const;
  virtual double GetMarginHeld();
  virtual double GetMargin() const { return 0; }
  virtual double GetMarketValue();
  virtual double GetForecastProfit() const;
  virtual double GetProfit() const;
  virtual double GetRealisedProfit() const;
  virtual double GetProfitPoints() const { return 0; }
  virtual double GetProfitPercent();
  virtual double GetNetQuantity() const;
  virtual std::string GetStatusText() const { return Status == tsClosed ? "Closed" : "Active"; }
  virtual std::string GetSymbolCode() const { return SymbolCode; }
  virtual std::string GetSymbolList() const;
  virtual void GetSymbol(TSymbolRec& rec);
  virtual void SetCurrentPrice(double price);
  virtual bool AddTransaction(TTransBase* t);
  virtual bool AddTransactionsOfTrade(const TTransBaseList& list, std::int32_t tradeId);
  virtual void Assign(const TTradeBase& other) { AssignFrom(other, true); }
  virtual void AssignFrom(const TTradeBase& other, bool flag);
  virtual void ClearTransactions() { TradeTransactions->Clear(); }
  virtual std::unique_ptr<TTradeBase> Clone() const;
  virtual void GetColumnText(const std::string& format, int column, std::string& text, double m);
  virtual void SetTradeID(std::int32_t id) { TradeID = id; }
  virtual void ReloadTransactions(const TTransBaseList& list, std::int32_t tradeId);
  virtual bool Save() { return false; }

  bool IsSingleSymbol();
  void SetLotMethod(std::uint8_t method);
  void TakeCurrentPriceFromFirst();

  std::int32_t AccountID = -1;
  std::string Currency;
  TDateTime Created = 0;
  TDateTime PriceDate = 0;
  std::string Description;
  std::string Exchange;
  std::string Group;
  double CurrentPrice = 0;
  std::int32_t LineID = -1;
  std::string Name;
  std::int32_t StrategyNumber = 0;
  std::int32_t Occurrence = 0;
  double PointSize = 1;
  double PointValue = 1;
  TTradeDetailBase* OwnerDetail = nullptr;
  std::int32_t PortfolioID = -1;
  std::uint8_t LotMethod = 0;
  std::uint8_t Status = tsActive;
  std::int32_t StrategyID = -1;
  std::string SymbolCode;
  std::string InstrumentText;
  std::int32_t TradeID = NoTradeID;
  std::uint8_t Kind = 0;
  std::unique_ptr<TTransBaseList> TradeTransactions;
  TSymbolRec Underlying;

protected:
  bool IsOptionKind() const { return Kind == 2 || Kind == 3; }
};

// The trade kind of a transaction's instrument; an option in a portfolio of
// option strategies is a strategy.
std::uint8_t TradeKindOf(const TTransBase& t, const TPortfolioBase* portfolio);
std::uint8_t TradeKindOf(const std::string& instrument, const TPortfolioBase* portfolio);

class TTradeBaseList {
public:
  virtual ~TTradeBaseList() = default;
  int Count() const { return static_cast<int>(items_.size()); }
  TTradeBase* GetTrade(int index) const;
  int Add(std::unique_ptr<TTradeBase> trade);
  void Delete(int index);
  void Clear() { items_.clear(); }
  virtual void SetPricesAndDate(double price, TDateTime date);
  int IndexOfTradeID(std::int32_t id) const;
  int IndexOfSymbolCode(const std::string& code) const;
  // The n-th (from 0) trade whose status is in the set (bit per status).
  int IndexOfStatus(int n, std::uint32_t statuses) const;
  void RemoveTradeType(std::uint8_t kind);
  double SumColumnByStatus(std::uint32_t statuses, int column, bool isSigned, double factor) const;
  void SetOwnsTransactions(bool flag);
  void SetLotMethod(std::uint8_t method);

  bool OwnsTransactions = true;

private:
  std::vector<std::unique_ptr<TTradeBase>> items_;
};

}  // namespace mivo
