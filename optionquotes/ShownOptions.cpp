#include "optionquotes/ShownOptions.h"

#include <cmath>

#include "options/OptionFilters.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "optionquotes/OptionFilterEditing.h"

namespace mivo {

bool OptionPassesNamedFilter(const TOptionBase& option, const std::string& filterName,
                             const TUnderlyingAssetBase* underlying) {
  if (filterName.empty() || filterName == kNoFilterSet) return true;
  const TOptionFilter* filter = TOptionFilterFunctions::FindFilter(filterName);
  if (!filter) return true;
  return TOptionFilterFunctions::OptionPassesFilter(option, filter, underlying ? underlying->GetUnderlyingValue(4) : 0);
}

void FillShownOptions(TUnderlyingAssetBase& underlying, const TSymbolRec& symbol, const std::string& filterName,
                      TOptionList& calls, TOptionList& puts) {
  TSymbolRec completed = symbol;
  if (OptionServices().CompleteSymbol) OptionServices().CompleteSymbol(completed);
  calls.SetUnderlyingSymbol(completed);
  puts.SetUnderlyingSymbol(completed);
  for (auto [from, to] : {std::pair{&underlying.Calls, &calls}, std::pair{&underlying.Puts, &puts}}) {
    for (TOptionBase* o : from->Items())
      if (OptionPassesNamedFilter(*o, filterName, &underlying)) to->Add(o);
    to->BuildMonthsAndStrikes(underlying.Underlyings);
  }
}

TStrategyLegCodes StrategyLegCodes(const TOptionTradeDetail* strategy) {
  TStrategyLegCodes legs;
  if (strategy)
    for (TTransBase* t : strategy->Transactions->Items())
      if (dynamic_cast<TOptionTransBase*>(t)) legs.emplace_back(t->GetSymbolCode(), t->GetTransType());
  return legs;
}

void LinkStrategyToChain(TOptionTradeDetail& strategy, TUnderlyingAssetBase& underlying, std::int32_t day) {
  strategy.ValuationDate = day;
  strategy.Asset = &underlying;
  for (TTransBase* t : strategy.Transactions->Items()) {
    auto* leg = dynamic_cast<TOptionTransBase*>(t);
    if (!leg) continue;
    // A leg kept with its code only is found by the code.
    TOptionBase* option = underlying.FindOption(leg->GetSymbol());
    for (TOptionList* list : {&underlying.Calls, &underlying.Puts})
      if (!option) option = list->GetOption(list->IndexOfSymbolCode(leg->GetSymbolCode()));
    if (!option) continue;
    if (option->ExpiryDate == 0) option->Refresh(static_cast<std::int32_t>(DayNumber(Today())));
    leg->SetOption(option, false);
  }
  for (TTransBase* t : strategy.Transactions->Items()) t->RefreshOptionValues(3);
}

}  // namespace mivo
