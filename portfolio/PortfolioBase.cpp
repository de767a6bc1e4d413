#include "portfolio/PortfolioBase.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/Formatting.h"

namespace mivo {

namespace {

const char* const kStatusTexts[] = {"None", "Filled", "Unfilled", "Cancelled", "Placed"};

const char* const kDash = "-";

std::int32_t Whole(double v) { return static_cast<std::int32_t>(std::trunc(v)); }
int Sign(double v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

std::string Num(const std::string& format, double v) { return FormatFloat(format, v); }
std::string ShortDate(TDateTime d) { return d == 0 ? std::string() : DateToStr(d); }

bool IsFuture(const TTransBase& t) { return InstrumentTypeFromText(t.GetInstrument()) == itFuture; }

}  // namespace

std::string FillStatusText(int status) { return status >= 0 && status <= 4 ? kStatusTexts[status] : std::string(); }

// ---------------------------------------------------------------------------
// Repository

void TRepositoryObject::Notify(std::int32_t Kind, const std::string& Data) {
  ++notifyDepth_;
  try {
    TSimpleSubject::Notify(Kind, Data);
  } catch (...) {
    --notifyDepth_;
    if (notifyDepth_ == 0) Repository().NotifyDone(this);
    throw;
  }
  --notifyDepth_;
  if (notifyDepth_ == 0) Repository().NotifyDone(this);  // may free this object
}

TRepository::~TRepository() { Clear(); }

int TRepository::IndexOf(const TRepositoryObject* object) const {
  for (std::size_t i = 0; i < Objects.size(); ++i)
    if (Objects[i].get() == object) return static_cast<int>(i);
  return -1;
}

int TRepository::AddObject(TRepositoryObject* object) {
  const int at = IndexOf(object);
  if (at >= 0) return at;
  Objects.emplace_back(object);
  return Count() - 1;
}

TRepositoryObject* TRepository::AcquireObject(TRepositoryObject* object) {
  if (IndexOf(object) < 0) throw ERepositoryError("TRepository: Object does not exist");
  object->AddReference();
  return object;
}

void TRepository::ReleaseObject(TRepositoryObject* object) {
  const int at = IndexOf(object);
  if (at < 0) throw ERepositoryError("TRepository: Object does not exist");
  object->ReleaseReference();
  if (object->RefCount >= 1) return;
  std::unique_ptr<TRepositoryObject> gone = std::move(Objects[at]);
  Objects.erase(Objects.begin() + at);
  if (gone->Notifying()) pending_.push_back(std::move(gone));
}

void TRepository::NotifyDone(TRepositoryObject* object) {
  for (std::size_t i = 0; i < pending_.size(); ++i)
    if (pending_[i].get() == object) {
      pending_.erase(pending_.begin() + i);
      return;
    }
}

void TRepository::UnregisterPortfolio(TPortfolioBase* portfolio) {
  auto at = std::find(Portfolios.begin(), Portfolios.end(), portfolio);
  if (at != Portfolios.end()) Portfolios.erase(at);
}

void TRepository::Clear() {
  Objects.clear();
  Portfolios.clear();
}

TRepository& Repository() {
  static TRepository repository;
  return repository;
}

// ---------------------------------------------------------------------------
// Stored transactions

void TPersistedTransactionBase::Clear() {
  TransID = PortfolioID = AccountID = TradeID = NextID = OffsetID = ExternalID = -1;
  OffsetQuantity = 0;
  OldQuantity = 0;
  TransType = Status = TaxType = FillType = 0;
  ClearSymbolRec(Symbol);
  OrderDate = OrderPrice = OrderExpiry = 0;
  OrderQuantity = 0;
  OrderInstruction1.clear();
  OrderInstruction2.clear();
  FillDate = FillPrice = FillQuantity = 0;
  Fees = GST = Commission = Total = 0;
  PointSize = PointValue = 0;
  PointCurrency.clear();
  Cancelled = false;
  CancelledDate = 0;
  Currency.clear();
  ContractReference.clear();
  TradeType.clear();
  Note.clear();
  SettlementDate = 0;
  AdjustAccountBalance = true;
}

void TPersistedTransactionBase::CopyFields(const TPersistedTransactionBase& o) {
  ID = o.ID;
  TransID = o.TransID;
  AccountID = o.AccountID;
  AdjustAccountBalance = o.AdjustAccountBalance;
  BrokerID = o.BrokerID;
  BrokerageEdited = o.BrokerageEdited;
  Cancelled = o.Cancelled;
  CancelledDate = o.CancelledDate;
  Commission = o.Commission;
  Contracts = o.Contracts;
  ContractReference = o.ContractReference;
  Currency = o.Currency;
  Fees = o.Fees;
  FillType = o.FillType;
  FillDate = o.FillDate;
  FillPrice = o.FillPrice;
  FillQuantity = o.FillQuantity;
  GST = o.GST;
  Exit = o.Exit;
  LegID = o.LegID;
  Locked = o.Locked;
  Margin = o.Margin;
  NextID = o.NextID;
  Note = o.Note;
  OffsetID = o.OffsetID;
  OffsetQuantity = o.OffsetQuantity;
  OldQuantity = o.OldQuantity;
  OrderDate = o.OrderDate;
  OrderPrice = o.OrderPrice;
  OrderQuantity = o.OrderQuantity;
  OrderExpiry = o.OrderExpiry;
  OrderInstruction1 = o.OrderInstruction1;
  OrderInstruction2 = o.OrderInstruction2;
  OrderType = o.OrderType;
  OrderLimit = o.OrderLimit;
  OrderStop = o.OrderStop;
  OrderDuration = o.OrderDuration;
  PointSize = o.PointSize;
  PointValue = o.PointValue;
  PointCurrency = o.PointCurrency;
  PortfolioID = o.PortfolioID;
  ExternalID = o.ExternalID;
  Reason = o.Reason;
  RootSymbol = o.RootSymbol;
  SettlementDate = o.SettlementDate;
  Status = o.Status;
  Symbol = o.Symbol;
  Total = o.Total;
  TradeID = o.TradeID;
  TransType = o.TransType;
  TaxType = o.TaxType;
  TradeType = o.TradeType;
  DoubleField1 = o.DoubleField1;
  NewTradeType = o.NewTradeType;
}

void TPersistedTransactionBase::Assign(const TPersistedTransactionBase& other) {
  // These keep their own values.
  const bool brokerageEdited = BrokerageEdited, locked = Locked;
  const std::string orderType = OrderType, orderDuration = OrderDuration;
  const double orderLimit = OrderLimit, orderStop = OrderStop, doubleField1 = DoubleField1;
  CopyFields(other);
  BrokerageEdited = brokerageEdited;
  Locked = locked;
  OrderType = orderType;
  OrderDuration = orderDuration;
  OrderLimit = orderLimit;
  OrderStop = orderStop;
  DoubleField1 = doubleField1;
}

void TPersistedTransactionBase::AssignFromTransaction(const TTransBase& transaction) {
  Assign(transaction.Stored());
}

bool TPersistedTransactionBase::Cancel(TDateTime date) {
  Status = fsCancelled;
  Cancelled = true;
  CancelledDate = date == 0 ? Today() : date;
  return Save();
}

std::unique_ptr<TPersistedTransactionBase> TPersistedTransactionBase::Clone() const {
  auto copy = std::make_unique<TPersistedTransactionBase>();
  copy->Assign(*this);
  return copy;
}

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

// ---------------------------------------------------------------------------
// Transaction objects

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

// ---------------------------------------------------------------------------
// Orders

int CompareTransIDs(std::int32_t a, std::int32_t b) {
  if (a < 0 && b < 0) return b < a ? -1 : b > a ? 1 : 0;
  if (a < 0 && b >= 0) return 1;
  if (a >= 0 && b < 0) return -1;
  return a < b ? -1 : a > b ? 1 : 0;
}

int CompareByDate(TTransBase* a, TTransBase* b) {
  const int da = DayNumber(a->GetFillDate()), db = DayNumber(b->GetFillDate());
  if (da != db) return da < db ? -1 : 1;
  return CompareTransIDs(a->GetTransID(), b->GetTransID());
}

int CompareBySymbol(TTransBase* a, TTransBase* b) {
  const int c = CompareText(a->GetSymbolCode(), b->GetSymbolCode());
  if (c != 0) return c;
  return CompareByDate(a, b);
}

int CompareByStrike(TTransBase* a, TTransBase* b) {
  const std::int32_t sa = Whole(a->GetStrikePrice()), sb = Whole(b->GetStrikePrice());
  if (sa != sb) return sa < sb ? -1 : 1;
  const int c = CompareText(a->GetSymbolCode(), b->GetSymbolCode());
  if (c != 0) return c;
  return CompareTransIDs(a->GetTransID(), b->GetTransID());
}

// ---------------------------------------------------------------------------
// Lists

TTransBase* TTransBaseList::GetItem(int index) const {
  CheckListIndex(index, Count());
  return items_[index];
}

int TTransBaseList::Add(TTransBase* t) {
  items_.push_back(t);
  return Count() - 1;
}

int TTransBaseList::IndexOf(const TTransBase* t) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == t) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::Remove(TTransBase* t) {
  const int at = IndexOf(t);
  if (at >= 0) items_.erase(items_.begin() + at);
  return at;
}

TTransBase* TTransBaseList::Extract(int index) {
  CheckListIndex(index, Count());
  TTransBase* t = items_[index];
  items_.erase(items_.begin() + index);
  return t;
}

void TTransBaseList::Delete(int index) {
  TTransBase* t = Extract(index);
  if (OwnsObjects) delete t;
}

void TTransBaseList::Clear() {
  std::vector<TTransBase*> gone;
  gone.swap(items_);
  if (OwnsObjects)
    for (TTransBase* t : gone) delete t;
}

void TTransBaseList::SetOwner(TPortfolioBase* owner) {
  for (TTransBase* t : items_) t->Owner = owner;
}

void TTransBaseList::ClearCurrentPrices() {
  for (TTransBase* t : items_) t->SetCurrentPrice(0);
}

void TTransBaseList::Sort(int (*compare)(TTransBase*, TTransBase*)) {
  std::stable_sort(items_.begin(), items_.end(), [&](TTransBase* a, TTransBase* b) { return compare(a, b) < 0; });
}

int TTransBaseList::AddSorted(TTransBase* t) {
  const int at = IndexOf(t);
  if (at >= 0) return at;
  const int added = Add(t);
  RecalculateRunningCash();
  return added;
}

int TTransBaseList::AddSorted(std::unique_ptr<TTransBase> t) { return AddSorted(t.release()); }

bool TTransBaseList::AddAll(const TTransBaseList& list) {
  for (TTransBase* t : list.items_) AddSorted(t);
  return true;
}

void TTransBaseList::ClearWithOwnership(bool owns) {
  const bool kept = OwnsObjects;
  OwnsObjects = owns;
  Clear();
  OwnsObjects = kept;
}

int TTransBaseList::IndexOfTransID(std::int32_t id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->GetTransID() == id) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::IndexOfLegID(std::int32_t id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->GetLegID() == id) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::IndexOfFillDate(TDateTime date) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->GetFillDate() == date) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::IndexOfSymbol(const TSymbolRec& symbol) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameSymbol(items_[i]->Stored().Symbol, symbol)) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::IndexOfUnlocked(const TSymbolRec& symbol) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameSymbol(items_[i]->Stored().Symbol, symbol) && !items_[i]->GetLocked()) return static_cast<int>(i);
  return -1;
}

int TTransBaseList::CountOfSymbol(const TSymbolRec& symbol) const {
  int n = 0;
  for (TTransBase* t : items_) n += SameSymbol(t->Stored().Symbol, symbol);
  return n;
}

int TTransBaseList::LockedCountOfSymbol(const TSymbolRec& symbol) const {
  int n = 0;
  for (TTransBase* t : items_) n += SameSymbol(t->Stored().Symbol, symbol) && t->GetLocked();
  return n;
}

std::vector<std::int32_t> TTransBaseList::IDsOfSymbol(const TSymbolRec& symbol) const {
  std::vector<std::int32_t> ids;
  for (TTransBase* t : items_)
    if (SameSymbol(t->Stored().Symbol, symbol)) ids.push_back(t->GetTransID());
  return ids;
}

bool TTransBaseList::AllSameSymbol() const {
  if (items_.empty()) return false;
  for (TTransBase* t : items_)
    if (!SameSymbol(t->Stored().Symbol, items_[0]->Stored().Symbol)) return false;
  return true;
}

TDateTime TTransBaseList::EarliestFillDate() const {
  if (items_.empty()) return 0;
  TDateTime d = items_[0]->GetFillDate();
  for (TTransBase* t : items_) d = std::min(d, t->GetFillDate());
  return d;
}

TDateTime TTransBaseList::LatestFillDate() const {
  if (items_.empty()) return 0;
  TDateTime d = items_[0]->GetFillDate();
  for (TTransBase* t : items_) d = std::max(d, t->GetFillDate());
  return d;
}

std::int32_t TTransBaseList::NetQuantity(const TSymbolRec& symbol, int& lockedCount) const {
  std::int32_t net = 0;
  lockedCount = 0;
  for (TTransBase* t : items_) {
    if (!SameSymbol(t->Stored().Symbol, symbol)) continue;
    if (t->GetLocked()) ++lockedCount;
    if (t->GetTransType() == ttBuy) net += Whole(t->GetFillQuantity());
    if (t->GetTransType() == ttSell) net -= Whole(t->GetFillQuantity());
  }
  return net;
}

double TTransBaseList::SumColumn(int column, bool isSigned, double factor) const {
  if (column == mdfTranCount) return Count();
  double sum = 0;
  for (TTransBase* t : items_) {
    const double v = t->GetColumnValue(column);
    if (isSigned && t->GetTransType() == ttBuy)
      sum -= factor * v;
    else if (isSigned && t->GetTransType() == ttSell)
      sum += factor * v;
    else
      sum += v;
  }
  return sum;
}

TDateTime TTransBaseList::NearestOpenExpiry() const {
  TDateTime best = 0;
  bool found = false;
  for (TTransBase* t : items_) {
    const TDateTime expiry = t->GetExpiry();
    if (expiry == -1) continue;
    int locked = 0;
    if (NetQuantity(t->Stored().Symbol, locked) == 0) continue;
    const TDateTime whole = DayNumber(expiry);
    if (!found || whole < best) best = whole;
    found = true;
  }
  return found ? best : 0;
}

void TTransBaseList::NearestExpirySymbol(TSymbolRec& rec) const {
  ClearSymbolRec(rec);
  TTransBase* best = nullptr;
  for (TTransBase* t : items_)
    if (!best || t->GetExpiry() < best->GetExpiry()) best = t;
  if (best) best->GetRootProductSymbol(rec);
}

void TTransBaseList::SortByDateWithinSymbol() {
  for (std::size_t i = 0; i < items_.size(); ++i)
    for (std::size_t j = i + 1; j < items_.size(); ++j)
      if (SameSymbol(items_[i]->Stored().Symbol, items_[j]->Stored().Symbol) &&
          items_[j]->GetFillDate() < items_[i]->GetFillDate())
        std::swap(items_[i], items_[j]);
}

void TTransBaseList::AssignExitFlags() {
  std::vector<bool> processed(items_.size(), false);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (processed[i]) continue;
    TTransBase* first = items_[i];
    if (first->GetFillQuantity() == 0) continue;
    processed[i] = true;
    first->Stored().Exit = false;
    int direction = first->GetTransType();
    std::int64_t open = std::llround(first->GetFillQuantity());
    for (std::size_t j = i + 1; j < items_.size() && open != 0; ++j) {
      if (processed[j]) continue;
      TTransBase* t = items_[j];
      if (!SameSymbol(t->Stored().Symbol, first->Stored().Symbol)) continue;
      processed[j] = true;
      const std::int64_t q = std::llround(t->GetFillQuantity());
      if (t->GetTransType() == direction) {
        t->Stored().Exit = false;
        open += q;
      } else {
        t->Stored().Exit = true;
        open -= q;
        if (open < 0) {
          // The position turned: the rest opens the other way.
          direction = t->GetTransType();
          open = -open;
        }
      }
    }
  }
}

void TTransBaseList::RecalculateRunningCash() {
  Sort(CompareByDate);
  double sum = 0;
  for (TTransBase* t : items_) {
    switch (t->GetTransType()) {
      case ttBuy:
        sum -= t->GetTotal();
        break;
      case ttSell:
      case ttCashIn:
      case ttCashOut:
      case ttDividendIncome:
      case ttInterestIncome:
      case ttInterestExpense:
        sum += t->GetTotal();
        break;
      default:
        break;
    }
    t->RunningCash = sum;
  }
}

namespace {

struct TEntryData {
  std::int32_t TransID = -1;
  TDateTime FillDate = 0;
  std::int32_t Quantity = 0;
  TSymbolRec Symbol;
  long double Cost = 0;
  double Brokerage = 0;
};

struct TEntryDataList {
  TSymbolRec Symbol;
  std::vector<TEntryData> Lots;
};

}  // namespace

void TTransBaseList::CalculateGains(int lotMethod) {
  std::vector<TEntryDataList> lists;
  auto listOf = [&](const TSymbolRec& symbol) -> TEntryDataList* {
    for (TEntryDataList& l : lists)
      if (SameSymbol(l.Symbol, symbol)) return &l;
    return nullptr;
  };
  for (TTransBase* t : items_) {
    t->MatchedCost = 0;
    t->RealisedProfit = 0;
    t->OpenQuantity = 0;
    if (t->IsExit()) continue;
    TEntryData lot;
    lot.TransID = t->GetTransID();
    lot.FillDate = t->GetFillDate();
    lot.Quantity = Whole(t->GetFillQuantity());
    lot.Symbol = t->Stored().Symbol;
    if (t->GetTransType() == ttBuy) {
      lot.Cost = -static_cast<long double>(t->GetValue());
      lot.Brokerage = -t->GetBrokerage();
    } else if (t->GetTransType() == ttSell) {
      lot.Cost = t->GetValue();
      lot.Brokerage = t->GetBrokerage();
    }
    TEntryDataList* l = listOf(lot.Symbol);
    if (!l) {
      lists.push_back(TEntryDataList{lot.Symbol, {}});
      l = &lists.back();
    }
    l->Lots.push_back(lot);
  }
  for (TEntryDataList& l : lists) {
    auto byDay = [](const TEntryData& e) { return DayNumber(e.FillDate); };
    if (lotMethod == 0)
      std::stable_sort(l.Lots.begin(), l.Lots.end(), [&](const TEntryData& a, const TEntryData& b) {
        if (byDay(a) != byDay(b)) return byDay(a) < byDay(b);
        return CompareTransIDs(a.TransID, b.TransID) < 0;
      });
    else if (lotMethod == 1)
      std::stable_sort(l.Lots.begin(), l.Lots.end(), [&](const TEntryData& a, const TEntryData& b) {
        if (byDay(a) != byDay(b)) return byDay(a) > byDay(b);
        return CompareTransIDs(a.TransID, b.TransID) < 0;
      });
  }
  for (TTransBase* t : items_) {
    if (!t->IsExit()) continue;
    TEntryDataList* l = listOf(t->Stored().Symbol);
    std::int32_t q = Whole(t->GetFillQuantity());
    long double matched = 0;
    bool partial = false;
    int holding = DayNumber(t->GetFillDate());
    if (l && q != 0 && !l->Lots.empty()) {
      holding = DayNumber(l->Lots.back().FillDate);
      auto note = [&](const TEntryData& lot) {
        const int day = DayNumber(lot.FillDate);
        if (day != holding) partial = true;
        holding = std::min(holding, day);
      };
      while (q > 0 && !l->Lots.empty()) {
        TEntryData& lot = l->Lots.back();
        if (lot.Quantity <= q) {
          matched += lot.Cost + lot.Brokerage;
          note(lot);
          q -= lot.Quantity;
          l->Lots.pop_back();
        } else {
          const long double share = static_cast<long double>(q) / lot.Quantity;
          const long double cost = lot.Cost * share;
          const long double brokerage = lot.Brokerage * share;
          matched += cost + brokerage;
          lot.Cost -= cost;
          lot.Brokerage -= static_cast<double>(brokerage);
          lot.Quantity -= q;
          note(lot);
          q = 0;
        }
      }
    }
    t->MatchedCost = static_cast<double>(matched);
    t->PartialHolding = partial;
    t->DaysHeld = DayNumber(t->GetFillDate()) - holding;
    if (t->GetTransType() == ttSell)
      t->RealisedProfit = (t->GetValue() - t->GetBrokerage()) - std::fabs(t->MatchedCost);
    else if (t->GetTransType() == ttBuy)
      // Short side: the entries' proceeds net of their brokerage, less the
      // cost of buying back with its brokerage.
      t->RealisedProfit = t->MatchedCost - (t->GetValue() + t->GetBrokerage());
    if (IsFuture(*t)) t->MatchedCost = 0;
  }
  const int today = DayNumber(Today());
  for (TEntryDataList& l : lists)
    for (const TEntryData& lot : l.Lots) {
      const int at = IndexOfTransID(lot.TransID);
      if (at < 0) continue;
      TTransBase* t = items_[at];
      if (!IsFuture(*t)) t->MatchedCost = static_cast<double>(lot.Cost);
      if (t->GetTransType() == ttBuy) t->MatchedCost += lot.Brokerage;
      if (t->GetTransType() == ttSell) t->MatchedCost -= lot.Brokerage;
      t->OpenQuantity = lot.Quantity;
      t->DaysHeld = today - DayNumber(t->GetFillDate());
    }
}

void TTransBaseList::RefreshOptionValues(int flags) {
  for (TTransBase* t : items_) t->RefreshOptionValues(flags);
}

void TTransBaseStoreList::AttachObserverToAll(IObserver* observer) {
  for (TTransBase* t : Items()) t->AttachObserver(observer);
}

void TTransBaseStoreList::DetachObserverFromAll(IObserver* observer) {
  for (TTransBase* t : Items()) t->DetachObserver(observer);
}

bool TTransBaseStoreList::AnyAwaitingQuote() const {
  for (TTransBase* t : Items())
    if (t->AwaitingQuote) return true;
  return false;
}

void TTransBaseStoreList::SetCurrentPrices(TDateTime /*date*/) {
  for (TTransBase* t : Items()) t->SetCurrentPrice(0);
}

// ---------------------------------------------------------------------------
// Split factors

namespace {
std::int64_t NextFactorsVersion() {
  static std::int64_t stamp = 0;
  return ++stamp;
}
}  // namespace

void TSplitTransactionList::AddSplit(TTransBase* t) {
  if (IndexOf(t) < 0) Add(t);
  Sort(CompareBySymbol);
  RecalculateFactors();
}

void TSplitTransactionList::RemoveSplit(TTransBase* t) {
  Remove(t);
  RecalculateFactors();
}

void TSplitTransactionList::Rebuild(const TTransBaseList& store) {
  Clear();
  for (TTransBase* t : store.Items())
    if (t->GetTransType() == ttStockSplit) Add(t);
  Sort(CompareBySymbol);
  RecalculateFactors();
}

void TSplitTransactionList::SetAsOfDate(TDateTime date) {
  if (date == AsOfDate) return;
  AsOfDate = date;
  RecalculateFactors();
}

void TSplitTransactionList::RecalculateFactors() {
  double f = 1;
  std::string symbol;
  bool first = true;
  for (int i = Count() - 1; i >= 0; --i) {
    TTransBase* t = GetItem(i);
    if (first || t->GetSymbolCode() != symbol) f = 1;
    first = false;
    symbol = t->GetSymbolCode();
    if (t->GetFillDate() > AsOfDate) continue;
    // A ratio with no old quantity would make every price infinite.
    if (t->GetOldQuantity() != 0 && t->GetFillQuantity() != 0) f = f * t->GetFillQuantity() / t->GetOldQuantity();
    t->SplitFactor = f;
  }
  FactorsVersion = NextFactorsVersion();
}

int TSplitTransactionList::IndexOfSymbolCode(const std::string& code) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetSymbolCode() == code) return i;
  return -1;
}

double TSplitTransactionList::GetFactor(const std::string& symbolCode, TDateTime date) const {
  if (date > AsOfDate) return 1;
  for (int i = IndexOfSymbolCode(symbolCode); i >= 0 && i < Count(); ++i) {
    TTransBase* t = GetItem(i);
    if (t->GetSymbolCode() != symbolCode || t->GetFillDate() > AsOfDate) break;
    if (t->GetFillDate() >= date) return t->SplitFactor;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Portfolio base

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
  text = kDash;
}

void TPortfolioBase::RefreshSplits() {
  if (!Loaded) return;
  Splits->Sort(CompareBySymbol);
  Splits->RecalculateFactors();
}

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

// ---------------------------------------------------------------------------
// Trade detail base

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
