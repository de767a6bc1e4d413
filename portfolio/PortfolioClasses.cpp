#include "portfolio/PortfolioClasses.h"

#include <algorithm>
#include <tuple>

#include "base/Formatting.h"
#include "portfolio/PortfolioDatabaseUnit.h"

namespace mivo {

namespace {

struct TDefaultCurrency {
  bool Set = false;
  std::string Value;
  std::function<std::string()> Source;
};

TDefaultCurrency& DefaultCurrencyStore() {
  static TDefaultCurrency store;
  return store;
}

}  // namespace

const std::string& PortfolioDefaultCurrency() {
  TDefaultCurrency& s = DefaultCurrencyStore();
  if (!s.Set && s.Source) {
    s.Value = s.Source();
    s.Set = true;
  }
  return s.Value;
}

void SetPortfolioDefaultCurrency(std::string currency) {
  DefaultCurrencyStore().Value = std::move(currency);
  DefaultCurrencyStore().Set = true;
}

void SetPortfolioDefaultCurrencySource(std::function<std::string()> source) {
  DefaultCurrencyStore().Source = std::move(source);
  DefaultCurrencyStore().Set = false;
}

// ---------------------------------------------------------------------------

bool TPersistedTransaction::Save() { return PortfolioDatabase->WriteTransaction(*this); }
bool TPersistedTransaction::Load(std::int32_t id) { return PortfolioDatabase->ReadTransaction(*this, id); }

TTrade::TTrade() { Currency = PortfolioDefaultCurrency(); }
bool TTrade::Save() { return PortfolioDatabase->WriteTrade(*this); }
bool TTrade::Load() { return PortfolioDatabase->ReadTrade(*this); }

// ---------------------------------------------------------------------------

TPersistedTransactionBase* ShareStored(const TTransBase& t) {
  TRepository& r = Repository();
  TPersistedTransactionBase* stored = t.StoredPtr();
  if (r.IndexOf(stored) < 0) {
    // The first holder keeps its share once the row is kept.
    r.AddObject(stored);
    r.AcquireObject(stored);
  }
  r.AcquireObject(stored);
  return stored;
}

TOptionTransaction::TOptionTransaction(TPersistedTransactionBase* stored)
    : TTransBase(stored), Option(Stored().Symbol) {}

std::unique_ptr<TTransBase> MakeTransactionWrapper(TPersistedTransactionBase* stored) {
  const std::string& instrument = stored->Symbol.Instrument;
  if (instrument == "Future") return std::make_unique<TFutureTransaction>(stored);
  if (instrument == "Option") return std::make_unique<TOptionTransaction>(stored);
  return std::make_unique<TTransaction>(stored);
}

int TTransactionStoreList::AssignFrom(const TTransBaseStoreList& list) {
  Clear();
  for (TTransBase* t : list.Items()) {
    std::unique_ptr<TTransBase> copy = t->Clone();
    if (!copy) copy = std::make_unique<TTransaction>(ShareStored(*t));
    copy->Assign(*t);
    copy->Owner = nullptr;  // the taking portfolio sets itself
    Add(copy.release());
  }
  return Count();
}

int TTransactionStoreList::AssignTradeFrom(const TTransBaseStoreList& list, std::int32_t tradeId) {
  Clear();
  for (TTransBase* t : list.Items()) {
    if (t->GetTradeID() != tradeId) continue;
    std::unique_ptr<TTransBase> copy = t->Clone();
    if (!copy) copy = std::make_unique<TTransaction>(ShareStored(*t));
    copy->Assign(*t);
    copy->Owner = nullptr;  // the taking portfolio sets itself
    Add(copy.release());
  }
  return Count();
}

bool LoadPortfolioTransactions(TPortfolioBase& portfolio, TTransactionTypeSet types, TFillTypeSet fillTypes,
                               int kind, std::int32_t id) {
  TTransBaseList loaded(true);
  const bool ok = PortfolioDatabase->ReadTransactionsToList(loaded, types, fillTypes, kind, id);
  while (loaded.Count() > 0) {
    TTransBase* t = loaded.Extract(0);
    if (!portfolio.AddTransaction(t)) delete t;
  }
  return ok;
}

TTradeDetail::TTradeDetail() { StoredTransactions = std::make_unique<TTransactionStoreList>(); }

// ---------------------------------------------------------------------------

TPortfolio::TPortfolio() { StoredTransactions = std::make_unique<TTransactionStoreList>(); }

TPortfolio::TPortfolio(std::int32_t id) : TPortfolio() { PortfolioDatabase->ReadPortfolio(*this, id); }

bool TPortfolio::Save() { return PortfolioDatabase->WritePortfolio(*this); }

void TCashPortfolio::LoadForAccount(std::int32_t accountId) {
  if (accountId < 1 || loaded_) return;
  loaded_ = true;
  LoadPortfolioTransactions(*this, kStandardTransactionTypes, kStandardFillTypes, tlkAccount, accountId);
  RecalculateAsOf(Today());
}

TPortfolio* TPortfolioList::GetPortfolio(int index) const {
  CheckListIndex(index, Count());
  return items_[index].get();
}

int TPortfolioList::Add(std::unique_ptr<TPortfolio> portfolio) {
  items_.push_back(std::move(portfolio));
  return Count() - 1;
}

bool TPortfolioList::ReloadForAccount(std::int32_t accountId) {
  Clear();
  return PortfolioDatabase->ReadAccountPortfolios(accountId, *this, 1);
}

bool TPortfolioList::ReloadAll() {
  Clear();
  return PortfolioDatabase->ReadPortfolios(*this, 1);
}

TAccount::TAccount(std::int32_t id) { PortfolioDatabase->ReadAccount(*this, id); }

bool TAccount::Save() { return PortfolioDatabase->WriteAccount(*this); }

TAccount* TAccountList::GetAccount(int index) const {
  CheckListIndex(index, Count());
  return items_[index].get();
}

int TAccountList::Add(std::unique_ptr<TAccount> account) {
  items_.push_back(std::move(account));
  return Count() - 1;
}

bool TAccountList::Load() {
  Clear();
  return PortfolioDatabase->ReadAccounts(*this);
}

std::unique_ptr<TTradeBase> TPortfolioInterface::MakeTradeForTransaction(const TPersistedTransactionBase& transaction) {
  if (InstrumentTypeFromText(transaction.Symbol.Instrument) == itFuture) return std::make_unique<TFutureTrade>();
  return std::make_unique<TTrade>();
}

std::unique_ptr<TTradeBase> TPortfolioInterface::MakeTradeOfType(std::uint8_t tradeType) {
  if (tradeType == 5) return std::make_unique<TFutureTrade>();
  return std::make_unique<TTrade>();
}

}  // namespace mivo
