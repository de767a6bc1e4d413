#pragma once
// A saved analysis's trade in the strategies portfolio, as Save Analysis
// stores it: its name, group, date, trade kind and template.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/DateTime.h"
#include "portfolio/PortfolioTrades.h"

namespace mivo::test {

inline std::int32_t AddSavedTrade(std::int32_t portfolioId, const std::string& name, const std::string& group,
                                  TDateTime created, std::uint8_t kind = 3, std::int32_t strategy = -1) {
  TTrade t;
  t.StrategyID = strategy;
  t.PortfolioID = portfolioId;
  t.TradeID = NewTradeID;
  t.Description = name;
  t.Name = name;
  t.Group = group;
  t.Created = created;
  t.Kind = kind;
  EXPECT_TRUE(t.Save(false));
  return t.TradeID;
}

}  // namespace mivo::test
