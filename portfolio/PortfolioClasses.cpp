#include "portfolio/PortfolioClasses.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"
#include "portfolio/PortfolioModelText.h"

namespace mivo {

using namespace portfolio_text;

namespace {
TOptionDataRequest& OptionDataRequest() {
  static TOptionDataRequest request;
  return request;
}

bool IsOption(const TTransBase& t) { return InstrumentTypeFromText(t.GetInstrument()) == itOption; }
bool IsOrder(const TTransBase& t) { return t.GetFillType() == 1; }

int CompareByDateAndID(TTransBase* a, TTransBase* b) {
  const auto x = DayNumber(a->GetFillDate()), y = DayNumber(b->GetFillDate());
  if (x != y) return x < y ? -1 : 1;
  return CompareTransIDs(a->GetTransID(), b->GetTransID());
}

double CashTotal(const TTransBaseList& list) {
  double sum = 0;
  for (TTransBase* t : list.Items())
    if (InSet(CashTypes, t->GetTransType())) sum += t->GetTotal();
  return sum;
}
}  // namespace

void SetPortfolioOptionDataRequest(TOptionDataRequest request) { OptionDataRequest() = std::move(request); }

TPortfolio::TPortfolio(std::int32_t id) {
  StoredTransactions = std::make_unique<TTransactionStoreList>();
  Transactions = std::make_unique<TTransactionList>();
  DefaultCurrency = PortfolioDefaultCurrency();
  if (id != 0) Load(id);
}

TPortfolio::~TPortfolio() {
  DetachFromRouter();
  DropViews();
}

void TPortfolio::DropViews() {
  Orders.FreeItems();
  Positions.Clear();
  Trades.Clear();
  TPortfolioBase::DropViews();
}

void TPortfolio::AttachToRouter() {
  if (attached_) return;
  RemoteData()->Attach(this);
  attached_ = true;
}

void TPortfolio::DetachFromRouter() {
  if (!attached_) return;
  RemoteData()->Detach(this);
  attached_ = false;
}

bool TPortfolio::Load(std::int32_t id) {
  if (Loaded) return true;
  bool result = false;
  loading_ = true;
  try {
    result = PortfolioDatabase->ReadPortfolio(*this, id);
  } catch (const std::exception&) {
    result = false;
  }
  loading_ = false;
  Loaded = true;
  StoredTransactions->AttachObserverToAll(this);
  Orders.FilterFrom(*StoredTransactions, TradeTypes, OrderFills);
  Orders.SetOwner(this);
  Orders.RecalculateRunningCash();
  Splits->Rebuild(*StoredTransactions);
  StalePrices = true;
  AsOfDate = -1;  // the next date is always taken
  SetAsOfDate(Today());
  return result;
}

void TPortfolio::SetAsOfDate(TDateTime date) {
  if (date == AsOfDate) return;
  AsOfDate = date;
  Splits->SetAsOfDate(date);
  StoredTransactions->Sort(CompareByDateAndID);
  auto* shown = dynamic_cast<TTransactionList*>(Transactions.get());
  if (shown) {
    shown->FilterFromUntil(*StoredTransactions, ListedTypes, ExecutedFills, date);
  } else {
    ShowUpTo(date);
  }
  Transactions->SetOwner(this);
  Refresh();
}

bool TPortfolio::Refresh() {
  if (loading_) return false;
  if (StalePrices) {
    static_cast<TTransactionStoreList&>(*StoredTransactions).RefreshPrices(AsOfDate);
    StalePrices = false;
  }
  if (!AutoRefresh) return false;
  RebuildTrades();
  const bool result = Positions.Rebuild(Trades);
  Trades.RemoveTradeType(PortfolioBinTradeType);
  Positions.SetLotMethod(1);
  Transactions->RecalculateRunningCash();
  return result;
}

void TPortfolio::RebuildTrades() {
  Positions.Clear();  // its trades hold the transactions too
  Trades.LoadTrades(ID);
  Trades.SetOwnsTransactions(false);
  Trades.DistributeTransactions(*Transactions);
  Trades.SetLotMethod(1);
}

void TPortfolio::EndUpdate() {
  AutoRefresh = true;
  Refresh();
}

void TPortfolio::PlaceTransaction(TTransBase* t) {
  t->Owner = this;
  RemoveFromLists(t->GetTransID());
  if (IsOrder(*t)) {
    Orders.AddSorted(t);
    Orders.Sort(CompareByDateAndID);
  } else if (DayNumber(t->GetFillDate()) <= DayNumber(AsOfDate)) {
    Transactions->AddSorted(t);
    Transactions->Sort(CompareByDateAndID);
  }
}

void TPortfolio::RemoveFromLists(std::int32_t id) {
  const int shown = Transactions->IndexOfTransID(id);
  if (shown >= 0) Transactions->Extract(shown);
  const int order = Orders.IndexOfTransID(id);
  if (order >= 0) Orders.Extract(order);
}

void TPortfolio::UpdateOrderState(TTransBase* t) {
  if (InSet(ExecutedFills, t->GetFillType())) {
    const int order = Orders.IndexOf(t);
    if (order >= 0) Orders.Extract(order);
    if (DayNumber(t->GetFillDate()) <= DayNumber(AsOfDate)) Transactions->AddSorted(t);
  } else if (IsOrder(*t)) {
    Orders.AddSorted(t);
    const int shown = Transactions->IndexOf(t);
    if (shown >= 0) Transactions->Extract(shown);
  }
}

void TPortfolio::TransactionChanged(const std::string& idText) {
  std::int32_t id = 0;
  if (!ParseID(idText, id)) return;
  const int at = StoredTransactions->IndexOfTransID(id);
  if (at < 0) return;
  TTransBase* t = StoredTransactions->GetItem(at);
  if (t->GetTransType() == ttStockSplit) {
    Splits->Sort(CompareBySymbol);
    Splits->RecalculateFactors();
  }
  UpdateOrderState(t);
  PlaceTransaction(t);
  Refresh();
}

bool TPortfolio::AddTransaction(TTransBase* t) {
  if (!TPortfolioBase::AddTransaction(t)) return false;
  if (loading_) return true;
  t->SetCurrentPrice(TPortfolioInterface::Instance().PriceAt(t->GetSymbol(), Today()));
  PlaceTransaction(t);
  Refresh();
  return true;
}

bool TPortfolio::AddTransactionByID(const std::string& idText) {
  std::int32_t id = 0;
  if (!ParseID(idText, id) || StoredTransactions->IndexOfTransID(id) >= 0) return false;
  std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(id, true);
  if (t && AddTransaction(t.get())) t.release();
  return false;
}

void TPortfolio::Reset() {
  TPortfolioBase::Clear();
  Trades.Clear();
  Positions.Clear();
}

bool TPortfolio::RemoveTransaction(TTransBase* t) {
  if (StoredTransactions->IndexOf(t) < 0) return false;
  RemoveFromLists(t->GetTransID());
  // The positions' trades hold it too: rebuilt below.
  Positions.Clear();
  Trades.DistributeTransactions(*Transactions);
  const bool ok = TPortfolioBase::RemoveTransaction(t);
  Refresh();
  return ok;
}

bool TPortfolio::RemoveTransactionByID(const std::string& idText) {
  std::int32_t id = 0;
  if (!ParseID(idText, id)) return false;
  const int at = StoredTransactions->IndexOfTransID(id);
  return at >= 0 && RemoveTransaction(StoredTransactions->GetItem(at));
}

bool TPortfolio::RemoveTradeByID(const std::string& idText) {
  std::int32_t id = 0;
  if (!ParseID(idText, id)) return false;
  const int at = Trades.IndexOfTradeID(id);
  if (at < 0) return false;
  BeginUpdate();
  std::vector<TTransBase*> own = Trades.GetTrade(at)->TradeTransactions->Items();
  for (auto it = own.rbegin(); it != own.rend(); ++it) RemoveTransaction(*it);
  const int still = Trades.IndexOfTradeID(id);
  if (still >= 0) Trades.Delete(still);
  EndUpdate();
  return true;
}

double TPortfolio::GetCash() const {
  double cash = 0;
  for (int i = 0; i < Trades.Count(); ++i) cash += Trades.GetTrade(i)->GetRealisedProfit();
  for (int i = 0; i < Positions.Count(); ++i) {
    const TTradeList& trades = Positions.GetPosition(i)->Trades;
    for (int j = 0; j < trades.Count(); ++j) {
      TTradeBase* trade = trades.GetTrade(j);
      if (trade->GetDirection() != 2 && trade->GetMargin() == 0)
        cash -= trade->GetNetQuantity() * trade->GetAveragePrice();
    }
  }
  for (TTransBase* t : Transactions->Items()) {
    if (InSet(CashTypes, t->GetTransType())) cash += t->GetTotal();
    if (InSet(TradeTypes, t->GetTransType())) cash -= t->GetBrokerage();
  }
  return cash;
}

double TPortfolio::GetAbsoluteValue() const {
  double sum = 0;
  for (int i = 0; i < Positions.Count(); ++i) sum += Positions.GetPosition(i)->GetAbsoluteValue();
  return sum;
}

double TPortfolio::GetExposure() const {
  double sum = 0;
  for (int i = 0; i < Positions.Count(); ++i) sum += Positions.GetPosition(i)->GetExposure();
  return sum;
}

double TPortfolio::GetMarketValue() const {
  double sum = 0;
  for (int i = 0; i < Positions.Count(); ++i) sum += Positions.GetPosition(i)->GetMarketValue();
  return IncludeCash ? sum + CashTotal(*Transactions) : sum;
}

double TPortfolio::GetMarketValueWithCash() const {
  double sum = 0;
  for (int i = 0; i < Positions.Count(); ++i) sum += Positions.GetPosition(i)->GetMarketValue();
  return sum + CashTotal(*Transactions);
}

double TPortfolio::GetMarginInPortfolioCurrency() const {
  double sum = 0;
  for (int i = 0; i < Positions.Count(); ++i) {
    const TTradeList& trades = Positions.GetPosition(i)->Trades;
    for (int j = 0; j < trades.Count(); ++j)
      if (auto* trade = dynamic_cast<TTrade*>(trades.GetTrade(j)))
        sum += trade->GetMarginInTradeCurrency() * PortfolioRate(trade->Currency, DefaultCurrency);
  }
  return sum;
}

double TPortfolio::GetMarginProfit() const {
  double sum = 0;
  for (int i = 0; i < Positions.Count(); ++i) {
    const TTradeList& trades = Positions.GetPosition(i)->Trades;
    for (int j = 0; j < trades.Count(); ++j) {
      auto* trade = dynamic_cast<TTrade*>(trades.GetTrade(j));
      if (trade && trade->GetMarginInTradeCurrency() != 0) sum += trade->GetProfit() + trade->GetBrokerage();
    }
  }
  return sum;
}

double TPortfolio::GetSignedMarketValue() const { return Positions.GetTotalSignedMarketValue(); }

double TPortfolio::GetSignedValue() const {
  const double sum = GetSignedMarketValue();
  return IncludeCash ? sum + CashTotal(*Transactions) : sum;
}

double TPortfolio::GetUnmarginedValue() const {
  double sum = 0;
  for (int i = 0; i < Positions.Count(); ++i) {
    const TTradeList& trades = Positions.GetPosition(i)->Trades;
    for (int j = 0; j < trades.Count(); ++j)
      for (TTransBase* t : trades.GetTrade(j)->TradeTransactions->Items())
        if (t->GetMargin() == 0) sum += t->GetMarketValue();
  }
  return sum;
}

double TPortfolio::GetProfit() {
  Refresh();
  return Positions.GetTotalProfit();
}

std::unique_ptr<TPortfolio> TPortfolio::Clone() const {
  auto copy = std::make_unique<TPortfolio>();
  copy->Assign(*this);
  return copy;
}

std::unique_ptr<TPortfolio> TPortfolio::CloneForTrade(std::int32_t tradeId) const {
  auto copy = std::make_unique<TPortfolio>();
  copy->AssignTrade(*this, tradeId);
  return copy;
}

void TPortfolio::Assign(const TPortfolioBase& other) {
  Positions.Clear();
  Trades.Clear();
  Orders.FreeItems();
  loading_ = true;  // the date is taken again below, once the copy is whole
  TPortfolioBase::Assign(other);
  loading_ = false;
  if (const auto* o = dynamic_cast<const TPortfolio*>(&other)) {
    IncludeCash = o->IncludeCash;
    StalePrices = o->StalePrices;
  }
  Orders.FilterFrom(*StoredTransactions, TradeTypes, OrderFills);
  Orders.SetOwner(this);
  const TDateTime date = AsOfDate;
  AsOfDate = -1;
  SetAsOfDate(date);
}

void TPortfolio::AssignTrade(const TPortfolio& other, std::int32_t tradeId) {
  Positions.Clear();
  Trades.Clear();
  Orders.FreeItems();
  LoadTradeFrom(other, tradeId);
  IncludeCash = other.IncludeCash;
  const TDateTime date = AsOfDate;
  AsOfDate = -1;
  SetAsOfDate(date);
}

int TPortfolio::CountTradesWithStatus(std::uint32_t statusSet) const {
  int n = 0;
  for (int i = 0; i < Trades.Count(); ++i)
    if (InSet(statusSet, Trades.GetTrade(i)->Status)) ++n;
  return n;
}

bool TPortfolio::Delete() {
  try {
    return PortfolioDatabase->DeleteTransactionsOf(tlkPortfolio, ID) && PortfolioDatabase->DeletePortfolio(ID);
  } catch (const std::exception&) {
    return false;
  }
}

bool TPortfolio::Save() {
  try {
    return PortfolioDatabase->WritePortfolio(*this);
  } catch (const std::exception&) {
    return false;
  }
}

void TPortfolio::ApplyQuote(const TSymbolRec& symbol, double last) {
  for (int i = 0; i < Trades.Count(); ++i) {
    TTradeBase* trade = Trades.GetTrade(i);
    TSymbolRec own;
    trade->GetSymbol(own);
    if (SameSymbol(own, symbol)) trade->CurrentPrice = last;
  }
  const int at = Positions.IndexOfSymbol(symbol);
  if (at >= 0) Positions.GetPosition(at)->SetPrice(last, true);
}

void TPortfolio::QuoteUpdated(const std::string& symbolKey) {
  TSymbolRec symbol;
  KeyToSymbolRec(symbolKey, symbol);
  bool applied = false;
  // A copy: nothing told below may change the list under the loop.
  const std::vector<TTransBase*> items = StoredTransactions->Items();
  for (TTransBase* t : items) {
    if (!SameSymbol(t->GetSymbol(), symbol) || (!t->AwaitingQuote && !LiveQuotes)) continue;
    t->AwaitingQuote = false;
    TQuoteValues quote;
    if (!RemoteData()->GetLatestQuote(symbol, quote)) continue;
    // An item already at the quote is skipped; the others still get it.
    if (quote[qvLast] == t->GetCurrentPrice()) continue;
    t->SetCurrentPrice(quote[qvLast]);
    ApplyQuote(symbol, quote[qvLast]);
    applied = true;
  }
  if (!LiveQuotes && !StoredTransactions->AnyAwaitingQuote()) DetachFromRouter();
  if (applied) Notify(kNotifySymbolRepriced, symbolKey);
}

void TPortfolio::ChainQuoteUpdated(const std::string& symbolKeys) {
  TSymbolRec root, own;
  KeyPairToSymbolRecs(symbolKeys, root, own);
  const bool pair = symbolKeys.find('|') != std::string::npos;
  bool applied = false;
  const std::vector<TTransBase*> items = StoredTransactions->Items();
  for (TTransBase* t : items) {
    if (!SameSymbol(t->GetRootSymbol(), root) || (pair && !SameSymbol(t->GetSymbol(), own))) continue;
    if (!t->AwaitingQuote && !LiveQuotes) continue;
    t->AwaitingQuote = false;
    TQuoteValues quote;
    if (!RemoteData()->GetLatestQuote(t->GetSymbol(), quote)) continue;
    if (quote[qvLast] != t->GetCurrentPrice()) {
      t->SetCurrentPrice(quote[qvLast]);
      ApplyQuote(t->GetSymbol(), quote[qvLast]);
      applied = true;
    }
    if (pair) break;
  }
  if (!LiveQuotes && !StoredTransactions->AnyAwaitingQuote()) DetachFromRouter();
  if (applied) Notify(kNotifySymbolsRepriced, symbolKeys);
}

void TPortfolio::OptionDataArrived(const std::string& symbolKeys) {
  TSymbolRec first, second;
  KeyPairToSymbolRecs(symbolKeys, first, second);
  const std::vector<TTransBase*> items = StoredTransactions->Items();
  for (TTransBase* t : items)
    if (IsOption(*t) && SameSymbol(t->GetSymbol(), first)) t->RefreshOptionValues(7);
}

void TPortfolio::RequestQuotes(IObserver* requester) {
  AttachToRouter();
  IPortfolioSymbolSource* source = PortfolioSymbolSource();
  for (TTransBase* t : StoredTransactions->Items()) {
    if (!IsOption(*t)) {
      t->AwaitingQuote = true;
      RemoteData()->RequestData(t->GetSymbol(), requester, -1, 2, 2);
    } else if (OptionDataRequest()) {
      t->AwaitingQuote = true;
      const int flags = 2 + (source && !source->KnowsSymbol(t->GetSymbol()) ? 0x400 : 0);
      OptionDataRequest()(t->GetSymbol(), t->GetRootSymbol(), 2, flags, requester);
    }
  }
}

void TPortfolio::SetLiveQuotes(bool on, IObserver* requester) {
  LiveQuotes = on;
  if (on)
    AttachToRouter();
  else
    DetachFromRouter();
  for (TTransBase* t : StoredTransactions->Items()) {
    if (IsOption(*t)) continue;
    if (on)
      RemoteData()->RequestData(t->GetSymbol(), requester, -1, 1, 2);
    else
      RemoteData()->RequestQuoteUpdate(t->GetSymbol(), requester, 1);
  }
}

TCashPortfolio::TCashPortfolio() {
  StoredTransactions = std::make_unique<TTransactionStoreList>();
  Transactions = std::make_unique<TTransactionList>();
  ClearFields();
}

TCashPortfolio::TCashPortfolio(std::int32_t accountId) : TCashPortfolio() {
  AccountID = accountId;
  ClearFields();
  Load(accountId);
}

void TCashPortfolio::ClearFields() {
  ClearDescriptor();
  Name = "Cash";
  Description = "Cash Portfolio";
  DefaultCurrency = PortfolioDefaultCurrency();
  DefaultAccountID = AccountID;
}

int TCashPortfolio::TransactionCount() const {
  int n = 0;
  for (TTransBase* t : Transactions->Items())
    if (InSet(CashTypes, t->GetTransType())) ++n;
  return n;
}

void TCashPortfolio::SetAsOfDate(TDateTime date) {
  if (asOfSet_ && date == AsOfDate) return;
  asOfSet_ = true;
  AsOfDate = date;
  Transactions->Clear();
  StoredTransactions->Sort(CompareByDateAndID);
  for (TTransBase* t : StoredTransactions->Items())
    if (InSet(CashLedgerTypes, t->GetTransType()) && DayNumber(t->GetFillDate()) <= DayNumber(date))
      Transactions->Add(t);
  Transactions->Sort(CompareByDateAndID);
  Transactions->RecalculateRunningCash();
  Splits->SetAsOfDate(date);
}

void TCashPortfolio::TransactionChanged(const std::string& idText) {
  std::int32_t id = 0;
  if (!ParseID(idText, id)) return;
  const int at = StoredTransactions->IndexOfTransID(id);
  if (at >= 0) PlaceTransaction(StoredTransactions->GetItem(at));
}

bool TCashPortfolio::AddTransactionByID(const std::string& idText) {
  std::int32_t id = 0;
  if (!ParseID(idText, id) || StoredTransactions->IndexOfTransID(id) >= 0) return false;
  TPersistedTransactionBase* stored = TPortfolioInterface::GetStoredTransaction(id);
  if (!stored) return false;
  if (!InSet(CashLedgerTypes, stored->TransType)) {
    Repository().ReleaseObject(stored);
    return false;
  }
  auto t = std::make_unique<TTransaction>(stored);
  if (!AddTransaction(t.get())) return false;
  t.release();
  return true;
}

bool TCashPortfolio::AddTransaction(TTransBase* t) {
  if (!InSet(CashLedgerTypes, t->GetTransType())) return false;
  if (!TPortfolioBase::AddTransaction(t)) return false;
  if (DayNumber(t->GetFillDate()) <= DayNumber(AsOfDate)) {
    Transactions->Add(t);
    Transactions->Sort(CompareByDateAndID);
    Transactions->RecalculateRunningCash();
  }
  return true;
}

void TCashPortfolio::PlaceTransaction(TTransBase* t) {
  t->Owner = this;
  Transactions->Remove(t);
  if (DayNumber(t->GetFillDate()) <= DayNumber(AsOfDate)) {
    Transactions->Add(t);
    Transactions->Sort(CompareByDateAndID);
    Transactions->RecalculateRunningCash();
  }
}

bool TCashPortfolio::RemoveTransaction(TTransBase* t) {
  if (StoredTransactions->IndexOf(t) < 0) return false;
  Transactions->Remove(t);
  return TPortfolioBase::RemoveTransaction(t);
}

int TCashPortfolio::RemoveTradeTransactions(const std::string& idText) {
  std::int32_t id = 0;
  if (!ParseID(idText, id)) return 0;
  int removed = 0;
  const std::vector<TTransBase*> items = StoredTransactions->Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if ((*it)->GetTradeID() == id && RemoveTransaction(*it)) ++removed;
  return removed;
}

int TCashPortfolio::CountMarginTransactions() const {
  int n = 0;
  for (TTransBase* t : Transactions->Items())
    if (t->GetMargin() != 0) ++n;
  return n;
}

double TCashPortfolio::GetMarginTotal() const {
  double sum = 0;
  for (TTransBase* t : Transactions->Items()) sum += t->GetMargin() * PortfolioRate(t->GetCurrency(), DefaultCurrency);
  return sum;
}

double TCashPortfolio::GetBalance() const {
  double sum = 0;
  for (TTransBase* t : Transactions->Items()) {
    const double v = t->GetTotal() * PortfolioRate(t->GetCurrency(), DefaultCurrency);
    sum += t->GetTransType() == ttBuy ? -v : v;
  }
  return sum;
}

void TCashPortfolio::Delete() { throw ECashPortfolioError("Cash Portfolios cannot be Deleted"); }

void TCashPortfolio::Save() { throw ECashPortfolioError("Cash Portfolios cannot be Saved"); }

bool TCashPortfolio::Load(std::int32_t accountId) {
  if (Loaded || accountId < 1) return Loaded;
  AccountID = DefaultAccountID = accountId;
  bool result = false;
  try {
    TTransBaseList loaded(true);
    result = PortfolioDatabase->ReadTransactionsToList(loaded, CashLedgerTypes, ExecutedFills, tlkAccount, accountId);
    while (loaded.Count() > 0) {
      TTransBase* t = loaded.Extract(0);
      if (!TPortfolioBase::AddTransaction(t)) delete t;
    }
  } catch (const std::exception&) {
    result = false;
  }
  StoredTransactions->AttachObserverToAll(this);
  asOfSet_ = false;
  SetAsOfDate(Today());
  Loaded = true;
  return result;
}

TPortfolio* TPortfolioList::GetPortfolio(int index) const {
  CheckListIndex(index, Count());
  return items_[static_cast<std::size_t>(index)].get();
}

int TPortfolioList::Add(std::unique_ptr<TPortfolio> portfolio) {
  items_.push_back(std::move(portfolio));
  return Count() - 1;
}

int TPortfolioList::IndexOfID(std::int32_t id) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->ID == id) return i;
  return -1;
}

void TPortfolioList::Remove(TPortfolio* portfolio) {
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [&](const std::unique_ptr<TPortfolio>& p) { return p.get() == portfolio; }),
               items_.end());
}

TPortfolio* TPortfolioList::RemoveAt(int index) {
  CheckListIndex(index, Count());
  TPortfolio* p = items_[static_cast<std::size_t>(index)].release();
  items_.erase(items_.begin() + index);
  return p;
}

bool TPortfolioList::ReloadForAccount(std::int32_t accountId) {
  Clear();
  try {
    return PortfolioDatabase->ReadAccountPortfolios(accountId, *this, 1);
  } catch (const std::exception&) {
    return false;
  }
}

bool TPortfolioList::ReloadAll() {
  Clear();
  try {
    return PortfolioDatabase->ReadPortfolios(*this, 1);
  } catch (const std::exception&) {
    return false;
  }
}

void TPortfolioList::GetStatistics(std::uint32_t statusSet, const std::string& currency, int& wins, int& losses,
                                   double& winProfit, double& lossProfit, double& winBrokerage,
                                   double& lossBrokerage) const {
  for (const auto& p : items_)
    p->Trades.GetStatistics(statusSet, currency, wins, losses, winProfit, lossProfit, winBrokerage, lossBrokerage);
}

TAccount::TAccount(std::int32_t id) {
  Clear();
  Load(id);
  CashPortfolio.DefaultCurrency = Currency;
}

void TAccount::Clear() {
  ID = -1;
  Name.clear();
  Description.clear();
  AccountNumber.clear();
  Contact.clear();
  PhoneNumber.clear();
  Currency.clear();
  Comments.clear();
  DorvanaID = -1;
  DorvanaName.clear();
}

bool TAccount::Assign(const TAccount& other) {
  ID = other.ID;
  Broker = other.Broker;
  Name = other.Name;
  Description = other.Description;
  AccountNumber = other.AccountNumber;
  Contact = other.Contact;
  PhoneNumber = other.PhoneNumber;
  Currency = other.Currency;
  Comments = other.Comments;
  DorvanaID = other.DorvanaID;
  DorvanaName = other.DorvanaName;
  Portfolios.LoadForAccount(ID);
  return CashPortfolio.Load(ID);
}

std::unique_ptr<TAccount> TAccount::Clone() const {
  auto copy = std::make_unique<TAccount>();
  copy->Assign(*this);
  return copy;
}

bool TAccount::Delete() {
  TPortfolioList own;
  own.LoadForAccount(ID);
  for (int i = 0; i < own.Count(); ++i) own.GetPortfolio(i)->Delete();
  try {
    if (!PortfolioDatabase->DeleteTransactionsOf(tlkAccount, ID)) return false;
    return PortfolioDatabase->DeleteAccount(ID);
  } catch (const std::exception&) {
    return false;
  }
}

bool TAccount::Load(std::int32_t id) {
  try {
    return PortfolioDatabase->ReadAccount(*this, id);
  } catch (const std::exception&) {
    return false;
  }
}

bool TAccount::Save() {
  try {
    return PortfolioDatabase->WriteAccount(*this);
  } catch (const std::exception&) {
    return false;
  }
}

double TAccount::GetValue(const std::string& currency) const {
  const double rate = currency.empty() ? 1 : PortfolioRate(Currency, currency);
  double sum = 0;
  for (int i = 0; i < Portfolios.Count(); ++i) sum += Portfolios.GetPortfolio(i)->GetSignedValue() * rate;
  return sum + CashPortfolio.GetBalance() * rate;
}

bool TAccount::RemoveTrade(const std::string& idText) {
  for (int i = 0; i < Portfolios.Count(); ++i)
    if (Portfolios.GetPortfolio(i)->RemoveTradeByID(idText)) {
      CashPortfolio.RemoveTradeTransactions(idText);
      return true;
    }
  return false;
}

void TAccount::AttachObserver(IObserver* observer) {
  for (int i = 0; i < Portfolios.Count(); ++i) Portfolios.GetPortfolio(i)->Attach(observer);
  CashPortfolio.Attach(observer);
}

void TAccount::DetachObserver(IObserver* observer) {
  for (int i = 0; i < Portfolios.Count(); ++i) Portfolios.GetPortfolio(i)->Detach(observer);
  CashPortfolio.Detach(observer);
}

void TAccount::GetStatistics(std::uint32_t statusSet, const std::string& currency, int& wins, int& losses,
                             double& winProfit, double& lossProfit, double& winBrokerage,
                             double& lossBrokerage) const {
  Portfolios.GetStatistics(statusSet, currency, wins, losses, winProfit, lossProfit, winBrokerage, lossBrokerage);
}

TAccountList::~TAccountList() { Clear(); }

TAccount* TAccountList::GetAccount(int index) const {
  CheckListIndex(index, Count());
  return items_[static_cast<std::size_t>(index)];
}

int TAccountList::Add(std::unique_ptr<TAccount> account) { return Add(account.release()); }

int TAccountList::Add(TAccount* account) {
  items_.push_back(account);
  return Count() - 1;
}

void TAccountList::Clear() {
  ConsolidatedPositions.Clear();
  std::vector<TAccount*> items;
  items.swap(items_);
  if (OwnsAccounts)
    for (TAccount* a : items) delete a;
}

int TAccountList::IndexOfID(std::int32_t id) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->ID == id) return i;
  return -1;
}

void TAccountList::Remove(TAccount* account) {
  const auto at = std::find(items_.begin(), items_.end(), account);
  if (at == items_.end()) return;
  items_.erase(at);
  ConsolidatedPositions.Clear();
  if (OwnsAccounts) delete account;
}

bool TAccountList::Load() {
  Clear();
  try {
    return PortfolioDatabase->ReadAccounts(*this);
  } catch (const std::exception&) {
    return false;
  }
}

void TAccountList::BuildConsolidatedPositions() {
  ConsolidatedPositions.Clear();
  for (TAccount* a : items_)
    for (int i = 0; i < a->Portfolios.Count(); ++i) {
      const TOpenPositionList& positions = a->Portfolios.GetPortfolio(i)->Positions;
      for (int j = 0; j < positions.Count(); ++j) ConsolidatedPositions.BuildFromTrades(positions.GetPosition(j)->Trades);
    }
  ConsolidatedPositions.RemoveEmpty();
  if (RefreshPrices) ConsolidatedPositions.RefreshPrices(Today());
}

void TAccountList::AttachObserver(IObserver* observer) {
  for (TAccount* a : items_) a->AttachObserver(observer);
}

void TAccountList::DetachObserver(IObserver* observer) {
  for (TAccount* a : items_) a->DetachObserver(observer);
}

void TAccountList::GetStatistics(std::uint32_t statusSet, const std::string& currency, int& wins, int& losses,
                                 double& winProfit, double& lossProfit, double& winBrokerage,
                                 double& lossBrokerage) const {
  for (TAccount* a : items_)
    a->GetStatistics(statusSet, currency, wins, losses, winProfit, lossProfit, winBrokerage, lossBrokerage);
}

bool TAccountList::RemoveTrade(const std::string& idText) {
  for (TAccount* a : items_)
    if (a->RemoveTrade(idText)) return true;
  return false;
}

}  // namespace mivo
