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

TPersistedTransactionBase::TPersistedTransactionBase() { ClearSymbolRec(Symbol); }

void TPersistedTransactionBase::SetOrderInstructions(const std::string& text) {
  const auto bar = text.find('|');
  if (bar == std::string::npos) {
    OrderInstruction1.clear();
    OrderInstruction2 = text.substr(0, 999);
  } else {
    OrderInstruction1 = text.substr(0, bar);
    OrderInstruction2 = text.substr(bar + 1, 999);
  }
}

bool TPersistedTransaction::Save() { return PortfolioDatabase->WriteTransaction(*this); }
bool TPersistedTransaction::Load(std::int32_t id) { return PortfolioDatabase->ReadTransaction(*this, id); }

TTradeBase::TTradeBase() : Currency(PortfolioDefaultCurrency()) {}

bool TTradeBase::Save() { return PortfolioDatabase->WriteTrade(*this); }
bool TTradeBase::Load() { return PortfolioDatabase->ReadTrade(*this); }

TTradeBase* TTradeBaseList::GetTrade(int index) const {
  CheckListIndex(index, Count());
  return items_[index].get();
}

int TTradeBaseList::Add(std::unique_ptr<TTradeBase> trade) {
  items_.push_back(std::move(trade));
  return Count() - 1;
}

// ---------------------------------------------------------------------------

TOptionTransaction::TOptionTransaction(std::shared_ptr<TPersistedTransaction> stored)
    : TTransactionBase(std::move(stored)), Option(Stored().Symbol) {}

std::unique_ptr<TTransactionBase> MakeTransactionWrapper(std::shared_ptr<TPersistedTransaction> stored) {
  const std::string& instrument = stored->Symbol.Instrument;
  if (instrument == "Future") return std::make_unique<TFutureTransaction>(std::move(stored));
  if (instrument == "Option") return std::make_unique<TOptionTransaction>(std::move(stored));
  return std::make_unique<TTransaction>(std::move(stored));
}

double TransactionCashEffect(const TPersistedTransactionBase& t) {
  switch (t.TransactionType) {
    case ttSell:
    case ttCashIn:
    case ttDividendIncome:
    case ttInterestIncome:
    case ttMiscellaneousIncome:
      return t.Total;
    case ttBuy:
    case ttCashOut:
    case ttInterestExpense:
    case ttMiscellaneousExpense:
      return -t.Total;
    default:
      return 0;
  }
}

TTransactionBase* TTransBaseList::GetItem(int index) const {
  CheckListIndex(index, Count());
  return items_[index].get();
}

bool TTransBaseList::AddSorted(std::unique_ptr<TTransactionBase> item) {
  const TPersistedTransaction* stored = &item->Stored();
  for (const auto& held : items_)
    if (&held->Stored() == stored) return false;
  auto key = [](const TTransactionBase& w) {
    const TPersistedTransaction& t = w.Stored();
    return std::make_tuple(UpperCase(t.SymbolCode()), t.FillDate, t.TransactionID);
  };
  const auto k = key(*item);
  auto at = std::upper_bound(items_.begin(), items_.end(), k,
                             [&](const auto& value, const auto& held) { return value < key(*held); });
  items_.insert(at, std::move(item));
  double balance = 0;
  for (const auto& w : items_) {
    balance += TransactionCashEffect(w->Stored());
    w->CashBalance = balance;
  }
  return true;
}

bool TTransactionStoreList::Load(TTransactionTypeSet types, TFillTypeSet fillTypes, int kind, std::int32_t id) {
  Items.clear();
  return PortfolioDatabase->ReadTransactionsToList(Items, types, fillTypes, kind, id);
}

std::shared_ptr<TPersistedTransaction> TRepository::GetTransaction(std::int32_t id) {
  auto at = held_.find(id);
  if (at != held_.end()) return at->second;
  auto t = std::make_shared<TPersistedTransaction>();
  if (!t->Load(id)) return nullptr;
  held_[id] = t;
  return t;
}

void TRepository::Remove(std::int32_t id) { held_.erase(id); }

TRepository& Repository() {
  static TRepository repository;
  return repository;
}

// ---------------------------------------------------------------------------

TPortfolio::TPortfolio(std::int32_t id) { PortfolioDatabase->ReadPortfolio(*this, id); }

bool TPortfolio::Save() { return PortfolioDatabase->WritePortfolio(*this); }

void TPortfolio::RecalculateAsOf(TDateTime date) {
  if (date == lastAsOf_) return;
  lastAsOf_ = date;
  Transactions.Clear();
  for (const auto& w : TransactionStore.Items)
    if (w->Stored().FillDate <= date) Transactions.AddSorted(w->Clone());
}

void TCashPortfolio::LoadForAccount(std::int32_t accountId) {
  if (accountId < 1 || loaded_) return;
  loaded_ = true;
  TransactionStore.Load(kStandardTransactionTypes, kStandardFillTypes, tlkAccount, accountId);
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
