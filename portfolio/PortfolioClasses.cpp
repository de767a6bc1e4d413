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

TTrade::TTrade() {
  TradeTransactions = std::make_unique<TTransactionList>();
  Currency = PortfolioDefaultCurrency();
  InstrumentText = "Stock";
}

double TTrade::GetMarginInTradeCurrency() const {
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items()) sum += t->GetMargin() * PortfolioRate(t->GetCurrency(), Currency);
  return sum;
}

void TTrade::AssignFrom(const TTradeBase& other, bool withTransactions) {
  TTradeBase::AssignFrom(other, withTransactions);
  Status = other.Status;
  StrategyNumber = other.StrategyNumber;
  LotMethod = other.LotMethod;
  if (const auto* o = dynamic_cast<const TTrade*>(&other)) OpeningDate = o->OpeningDate;
  if (!withTransactions) return;
  if (auto* own = dynamic_cast<TTransactionList*>(TradeTransactions.get())) own->Assign(*other.TradeTransactions);
}

std::unique_ptr<TTradeBase> TTrade::Clone() const {
  std::unique_ptr<TTradeBase> copy = TPortfolioInterface::CreateTradeForKind(Kind);
  copy->AssignFrom(*this, true);
  return copy;
}

bool TTrade::Delete() {
  if (TradeID <= 0) return true;
  try {
    return PortfolioDatabase->DeleteTransactionsOf(tlkTrade, TradeID);
  } catch (const std::exception&) {
    return false;
  }
}

void TTrade::SetTradeID(std::int32_t id) {
  TradeID = id;
  LoadResult = Load();
}

bool TTrade::Load() {
  try {
    return PortfolioDatabase->ReadTrade(*this);
  } catch (const std::exception&) {
    return false;
  }
}

bool TTrade::Save(bool saveTransactions) {
  const bool wasNew = TradeID == NewTradeID;
  bool result = false;
  try {
    result = PortfolioDatabase->WriteTrade(*this);
  } catch (const std::exception&) {
    result = false;
  }
  // The transactions follow the trade's id even when the write failed.
  for (TTransBase* t : TradeTransactions->Items()) t->SetTradeID(TradeID);
  if (saveTransactions) {
    // Every modified one is tried; those that fail stay modified and are told once.
    int failed = 0;
    for (TTransBase* t : TradeTransactions->Items())
      if (t->Modified && !t->Save()) ++failed;
    if (failed == 1) ReportNotStored("A transaction of the trade " + SymbolCode);
    if (failed > 1) ReportNotStored(IntToStr(failed) + " transactions of the trade " + SymbolCode);
  }
  if (OwnerDetail) {
    if (wasNew) OwnerDetail->Notify(kNotifyContentChanged, std::string());
    OwnerDetail->Notify(kNotifyTradeDetailChanged, IntToStr(TradeID));
  }
  return result;
}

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

// ---------------------------------------------------------------------------
// Trades, trade details and open positions

namespace {

// The trade saved without its transactions.
void SaveTradeOnly(TTradeBase& trade) {
  if (auto* t = dynamic_cast<TTrade*>(&trade))
    t->Save(false);
  else
    trade.Save();
}

// A stock's own symbol, an option's underlying.
TSymbolRec UnderlyingOf(const TTransBase& t) {
  TSymbolRec rec = t.GetSymbol();
  if (InstrumentTypeFromText(rec.Instrument) == itOption) {
    t.GetRootProductSymbol(rec);
  } else {
    rec.Occurrence = 1;
  }
  return rec;
}

bool ParseID(const std::string& text, std::int32_t& id) {
  std::int64_t v = 0;
  if (!TryStrToInt(text, v)) return false;
  id = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace

bool TTradeList::LoadTrades(std::int32_t portfolioId) {
  try {
    return PortfolioDatabase->ReadTrades(*this, portfolioId);
  } catch (const std::exception&) {
    return false;
  }
}

bool TTradeList::LoadForPortfolio(std::int32_t portfolioId) {
  const bool ok = LoadTrades(portfolioId);
  loaded_.ReloadFor(TradeTypes, ExecutedFills, tlkPortfolio, portfolioId);
  return DistributeTransactions(loaded_) && ok;
}

bool TTradeList::DistributeSymbol(std::int32_t portfolioId, const TSymbolRec& symbol) {
  for (int i = 0; i < Count(); ++i) GetTrade(i)->ClearTransactions();
  loaded_.ReloadFor(TradeTypes, ExecutedFills, tlkPortfolio, portfolioId);
  TTransBaseList ofSymbol(false);
  for (TTransBase* t : loaded_.Items())
    if (SameSymbol(t->GetSymbol(), symbol)) ofSymbol.Add(t);
  return DistributeTransactions(ofSymbol);
}

bool TTradeList::DistributeTransactions(const TTransBaseList& list) {
  for (int i = 0; i < Count(); ++i) GetTrade(i)->ClearTransactions();
  for (TTransBase* t : list.Items()) {
    const int at = IndexOfTradeID(t->GetTradeID());
    if (at < 0) continue;
    TTradeBase* trade = GetTrade(at);
    trade->AddTransaction(t);
    if (trade->Kind == 2 && !IsValidSymbolRec(trade->Underlying)) {
      trade->Underlying = UnderlyingOf(*t);
      SaveTradeOnly(*trade);
    }
    // A row without a currency leaves the trade's.
    if (!t->GetCurrency().empty() && trade->Currency != t->GetCurrency()) {
      trade->Currency = t->GetCurrency();
      SaveTradeOnly(*trade);
    }
  }
  for (int i = 0; i < Count(); ++i) GetTrade(i)->TakeCurrentPriceFromFirst();
  return true;
}

void TTradeList::RefreshPrices(TDateTime date) {
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  for (int i = 0; i < Count(); ++i) {
    TTradeBase* trade = GetTrade(i);
    const TTransBaseList& list = *trade->TradeTransactions;
    if (trade->Kind == 1 || (trade->Kind == 2 && trade->IsSingleSymbol())) {
      TSymbolRec symbol;
      if (trade->Kind == 1) {
        trade->GetSymbol(symbol);
      } else {
        if (list.Count() == 0) continue;  // keeps its price
        symbol = list[0]->GetSymbol();
      }
      TDateTime priceDate = 0;
      const double price = pi.GetLatestPrice(symbol, priceDate, date, false);
      trade->SetCurrentPrice(price);
      trade->PriceDate = priceDate;
    } else {
      for (TTransBase* t : list.Items()) t->SetCurrentPrice(pi.PriceAt(t->GetSymbol(), date));
      trade->PriceDate = date;
    }
  }
}

void TTradeList::GetStatistics(std::uint32_t statusSet, const std::string& currency, int& wins, int& losses,
                               double& winProfit, double& lossProfit, double& winBrokerage,
                               double& lossBrokerage) const {
  for (int i = 0; i < Count(); ++i) {
    TTradeBase* trade = GetTrade(i);
    if (!InSet(statusSet, trade->Status)) continue;
    const double rate = PortfolioRate(trade->Currency, currency);
    const double brokerage = trade->GetBrokerage();
    // The trade's result holds its costs: the gross result is before them,
    // so that the costs are taken off once, from the total.
    const double profit = trade->GetProfit() + brokerage;
    if (profit >= 0) {
      ++wins;
      winProfit += profit * rate;
      winBrokerage += brokerage * rate;
    } else {
      ++losses;
      lossProfit += profit * rate;
      lossBrokerage += brokerage * rate;
    }
  }
}

TTradeDetail::TTradeDetail() {
  StoredTransactions = std::make_unique<TTransactionStoreList>();
  // The detail's trade is one the store can write.
  auto trade = std::make_unique<TTrade>();
  trade->OwnerDetail = this;
  trade->Created = Trade->Created;
  trade->Status = Trade->Status;
  trade->InstrumentText = Trade->InstrumentText;
  Trade = std::move(trade);
}

TTradeDetail::~TTradeDetail() { DetachFromRouter(); }

void TTradeDetail::AttachToRouter() {
  if (attached_) return;
  RemoteData()->Attach(this);
  attached_ = true;
}

void TTradeDetail::DetachFromRouter() {
  if (!attached_) return;
  RemoteData()->Detach(this);
  attached_ = false;
}

void TTradeDetail::QuoteUpdated(const std::string& symbolKey) {
  TSymbolRec symbol;
  KeyToSymbolRec(symbolKey, symbol);
  bool applied = false;
  for (TTransBase* t : StoredTransactions->Items()) {
    if (!SameSymbol(t->GetSymbol(), symbol) || (!t->AwaitingQuote && !LiveQuotes)) continue;
    t->AwaitingQuote = false;
    TQuoteValues quote;
    if (!RemoteData()->GetLatestQuote(symbol, quote)) continue;
    t->SetCurrentPrice(quote[qvLast]);
    applied = true;
  }
  if (applied) Trade->TakeCurrentPriceFromFirst();
  if (!StoredTransactions->AnyAwaitingQuote()) DetachFromRouter();
  // Told once the items are settled: a window may change the detail.
  if (applied) Notify(kNotifySymbolRepriced, symbolKey);
}

void TTradeDetail::SetAsOfDate(TDateTime date) {
  TTradeDetailBase::SetAsOfDate(date);
  if (IsValidSymbolRec(Underlying))
    UnderlyingPrice = TPortfolioInterface::Instance().GetLatestPrice(Underlying, UnderlyingPriceDate, AsOfDate, false);
}

bool TTradeDetail::AddTransaction(TTransBase* t) {
  if (!TPortfolioBase::AddTransaction(t)) return false;
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  t->SetCurrentPrice(pi.PriceAt(t->GetSymbol(), Today()));
  if (Trade->TradeID == NewTradeID) {
    Trade->TradeID = t->GetTradeID();
    Notify(kNotifyContentChanged, std::string());
  }
  if (Trade->SymbolCode.empty()) {
    Trade->SymbolCode = t->GetSymbolCode();
    // An analysis not saved yet gets no trade row by taking a leg.
    if (Trade->TradeID > 0) SaveTradeOnly(*Trade);
  }
  t->Owner = this;
  t->SetPortfolioID(ID);
  if (DayNumber(t->GetFillDate()) <= DayNumber(AsOfDate)) Transactions->AddSorted(t);
  SetUnderlying(UnderlyingOf(*t));
  t->RefreshOptionValues(7);
  RefreshTransactions();
  SetModified(true);  // tells 45 with the trade id
  return true;
}

bool TTradeDetail::AddTransactionByID(const std::string& idText) {
  std::int32_t id = 0;
  if (!ParseID(idText, id) || StoredTransactions->IndexOfTransID(id) >= 0) return false;
  std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(id, true);
  if (t && AddTransaction(t.get())) t.release();
  return false;
}

void TTradeDetail::RefreshTradePrice() {
  TSymbolRec symbol;
  Trade->GetSymbol(symbol);
  Trade->CurrentPrice = TPortfolioInterface::Instance().PriceAt(symbol, AsOfDate);
}

void TTradeDetail::SetUnderlying(const TSymbolRec& symbol) {
  if (!IsValidSymbolRec(symbol) || SameSymbol(symbol, Underlying)) return;
  Underlying = symbol;
  UnderlyingPrice = TPortfolioInterface::Instance().GetLatestPrice(Underlying, UnderlyingPriceDate, AsOfDate, false);
  Dividends.clear();
  if (IPortfolioSymbolSource* source = PortfolioSymbolSource()) source->LoadDividends(Underlying, AsOfDate, Dividends);
}

void TTradeDetail::TakeNumberAndRebuild() {
  Trade->OwnerDetail = this;
  if (Trade->TradeID == NewTradeID) Trade->StrategyNumber = TPortfolioInterface::NextStrategyNumber();
  asOfSet_ = false;
  TTradeDetailBase::SetAsOfDate(AsOfDate);
  RefreshTradePrice();
}

void TTradeDetail::LoadFromTradeDetail(const TTradeDetail& other, std::int32_t tradeId) {
  LoadTradeFrom(other, tradeId);
  // The rebuild below fills the trade from the detail's own objects.
  Trade->AssignFrom(*other.Trade, false);
  TakeNumberAndRebuild();
  Underlying = other.Underlying;
  UnderlyingPrice = other.UnderlyingPrice;
  UnderlyingPriceDate = other.UnderlyingPriceDate;
  Modified = other.Modified;
}

void TTradeDetail::LoadFromPortfolio(const TPortfolioBase& portfolio, std::int32_t tradeId) {
  LoadTradeFrom(portfolio, tradeId);
  const auto* p = dynamic_cast<const TPortfolio*>(&portfolio);
  const int at = p ? p->Trades.IndexOfTradeID(tradeId) : -1;
  if (at >= 0) {
    Trade->AssignFrom(*p->Trades.GetTrade(at), false);
  } else {
    Trade->TradeID = tradeId;
    Trade->PortfolioID = portfolio.ID;
  }
  TakeNumberAndRebuild();
  const TTransBaseList& shown = *portfolio.Transactions;
  if (shown.Count() > 0 && shown.AllSameSymbol()) SetUnderlying(UnderlyingOf(*shown[0]));
  Modified = false;
}

TOpenPosition::TOpenPosition() { Trades.SetOwnsTransactions(false); }

double TOpenPosition::GetAbsoluteValue() const {
  double sum = 0;
  for (int i = 0; i < Trades.Count(); ++i) sum += Trades.GetTrade(i)->GetGrossValue();
  return sum;
}

double TOpenPosition::GetMarketValue() const {
  double sum = 0;
  for (int i = 0; i < Trades.Count(); ++i) sum += std::fabs(Trades.GetTrade(i)->GetMarketValue());
  return sum;
}

double TOpenPosition::GetAveragePrice() const {
  double quantity = 0, value = 0;
  for (int i = 0; i < Trades.Count(); ++i) {
    TTradeBase* trade = Trades.GetTrade(i);
    const double q = trade->GetNetQuantity();
    quantity += q;
    value += q * trade->GetAveragePrice();
  }
  return quantity == 0 ? 0 : std::fabs(value / quantity);
}

double TOpenPosition::GetBrokerage() const {
  double sum = 0;
  for (int i = 0; i < Trades.Count(); ++i) sum += Trades.GetTrade(i)->GetBrokerage();
  return sum;
}

double TOpenPosition::GetExposure() const {
  double sum = 0;
  for (int i = 0; i < Trades.Count(); ++i) {
    TTradeBase* trade = Trades.GetTrade(i);
    for (TTransBase* t : trade->TradeTransactions->Items())
      sum += t->GetMargin() > 0 ? t->GetMargin() * PortfolioRate(t->GetCurrency(), trade->Currency)
                                : t->GetMarketValue();
  }
  return sum;
}

double TOpenPosition::GetSignedMarketValue() const {
  double sum = 0;
  for (int i = 0; i < Trades.Count(); ++i) sum += Trades.GetTrade(i)->GetMarketValue();
  return sum;
}

double TOpenPosition::GetProfit() const {
  double sum = 0;
  for (int i = 0; i < Trades.Count(); ++i) sum += Trades.GetTrade(i)->GetProfit();
  return sum;
}

double TOpenPosition::GetReturnOnCost() const {
  const double cost = PointSize == 0 ? 0 : std::fabs(GetQuantity() * GetAveragePrice() * PointValue / PointSize);
  return cost == 0 ? 0 : GetProfit() / cost;
}

double TOpenPosition::GetReturnPercent() const {
  const double cost = GetQuantity() * GetAveragePrice();
  return cost == 0 ? 0 : GetProfit() / cost * 100;
}

double TOpenPosition::GetQuantity() const {
  double sum = 0;
  for (int i = 0; i < Trades.Count(); ++i) sum += Trades.GetTrade(i)->GetNetQuantity();
  return sum;
}

void TOpenPosition::FormatColumn(int displayField, std::string& text, double multiplier) const {
  FormatColumnWith(DisplayFieldFormat(static_cast<TMivoDisplayField>(displayField)), displayField, text, multiplier);
}

void TOpenPosition::FormatColumnWith(const std::string& format, int displayField, std::string& text,
                                     double m) const {
  switch (displayField) {
    case mdfFees: text = FormatFloat(format, GetBrokerage() * m); break;
    case mdfFillDate:
    case mdfDataDate1: text = PriceDate == 0 ? std::string() : DateToStr(PriceDate); break;
    case mdfFillQuantity: text = IntToStr(static_cast<std::int64_t>(GetQuantity())); break;
    case mdfTotal: text = "-"; break;
    case mdfLast: text = FormatFloat(format, Price * m); break;
    case mdfProfitPoints: text = FormatFloat(format, GetReturnPercent()); break;
    case mdfProfitDollars: text = FormatFloat(format, GetProfit() * m); break;
    case mdfProfitPercent: text = FormatFloat(format, GetReturnOnCost() * 100); break;
    case mdfEntryPrice: text = FormatFloat(format, GetAveragePrice() * (IsFuturePosition() ? 1 : m)); break;
    case mdfMarketValue: text = FormatFloat(format, GetSignedMarketValue() * m); break;
    case mdfExchange: text = Symbol.Exchange; break;
    default: break;
  }
}

TTradeBase* TOpenPosition::FindOrAddTrade(TTransBase* t) {
  const int at = Trades.IndexOfTradeID(t->GetTradeID());
  if (at >= 0) return Trades.GetTrade(at);
  std::unique_ptr<TTradeBase> trade = TPortfolioInterface::CreateTradeForTransaction(*t);
  trade->TradeTransactions->OwnsObjects = false;
  trade->SetTradeID(t->GetTradeID());
  trade->SymbolCode = t->GetSymbolCode();
  trade->Exchange = t->GetExchange();
  if (auto* own = dynamic_cast<TTrade*>(trade.get())) own->OpeningDate = t->GetFillDate();
  trade->CurrentPrice = t->GetCurrentPrice();
  return Trades.GetTrade(Trades.Add(std::move(trade)));
}

void TOpenPosition::SetPrice(double price, bool passToTrades) {
  Price = price;
  if (passToTrades)
    for (int i = 0; i < Trades.Count(); ++i) Trades.GetTrade(i)->SetCurrentPrice(price);
}

void TOpenPosition::SetSymbol(const TSymbolRec& symbol) {
  Symbol = symbol;
  if (IPortfolioSymbolSource* source = PortfolioSymbolSource()) {
    source->CompleteSymbol(Symbol);
    double size = 0, value = 0;
    std::string currency;
    if (source->GetContractSpec(Symbol, size, value, currency)) {
      PointSize = size;
      PointValue = value;
      PointCurrency = currency;
    }
  }
}

TOpenPosition* TOpenPositionList::GetPosition(int index) const {
  CheckListIndex(index, Count());
  return items_[static_cast<std::size_t>(index)].get();
}

int TOpenPositionList::Add(std::unique_ptr<TOpenPosition> position) {
  items_.push_back(std::move(position));
  return Count() - 1;
}

int TOpenPositionList::IndexOfSymbol(const TSymbolRec& symbol) const {
  for (int i = 0; i < Count(); ++i)
    if (SameSymbol(items_[static_cast<std::size_t>(i)]->Symbol, symbol)) return i;
  return -1;
}

double TOpenPositionList::GetTotalBrokerage() const {
  double sum = 0;
  for (const auto& p : items_) sum += p->GetBrokerage();
  return sum;
}

double TOpenPositionList::GetTotalSignedMarketValue() const {
  double sum = 0;
  for (const auto& p : items_) sum += p->GetSignedMarketValue();
  return sum;
}

double TOpenPositionList::GetTotalProfit() const {
  double sum = 0;
  for (const auto& p : items_) sum += p->GetProfit();
  return sum;
}

double TOpenPositionList::GetTotalQuantity() const {
  double sum = 0;
  for (const auto& p : items_) sum += p->GetQuantity();
  return sum;
}

void TOpenPositionList::AddTradeTransactions(TTradeBase& trade) {
  for (TTransBase* t : trade.TradeTransactions->Items()) {
    TOpenPosition* position = FindOrAddPositionForTransaction(*t);
    position->FindOrAddTrade(t)->AddTransaction(t);
  }
}

void TOpenPositionList::RemoveEmpty() {
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [](const std::unique_ptr<TOpenPosition>& p) { return p->GetQuantity() == 0; }),
               items_.end());
}

void TOpenPositionList::RefreshWith(TDateTime date, bool localOnly) {
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  for (const auto& p : items_) {
    TDateTime priceDate = 0;
    const double price = pi.GetLatestPrice(p->Symbol, priceDate, date, localOnly);
    p->SetPrice(price, true);
    p->PriceDate = priceDate;
  }
}

void TOpenPositionList::RefreshPrices(TDateTime date) { RefreshWith(date, false); }
void TOpenPositionList::RefreshLocalPrices(TDateTime date) { RefreshWith(date, true); }

void TOpenPositionList::SetLotMethod(std::uint8_t method) {
  for (const auto& p : items_) p->Trades.SetLotMethod(method);
}

bool TOpenPositionList::BuildFromTrades(const TTradeBaseList& trades) {
  for (int i = 0; i < trades.Count(); ++i) {
    TTradeBase* trade = trades.GetTrade(i);
    if (!trade->IsSingleSymbol() || trade->Kind == 2 || trade->Kind == PortfolioBinTradeType ||
        trade->GetNetQuantity() != 0)
      AddTradeTransactions(*trade);
  }
  return true;
}

TOpenPosition* TOpenPositionList::FindOrAddPositionForTrade(TTradeBase& trade) {
  TSymbolRec symbol;
  trade.GetSymbol(symbol);
  const int at = IndexOfSymbol(symbol);
  if (at >= 0) return GetPosition(at);
  std::unique_ptr<TOpenPosition> position = TPortfolioInterface::CreateOpenPositionForTrade(trade);
  position->SetSymbol(symbol);
  position->Currency = trade.Currency;
  position->SetPrice(trade.CurrentPrice, false);
  return GetPosition(Add(std::move(position)));
}

TOpenPosition* TOpenPositionList::FindOrAddPositionForTransaction(TTransBase& t) {
  const int at = IndexOfSymbol(t.GetSymbol());
  if (at >= 0) return GetPosition(at);
  std::unique_ptr<TOpenPosition> position = TPortfolioInterface::CreateOpenPositionForTransaction(t);
  position->SetSymbol(t.GetSymbol());
  position->Currency = t.GetCurrency();
  position->SetPrice(t.GetCurrentPrice(), false);
  return GetPosition(Add(std::move(position)));
}

bool TOpenPositionList::Rebuild(const TTradeBaseList& trades) {
  Clear();
  BuildFromTrades(trades);
  RemoveEmpty();
  return true;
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

bool TTradeDetail::Save() {
  if (!Modified) return true;
  auto* trade = dynamic_cast<TTrade*>(Trade.get());
  bool result = trade ? trade->Save(false) : Trade->Save();
  if (result) {
    // Every modified row is tried, so one failure loses no other edit.
    for (TTransBase* t : Transactions->Items())
      if (t->Modified && !t->Save()) result = false;
  }
  std::vector<std::int32_t> deleted;
  deleted.swap(DeletedIDs);
  for (std::int32_t id : deleted) {
    TPersistedTransaction* stored = Repository().AcquireByID<TPersistedTransaction>(id);
    stored->Delete(true);
    Repository().ReleaseObject(stored);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Portfolios, cash portfolios and accounts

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
