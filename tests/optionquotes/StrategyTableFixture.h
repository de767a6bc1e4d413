#pragma once
// Strategy tables for the analysis tables' tests: a trade detail holding one
// bought option leg per expiry day given (0: a leg without an expiry),
// dated today; the legs' rows are not written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "options/OptionTransactions.h"
#include "optionquotes/TableData.h"

namespace mivo::test {

inline std::unique_ptr<TTableData> StrategyTable(const std::vector<std::int32_t>& Expiries) {
  static int next = 0;
  auto t = std::make_unique<TTableData>();
  t->TradeDetail = std::make_unique<TOptionTradeDetail>();
  t->TradeDetail->SetAsOfDate(mivo::Today());
  for (std::int32_t e : Expiries) {
    auto* row = new TPersistedTransaction;
    row->Symbol.Symbol = "BHPC" + std::to_string(++next);
    row->Symbol.Exchange = "ASX";
    row->Symbol.Occurrence = 1;
    row->Symbol.Instrument = "Option";
    row->TransType = 1;
    row->FillType = 3;
    row->FillQuantity = 1;
    row->FillPrice = 1;
    row->FillDate = mivo::Today();
    row->TradeID = NewTradeID;
    row->Currency = "AUD";
    auto leg = std::make_unique<TOptionTransaction>(row, false, true, true);
    if (leg->Option) leg->Option->ExpiryDate = e ? e : -1;
    EXPECT_TRUE(t->TradeDetail->AddTransaction(leg.release()));
  }
  return t;
}

}  // namespace mivo::test
