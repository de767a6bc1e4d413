#include "portfolio/TradeBase.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/Formatting.h"
#include "portfolio/PortfolioModelText.h"
#include "portfolio/TradeDetailBase.h"

namespace mivo {

using namespace portfolio_text;

// ---------------------------------------------------------------------------
// Trade base

TTradeBase::TTradeBase() : TradeTransactions(std::make_unique<TTransBaseList>(true)) {}

std::uint8_t TradeKindOf(const TTransBase& t, const TPortfolioBase* portfolio) {
  return TradeKindOf(t.GetInstrument(), portfolio);
}

std::uint8_t TradeKindOf(const std::string& instrument, const TPortfolioBase* portfolio) {
  switch (InstrumentTypeFromText(instrument)) {
    case itStock: return 1;
    case itOption: return portfolio && portfolio->PortfolioType == 1 ? 3 : 2;
    case itWarrant: return 4;
    case itFuture: return 5;
    case itForex: return 6;
    case itIndex: return 7;
    case itCFD: return 10;
    default: return 0;
  }
}

bool TTradeBase::IsSingleSymbol() {
  const TTransBaseList& list = *TradeTransactions;
  if (list.Count() == 0) {
    PointSize = PointValue = 1;
    return true;
  }
  if (list.Count() == 1) {
    PointSize = list[0]->GetPointSize();
    PointValue = list[0]->GetPointValue();
    return true;
  }
  return list.AllSameSymbol();
}

std::string TTradeBase::GetTradeName() const {
  return Kind == PortfolioBinTradeType ? "No Trade" : "Trade " + IntToStr(TradeID);
}

std::string TTradeBase::GetTitle() const {
  if (Kind == PortfolioBinTradeType) return std::string();
  if (IsOptionKind()) {
    if (!Name.empty()) return Name;
    if (!Description.empty()) return Description;
    if (TradeID == NewTradeID) return Kind == 2 ? "New Option Trade" : "New Option Strategy";
    return "Trade for " + Underlying.Symbol + " Option";
  }
  return "Trade for " + SymbolCode;
}

void TTradeBase::GetShortTitle(std::string& text) const {
  if (Kind == 1 || Kind == 2)
    text = TradeID == NewTradeID ? "NewTrade" : "Trade " + IntToStr(TradeID);
  else if (Kind == 3) {
    if (text.empty())
      text = TradeID == NewTradeID ? "NewStrategy" + IntToStr(StrategyNumber) : "Strategy " + IntToStr(TradeID);
  } else if (Kind == PortfolioBinTradeType)
    text.clear();
}

double TTradeBase::GetNetQuantity() const {
  double net = 0;
  for (TTransBase* t : TradeTransactions->Items()) {
    const double q = std::trunc(t->GetAdjustedQuantity());
    switch (t->GetTransType()) {
      case ttBuy:
      case ttTransferStockIn:
      case ttDividendReInvestment:
        net += q;
        break;
      case ttSell:
      case ttTransferStockOut:
        net -= q;
        break;
      default:
        break;
    }
  }
  return net;
}

double TTradeBase::GetMarketValue() {
  if (IsSingleSymbol()) return PointSize == 0 ? 0 : GetNetQuantity() * CurrentPrice * PointValue / PointSize;
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items()) {
    const int type = t->GetTransType();
    if (type == ttBuy || type == ttTransferStockIn) sum += t->GetMarketValue();
    if (type == ttSell || type == ttTransferStockOut) sum -= t->GetMarketValue();
  }
  return sum;
}

double TTradeBase::GetGrossValue() {
  if (IsSingleSymbol())
    return PointSize == 0 ? 0 : std::fabs(GetNetQuantity() * CurrentPrice * PointValue / PointSize);
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items())
    if (t->GetTransType() == ttBuy || t->GetTransType() == ttSell) sum += std::fabs(t->GetMarketValue());
  return sum;
}

double TTradeBase::GetAveragePrice() {
  const TTransBaseList& list = *TradeTransactions;
  if (list.Count() == 0) return 0;
  if (IsOptionKind() && !IsSingleSymbol()) return 0;
  const int type = list[0]->GetTransType();
  double value = 0, quantity = 0;
  for (TTransBase* t : list.Items()) {
    if (t->GetTransType() != type) continue;
    value += t->GetAdjustedPrice() * t->GetAdjustedQuantity();
    quantity += t->GetAdjustedQuantity();
  }
  return quantity > 0 ? value / quantity : 0;
}

double TTradeBase::GetBrokerage() const {
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items()) sum += t->GetBrokerage();
  return sum;
}

double TTradeBase::GetForecastProfit() const {
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items()) sum += t->GetForecastProfit();
  return sum;
}

double TTradeBase::GetProfit() const {
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items()) sum += t->GetProfit();
  return sum;
}

double TTradeBase::GetRealisedProfit() const {
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items()) sum += t->GetRealisedProfit();
  return sum;
}

double TTradeBase::GetNetCash() const {
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items()) {
    const double v = t->GetFillPrice() * t->GetFillQuantity();
    sum += t->GetTransType() == ttBuy ? -v : v;
  }
  return sum;
}

int TTradeBase::GetDirection() const {
  if (TradeTransactions->Count() == 0) return 0;
  return (*TradeTransactions)[0]->GetTransType() == ttBuy ? 1 : 2;
}

double TTradeBase::GetMarginHeld() {
  if (IsSingleSymbol() && GetNetQuantity() == 0) return 0;
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items())
    if ((t->GetTransType() == ttBuy || t->GetTransType() == ttSell) && t->IsEntry() && t->OpenQuantity != 0)
      sum += t->GetMargin();
  return sum;
}

double TTradeBase::GetProfitPercent() {
  const double profit = GetProfit();
  const double held = GetMarginHeld();
  if (held > 0) return profit / held * 100;
  const double gross = GetGrossValue();
  if (gross > 0) return profit / gross * 100;
  return 0;
}

std::string TTradeBase::GetSymbolList() const {
  std::set<std::string> codes;
  for (TTransBase* t : TradeTransactions->Items()) codes.insert(t->GetSymbolCode());
  std::string text;
  for (const std::string& c : codes) text += (text.empty() ? "" : ", ") + c;
  return text;
}

void TTradeBase::GetSymbol(TSymbolRec& rec) {
  ClearSymbolRec(rec);
  if (Kind == PortfolioBinTradeType || !IsSingleSymbol()) return;
  rec.Symbol = SymbolCode;
  rec.Exchange = Exchange;
  rec.Occurrence = Occurrence;
  rec.Description = Description;
  rec.Instrument = InstrumentText;
  if (!IsValidSymbolRec(rec) && TradeTransactions->Count() > 0) rec = (*TradeTransactions)[0]->Stored().Symbol;
}

void TTradeBase::SetCurrentPrice(double price) {
  CurrentPrice = price;
  if (IsSingleSymbol())
    for (TTransBase* t : TradeTransactions->Items()) t->SetCurrentPrice(price);
}

void TTradeBase::TakeCurrentPriceFromFirst() {
  CurrentPrice = IsSingleSymbol() && TradeTransactions->Count() > 0 ? (*TradeTransactions)[0]->GetCurrentPrice() : 0;
}

bool TTradeBase::AddTransaction(TTransBase* t) {
  TradeTransactions->AddSorted(t);
  return true;
}

bool TTradeBase::AddTransactionsOfTrade(const TTransBaseList& list, std::int32_t tradeId) {
  for (TTransBase* t : list.Items())
    if (t->GetTradeID() == tradeId) TradeTransactions->AddSorted(t);
  return true;
}

void TTradeBase::ReloadTransactions(const TTransBaseList& list, std::int32_t tradeId) {
  TradeTransactions->Clear();
  AddTransactionsOfTrade(list, tradeId);
}

void TTradeBase::SetLotMethod(std::uint8_t method) {
  LotMethod = method;
  TradeTransactions->CalculateGains(method);
}

void TTradeBase::AssignFrom(const TTradeBase& o, bool /*flag*/) {
  AccountID = o.AccountID;
  Currency = o.Currency;
  Created = o.Created;
  PriceDate = o.PriceDate;
  Description = o.Description;
  Exchange = o.Exchange;
  Group = o.Group;
  CurrentPrice = o.CurrentPrice;
  LineID = o.LineID;
  Name = o.Name;
  Occurrence = o.Occurrence;
  PointSize = o.PointSize;
  PointValue = o.PointValue;
  PortfolioID = o.PortfolioID;
  StrategyID = o.StrategyID;
  SymbolCode = o.GetSymbolCode();
  InstrumentText = o.InstrumentText;
  TradeID = o.TradeID;
  Kind = o.Kind;
  Underlying = o.Underlying;
}

std::unique_ptr<TTradeBase> TTradeBase::Clone() const {
  auto copy = std::make_unique<TTradeBase>();
  copy->Assign(*this);
  return copy;
}

void TTradeBase::GetColumnText(const std::string& format, int column, std::string& text, double m) {
  text.clear();
  if (IsOptionKind() && !IsSingleSymbol() &&
      (column == mdfFillDate || column == mdfFillQuantity || column == mdfLast || column == mdfDataDate1 ||
       column == mdfEntryPrice)) {
    text = kDash;
    return;
  }
  switch (column) {
    case mdfFees: text = Num(format, GetBrokerage() * m); break;
    case mdfFillDate:
    case mdfDataDate1: text = ShortDate(PriceDate); break;
    case mdfFillQuantity: text = Num(format, GetNetQuantity()); break;
    case mdfTotal: text = kDash; break;
    case mdfLast: text = Num(format, CurrentPrice); break;
    case mdfMargin: text = Num(format, GetMargin() * m); break;
    case mdfMarginHeld: text = Num(format, GetMarginHeld() * m); break;
    case mdfForecastProfit: text = Num(format, GetForecastProfit() * m); break;
    case mdfProfitPoints: text = Num(format, GetProfitPoints()); break;
    case mdfProfitDollars: text = Num(format, GetProfit() * m); break;
    case mdfProfitPercent: text = Num(format, GetProfitPercent()); break;
    case mdfEntryPrice: text = Num(format, GetAveragePrice()); break;
    case mdfMarketValue: text = Num(format, GetMarketValue() * m); break;
    case mdfTradeSymbol: text = "Trade " + IntToStr(TradeID); break;
    case mdfExchange: text = Exchange; break;
    case mdfVega:
    case mdfTheta:
    case mdfGamma:
    case mdfDelta: text = Num(format, TradeTransactions->SumColumn(column, true, -1) * m); break;
    case mdfExitPrice: text = kDash; break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Trade list

TTradeBase* TTradeBaseList::GetTrade(int index) const {
  CheckListIndex(index, Count());
  return items_[index].get();
}

int TTradeBaseList::Add(std::unique_ptr<TTradeBase> trade) {
  trade->TradeTransactions->OwnsObjects = OwnsTransactions;
  items_.push_back(std::move(trade));
  return Count() - 1;
}

void TTradeBaseList::Delete(int index) {
  CheckListIndex(index, Count());
  items_.erase(items_.begin() + index);
}

void TTradeBaseList::SetPricesAndDate(double price, TDateTime date) {
  for (auto& t : items_) {
    t->PriceDate = date;
    t->SetCurrentPrice(price);
  }
}

int TTradeBaseList::IndexOfTradeID(std::int32_t id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->TradeID == id) return static_cast<int>(i);
  return -1;
}

int TTradeBaseList::IndexOfSymbolCode(const std::string& code) const {
  const std::string upper = UpperCase(code);
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->GetSymbolCode() == upper) return static_cast<int>(i);
  return -1;
}

int TTradeBaseList::IndexOfStatus(int n, std::uint32_t statuses) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Status < 32 && ((statuses >> items_[i]->Status) & 1u) && n-- == 0) return static_cast<int>(i);
  return -1;
}

void TTradeBaseList::RemoveTradeType(std::uint8_t kind) {
  for (int i = Count() - 1; i >= 0; --i)
    if (items_[i]->Kind == kind) items_.erase(items_.begin() + i);
}

double TTradeBaseList::SumColumnByStatus(std::uint32_t statuses, int column, bool isSigned, double factor) const {
  double sum = 0;
  for (const auto& t : items_) {
    if (t->Status >= 32 || !((statuses >> t->Status) & 1u)) continue;
    sum += column == mdfMarketValue ? t->GetMarketValue() : t->TradeTransactions->SumColumn(column, isSigned, factor);
  }
  return sum;
}

void TTradeBaseList::SetOwnsTransactions(bool flag) {
  OwnsTransactions = flag;
  for (auto& t : items_) t->TradeTransactions->OwnsObjects = flag;
}

void TTradeBaseList::SetLotMethod(std::uint8_t method) {
  for (auto& t : items_) t->SetLotMethod(method);
}

}  // namespace mivo
