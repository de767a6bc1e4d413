#include "options/OptionsClasses.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "options/OptionsDatabaseUnit.h"

namespace mivo {

void TStrategyTemplate::AddLineLeg(std::int32_t lineId, std::int32_t legId, std::int32_t order, bool userDefined,
                                   bool natural, const std::string& moneyTypeName) {
  TStrategyLineBase* line = FindLine(lineId);
  if (!line) {
    auto made = std::make_unique<TStrategyLineBase>();
    made->LineId = lineId;
    made->StratId = ID;
    // A line found keeps its flags.
    made->UserDefined = userDefined;
    made->Natural = natural;
    line = made.get();
    Lines.push_back(std::move(made));
  }
  auto leg = std::make_unique<TStrategyLeg>(legId, -1, 0);
  leg->Order = order;
  // The leg's own row: type, quantity, description and expiry kind.
  if (OptionsDatabase) {
    try {
      OptionsDatabase->LoadStrategyLeg(*leg);
    } catch (const std::exception&) {
      // a missing row leaves the id, money type and order
    }
  }
  leg->MoneyType = TextToMoneyType(moneyTypeName);
  leg->UserDefined = userDefined;
  // Legs stand in their stored order.
  const auto at = std::min<std::size_t>(std::max(order, 0), line->Legs.size());
  line->Legs.insert(line->Legs.begin() + static_cast<std::ptrdiff_t>(at), std::move(leg));
  line->RebuildLegText();
}

void TStrategyLineBase::RebuildLegText() {
  std::stable_sort(Legs.begin(), Legs.end(), [](const auto& a, const auto& b) { return a->Order < b->Order; });
  // Sorted without regard to case; an equal text goes before the ones present.
  std::vector<const TStrategyLeg*> sorted;
  for (const auto& leg : Legs) {
    auto at = std::lower_bound(sorted.begin(), sorted.end(), leg.get(), [](const TStrategyLeg* a, const TStrategyLeg* b) {
      return CompareText(a->SymbolDescription, b->SymbolDescription) < 0;
    });
    sorted.insert(at, leg.get());
  }
  LegText.clear();
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0 && !sorted[i - 1]->SymbolDescription.empty())
      LegText += sorted[i]->SymbolDescription == sorted[i - 1]->SymbolDescription ? "=" : ",";
    LegText += std::to_string(sorted[i]->Id);
  }
  UpdateLineKind();
}

void TStrategyLineBase::UpdateLineKind() {
  FirstBeforeSecond = FirstAfterSecond = false;
  if (Legs.size() < 2) return;
  const TStrategyLeg& first = *Legs[0];
  const TStrategyLeg& second = *Legs[1];
  if (!first.StrikeLabel.empty()) {
    FirstBeforeSecond = first.StrikeLabel < second.StrikeLabel;
    FirstAfterSecond = first.StrikeLabel > second.StrikeLabel;
  } else if (first.DateType == 2 || first.DateType == 3) {
    FirstBeforeSecond = first.DateType == 2;
    FirstAfterSecond = first.DateType == 3;
  }
}

int TStrategyLineBase::IndexOfLeg(std::int32_t legId) const {
  for (std::size_t i = 0; i < Legs.size(); ++i)
    if (Legs[i]->Id == legId) return static_cast<int>(i);
  return -1;
}

std::int32_t TStrategyLineBase::GetLegDateType(std::int32_t legId) const {
  const int i = IndexOfLeg(legId);
  return i < 0 ? 0 : Legs[static_cast<std::size_t>(i)]->DateType;
}

std::string TStrategyTemplate::GetPictureName() const {
  if (UserDefined) return "USER_DEF_STRATEGY";
  std::string name;
  for (char c : Desc)
    if (c != ' ') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

void TStrategyTemplate::LoadPictures(const std::string& programFolder) {
  const std::filesystem::path folder = std::filesystem::path(programFolder) / "WebPages" / "OptionStrategy_files";
  const std::string name = GetPictureName();
  const auto pick = [&](const std::string& file) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / file, ec)) return (folder / file).string();
    if (std::filesystem::is_regular_file(folder / "chartnotavailable145.gif", ec))
      return (folder / "chartnotavailable145.gif").string();
    return std::string();
  };
  PicturePath = pick(name + ".gif");
  Picture2Path = pick(name + "2.gif");
}

namespace {
// The flags of the three words found in the text; Neutral when none is.
std::uint8_t FlagsOfWords(const std::string& text, const char* first, std::uint8_t firstFlag, const char* second,
                          std::uint8_t secondFlag, std::uint8_t neutral) {
  const std::string t = LowerCase(text);
  std::uint8_t f = 0;
  if (t.find(first) != std::string::npos) f |= firstFlag;
  if (t.find(second) != std::string::npos) f |= secondFlag;
  if (t.find("neutral") != std::string::npos) f |= neutral;
  return f ? f : neutral;
}
}  // namespace

std::uint8_t TStrategyTemplate::BiasFlagsOf(const std::string& marketBias) {
  return FlagsOfWords(marketBias, "bullish", mbBullish, "bearish", mbBearish, mbNeutral);
}

std::uint8_t TStrategyTemplate::VolatilityFlagsOf(const std::string& volatility) {
  return FlagsOfWords(volatility, "high", vsHigh, "low", vsLow, vsNeutral);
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

int TStrategyTemplateList::IndexOfStrategy(std::int32_t id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->ID == id) return static_cast<int>(i);
  return -1;
}

TStrategyTemplate* TStrategyTemplateList::FindStrategy(std::int32_t id) const {
  const int i = IndexOfStrategy(id);
  return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].get();
}

TStrategyLeg* TStrategyTemplateList::FindLeg(std::int32_t legId) const {
  for (const auto& t : items_)
    for (const auto& line : t->Lines)
      if (const int i = line->IndexOfLeg(legId); i >= 0) return line->Legs[static_cast<std::size_t>(i)].get();
  return nullptr;
}

std::int32_t TStrategyTemplateList::StrategyIdOfLine(std::int32_t lineId) const {
  for (const auto& t : items_)
    if (t->FindLine(lineId)) return t->ID;
  return 0;
}

bool TStrategyTemplateList::DeleteTemplate(int index) {
  TStrategyTemplate* t = GetItem(index);
  if (!OptionsDatabase) return false;
  try {
    return OptionsDatabase->DeleteStrategy(*t) >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {
std::unique_ptr<TStrategyTemplateList>& TemplatesSingleton() {
  static std::unique_ptr<TStrategyTemplateList> list;
  return list;
}
}  // namespace

TStrategyTemplateList& StrategyTemplates() {
  auto& list = TemplatesSingleton();
  if (!list) {
    list = std::make_unique<TStrategyTemplateList>();
    TStrategyGroupSet groups;
    groups.Include(1);
    try {
      if (OptionsDatabase) OptionsDatabase->LoadStrategyTemplates(*list, groups);
    } catch (const std::exception&) {
      // no store: no templates
    }
  }
  return *list;
}

void FreeStrategyTemplates() { TemplatesSingleton().reset(); }

void TOptionPrices::ClearPrices() {
  Date = 0;
  Open = High = Low = Close = Bid = Ask = 0;
  LastTradedPrice = LastTradedTime = CumSaleValue = IntrinsicValue = 0;
  Volume = 0;
  NumBuyers = NumSellers = OpenInterest = 0;
}

}  // namespace mivo
