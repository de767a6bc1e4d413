#include "reports/TradingPlansUnit.h"

#include <cmath>

#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"

namespace mivo {

namespace {

TTradingPlanPriceSource& PriceSource() {
  static TTradingPlanPriceSource source;
  return source;
}

std::function<std::string()>& HomeCurrency() {
  static std::function<std::string()> currency;
  return currency;
}

int Code(TCBTable& t, const char* field) { return static_cast<int>(std::trunc(t.FieldByName(field).AsFloat())); }

// Reads leave the filter alone when the current row already carries the key.
bool FindForRead(TCBTable& t, const char* key, std::int32_t value) {
  t.Open();
  if (!t.Eof() && !t.Bof() && t.RecNo() != 0 && Code(t, key) == value) return true;
  t.SetFiltered(false);
  t.SetTag(key);
  return t.SeekNumber(value) && Code(t, key) == value;
}

// Positions for writing: edits the keyed row, else appends (the data module
// stamps the new key).
void BeginWrite(TCBTable& t, const char* key, std::int32_t value) {
  t.Open();
  t.SetFiltered(false);
  t.SetTag(key);
  if (value != -1 && t.SeekNumber(value) && Code(t, key) == value)
    t.Edit();
  else
    t.Append();
}

bool FindForDelete(TCBTable& t, const char* key, std::int32_t value) {
  t.Open();
  t.SetFiltered(false);
  t.SetTag(key);
  return t.SeekNumber(value) && Code(t, key) == value;
}

template <class List, class Item>
void LoadChildren(TCBTable& t, List& list, std::int32_t tradeNumber) {
  list.Clear();
  t.Open();
  t.SetFiltered(false);
  t.SetTag("ID");
  t.SetFilter("TRADE_NO=" + std::to_string(tradeNumber));
  t.SetFiltered(true);
  // Rows are read in place so that the filter stays on for the caller.
  for (t.First(); !t.Eof(); t.Next()) {
    auto item = std::make_unique<Item>();
    ReadChildRow(t, *item);
    list.Add(std::move(item));
  }
}

}  // namespace

void ReadChildRow(TCBTable& t, TEntryPlan& e);
void ReadChildRow(TCBTable& t, TLiquidationPlan& e);

void ReadChildRow(TCBTable& t, TEntryPlan& e) {
  e.ID = Code(t, "ID");
  e.TradeNumber = Code(t, "TRADE_NO");
  e.EntryType = Code(t, "ENTRY_TYPE");
  e.EntryDate = t.FieldByName("ENTRY_DATE").AsDateTime();
  e.Price = t.FieldByName("PRICE").AsFloat();
  e.Quantity = t.FieldByName("QUANTITY").AsFloat();
  e.Brokerage = t.FieldByName("BROKERAGE").AsFloat();
  e.Stop = t.FieldByName("STOP").AsFloat();
  e.Risked = t.FieldByName("RISKED").AsFloat();
  e.Reasons = t.FieldByName("REASONS").AsString();
}

void ReadChildRow(TCBTable& t, TLiquidationPlan& e) {
  e.ID = Code(t, "ID");
  e.TradeNumber = Code(t, "TRADE_NO");
  e.LiquidationDate = t.FieldByName("LIQU_DATE").AsDateTime();
  e.Price = t.FieldByName("PRICE").AsFloat();
  e.Quantity = t.FieldByName("QUANTITY").AsFloat();
  e.Brokerage = t.FieldByName("BROKERAGE").AsFloat();
  e.Reasons = t.FieldByName("REASONS").AsString();
}

void SetTradingPlanPriceSource(TTradingPlanPriceSource source) { PriceSource() = std::move(source); }
void SetTradingPlanHomeCurrency(std::function<std::string()> currency) { HomeCurrency() = std::move(currency); }

const char* ExitTriggerText(int code) {
  switch (code) {
    case 1: return "Point C +/- 1 Point";
    case 2: return "Entry price after 50% touched";
    case 3: return "Progressive stop triggered";
    case 4: return "100% reached = Point D";
    case 5: return "Other";
    case 6: return "50 % Safe Exit Target Reached";
    case 7: return "75% Safe Exit Target Reached";
    case 8: return "Stop Loss Triggered at Point C+/- 1";
    default: return "";
  }
}

// ---- Entry plans.

std::unique_ptr<TEntryPlan> TEntryPlan::CreateFromRow(std::int32_t id) {
  auto e = std::make_unique<TEntryPlan>();
  e->Load(id);
  return e;
}

void TEntryPlan::Load(std::int32_t id) {
  TCBTable& t = dmMain->cbtblEntryPlans;
  if (FindForRead(t, "ID", id)) ReadChildRow(t, *this);
}

void TEntryPlan::Save() {
  TCBTable& t = dmMain->cbtblEntryPlans;
  BeginWrite(t, "ID", ID);
  t.FieldByName("TRADE_NO").SetAsFloat(TradeNumber);
  t.FieldByName("ENTRY_TYPE").SetAsFloat(EntryType);
  t.FieldByName("ENTRY_DATE").SetAsDateTime(EntryDate);
  t.FieldByName("PRICE").SetAsFloat(Price);
  t.FieldByName("QUANTITY").SetAsFloat(Quantity);
  t.FieldByName("BROKERAGE").SetAsFloat(Brokerage);
  t.FieldByName("STOP").SetAsFloat(Stop);
  t.FieldByName("RISKED").SetAsFloat(Risked);
  t.FieldByName("REASONS").SetAsString(Reasons);
  t.Post();
  ID = Code(t, "ID");
}

void TEntryPlan::Delete() {
  if (ID == -1) return;
  TCBTable& t = dmMain->cbtblEntryPlans;
  if (FindForDelete(t, "ID", ID)) t.Delete();
}

// ---- Liquidation plans.

std::unique_ptr<TLiquidationPlan> TLiquidationPlan::CreateFromRow(std::int32_t id) {
  auto e = std::make_unique<TLiquidationPlan>();
  e->Load(id);
  return e;
}

void TLiquidationPlan::Load(std::int32_t id) {
  TCBTable& t = dmMain->cbtblLiquidationPlans;
  if (FindForRead(t, "ID", id)) ReadChildRow(t, *this);
}

void TLiquidationPlan::Save() {
  TCBTable& t = dmMain->cbtblLiquidationPlans;
  BeginWrite(t, "ID", ID);
  t.FieldByName("TRADE_NO").SetAsFloat(TradeNumber);
  t.FieldByName("LIQU_DATE").SetAsDateTime(LiquidationDate);
  t.FieldByName("PRICE").SetAsFloat(Price);
  t.FieldByName("QUANTITY").SetAsFloat(Quantity);
  t.FieldByName("BROKERAGE").SetAsFloat(Brokerage);
  t.FieldByName("REASONS").SetAsString(Reasons);
  t.Post();
  ID = Code(t, "ID");
}

void TLiquidationPlan::Delete() {
  if (ID == -1) return;
  TCBTable& t = dmMain->cbtblLiquidationPlans;
  if (FindForDelete(t, "ID", ID)) t.Delete();
}

void TEntryPlanList::LoadForTrade(std::int32_t tradeNumber) {
  LoadChildren<TEntryPlanList, TEntryPlan>(dmMain->cbtblEntryPlans, *this, tradeNumber);
}

void TLiquidationPlanList::LoadForTrade(std::int32_t tradeNumber) {
  LoadChildren<TLiquidationPlanList, TLiquidationPlan>(dmMain->cbtblLiquidationPlans, *this, tradeNumber);
}

// ---- Trading plans.

std::unique_ptr<TTradingPlan> TTradingPlan::CreateForTrade(std::int32_t tradeNumber) {
  auto p = std::make_unique<TTradingPlan>();
  p->Load(tradeNumber);
  return p;
}

void TTradingPlan::Load(std::int32_t tradeNumber) {
  TCBTable& t = dmMain->cbtblTradingPlans;
  if (!FindForRead(t, "TRADE_NO", tradeNumber)) {
    // A missing row leaves the created state, with trade number 0.
    TradeNumber = 0;
    return;
  }
  auto date = [&t](const char* f) { return t.FieldByName(f).AsDateTime(); };
  auto number = [&t](const char* f) { return t.FieldByName(f).AsFloat(); };
  TradeNumber = Code(t, "TRADE_NO");
  Symbol.Symbol = t.FieldByName("SYMBOL_ID").AsString();
  Symbol.Exchange = t.FieldByName("EXCH_CODE").AsString();
  Symbol.Occurrence = Code(t, "OCCURRENCE");
  Direction = t.FieldByName("DIRECTION").AsString();
  ADate = date("A_DATE");
  APrice = number("A_PRICE");
  BDate = date("B_DATE");
  BPrice = number("B_PRICE");
  CDate = date("C_DATE");
  CPrice = number("C_PRICE");
  EntryDate = date("EN_DATE");
  EntryPrice = number("EN_PRICE");
  ExitDate = date("EX_DATE");
  ExitPrice = number("EX_PRICE");
  ExitTrigger = Code(t, "EX_TRIG");
  TradePreparation = Code(t, "TRADE_PREP");
  SelfConfidence = Code(t, "SELF_CONF");
  LevelOfPatience = Code(t, "PAT_LVL");
  EmotionalControl = Code(t, "EMOT_CTRL");
  SelfDiscipline = Code(t, "SELF_DISC");
  Performance = Code(t, "PERFORM");
  Success = Code(t, "SUCCESS");
  FollowedPlan = Code(t, "FOL_TRADE");
  Notes = t.FieldByName("NOTES").AsString();
  Completed = t.FieldByName("COMPLETED").AsBoolean();
  PointSize = number("POINTSIZE");
  PointValue = number("POINTVAL");
  PointCurrency = t.FieldByName("POINTCUR").AsString();
  EntryPlans.LoadForTrade(TradeNumber);
  LiquidationPlans.LoadForTrade(TradeNumber);
  Recalculate();
}

void TTradingPlan::Save() {
  TCBTable& t = dmMain->cbtblTradingPlans;
  BeginWrite(t, "TRADE_NO", TradeNumber);
  auto date = [&t](const char* f, TDateTime v) { t.FieldByName(f).SetAsDateTime(v); };
  auto number = [&t](const char* f, double v) { t.FieldByName(f).SetAsFloat(v); };
  t.FieldByName("SYMBOL_ID").SetAsString(Symbol.Symbol);
  t.FieldByName("EXCH_CODE").SetAsString(Symbol.Exchange);
  number("OCCURRENCE", Symbol.Occurrence);
  t.FieldByName("DIRECTION").SetAsString(Direction);
  date("A_DATE", ADate);
  number("A_PRICE", APrice);
  date("B_DATE", BDate);
  number("B_PRICE", BPrice);
  date("C_DATE", CDate);
  number("C_PRICE", CPrice);
  date("EN_DATE", EntryDate);
  number("EN_PRICE", EntryPrice);
  date("EX_DATE", ExitDate);
  number("EX_PRICE", ExitPrice);
  number("EX_TRIG", ExitTrigger);
  number("TRADE_PREP", TradePreparation);
  number("SELF_CONF", SelfConfidence);
  number("PAT_LVL", LevelOfPatience);
  number("EMOT_CTRL", EmotionalControl);
  number("SELF_DISC", SelfDiscipline);
  number("PERFORM", Performance);
  number("SUCCESS", Success);
  number("FOL_TRADE", FollowedPlan);
  t.FieldByName("NOTES").SetAsString(Notes);
  t.FieldByName("COMPLETED").SetAsBoolean(Completed);
  number("POINTSIZE", PointSize);
  number("POINTVAL", PointValue);
  t.FieldByName("POINTCUR").SetAsString(PointCurrency);
  t.Post();
  TradeNumber = Code(t, "TRADE_NO");
  for (const auto& e : EntryPlans) {
    e->TradeNumber = TradeNumber;
    e->Save();
  }
  for (const auto& l : LiquidationPlans) {
    l->TradeNumber = TradeNumber;
    l->Save();
  }
}

void TTradingPlan::Delete() {
  if (TradeNumber == -1) return;
  if (!FindForDelete(dmMain->cbtblTradingPlans, "TRADE_NO", TradeNumber)) return;
  for (const auto& e : EntryPlans) e->Delete();
  for (const auto& l : LiquidationPlans) l->Delete();
  if (FindForDelete(dmMain->cbtblTradingPlans, "TRADE_NO", TradeNumber)) dmMain->cbtblTradingPlans.Delete();
}

void TTradingPlan::SetSymbol(const TSymbolRec& symbol) {
  Symbol = symbol;
  RefreshPointInfo();
}

void TTradingPlan::RefreshPointInfo() {
  PointSize = 1;
  PointValue = 1;
  PointCurrency.clear();
  if (dmMain) dmMain->GetPointInfo(Symbol.Symbol, PointSize, PointValue, PointCurrency);
}

void TTradingPlan::Assign(const TTradingPlan& s) {
  TradeNumber = s.TradeNumber;
  Direction = s.Direction;
  Symbol = s.Symbol;
  ADate = s.ADate, APrice = s.APrice, BDate = s.BDate, BPrice = s.BPrice, CDate = s.CDate, CPrice = s.CPrice;
  EntryDate = s.EntryDate, EntryPrice = s.EntryPrice, ExitDate = s.ExitDate, ExitPrice = s.ExitPrice;
  ExitTrigger = s.ExitTrigger;
  TradePreparation = s.TradePreparation, SelfConfidence = s.SelfConfidence, LevelOfPatience = s.LevelOfPatience;
  EmotionalControl = s.EmotionalControl, SelfDiscipline = s.SelfDiscipline;
  Performance = s.Performance, Success = s.Success, FollowedPlan = s.FollowedPlan;
  Notes = s.Notes;
  Completed = s.Completed;
  ProfitLossPoints = s.ProfitLossPoints, ProfitLoss = s.ProfitLoss, NetResult = s.NetResult;
  PointSize = s.PointSize, PointValue = s.PointValue, PointCurrency = s.PointCurrency;
  Brokerage = s.Brokerage;
  for (const auto& e : s.EntryPlans) EntryPlans.Add(e->Clone());
  for (const auto& l : s.LiquidationPlans) LiquidationPlans.Add(l->Clone());
}

std::unique_ptr<TTradingPlan> TTradingPlan::Clone() const {
  auto p = std::make_unique<TTradingPlan>();
  p->Assign(*this);
  return p;
}

void TTradingPlan::RecalculateAsOf(TDateTime asOfDate) {
  double entryValue = 0, entryQuantity = 0, exitValue = 0, exitQuantity = 0;
  Brokerage = 0;
  for (const auto& e : EntryPlans) {
    entryValue += e->Quantity * e->Price;
    entryQuantity += e->Quantity;
    Brokerage += e->Brokerage;
  }
  for (const auto& l : LiquidationPlans) {
    exitValue += l->Quantity * l->Price;
    exitQuantity += l->Quantity;
    Brokerage += l->Brokerage;
  }
  LastPrice = 0;
  LastPriceDate = 0;
  if (PriceSource()) {
    double close = 0;
    TDateTime last = 0;
    if (PriceSource()(Symbol, asOfDate, close, last)) {
      LastPrice = close;
      LastPriceDate = last;
    }
  }
  // The open position keeps its sign: an over-exit is a position the other way.
  const double open = entryQuantity - exitQuantity;
  if (open != 0) exitValue += open * LastPrice;
  double points = IsLong() ? exitValue - entryValue : entryValue - exitValue;
  // Without a point size there is no move in points to value.
  ProfitLossPoints = PointSize != 0 ? points / PointSize : 0;
  double rate = 1;
  const std::string home = HomeCurrency() ? HomeCurrency()() : std::string("AUD");
  if (MainDatabase && MainDatabase->CrossRates()) MainDatabase->CrossRates()->GetRate(PointCurrency, home, rate);
  ProfitLoss = ProfitLossPoints * PointValue * rate;
  NetResult = ProfitLoss - Brokerage;
  if (PointSize == 0) NetResult = 0;
}

void TTradingPlanList::LoadAll() {
  Clear();
  TCBTable& t = dmMain->cbtblTradingPlans;
  t.Open();
  t.SetFiltered(false);
  t.SetTag("TRADE_NO");
  std::vector<std::int32_t> numbers;
  for (t.First(); !t.Eof(); t.Next()) numbers.push_back(Code(t, "TRADE_NO"));
  for (std::int32_t n : numbers) Add(TTradingPlan::CreateForTrade(n));
}

void TTradingPlanList::SaveAll() {
  for (const auto& p : items_) p->Save();
}

void TTradingPlanFunctions::GetPointSize(const TSymbolRec& symbol, double& pointSize) {
  double value = 1;
  std::string currency;
  pointSize = 1;
  if (dmMain) dmMain->GetPointInfo(symbol.Symbol, pointSize, value, currency);
}

}  // namespace mivo
