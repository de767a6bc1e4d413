#include "portfolio/PortfolioTransactions.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"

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

namespace {
IPortfolioSymbolSource* symbolSource = nullptr;
TOptionTransactionFactory& OptionFactory() {
  static TOptionTransactionFactory factory;
  return factory;
}
}  // namespace

void SetPortfolioSymbolSource(IPortfolioSymbolSource* source) { symbolSource = source; }

IPortfolioSymbolSource* PortfolioSymbolSource() { return symbolSource; }

double PortfolioRate(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty() || SameText(from, to) || !symbolSource) return 1;
  double rate = 1;
  return symbolSource->GetRate(from, to, rate) ? rate : 1;
}

void ReportNotStored(const std::string& what) {
  std::string reason = PortfolioDatabase ? PortfolioDatabase->WriteError() : std::string();
  if (reason.empty()) reason = "the portfolio store did not accept it";
  if (reason.back() == '.') reason.pop_back();
  MessageDlg(what + " could not be saved: " + reason +
                 ".\rIt is kept as it is in the program, so that it can be saved again once the cause is put right.",
             mtError, {mbOK});
}

bool TPersistedTransaction::Save() {
  const bool isNew = TransID < 0;
  if (!PortfolioDatabase->WriteTransaction(*this)) return false;
  if (isNew) {
    // Only a row a transaction object holds is kept; a caller's own row
    // (on its stack, say) is written and told about, never kept.
    TRepository& r = Repository();
    if (KeepWhenSaved && r.IndexOf(this) < 0) {
      r.AddObject(this);
      r.AcquireObject(this);  // the holding object's share
    }
    AttachObservers();
  }
  Notify(isNew ? kNotifyTransactionAdded : kNotifyTransactionEdited, IntToStr(TransID));
  return true;
}

bool TPersistedTransaction::Load(std::int32_t id) { return PortfolioDatabase->ReadTransaction(*this, id); }

bool TPersistedTransaction::Delete(bool cascadeTrade) {
  if (!PortfolioDatabase->DeleteTransaction(TransID, cascadeTrade)) return false;
  Notify(kNotifyTransactionDeleted, IntToStr(TransID));
  return true;
}

void TPersistedTransaction::AttachObservers() {
  // A copy: an observer may register or unregister portfolios while attached.
  const std::vector<TPortfolioBase*> portfolios = Repository().Portfolios;
  for (TPortfolioBase* p : portfolios) {
    if (dynamic_cast<TPortfolio*>(p) && p->ID == PortfolioID) {
      Attach(p);
    } else if (auto* d = dynamic_cast<TTradeDetailBase*>(p)) {
      if (d->ID == PortfolioID && d->Trade && d->Trade->TradeID == TradeID) Attach(p);
    } else if (auto* c = dynamic_cast<TCashPortfolio*>(p)) {
      if (c->AccountID == AccountID && InSet(CashLedgerTypes, TransType)) Attach(p);
    }
  }
}

void TPersistedTransaction::CalculateTotal() {
  IPortfolioSymbolSource* source = PortfolioSymbolSource();
  if (PointSize == 0 && source) source->GetContractSpec(Symbol, PointSize, PointValue, PointCurrency);
  double perUnit = FillPrice;
  if (source) {
    perUnit = source->ConvertPrice(Currency, PointCurrency, PointValue, PointSize, FillPrice);
  } else if (PointSize != 0 && PointValue != PointSize) {
    perUnit = FillPrice * PointValue / PointSize;
  }
  const double brokerage = Fees + GST + Commission;
  Total = perUnit * FillQuantity + (TransType == ttBuy ? brokerage : -brokerage);
}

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

TPlainOptionTransaction::TPlainOptionTransaction(TPersistedTransactionBase* stored)
    : TTransBase(stored), Option(Stored().Symbol) {}

void RegisterOptionTransactionFactory(TOptionTransactionFactory factory) { OptionFactory() = std::move(factory); }

std::unique_ptr<TTransBase> MakeTransactionWrapper(TPersistedTransactionBase* stored) {
  const std::string& instrument = stored->Symbol.Instrument;
  if (instrument == "Future") return std::make_unique<TFutureTransaction>(stored);
  if (instrument == "Option" && OptionFactory()) return OptionFactory()(stored);
  return std::make_unique<TTransaction>(stored);
}

std::unique_ptr<TTransBase> MakeTransactionWrapperByKind(TPersistedTransactionBase* stored) {
  switch (InstrumentTypeFromText(stored->Symbol.Instrument)) {
    case itFuture:
    case itIndex:
    case itCFD:
      return std::make_unique<TFutureTransaction>(stored);
    case itOption:
      if (OptionFactory()) return OptionFactory()(stored);
      break;
    default:
      break;
  }
  return std::make_unique<TTransaction>(stored);
}

void TTransaction::Assign(const TTransBase& other) {
  TTransBase::Assign(other);
  if (other.StoredPtr() != StoredPtr()) ReplaceStored(ShareStored(other));
}

double TTransaction::GetDelta(bool excludeFlag) const {
  const int type = GetTransType();
  if (excludeFlag || (type != ttBuy && type != ttSell)) return 0;
  return InstrumentTypeFromText(GetSymbol().Instrument) == itStock ? 1.0 : 0.0;
}

std::string InstrumentKindName(int kind) {
  switch (kind & 0x7F) {
    case 0: return "All";
    case 1: return "Stock";
    case 2: return "Option";
    case 4: return "Warrant";
    case 5: return "Future";
    case 6: return "Forex";
    case 7: return "Index";
    case 10: return "CFD";
    default: return std::string();
  }
}

int CompareForReport(TTransBase* a, TTransBase* b) {
  const auto dayA = DayNumber(a->GetFillDate()), dayB = DayNumber(b->GetFillDate());
  if (dayA != dayB) return dayA < dayB ? -1 : 1;
  if (int c = CompareText(a->GetSymbolCode(), b->GetSymbolCode())) return c < 0 ? -1 : 1;
  if (int c = CompareText(a->Stored().GetTypeText(), b->Stored().GetTypeText())) return c < 0 ? -1 : 1;
  const std::int32_t x = a->GetTransID(), y = b->GetTransID();
  if (x == y) return 0;
  if ((x >= 0) != (y >= 0)) return x >= 0 ? -1 : 1;  // saved before temporary
  if (x >= 0) return x < y ? -1 : 1;
  return x > y ? -1 : 1;  // temporary: nearest zero first
}

void TTransactionList::AddMade(TTransBaseList& loaded) {
  while (loaded.Count() > 0) {
    TTransBase* t = loaded.Extract(0);
    made_.push_back(t);
    AddSorted(t);
  }
}

void TTransactionList::FreeItems() {
  std::vector<TTransBase*> made;
  made.swap(made_);
  Clear();
  for (TTransBase* t : made) delete t;
}

bool TTransactionList::LoadFor(TTransactionTypeSet types, TFillTypeSet fills, int ownerKind, std::int32_t ownerId) {
  TTransBaseList loaded(true);
  const bool ok = PortfolioDatabase->ReadTransactionsToList(loaded, types, fills, ownerKind, ownerId);
  AddMade(loaded);
  return ok;
}

void TTransactionList::Assign(const TTransBaseList& list) {
  FreeItems();
  TTransBaseList copies(true);
  for (TTransBase* t : list.Items()) {
    std::unique_ptr<TTransBase> copy = t->Clone();
    if (!copy) copy = std::make_unique<TTransaction>(ShareStored(*t));
    copies.Add(copy.release());
  }
  AddMade(copies);
}

bool TTransactionList::ReloadFor(TTransactionTypeSet types, TFillTypeSet fills, int ownerKind, std::int32_t ownerId) {
  FreeItems();
  return LoadFor(types, fills, ownerKind, ownerId);
}

bool TTransactionList::LoadBetween(TDateTime startDate, TDateTime endDate) {
  FreeItems();
  TTransBaseList loaded(true);
  const bool ok = PortfolioDatabase->FindTransactions(loaded, ListedTypes, ExecutedFills, startDate, endDate, "");
  AddMade(loaded);
  return ok;
}

bool TTransactionList::FilterFrom(const TTransBaseList& store, TTransactionTypeSet types, TFillTypeSet fills) {
  FreeItems();
  for (TTransBase* t : store.Items())
    if (InSet(types, t->GetTransType()) && InSet(fills, t->GetFillType())) AddSorted(t);
  return true;
}

bool TTransactionList::FilterFromUntil(const TTransBaseList& store, TTransactionTypeSet types, TFillTypeSet fills,
                                       TDateTime asOfDate) {
  FreeItems();
  for (TTransBase* t : store.Items())
    if (InSet(types, t->GetTransType()) && InSet(fills, t->GetFillType()) &&
        DayNumber(t->GetFillDate()) <= DayNumber(asOfDate))
      AddSorted(t);
  return true;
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

bool TTransactionStoreList::LoadFor(TTransactionTypeSet types, TFillTypeSet fills, int ownerKind,
                                    std::int32_t ownerId) {
  Clear();
  try {
    return PortfolioDatabase->ReadTransactionsToList(*this, types, fills, ownerKind, ownerId);
  } catch (const std::exception&) {
    return false;
  }
}

void TTransactionList::RefreshPrices() {
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  for (TTransBase* t : Items()) t->SetCurrentPrice(pi.PriceAt(t->GetSymbol(), Today()));
}

void TTransactionStoreList::RefreshPrices(TDateTime date) {
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  for (TTransBase* t : Items()) t->SetCurrentPrice(pi.PriceAt(t->GetSymbol(), date));
}

}  // namespace mivo
