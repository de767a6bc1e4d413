#include "optionquotes/SavedAnalyses.h"

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "options/OptionTransactions.h"
#include "options/OptionsClasses.h"
#include "options/UnderlyingAssets.h"

namespace mivo {

std::vector<TTradeBase*> AnalysisTrades(const TOptionStrategies& strategies, const std::string& name) {
  std::vector<TTradeBase*> out;
  for (int i = 0; i < strategies.Trades.Count(); ++i)
    if (TTradeBase* t = strategies.Trades.GetTrade(i); t && SameText(t->Description, name)) out.push_back(t);
  return out;
}

void GroupAnalyses(const TOptionStrategies& strategies, TGroupList& groups) {
  groups.ClearPaths();
  for (int i = 0; i < strategies.Trades.Count(); ++i)
    if (TTradeBase* t = strategies.Trades.GetTrade(i)) groups.AddPath(t->Group, t->Description, 0);
}

std::vector<TSavedAnalysisRow> SavedAnalysisRows(const TOptionStrategies& strategies, const TGroup& group) {
  std::vector<TSavedAnalysisRow> rows;
  for (const auto& path : group.Paths) {
    const std::string& name = path.first;
    // The earliest-dated trade of the name gives the date and the type.
    const TTradeBase* first = nullptr;
    for (TTradeBase* t : AnalysisTrades(strategies, name))
      if (!first || t->Created < first->Created) first = t;
    TSavedAnalysisRow row;
    row.Name = name;
    if (first) {
      row.Modified = DateToStrDef(first->Created);
      if (const TStrategyTemplate* st = StrategyTemplates().FindStrategy(first->StrategyID)) row.StrategyType = st->Desc;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

int LoadAnalysisDetails(const TOptionStrategies& strategies, const std::string& name,
                        std::array<std::unique_ptr<TTradeDetailBase>, kMaxOpenedDetails>& details) {
  // Loading the analyses' underlyings shows no progress window.
  const bool progress = ShowOptionLoadProgress;
  ShowOptionLoadProgress = false;
  struct Restore {
    bool value;
    ~Restore() { ShowOptionLoadProgress = value; }
  } restore{progress};
  std::size_t next = 0;
  for (TTradeBase* t : AnalysisTrades(strategies, name)) {
    if (next >= details.size()) break;
    std::unique_ptr<TTradeDetail> d;
    if (t->Kind == 2 || t->Kind == 3)
      d = std::make_unique<TOptionTradeDetail>();
    else
      d = std::make_unique<TTradeDetail>();
    d->LoadFromPortfolio(strategies, t->TradeID);
    details[next++] = std::move(d);
  }
  return static_cast<int>(next);
}

}  // namespace mivo
