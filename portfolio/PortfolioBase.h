#pragma once
// The portfolio base: holdings and the transactions of one portfolio.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "portfolio/TransBaseLists.h"

namespace mivo {

struct THolding {
  std::int32_t AccountID = -1;
  std::string Description;
  std::int32_t PortfolioID = -1;
  std::int32_t Quantity = 0;
  TSymbolRec Symbol;
  std::int32_t TradeID = -1;
  std::string Currency;
};
using THoldingArray = std::vector<THolding>;

class TPortfolioBase : public TSimpleSubject {
public:
  TPortfolioBase();
  ~TPortfolioBase() override;

  virtual void ClearDescriptor();
  virtual int TransactionCount() const { return Transactions->Count(); }
  virtual void QuoteArrived(const std::string& /*key*/) {}
  virtual void PricesChanged(const std::string& /*keys*/) {}
  virtual void OptionDataChanged(const std::string& /*keys*/) {}
  virtual void SetAsOfDate(TDateTime date);
  virtual void TransactionChanged(const std::string& /*idText*/) {}
  void Update(std::int32_t Kind, const std::string& Data) override;
  virtual bool AddTransaction(TTransBase* t);
  virtual int TransactionAdded(const std::string& /*idText*/) { return 0; }
  virtual void Assign(const TPortfolioBase& other);
  virtual void LoadTradeFrom(const TPortfolioBase& other, std::int32_t tradeId);
  virtual void Clear();
  virtual void GetColumnText(const std::string& format, int column, std::string& text, double m);
  virtual bool RemoveTransaction(TTransBase* t);
  virtual bool RemoveTransactionByID(const std::string& idText);
  virtual int RemoveTradeTransactions(const std::string& /*idText*/) { return 0; }
  void RefreshSplits();

  std::uint8_t LoadFlag = 0;
  std::string BrokerAccount;
  std::string Broker;
  std::string Description;
  std::int32_t DefaultAccountID = -1;
  std::string DefaultCurrency;
  std::uint8_t PortfolioType = 0;
  std::string Name;
  bool Loaded = false;
  std::int32_t ID = -1;
  std::string Type;
  TDateTime AsOfDate = 0;
  std::unique_ptr<TTransBaseList> Transactions;
  std::unique_ptr<TTransBaseStoreList> StoredTransactions;
  std::unique_ptr<TSplitTransactionList> Splits;

protected:
  // Fills the shown list from the stored transactions filled on or before
  // the date, in date order with the running cash.
  void ShowUpTo(TDateTime date);
  // Empties every list that holds the stored transactions without owning
  // them, before those are freed or replaced.
  virtual void DropViews();
  void CopyDescriptor(const TPortfolioBase& other);
  // Store lists of descendants may be of their own class.
  virtual std::unique_ptr<TTransBaseStoreList> MakeStoreList() const;
};

}  // namespace mivo
