#include "portfolio/PortfolioBase.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/Formatting.h"
#include "portfolio/PortfolioModelText.h"
#include "portfolio/TradeDetailBase.h"

namespace mivo {

using namespace portfolio_text;

TPortfolioBase::TPortfolioBase()
    : Transactions(std::make_unique<TTransBaseList>(false)),
      StoredTransactions(std::make_unique<TTransBaseStoreList>()),
      Splits(std::make_unique<TSplitTransactionList>()) {
  ClearDescriptor();
  Repository().RegisterPortfolio(this);
}

TPortfolioBase::~TPortfolioBase() {
  StoredTransactions->DetachObserverFromAll(this);
  Repository().UnregisterPortfolio(this);
  Splits->Clear();
  Transactions->Clear();
  StoredTransactions->Clear();
}

void TPortfolioBase::DropViews() {
  Splits->Clear();
  Transactions->Clear();
}

std::unique_ptr<TTransBaseStoreList> TPortfolioBase::MakeStoreList() const {
  return std::make_unique<TTransBaseStoreList>();
}

void TPortfolioBase::ClearDescriptor() {
  ID = DefaultAccountID = -1;
  Name.clear();
  Type.clear();
  Description.clear();
  DefaultCurrency.clear();
}

void TPortfolioBase::CopyDescriptor(const TPortfolioBase& o) {
  BrokerAccount = o.BrokerAccount;
  Broker = o.Broker;
  Description = o.Description;
  DefaultAccountID = o.DefaultAccountID;
  DefaultCurrency = o.DefaultCurrency;
  PortfolioType = o.PortfolioType;
  Name = o.Name;
  ID = o.ID;
  Type = o.Type;
}

void TPortfolioBase::ShowUpTo(TDateTime date) {
  Transactions->Clear();
  for (TTransBase* t : StoredTransactions->Items())
    if (t->GetFillDate() <= date) Transactions->Add(t);
  Transactions->RecalculateRunningCash();
}

void TPortfolioBase::SetAsOfDate(TDateTime date) {
  AsOfDate = date;
  Splits->SetAsOfDate(date);
  ShowUpTo(date);
}

void TPortfolioBase::Update(std::int32_t Kind, const std::string& Data) {
  switch (Kind) {
    case kNotifyTransactionAdded:
      TransactionAdded(Data);
      break;
    case kNotifyTransactionEdited:
      TransactionChanged(Data);
      break;
    case kNotifyTransactionDeleted:
      RemoveTransactionByID(Data);
      break;
    case 62:
      QuoteArrived(Data);
      break;
    case 63:
    case 203:
    case 204:
      PricesChanged(Data);
      break;
    case 200:
      OptionDataChanged(Data);
      break;
    default:
      break;
  }
  Notify(Kind, Data);
}

bool TPortfolioBase::AddTransaction(TTransBase* t) {
  if (StoredTransactions->IndexOf(t) >= 0) return false;
  StoredTransactions->Add(t);
  t->Owner = this;
  t->AttachObserver(this);
  if (t->GetTransType() == ttStockSplit) Splits->AddSplit(t);
  return true;
}

bool TPortfolioBase::RemoveTransaction(TTransBase* t) {
  const int at = StoredTransactions->IndexOf(t);
  if (at < 0) return false;
  if (t->GetTransType() == ttStockSplit) Splits->RemoveSplit(t);
  Transactions->Remove(t);
  t->DetachObserver(this);
  StoredTransactions->Delete(at);
  return true;
}

bool TPortfolioBase::RemoveTransactionByID(const std::string& idText) {
  std::int64_t id = 0;
  if (!TryStrToInt(idText, id)) return false;
  const int at = StoredTransactions->IndexOfTransID(static_cast<std::int32_t>(id));
  if (at < 0) return false;
  return RemoveTransaction(StoredTransactions->GetItem(at));
}

void TPortfolioBase::Assign(const TPortfolioBase& other) {
  CopyDescriptor(other);
  Loaded = other.Loaded;
  StoredTransactions->DetachObserverFromAll(this);
  DropViews();
  StoredTransactions->AssignFrom(*other.StoredTransactions);
  StoredTransactions->SetOwner(this);
  StoredTransactions->AttachObserverToAll(this);
  AsOfDate = other.AsOfDate;
  Splits->Rebuild(*StoredTransactions);
  SetAsOfDate(other.AsOfDate);
}

void TPortfolioBase::LoadTradeFrom(const TPortfolioBase& other, std::int32_t tradeId) {
  CopyDescriptor(other);
  StoredTransactions->DetachObserverFromAll(this);
  DropViews();
  StoredTransactions->AssignTradeFrom(*other.StoredTransactions, tradeId);
  StoredTransactions->SetOwner(this);
  StoredTransactions->AttachObserverToAll(this);
  Splits->Rebuild(*StoredTransactions);
  AsOfDate = other.AsOfDate;
  Loaded = true;
}

void TPortfolioBase::Clear() {
  AsOfDate = 0;
  Loaded = false;
  StoredTransactions->DetachObserverFromAll(this);
  DropViews();
  StoredTransactions->Clear();
  SetAsOfDate(0);
}

void TPortfolioBase::GetColumnText(const std::string& /*format*/, int /*column*/, std::string& text, double /*m*/) {
  text = std::string(kDash);  // a plain assignment trips a false -Wrestrict of GCC 12 here
}

void TPortfolioBase::RefreshSplits() {
  if (!Loaded) return;
  Splits->Sort(CompareBySymbol);
  Splits->RecalculateFactors();
}

}  // namespace mivo
