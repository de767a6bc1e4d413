#pragma once
// Lists of transaction objects with running cash, split factors and
// lot-matched gains. A store list owns its transaction objects; a shown list
// and a split list do not.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "portfolio/TransBase.h"

namespace mivo {

// Ids in the order lists show them: saved rows ascending, then unsaved rows
// (negative, counting down) in the order they were made.
int CompareTransIDs(std::int32_t a, std::int32_t b);
int CompareByDate(TTransBase* a, TTransBase* b);
int CompareBySymbol(TTransBase* a, TTransBase* b);
int CompareByStrike(TTransBase* a, TTransBase* b);

class TTransBaseList {
public:
  explicit TTransBaseList(bool ownsObjects = true) : OwnsObjects(ownsObjects) {}
  virtual ~TTransBaseList() { Clear(); }
  TTransBaseList(const TTransBaseList&) = delete;
  TTransBaseList& operator=(const TTransBaseList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TTransBase* GetItem(int index) const;
  TTransBase* operator[](int index) const { return GetItem(index); }
  int Add(TTransBase* t);
  int IndexOf(const TTransBase* t) const;
  // Takes the object out without freeing it; -1 when absent.
  int Remove(TTransBase* t);
  TTransBase* Extract(int index);
  void Delete(int index);
  void Clear();
  const std::vector<TTransBase*>& Items() const { return items_; }

  virtual void SetOwner(TPortfolioBase* owner);
  virtual void ClearCurrentPrices();

  // Appends (once) and re-sorts into date order with the running cash.
  int AddSorted(TTransBase* t);
  int AddSorted(std::unique_ptr<TTransBase> t);
  bool AddAll(const TTransBaseList& list);
  void ClearWithOwnership(bool owns);
  int IndexOfTransID(std::int32_t id) const;
  int IndexOfLegID(std::int32_t id) const;
  int IndexOfFillDate(TDateTime date) const;
  int IndexOfSymbol(const TSymbolRec& symbol) const;
  int IndexOfUnlocked(const TSymbolRec& symbol) const;
  int CountOfSymbol(const TSymbolRec& symbol) const;
  int LockedCountOfSymbol(const TSymbolRec& symbol) const;
  std::vector<std::int32_t> IDsOfSymbol(const TSymbolRec& symbol) const;
  bool AllSameSymbol() const;
  TDateTime EarliestFillDate() const;
  TDateTime LatestFillDate() const;
  std::int32_t NetQuantity(const TSymbolRec& symbol, int& lockedCount) const;
  double SumColumn(int column, bool isSigned, double factor) const;
  TDateTime NearestOpenExpiry() const;
  void NearestExpirySymbol(TSymbolRec& rec) const;
  void SortByDateWithinSymbol();
  void AssignExitFlags();
  void RecalculateRunningCash();
  void CalculateGains(int lotMethod);
  void RefreshOptionValues(int flags);
  // Stable sort by a comparison giving negative when the first goes first.
  void Sort(int (*compare)(TTransBase*, TTransBase*));

  bool OwnsObjects;

private:
  std::vector<TTransBase*> items_;
};

class TTransBaseStoreList : public TTransBaseList {
public:
  TTransBaseStoreList() : TTransBaseList(true) {}
  TTransBase* GetTransaction(int index) const { return GetItem(index); }
  void AttachObserverToAll(IObserver* observer);
  void DetachObserverFromAll(IObserver* observer);
  bool AnyAwaitingQuote() const;
  virtual int LoadFromStore() { return 0; }
  virtual int AssignFrom(const TTransBaseStoreList& /*list*/) { return 0; }
  virtual int AssignTradeFrom(const TTransBaseStoreList& /*list*/, std::int32_t /*tradeId*/) { return 0; }
  virtual void SetCurrentPrices(TDateTime date);
};

class TSplitTransactionList : public TTransBaseList {
public:
  TSplitTransactionList() : TTransBaseList(false) {}
  void AddSplit(TTransBase* t);
  void RemoveSplit(TTransBase* t);
  void Rebuild(const TTransBaseList& store);
  void SetAsOfDate(TDateTime date);
  void RecalculateFactors();
  double GetFactor(const std::string& symbolCode, TDateTime date) const;
  int IndexOfSymbolCode(const std::string& code) const;

  // Stamp of the last recalculation; every recalculation gives a new one.
  std::int64_t FactorsVersion = 0;
  TDateTime AsOfDate = 0;
};

}  // namespace mivo
