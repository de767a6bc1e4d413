#pragma once
// The trading diary's entries: rows of TR_DIARY in the main database.
#include <cstdint>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"

namespace mivo {

namespace platform {
class TDbfTable;
}

struct TTradingDiaryEntry {
  std::int32_t ID = 0;
  TDateTime Date = 0;
  TSymbolRec Symbol;
  double Price = 0, Quantity = 0, Total = 0;
  std::string Rationale, DecisionBackground, ExpectationFromTrade;
  double ExpectedProfit = 0, ExpectedTimeInTrade = 0;
  std::string StopLoss, PlannedExitCriteria, MoneyManagementPlan, ExitDetails;
  TDateTime ExitDate = 0;
  double ExitPrice = 0, ExitProfitLoss = 0;
  std::string InvestmentReview, ExpectationsMet;
  bool Completed = false;
};

// The rows in the order of the "DATESYMBOL" index; the table is opened by the caller.
std::vector<TTradingDiaryEntry> LoadTradingDiary(platform::TDbfTable& Table);
// Appends a row (the table gives its "DIARY_ID", stored into the entry).
void AppendDiaryEntry(platform::TDbfTable& Table, TTradingDiaryEntry& Entry);
// False when no row carries the entry's id; nothing is written then.
bool UpdateDiaryEntry(platform::TDbfTable& Table, const TTradingDiaryEntry& Entry);
// Deletes the row and packs the table; false when no row carries the id.
bool DeleteDiaryEntry(platform::TDbfTable& Table, std::int32_t ID);

}  // namespace mivo
