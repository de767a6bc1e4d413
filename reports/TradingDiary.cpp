#include "reports/TradingDiary.h"

#include "platform/dbase/DbfTable.h"

namespace mivo {

namespace {

void ReadRow(platform::TDbfTable& t, TTradingDiaryEntry& e) {
  auto text = [&t](const char* f) { return t.FieldByName(f).AsString(); };
  auto number = [&t](const char* f) { return t.FieldByName(f).AsFloat(); };
  e.ID = t.FieldByName("DIARY_ID").AsInteger();
  e.Date = t.FieldByName("DATE").AsDateTime();
  e.Symbol.Symbol = text("SYMBOL_ID");
  e.Symbol.Exchange = text("EXCHANGE");
  e.Symbol.Occurrence = t.FieldByName("OCCURRENCE").AsInteger();
  e.Price = number("PRICE");
  e.Quantity = number("QUANTITY");
  e.Total = number("TOTAL");
  e.Rationale = text("RATIONALE");
  e.DecisionBackground = text("ENTRY_BG");
  e.ExpectationFromTrade = text("TRADE_EXP");
  e.ExpectedProfit = number("PROFIT_EXP");
  e.ExpectedTimeInTrade = number("TIMEIN_EXP");
  e.StopLoss = text("STOP_LOSS");
  e.PlannedExitCriteria = text("EXIT_PLAN");
  e.MoneyManagementPlan = text("MONEY_PLAN");
  e.ExitDetails = text("EXIT_DETAI");
  e.ExitDate = t.FieldByName("EXIT_DATE").AsDateTime();
  e.ExitPrice = number("EXIT_PRICE");
  e.ExitProfitLoss = number("EXIT_PL");
  e.InvestmentReview = text("INV_REVIEW");
  e.ExpectationsMet = text("REVIEW_EXP");
  e.Completed = t.FieldByName("COMPLETED").AsBoolean();
}

void WriteRow(platform::TDbfTable& t, const TTradingDiaryEntry& e) {
  auto text = [&t](const char* f, const std::string& v) { t.FieldByName(f).SetAsString(v); };
  auto number = [&t](const char* f, double v) { t.FieldByName(f).SetAsFloat(v); };
  t.FieldByName("DATE").SetAsDateTime(e.Date);
  text("SYMBOL_ID", e.Symbol.Symbol);
  text("EXCHANGE", e.Symbol.Exchange);
  t.FieldByName("OCCURRENCE").SetAsInteger(e.Symbol.Occurrence);
  number("PRICE", e.Price);
  number("QUANTITY", e.Quantity);
  number("TOTAL", e.Total);
  text("RATIONALE", e.Rationale);
  text("ENTRY_BG", e.DecisionBackground);
  text("TRADE_EXP", e.ExpectationFromTrade);
  number("PROFIT_EXP", e.ExpectedProfit);
  number("TIMEIN_EXP", e.ExpectedTimeInTrade);
  text("STOP_LOSS", e.StopLoss);
  text("EXIT_PLAN", e.PlannedExitCriteria);
  text("MONEY_PLAN", e.MoneyManagementPlan);
  text("EXIT_DETAI", e.ExitDetails);
  t.FieldByName("EXIT_DATE").SetAsDateTime(e.ExitDate);
  number("EXIT_PRICE", e.ExitPrice);
  number("EXIT_PL", e.ExitProfitLoss);
  text("INV_REVIEW", e.InvestmentReview);
  text("REVIEW_EXP", e.ExpectationsMet);
  t.FieldByName("COMPLETED").SetAsBoolean(e.Completed);
}

// Leaves the table on the row carrying the id; the tag stays "DIARY_ID".
bool LocateId(platform::TDbfTable& t, std::int32_t id) {
  t.SetTag("DIARY_ID");
  return t.SeekNumber(id) && t.FieldByName("DIARY_ID").AsInteger() == id;
}

}  // namespace

std::vector<TTradingDiaryEntry> LoadTradingDiary(platform::TDbfTable& Table) {
  std::vector<TTradingDiaryEntry> entries;
  Table.SetTag("DATESYMBOL");
  for (Table.First(); !Table.Eof(); Table.Next()) {
    TTradingDiaryEntry e;
    ReadRow(Table, e);
    entries.push_back(std::move(e));
  }
  return entries;
}

void AppendDiaryEntry(platform::TDbfTable& Table, TTradingDiaryEntry& Entry) {
  Table.Append();
  WriteRow(Table, Entry);
  Table.Post();
  Entry.ID = Table.FieldByName("DIARY_ID").AsInteger();
}

bool UpdateDiaryEntry(platform::TDbfTable& Table, const TTradingDiaryEntry& Entry) {
  if (!LocateId(Table, Entry.ID)) return false;
  Table.Edit();
  WriteRow(Table, Entry);
  Table.Post();
  return true;
}

bool DeleteDiaryEntry(platform::TDbfTable& Table, std::int32_t ID) {
  if (!LocateId(Table, ID)) return false;
  Table.Delete();
  Table.Pack();
  return true;
}

}  // namespace mivo
