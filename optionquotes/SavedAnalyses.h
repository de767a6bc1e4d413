#pragma once
// The saved option analyses without their dialog: an analysis is the set of
// trades of the option-strategies portfolio that share one name (compared
// without regard to case); the analyses are listed by the groups their
// trades name.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "watchlists/UserFileCatalogue.h"

namespace mivo {

class TOptionStrategies;
class TTradeBase;
class TTradeDetailBase;

// At most this many trades of an analysis open together.
inline constexpr int kMaxOpenedDetails = 6;

// Every trade of the analysis, in portfolio order.
std::vector<TTradeBase*> AnalysisTrades(const TOptionStrategies& strategies, const std::string& name);
// The groups afresh from the trades: each trade's name joins its group.
void GroupAnalyses(const TOptionStrategies& strategies, TGroupList& groups);

// A row of the analyses list: the name, the date and the strategy type of
// the analysis's earliest-dated trade.
struct TSavedAnalysisRow {
  std::string Name, Modified, StrategyType;
};
std::vector<TSavedAnalysisRow> SavedAnalysisRows(const TOptionStrategies& strategies, const TGroup& group);

// The analysis's trades as trade details (option trades as option trade
// details), loaded without the option load progress window; how many.
int LoadAnalysisDetails(const TOptionStrategies& strategies, const std::string& name,
                        std::array<std::unique_ptr<TTradeDetailBase>, kMaxOpenedDetails>& details);

}  // namespace mivo
