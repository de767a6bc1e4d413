#pragma once
// The trade detail base: a portfolio of the trades on one underlying, with
// its dividends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "portfolio/TradeBase.h"

namespace mivo {

// A cash dividend of a detail's underlying.
struct TTradeDividend {
  TDateTime ExDate = 0;
  double Amount = 0;
  bool operator==(const TTradeDividend&) const = default;
};

class TTradeDetailBase : public TPortfolioBase {
public:
  TTradeDetailBase();
  ~TTradeDetailBase() override;

  void SetAsOfDate(TDateTime date) override;
  void Clear() override;
  void GetColumnText(const std::string& format, int column, std::string& text, double m) override;
  bool RemoveTransaction(TTransBase* t) override;
  bool RemoveTransactionByID(const std::string& idText) override;

  virtual std::int32_t GetDaysInTrade() const;
  virtual double GetForecastPrice() const { return 0; }
  virtual double GetForecastValue() const { return 0; }
  virtual TDateTime GetLatestFillDate() const { return DayNumber(Transactions->LatestFillDate()); }
  virtual double GetProfit() const { return Trade->GetProfit(); }
  virtual std::string GetDirectionText();
  virtual void ClearCurrentPrice() { Trade->SetCurrentPrice(0); }
  virtual void SetSymbol(const TSymbolRec& rec);
  virtual void RefreshTransactions();
  virtual double GetGreek(int /*kind*/) const { return 0; }
  virtual bool Save() { return false; }
  virtual TResultType GetProfitLossRange(double& low, double& high) const;

  void BuildHoldings();
  void ClearTransactions();
  bool IsModified() const { return Modified; }
  void SetModified(bool flag);
  bool RevertTransactions();

  std::vector<std::int32_t> DeletedIDs;
  THoldingArray Holdings;
  bool Modified = false;
  std::vector<double> Strikes;
  std::unique_ptr<TTradeBase> Trade;
  TSymbolRec Symbol;
  double SymbolPrice = 0;
  TDateTime SymbolPriceDate = 0;
  // The underlying's cash dividends from the as-of date on, by ex-date.
  std::vector<TTradeDividend> Dividends;

protected:
  // The trade a detail keeps; descendants make their own kind.
  virtual std::unique_ptr<TTradeBase> MakeTrade() const { return std::make_unique<TTradeBase>(); }
  // The shown transactions as at the as-of date (types 0..11, fill types 0,
  // 2, 3); the portfolio model's list may filter otherwise.
  virtual void FillShown();
  void DropViews() override;
  bool asOfSet_ = false;
};

}  // namespace mivo
