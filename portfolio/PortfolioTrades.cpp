#include "portfolio/PortfolioTrades.h"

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
#include "portfolio/PortfolioModelText.h"

namespace mivo {

using namespace portfolio_text;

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

}  // namespace mivo
