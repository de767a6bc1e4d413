#include "portfolio/TransBase.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/Formatting.h"
#include "portfolio/PortfolioModelText.h"
#include "portfolio/TradeDetailBase.h"

namespace mivo {

using namespace portfolio_text;

TTransBase::TTransBase(TPersistedTransactionBase* stored) : stored_(stored) {}

TTransBase::~TTransBase() {
  if (!stored_) return;
  TRepository& r = Repository();
  if (r.IndexOf(stored_) >= 0)
    r.ReleaseObject(stored_);
  else
    delete stored_;  // never kept: this object was its only holder
}

void TTransBase::FreeStoredTransaction() {
  if (!stored_) return;
  TRepository& r = Repository();
  const int at = r.IndexOf(stored_);
  if (at >= 0)
    r.ReleaseObject(stored_);
  else
    delete stored_;
  stored_ = nullptr;
}

std::int32_t TTransBase::GetSignedQuantity() const {
  const std::int32_t q = Whole(GetFillQuantity());
  switch (GetTransType()) {
    case ttBuy:
    case ttTransferStockIn:
    case ttDividendReInvestment:
      return q;
    case ttSell:
    case ttTransferStockOut:
      return -q;
    default:
      return 0;
  }
}

double TTransBase::GetTradeCashValue() const {
  const double v = GetAdjustedPrice() * GetAdjustedQuantity();
  if (GetTransType() == ttBuy) return -v;
  if (GetTransType() == ttSell) return v;
  return 0;
}

std::string TTransBase::GetSummaryText() const {
  switch (GetTransType() % 128) {
    case ttBuy:
    case ttSell:
      return Format("%.0f %s @ $%0.2f", GetFillQuantity(), GetSymbolCode().c_str(), GetFillPrice());
    case ttCashIn:
      return Format("Cash In: $%0.2f", GetTotal());
    case ttCashOut:
      return Format("Cash Out: $%0.2f", std::fabs(GetTotal()));
    default:
      return std::string();
  }
}

double TTransBase::GetCashAmount() const {
  const double total = GetTotal();
  switch (GetTransType() % 128) {
    case ttBuy:
    case ttMiscellaneousExpense:
      return -total;
    case ttCashOut:
    case ttInterestExpense:
      // Stored negative already; an outflow stays an outflow whatever sign
      // an older row carries.
      return -std::fabs(total);
    case ttSell:
    case ttCashIn:
    case ttDividendReInvestment:
    case ttDividendIncome:
    case ttInterestIncome:
    case ttMiscellaneousIncome:
      return total;
    default:
      return 0;
  }
}

double TTransBase::GetMarketValue() const {
  if (IsExit()) return 0;
  auto* self = const_cast<TTransBase*>(this);
  const double size = self->GetPointSize();
  if (size == 0) return 0;
  return GetCurrentPrice() * OpenQuantity * self->GetPointValue() / size;
}

double TTransBase::GetForecastProfit() const {
  if (!dynamic_cast<TTradeDetailBase*>(Owner)) return 0;
  const double forecast = GetForecastPrice();
  if (GetTransType() == ttBuy) return (forecast - GetFillPrice()) * GetFillQuantity();
  if (GetTransType() == ttSell) return (GetFillPrice() - forecast) * GetFillQuantity();
  return 0;
}

double TTransBase::GetProfit() const {
  if (IsExit()) return RealisedProfit;
  if (OpenQuantity == 0 || GetCurrentPrice() == 0) return 0;
  auto* self = const_cast<TTransBase*>(this);
  const double size = self->GetPointSize();
  if (size == 0) return 0;
  const double v = GetCurrentPrice() * OpenQuantity * self->GetPointValue() / size;
  if (GetTransType() == ttBuy) return v - std::fabs(MatchedCost);
  if (GetTransType() == ttSell) return MatchedCost - v;
  return 0;
}

double TTransBase::GetProfitPercent() const {
  if (GetTransType() == ttStockSplit) {
    const double adjusted = GetAdjustedPrice();
    if (adjusted > 0) return std::round((GetCurrentPrice() - adjusted) / adjusted * 100);
    return 0;
  }
  const double profit = GetProfit();
  if (GetMargin() > 0) return profit / GetMargin() * 100;
  const double value = GetMarketValue();
  if (value > 0) return profit / value * 100;
  return 0;
}

double TTransBase::GetSplitFactor() const {
  if (!Owner || !Owner->Splits) return 1;
  auto* self = const_cast<TTransBase*>(this);
  const TSplitTransactionList& splits = *Owner->Splits;
  if (SplitFactorVersion != splits.FactorsVersion) {
    self->SplitFactor = splits.GetFactor(GetSymbolCode(), GetFillDate());
    self->SplitFactorVersion = splits.FactorsVersion;
  }
  return SplitFactor;
}

void TTransBase::LoadPointInfo() {
  stored_->PointSize = 0.01;
  stored_->PointValue = 0.01;
  stored_->PointCurrency = stored_->Currency;
}

double TTransBase::GetPointSize() {
  if (stored_->PointSize == 0) LoadPointInfo();
  return stored_->PointSize;
}

double TTransBase::GetPointValue() {
  if (stored_->PointValue == 0) LoadPointInfo();
  return stored_->PointValue;
}

std::string TTransBase::GetPointCurrency() {
  if (stored_->PointCurrency.empty()) LoadPointInfo();
  return stored_->PointCurrency;
}

void TTransBase::GetRootProductSymbol(TSymbolRec& rec) const {
  ClearSymbolRec(rec);
  rec.Symbol = GetRootProduct();
  rec.Exchange = GetExchange();
  rec.Occurrence = 1;
}

double TTransBase::GetTotalWithBrokerage() const {
  if (GetTransType() == ttBuy) return GetTotal() + GetBrokerage();
  if (GetTransType() == ttSell) return GetTotal() - GetBrokerage();
  return GetTotal();
}

double TTransBase::GetValue() {
  // Point information is looked up first, as for the market value, so that
  // a row stored without it is not valued at 0.
  const double size = GetPointSize();
  if (size == 0) return 0;
  return GetPointValue() * GetFillPrice() / size * GetFillQuantity();
}

double TTransBase::GetForecastPrice() const {
  if (auto* detail = dynamic_cast<TTradeDetailBase*>(Owner)) return detail->GetForecastPrice();
  return 0;
}

void TTransBase::SetAccountID(std::int32_t v) { Change(stored_->AccountID, v); }
void TTransBase::SetAdjustAccountBalance(bool v) { Change(stored_->AdjustAccountBalance, v); }
void TTransBase::SetCurrency(const std::string& v) { Change(stored_->Currency, v); }
void TTransBase::SetContractReference(const std::string& v) { Change(stored_->ContractReference, v); }
void TTransBase::SetCancelled(bool v) { Change(stored_->Cancelled, v); }
void TTransBase::SetCancelledDate(TDateTime v) { Change(stored_->CancelledDate, v); }
void TTransBase::SetCommission(double v) { Change(stored_->Commission, v); }
void TTransBase::SetDescription(const std::string& v) { Change(stored_->Symbol.Description, v); }
void TTransBase::SetFees(double v) { Change(stored_->Fees, v); }
void TTransBase::SetFillType(std::uint8_t v) { Change(stored_->FillType, v); }
void TTransBase::SetFillDate(TDateTime v) { Change(stored_->FillDate, v); }
void TTransBase::SetFillPrice(double v) { Change(stored_->FillPrice, v); }
void TTransBase::SetFillQuantity(double v) { Change(stored_->FillQuantity, v); }
void TTransBase::SetGST(double v) { Change(stored_->GST, v); }
void TTransBase::SetExit(bool v) { Change(stored_->Exit, v); }
void TTransBase::SetLegID(std::int32_t v) { Change(stored_->LegID, v); }
void TTransBase::SetLocked(bool v) { Change(stored_->Locked, v); }
void TTransBase::SetMargin(double v) { Change(stored_->Margin, v); }
void TTransBase::SetNextID(std::int32_t v) { Change(stored_->NextID, v); }
void TTransBase::SetNote(const std::string& v) { Change(stored_->Note, v); }
void TTransBase::SetOffsetID(std::int32_t v) { Change(stored_->OffsetID, v); }
void TTransBase::SetOffsetQuantity(std::int32_t v) { Change(stored_->OffsetQuantity, v); }
void TTransBase::SetOldQuantity(double v) { Change(stored_->OldQuantity, v); }
void TTransBase::SetOrderDate(TDateTime v) { Change(stored_->OrderDate, v); }
void TTransBase::SetOrderPrice(double v) { Change(stored_->OrderPrice, v); }
void TTransBase::SetOrderQuantity(std::int32_t v) { Change(stored_->OrderQuantity, v); }
void TTransBase::SetOrderExpiry(TDateTime v) { Change(stored_->OrderExpiry, v); }
void TTransBase::SetOrderInstructions(const std::string& v) {
  if (stored_->GetOrderInstructions() == v) return;
  stored_->SetOrderInstructions(v);
  SetModified(true);
}
void TTransBase::SetPointSize(double v) { Change(stored_->PointSize, v); }
void TTransBase::SetPointValue(double v) { Change(stored_->PointValue, v); }
void TTransBase::SetPointCurrency(const std::string& v) { Change(stored_->PointCurrency, v); }
void TTransBase::SetPortfolioID(std::int32_t v) { Change(stored_->PortfolioID, v); }
void TTransBase::SetExternalID(std::int32_t v) { Change(stored_->ExternalID, v); }
void TTransBase::SetReason(const std::string& v) { Change(stored_->Reason, v); }
void TTransBase::SetSettlementDate(TDateTime v) { Change(stored_->SettlementDate, v); }
void TTransBase::SetStatus(std::uint8_t v) { Change(stored_->Status, v); }
void TTransBase::SetSymbolCode(const std::string& v) { Change(stored_->Symbol.Symbol, v); }
void TTransBase::SetInstrument(const std::string& v) { Change(stored_->Symbol.Instrument, v); }
void TTransBase::SetTaxType(std::uint8_t v) { Change(stored_->TaxType, v); }
void TTransBase::SetTotal(double v) { Change(stored_->Total, v); }
void TTransBase::SetTransID(std::int32_t v) { Change(stored_->TransID, v); }
void TTransBase::SetTransType(std::uint8_t v) { Change(stored_->TransType, v); }
void TTransBase::SetTradeID(std::int32_t v) { Change(stored_->TradeID, v); }
void TTransBase::SetTradeType(const std::string& v) { Change(stored_->TradeType, v); }
void TTransBase::SetBrokerID(std::int32_t v) { Change(stored_->BrokerID, v); }
void TTransBase::SetBrokerageEdited(bool v) { Change(stored_->BrokerageEdited, v); }

void TTransBase::SetModified(bool flag) {
  if (Modified == flag) return;
  Modified = flag;
  if (flag)
    if (auto* detail = dynamic_cast<TTradeDetailBase*>(Owner)) detail->SetModified(true);
}

std::string TTransBase::GetSignText() const {
  if (GetTransType() == ttBuy) return "+";
  if (GetTransType() == ttSell) return "- ";
  return std::string();
}

int TTransBase::Direction() const {
  if (GetTransType() == ttBuy) return -1;
  if (GetTransType() == ttSell) return 1;
  return 0;
}

void TTransBase::Assign(const TTransBase& other) {
  CurrentPrice = other.GetCurrentPrice();
  Owner = other.Owner;
  RunningCash = other.RunningCash;
  SplitFactor = other.SplitFactor;
}

bool TTransBase::Cancel(TDateTime date) {
  if (stored_->Cancel(date)) return true;
  // Not stored: offered again with the next save.
  SetModified(true);
  return false;
}

bool TTransBase::Reload(std::int32_t id) {
  const bool ok = stored_->Load(id);
  Modified = false;
  return ok;
}

bool TTransBase::Save() {
  stored_->KeepWhenSaved = Repository().IndexOf(stored_) < 0;
  const bool ok = stored_->Save();
  stored_->KeepWhenSaved = false;
  Modified = !ok;
  if (!ok)
    if (auto* detail = dynamic_cast<TTradeDetailBase*>(Owner)) detail->SetModified(true);
  return ok;
}

void TTransBase::CalculateTotal() {
  if (stored_->PointSize == 0) LoadPointInfo();
  stored_->CalculateTotal();
}

void TTransBase::GetColumnText(int column, std::string& text, double m) {
  GetColumnTextFormatted(DisplayFieldFormat(static_cast<TMivoDisplayField>(column)), column, text, m);
}

void TTransBase::GetColumnTextFormatted(const std::string& format, int column, std::string& text, double m) {
  const int type = GetTransType();
  const bool noOpen = IsEntry() && OpenQuantity == 0;
  text.clear();
  switch (column) {
    case mdfFees:
      text = type == ttBuy || type == ttSell ? Num(format, GetBrokerage() * m) : kDash;
      break;
    case mdfFillDate:
    case mdfDataDate1:
      text = ShortDate(GetFillDate());
      break;
    case mdfFillPrice:
    case mdfEntryPrice:
      if (type == 5 || type == 6 || type == 7 || type == 9 || type == 10 || type == 11 || IsExit())
        text = kDash;
      else
        text = Num(format, GetFillPrice());
      break;
    case mdfFillQuantity:
      if (type == 6 || type == 7 || type == 9 || type == 10 || type == 11)
        text = kDash;
      else if (type == ttStockSplit)
        text = Num(format, GetFillQuantity()) + " for " + Num(format, GetOldQuantity());
      else
        text = Num(format, GetFillQuantity());
      break;
    case mdfRunningCash:
      text = Num(format, RunningCash * m);
      break;
    case mdfRootProd:
      text = GetRootProduct();
      break;
    case mdfSymbol:
    case mdfShortDesc:
      text = GetSymbolCode();
      break;
    case mdfTotal:
    case mdfCost:
      text = Num(format, GetTotal() * m);
      break;
    case mdfType:
      text = GetTypeText();
      break;
    case mdfVolatility:
    case mdfExpiryDate:
    case mdfStrikePrice:
    case mdfMoneyType:
    case mdfVega:
    case mdfTheta:
    case mdfGamma:
      text = kDash;
      break;
    case mdfInstrument:
      text = GetInstrument();
      break;
    case mdfDescription:
      text = GetDescription();
      break;
    case mdfLast:
      text = Num(format, GetCurrentPrice());
      break;
    case mdfMargin:
      text = Num(format, GetMargin() * m);
      break;
    case mdfMarginHeld:
      text = IsExit() || noOpen ? kDash : Num(format, GetMargin() * m);
      break;
    case mdfForecastValue:
      text = Num(format, GetForecastPrice() * m);
      break;
    case mdfForecastProfit:
      text = Num(format, GetForecastProfit() * m);
      break;
    case mdfProfitPoints:
      text = Num(format, GetProfitPoints() * m);
      break;
    case mdfProfitDollars:
      if (noOpen)
        text = kDash;
      else if (IsEntry())
        text = "*" + Num(format, GetProfit() * m);
      else
        text = Num(format, GetProfit() * m);
      break;
    case mdfProfitPercent:
      text = IsEntry() && OpenQuantity != 0 ? Num(format, GetProfitPercent()) : kDash;
      break;
    case mdfMarketValue:
      text = IsExit() || noOpen ? kDash : Num(format, GetMarketValue() * m);
      break;
    case mdfReason:
      text = GetReason();
      break;
    case mdfExit:
      text = GetEntryExitText();
      break;
    case mdfRealisedCost:
      text = Num(format, MatchedCost * m);
      break;
    case mdfRealisedProfit:
      text = Num(format, RealisedProfit * m);
      break;
    case mdfPeriodHeld:
      if (PartialHolding)
        text = "Partial";
      else if (format == "<>")
        text = DaysHeld < 366 ? "< 1 yr" : "> 1 yr";
      else if (format == "Years")
        text = Format("%0.2f Years", DaysHeld / 365.0);
      else
        text = IntToStr(DaysHeld) + " Days";
      break;
    case mdfBrokeragePercent:
      text = GetBrokerage() != 0 && GetTotal() != 0 ? Num(format, GetBrokerage() / GetTotal() * 100) : kDash;
      break;
    case mdfEntryValue:
      text = Num(format, GetFillPrice() * GetFillQuantity() * m);
      break;
    case mdfExchange:
      text = GetExchange();
      break;
    case mdfConstruction:
      text = Format("%s%.0f * %s @ $%.3f", GetSignText().c_str(), GetFillQuantity(), GetSymbolCode().c_str(),
                    GetFillPrice());
      break;
    case mdfDelta:
      text = Num(format, GetGreek(0) * GetFillQuantity());
      break;
    case mdfContracts:
      text = Num(format, GetContracts());
      break;
    case mdfOrderPrice:
      text = Num(format, GetOrderPrice() * m);
      break;
    case mdfOrderQuantity:
      text = IntToStr(GetOrderQuantity());
      break;
    case mdfOrderDate:
      text = ShortDate(GetOrderDate());
      break;
    case mdfTransStatus:
      text = GetStatusText();
      break;
    case mdfOrderStatus:
      text = GetOrderInstruction1();
      break;
    case mdfOrderMessage:
      text = GetOrderInstruction2();
      break;
    case mdfOrderType:
      text = GetOrderType();
      break;
    case mdfOrderDuration:
      text = GetOrderDuration();
      break;
    case mdfTotalWithComm:
      text = Num(format, GetTotalWithBrokerage() * m);
      break;
    case mdfExitPrice:
      text = IsEntry() ? kDash : Num(format, GetFillPrice());
      break;
    default:
      break;
  }
}

double TTransBase::GetColumnValue(int column) {
  switch (column) {
    case mdfFees: return GetBrokerage();
    case mdfFillPrice:
    case mdfEntryPrice:
    case mdfAvgPrice: return GetFillPrice();
    case mdfFillQuantity: return GetFillQuantity();
    case mdfTotal: return GetTotal();
    case mdfMultiplier: return GetMultiplier();
    case mdfMargin: return GetMargin();
    case mdfForecastValue: return GetForecastPrice();
    case mdfForecastProfit: return GetForecastProfit();
    case mdfProfitPoints: return GetProfitPoints();
    case mdfProfitDollars: return GetProfit();
    case mdfProfitPercent: return GetProfitPercent();
    case mdfMarketValue: return GetMarketValue();
    case mdfEntryValue: return GetFillPrice() * GetFillQuantity();
    case mdfVega: return GetGreek(1);
    case mdfTheta: return GetGreek(4);
    case mdfGamma: return GetGreek(2);
    // The position's delta, as the column shows it: a trade's sum of its
    // transactions is then the delta of what it holds.
    case mdfDelta: return GetGreek(0) * GetFillQuantity();
    case mdfContracts: return GetContracts();
    case mdfOrderQuantity: return GetOrderQuantity();
    case mdfTotalWithComm: return GetTotalWithBrokerage();
    default: return 0;
  }
}

void TTransBase::GetColumnCodeText(int column, std::string& text) const {
  text = column == mdfInstrument ? GetInstrument() : std::string();
}

int TTransBase::CompareByColumn(TTransBase& other, int column) {
  int result = 0;
  switch (column) {
    case mdfNone:
      return 0;
    case mdfFees:
    case mdfFillPrice:
    case mdfFillQuantity:
    case mdfTotal:
      result = Sign(GetColumnValue(column) - other.GetColumnValue(column));
      break;
    case mdfSymbol:
      result = CompareText(GetSymbolCode(), other.GetSymbolCode());
      break;
    case mdfType:
      result = CompareText(GetTypeText(), other.GetTypeText());
      break;
    case mdfDescription:
      result = CompareText(GetDescription(), other.GetDescription());
      break;
    case mdfReason:
      result = CompareText(GetReason(), other.GetReason());
      break;
    default:
      break;
  }
  if (result == 0) result = Sign(GetFillDate() - other.GetFillDate());
  if (result == 0) result = Sign(static_cast<double>(GetTransID()) - other.GetTransID());
  return result;
}

}  // namespace mivo
