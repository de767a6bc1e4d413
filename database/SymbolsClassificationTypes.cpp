#include "database/SymbolsClassificationTypes.h"

#include "base/Formatting.h"
#include "platform/dbase/DbfTypes.h"

namespace mivo {

int TClassificationList::Add(std::unique_ptr<TClassification> item) {
  items_.push_back(std::move(item));
  return Count() - 1;
}

TClassification* TClassificationList::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TClassification* TClassificationList::FindById(std::int32_t id) const {
  for (const auto& c : items_)
    if (c->Id == id) return c.get();
  return nullptr;
}

std::string TClassificationList::GetPathText(std::int32_t classId) const {
  std::string text = "Inst;Exch";
  const TClassification* c = FindById(classId);
  if (!c || c->Pairs.empty()) return text + ";Undefined";
  for (const auto& pair : c->Pairs) text += ";" + pair.second;
  return text;
}

int TDownloadedClassificationList::Add(std::unique_ptr<TDownloadedClassification> node) {
  byId_[node->Id] = node.get();
  items_.push_back(std::move(node));
  return Count() - 1;
}

TDownloadedClassification* TDownloadedClassificationList::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TDownloadedClassification* TDownloadedClassificationList::FindById(std::int32_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

void TDownloadedClassificationList::Clear() {
  byId_.clear();
  items_.clear();
}

std::string TSymbolClassificationList::Key(const TSymbolClassification& item) {
  return item.Symbol + "_" + std::to_string(item.Occurrence) + "_" + item.ExchangeCode + "_" + item.ClassType;
}

int TSymbolClassificationList::Add(std::unique_ptr<TSymbolClassification> item) {
  byKey_[Key(*item)] = item.get();
  items_.push_back(std::move(item));
  return Count() - 1;
}

TSymbolClassification* TSymbolClassificationList::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TSymbolClassification* TSymbolClassificationList::Find(const std::string& key) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : it->second;
}

void TSymbolClassificationList::Clear() {
  byKey_.clear();
  items_.clear();
}

std::string TSearchGroup::GetFilter(std::int32_t asOfDay) const {
  const std::string instrument = SameText(Instrument, "Equity") ? std::string("Stock") : Instrument;
  std::string filter = "INSTRUMENT=" + platform::QuoteExprText(instrument) + " .AND. ((DTOS(EXP_DATE)>='" +
                       platform::DtosText(asOfDay) + "') .OR. (DTOS(EXP_DATE)='" + platform::DtosText(0) + "'))";
  std::string terms;
  std::string item;
  auto flush = [&] {
    std::int64_t id = 0;
    // Only whole numbers go into the expression; anything else names no class.
    if (TryStrToInt(Trim(item), id)) terms += (terms.empty() ? "" : " .OR. ") + ("(CLASS_ID=" + std::to_string(id) + ")");
    item.clear();
  };
  for (char c : ClassIds) {
    if (c == ',') flush();
    else item.push_back(c);
  }
  flush();
  if (!terms.empty()) filter += " .AND. (" + terms + ")";
  return filter;
}

int TSearchGroupList::Add(std::unique_ptr<TSearchGroup> group) {
  items_.push_back(std::move(group));
  return Count() - 1;
}

TSearchGroup* TSearchGroupList::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

}  // namespace mivo
