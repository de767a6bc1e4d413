#include "portfolio/TradeDetailBase.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/Formatting.h"
#include "portfolio/PortfolioModelText.h"

namespace mivo {

using namespace portfolio_text;

TTradeDetailBase::TTradeDetailBase() : Trade(std::make_unique<TTradeBase>()) {
  Trade->OwnerDetail = this;
  Trade->Created = Now();
  Trade->Status = tsActive;
  Trade->InstrumentText = "Stock";
  Trade->TradeTransactions->OwnsObjects = false;
}

TTradeDetailBase::~TTradeDetailBase() {
  // The trade's list holds the detail's objects without owning them.
  Trade->TradeTransactions->Clear();
}

void TTradeDetailBase::DropViews() {
  Trade->TradeTransactions->Clear();
  TPortfolioBase::DropViews();
  // The views are empty now: the next date fills them, even the same one.
  asOfSet_ = false;
}

void TTradeDetailBase::Clear() {
  TPortfolioBase::Clear();
  asOfSet_ = false;
}

void TTradeDetailBase::FillShown() {
  Transactions->Clear();
  for (TTransBase* t : StoredTransactions->Items()) {
    const int fill = t->GetFillType();
    if (t->GetTransType() <= ttInterestExpense && (fill == 0 || fill == 2 || fill == 3) &&
        t->GetFillDate() <= AsOfDate)
      Transactions->Add(t);
  }
  Transactions->RecalculateRunningCash();
}

void TTradeDetailBase::SetAsOfDate(TDateTime date) {
  if (asOfSet_ && date == AsOfDate) return;
  asOfSet_ = true;
  AsOfDate = date;
  Splits->SetAsOfDate(date);
  StoredTransactions->Sort(CompareByDate);
  FillShown();
  RefreshTransactions();
  Trade->SetLotMethod(1);
  Transactions->SetOwner(this);
  ClearCurrentPrice();
  Transactions->RefreshOptionValues(7);
}

void TTradeDetailBase::RefreshTransactions() {
  Trade->ReloadTransactions(*Transactions, Trade->TradeID);
  Strikes.clear();
  for (TTransBase* t : Transactions->Items()) {
    const double strike = t->GetStrikePrice();
    if (strike != 0 && std::find(Strikes.begin(), Strikes.end(), strike) == Strikes.end()) Strikes.push_back(strike);
  }
}

bool TTradeDetailBase::RemoveTransaction(TTransBase* t) {
  const bool wasStored = StoredTransactions->IndexOf(t) >= 0;
  if (t->GetTransID() > 0) {
    SetModified(true);
    DeletedIDs.push_back(t->GetTransID());
  }
  const int shown = Transactions->IndexOfTransID(t->GetTransID());
  if (shown >= 0) Transactions->Extract(shown);
  Trade->TradeTransactions->Remove(t);
  const bool ok = TPortfolioBase::RemoveTransaction(t);
  if (ok) RefreshTransactions();
  // An object the detail did not hold becomes its own, so that it is freed
  // with the detail rather than lost.
  if (!wasStored) {
    AddTransaction(t);
  }
  return ok;
}

bool TTradeDetailBase::RemoveTransactionByID(const std::string& idText) {
  std::int64_t id = 0;
  if (!TryStrToInt(idText, id)) return false;
  const int at = StoredTransactions->IndexOfTransID(static_cast<std::int32_t>(id));
  if (at < 0) return false;
  return RemoveTransaction(StoredTransactions->GetItem(at));
}

std::int32_t TTradeDetailBase::GetDaysInTrade() const {
  const TDateTime earliest = Transactions->EarliestFillDate();
  if (earliest == 0) return 0;
  const TDateTime latest = Transactions->LatestFillDate();
  if (Trade->Status == tsClosed && latest != 0) return DayNumber(latest) - DayNumber(earliest);
  return DayNumber(AsOfDate) - DayNumber(earliest);
}

std::string TTradeDetailBase::GetDirectionText() {
  if (Transactions->Count() == 0) return std::string();
  Transactions->Sort(CompareByDate);
  return (*Transactions)[0]->GetTransType() == ttBuy ? "Long" : "Short";
}

void TTradeDetailBase::SetSymbol(const TSymbolRec& rec) {
  if (!IsValidSymbolRec(rec) || (SameSymbol(rec, Symbol) && rec.Instrument == Symbol.Instrument)) return;
  Symbol = rec;
  SymbolPrice = 0;
  SymbolPriceDate = 0;
  Dividends.clear();
}

TResultType TTradeDetailBase::GetProfitLossRange(double& low, double& high) const {
  low = high = 0;
  return rtNone;
}

void TTradeDetailBase::GetColumnText(const std::string& format, int column, std::string& text, double m) {
  switch (column) {
    case mdfFees:
      text = Num(format, Trade->GetBrokerage() * m);
      break;
    case mdfBid:
    case mdfAsk:
    case mdfHigh:
    case mdfLow:
    case mdfFirst:
    case mdfLast:
    case mdfMargin:
    case mdfMarginHeld:
      Trade->GetColumnText(format, column, text, m);
      break;
    case mdfForecastValue:
      text = Num(format, GetForecastValue() * m);
      break;
    case mdfProfitDollars:
      text = Num(format, GetProfit() * m);
      break;
    case mdfNetResult:
      text = Num(format, (GetProfit() - Trade->GetBrokerage()) * m);
      break;
    case mdfDaysInTrade:
      text = IntToStr(GetDaysInTrade());
      break;
    case mdfVega:
      text = Num(format, GetGreek(1));
      break;
    case mdfTheta:
      text = Num(format, GetGreek(4));
      break;
    case mdfGamma:
      text = Num(format, GetGreek(2));
      break;
    case mdfDelta:
      text = Num(format, GetGreek(0));
      break;
    default:
      TPortfolioBase::GetColumnText(format, column, text, m);
      break;
  }
}

void TTradeDetailBase::BuildHoldings() {
  Holdings.clear();
  for (TTransBase* t : Transactions->Items()) {
    auto at = std::find_if(Holdings.begin(), Holdings.end(),
                           [&](const THolding& h) { return SameSymbol(h.Symbol, t->Stored().Symbol); });
    if (at == Holdings.end()) {
      THolding h;
      h.Symbol = t->Stored().Symbol;
      h.Description = t->GetDescription();
      h.TradeID = t->GetTradeID();
      h.PortfolioID = t->GetPortfolioID();
      h.AccountID = t->GetAccountID();
      h.Currency = t->GetCurrency();
      Holdings.push_back(h);
      at = Holdings.end() - 1;
    }
    at->Quantity += t->GetSignedQuantity();
  }
  Holdings.erase(std::remove_if(Holdings.begin(), Holdings.end(), [](const THolding& h) { return h.Quantity == 0; }),
                 Holdings.end());
}

void TTradeDetailBase::ClearTransactions() {
  Loaded = false;
  AsOfDate = DayNumber(Today());
  for (TTransBase* t : StoredTransactions->Items())
    if (t->GetTransID() > 0) {
      SetModified(true);
      DeletedIDs.push_back(t->GetTransID());
    }
  DropViews();
  StoredTransactions->DetachObserverFromAll(this);
  StoredTransactions->Clear();
  SetModified(true);
}

void TTradeDetailBase::SetModified(bool flag) {
  Modified = flag;
  Notify(kNotifyTradeDetailChanged, IntToStr(Trade->TradeID));
}

bool TTradeDetailBase::RevertTransactions() {
  bool ok = true;
  if (Modified && Trade->TradeID != NewTradeID)
    for (TTransBase* t : Transactions->Items())
      if (t->Modified && t->GetTransID() > 0) ok = t->Reload(t->GetTransID()) && ok;
  Modified = false;
  return ok;
}

}  // namespace mivo
