#include "options/OptionsClasses.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/Formatting.h"

namespace mivo {

void TStrategyTemplate::AddLineLeg(std::int32_t lineId, std::int32_t legId, std::int32_t order, bool userDefined,
                                   bool natural, const std::string& moneyTypeName) {
  TStrategyLineBase* line = FindLine(lineId);
  if (!line) {
    auto made = std::make_unique<TStrategyLineBase>();
    made->LineId = lineId;
    made->StratId = ID;
    line = made.get();
    Lines.push_back(std::move(made));
  }
  line->UserDefined = userDefined;
  line->Natural = natural;
  auto leg = std::make_unique<TStrategyLeg>(legId, -1, 0);
  leg->MoneyType = TextToMoneyType(moneyTypeName);
  leg->UserDefined = userDefined;
  // Legs stand in their stored order.
  const auto at = std::min<std::size_t>(std::max(order, 0), line->Legs.size());
  line->Legs.insert(line->Legs.begin() + static_cast<std::ptrdiff_t>(at), std::move(leg));
}

TStrategyLineBase* TStrategyTemplate::FindLine(std::int32_t lineId) const {
  for (const auto& line : Lines)
    if (line->LineId == lineId) return line.get();
  return nullptr;
}

void TStrategyTemplate::SortLines() {
  std::stable_sort(Lines.begin(), Lines.end(), [](const auto& a, const auto& b) { return a->LineId < b->LineId; });
}

TStrategyTemplate* TStrategyTemplateList::GetItem(int index) const {
  CheckListIndex(index, Count());
  return items_[index].get();
}

int TStrategyTemplateList::Add(std::unique_ptr<TStrategyTemplate> item) {
  items_.push_back(std::move(item));
  return Count() - 1;
}

void TStrategyTemplateList::SortByDescription() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return CompareText(a->Desc, b->Desc) < 0; });
}

void TOption::ClearPrices() {
  Date = 0;
  Open = High = Low = Close = Bid = Ask = 0;
  LastTradedPrice = LastTradedTime = CumSaleValue = IntrinsicValue = 0;
  Volume = 0;
  NumBuyers = NumSellers = OpenInterest = 0;
}

}  // namespace mivo
