#pragma once
// The portfolio model's trades (one TRADES row each) with their transactions,
// the trade detail the trade and analysis windows show, and the open
// positions built from trades.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "portfolio/PortfolioTransactions.h"

namespace mivo {

class TTradeDetail;

class TTrade : public TTradeBase {
public:
  TTrade();  // currency: the portfolio default currency; a list that does not own
  virtual double GetMarginInTradeCurrency() const;
  // With transactions the own list becomes clones of the other's.
  void AssignFrom(const TTradeBase& other, bool withTransactions) override;
  std::unique_ptr<TTradeBase> Clone() const override;
  // Deletes every TRANS row of a saved trade; its TRADES row stays.
  virtual bool Delete();
  // Sets the id and reads its row; LoadResult tells whether that worked.
  void SetTradeID(std::int32_t id) override;
  bool Save() override { return Save(true); }
  // Writes the row, gives every transaction the final id, saves the modified
  // ones when asked and tells the owning detail; the write's result.
  virtual bool Save(bool saveTransactions);
  bool Load();  // ReadTrade of TradeID

  TDateTime OpeningDate = 0;
  bool LoadResult = false;
};
class TFutureTrade;  // FutureClasses.h

// The trades of a portfolio, owned; every transaction handed to its trade.
// The transactions it loads itself it keeps until the next load.
class TTradeList : public TTradeBaseList {
public:
  TTradeList() { OwnsTransactions = false; }
  TTrade* GetTradeOf(int index) const { return dynamic_cast<TTrade*>(GetTrade(index)); }
  virtual bool LoadForPortfolio(std::int32_t portfolioId);
  virtual bool LoadTrades(std::int32_t portfolioId);
  virtual bool DistributeSymbol(std::int32_t portfolioId, const TSymbolRec& symbol);
  virtual bool DistributeTransactions(const TTransBaseList& list);
  virtual void RefreshPrices(TDateTime date);
  // Adds to the outputs (never resets them): the trades' results before
  // their costs and the costs apart; a result of 0 is a win.
  virtual void GetStatistics(std::uint32_t statusSet, const std::string& currency, int& wins, int& losses,
                             double& winProfit, double& lossProfit, double& winBrokerage,
                             double& lossBrokerage) const;

private:
  TTransactionList loaded_;
};

// A trade with its transactions for the trade and analysis windows.
class TTradeDetail : public TTradeDetailBase {
public:
  TTradeDetail();
  ~TTradeDetail() override;
  // A live quote (62): applied to the marked items, or every item of the
  // symbol with live quotes on; detaches from the router when none is left.
  virtual void QuoteUpdated(const std::string& symbolKey);
  void QuoteArrived(const std::string& key) override { QuoteUpdated(key); }
  void SetAsOfDate(TDateTime date) override;
  bool AddTransaction(TTransBase* t) override;
  virtual bool AddTransactionByID(const std::string& idText);
  int TransactionAdded(const std::string& idText) override { return AddTransactionByID(idText) ? 1 : 0; }
  virtual void RefreshTradePrice();
  virtual void SetUnderlying(const TSymbolRec& symbol);
  // Writes the trade, then its modified transactions, then deletes the rows
  // taken out of it; true at once when nothing was modified.
  bool Save() override;
  virtual void LoadFromTradeDetail(const TTradeDetail& other, std::int32_t tradeId);
  virtual void LoadFromPortfolio(const TPortfolioBase& portfolio, std::int32_t tradeId);
  void AttachToRouter();
  void DetachFromRouter();

  TSymbolRec Underlying;
  double UnderlyingPrice = 0;
  TDateTime UnderlyingPriceDate = 0;
  bool LiveQuotes = false;

private:
  void TakeNumberAndRebuild();
  bool attached_ = false;
};

class TOpenPosition {
public:
  TOpenPosition();
  virtual ~TOpenPosition() = default;
  TOpenPosition(const TOpenPosition&) = delete;
  TOpenPosition& operator=(const TOpenPosition&) = delete;

  virtual double GetAbsoluteValue() const;
  virtual double GetMarketValue() const;
  virtual double GetAveragePrice() const;
  virtual double GetBrokerage() const;
  virtual double GetExposure() const;
  virtual double GetSignedMarketValue() const;
  virtual double GetProfit() const;
  virtual double GetReturnOnCost() const;
  virtual double GetReturnPercent() const;
  virtual double GetQuantity() const;
  void FormatColumn(int displayField, std::string& text, double multiplier) const;
  virtual void FormatColumnWith(const std::string& format, int displayField, std::string& text,
                                double multiplier) const;
  virtual TTradeBase* FindOrAddTrade(TTransBase* t);
  void SetPrice(double price, bool passToTrades);
  // Completes the symbol and reads its contract from the symbols source.
  void SetSymbol(const TSymbolRec& symbol);

  TSymbolRec Symbol;
  std::string Currency;
  double Price = 0;
  TDateTime PriceDate = 0;
  double PointSize = 1;
  std::string PointCurrency;
  double PointValue = 1;
  TTradeList Trades;

protected:
  virtual bool IsFuturePosition() const { return false; }
};

class TFutureOpenPosition;  // FutureClasses.h

// The positions of a portfolio (or of all accounts), owned.
class TOpenPositionList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TOpenPosition* GetPosition(int index) const;
  int Add(std::unique_ptr<TOpenPosition> position);
  void Clear() { items_.clear(); }
  // Same exchange, symbol code ignoring case and occurrence; -1 when absent.
  int IndexOfSymbol(const TSymbolRec& symbol) const;
  double GetTotalBrokerage() const;
  double GetTotalSignedMarketValue() const;
  double GetTotalProfit() const;
  double GetTotalQuantity() const;
  // Every transaction of the trade to the position of its security.
  void AddTradeTransactions(TTradeBase& trade);
  void RemoveEmpty();
  void RefreshPrices(TDateTime date);
  void RefreshLocalPrices(TDateTime date);
  void SetLotMethod(std::uint8_t method);

  virtual bool BuildFromTrades(const TTradeBaseList& trades);
  virtual TOpenPosition* FindOrAddPositionForTrade(TTradeBase& trade);
  virtual TOpenPosition* FindOrAddPositionForTransaction(TTransBase& t);
  virtual bool Rebuild(const TTradeBaseList& trades);
  virtual ~TOpenPositionList() = default;

private:
  void RefreshWith(TDateTime date, bool localOnly);
  std::vector<std::unique_ptr<TOpenPosition>> items_;
};

}  // namespace mivo
