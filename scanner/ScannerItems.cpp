#include "scanner/ScannerItems.h"

#include <algorithm>

#include "base/Formatting.h"

namespace mivo {

int IndexOfValueName(const char* const* names, int count, const std::string& text) {
  for (int i = 0; i < count; ++i)
    if (SameText(names[i], text)) return i;
  return -1;
}

const TParametersFormClass PlainParametersFormClass{"TfrmScannerParametersForm"};

// ---------------------------------------------------------------------------
// TScannerCriteriaItem

std::unique_ptr<TScannerCriteriaItem> TScannerCriteriaItem::Clone() const {
  std::unique_ptr<TScannerCriteriaItem> item = NewItem();
  item->Create(GroupName, ItemName);
  item->Assign(*this);
  return item;
}

void TScannerCriteriaItem::GetCaption(std::string& Text) const { Text = ItemName; }
const TParametersFormClass* TScannerCriteriaItem::GetParametersFormClass() const { return &PlainParametersFormClass; }
void TScannerCriteriaItem::GetParametersFormClassName(std::string& Text) const { Text.clear(); }
void TScannerCriteriaItem::GetDescription(std::string& Text) const { Text = "?"; }
void TScannerCriteriaItem::ApplyParameterText(const std::string&) {}
void TScannerCriteriaItem::GetShortDescription(std::string& Text) const { Text.clear(); }
int TScannerCriteriaItem::GetRequestVariant() const { return 0; }
TDateTime TScannerCriteriaItem::GetResultDate() const { return 0.0; }

void TScannerCriteriaItem::Create(const std::string& Group, const std::string& Item) {
  GroupName = Group;
  ItemName = Item;
  WeeklyData = false;
  LoadDefaults();
}

void TScannerCriteriaItem::Assign(const TScannerCriteriaItem& Source) {
  Note = Source.Note;
  Ranking = Source.Ranking;
}

void TScannerCriteriaItem::SetScanSupport(TScannerItemSupport*) {}
bool TScannerCriteriaItem::IsAvailable() const { return true; }
void TScannerCriteriaItem::AttachParametersForm(TScannerParametersForm*, bool) {}
void TScannerCriteriaItem::DetachParametersForm() {}

void TScannerCriteriaItem::LoadFromFiler(const TObjectFilerObject& Object) {
  Note = Object.ReadString("Note", std::string());
  // A byte: a stored value outside it keeps its low bits, as the type does.
  Ranking = static_cast<std::uint8_t>(Object.ReadInteger("Ranking", 0));
}

bool TScannerCriteriaItem::EvaluateBars(const TMIVOPriceDataRecordArray&, int, const std::string&, const std::string&,
                                        std::int32_t, TDateTime, std::string& ResultText) {
  ResultText = "False";
  return false;
}

bool TScannerCriteriaItem::EvaluatePriceData(const TMIVOPriceDataRecordArray&, int, const std::string&, TDateTime,
                                             std::string& ResultText) {
  ResultText = "False";
  return false;
}

bool TScannerCriteriaItem::EvaluateSymbol(const TMIVOPriceDataRecordArray&, int, const TSymbolRec&, TDateTime,
                                          std::string& ResultText) {
  ResultText = "False";
  return false;
}

bool TScannerCriteriaItem::EvaluateSymbolOnly(const TSymbolRec&, std::string& ResultText, TDateTime) {
  ResultText = "False";
  return false;
}

int TScannerCriteriaItem::GetRequiredBars() const { return 0; }
bool TScannerCriteriaItem::ExecuteParametersDialog(bool) { return false; }

void TScannerCriteriaItem::SaveToFiler(TObjectFilerObject& Object) const {
  Object.WriteString("Note", Note);
  Object.WriteInteger("Ranking", Ranking);
}

void TScannerCriteriaItem::GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const {
  SeriesName.clear();
  SeriesDefinition.clear();
}

bool TScannerCriteriaItem::ValidateParameters(bool) { return true; }
void TScannerCriteriaItem::GetRequestCloseTag(std::string& Text) const { Text.clear(); }
void TScannerCriteriaItem::BuildRequestRecord(const std::string&, TDateTime, std::string& Text) const { Text = "?"; }
void TScannerCriteriaItem::GetRequestOpenTag(std::string& Text) const { Text = "?"; }

// ---------------------------------------------------------------------------
// TScannerCriteriaItemList

void TScannerCriteriaItemList::AssignClones(const TScannerCriteriaItemList& Other) {
  // Counted first: a list may be given itself.
  const int count = Other.Count();
  for (int i = 0; i < count; ++i) Add(Other.GetItem(i)->Clone());
}

void TScannerCriteriaItemList::GetRequiredSeries(std::string& Text) const {
  Text.clear();
  std::vector<std::string> seen;
  for (int i = 0; i < Count(); ++i) {
    std::string name, definition;
    GetItem(i)->GetRequiredSeries(name, definition);
    if (name.empty()) continue;
    if (std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return SameText(s, name); })) continue;
    seen.push_back(name);
    Text += definition + "|";
  }
}

void TScannerCriteriaItemList::GetCriteriaText(std::string& Text) const {
  Text.clear();
  for (int i = 0; i < Count(); ++i) {
    const TScannerCriteriaItem* item = GetItem(i);
    std::string description;
    item->GetDescription(description);
    if (i > 0) Text += "\r\n";
    Text += item->ItemName + ":   " + description;
  }
}

void TScannerCriteriaItemList::LoadFromFiler(const TObjectFilerObject& Object) {
  const TObjectFilerObjectList& children = Object.Objects();
  for (int i = 0; i < children.Count(); ++i) {
    const TObjectFilerObject& child = *children.GetItem(i);
    const std::string group = child.ReadString("GroupName", std::string());
    const std::string name = child.ReadString("ItemName", std::string());
    std::unique_ptr<TScannerCriteriaItem> item = ScannerRegistry().FindItem(group, name);
    if (!item) item = FallbackScannerRegistry().FindItem(group, name);
    if (!item) continue;
    item->LoadFromFiler(child);
    Add(std::move(item));
  }
}

void TScannerCriteriaItemList::SaveToFiler(TObjectFilerObject& Object) const {
  for (int i = 0; i < Count(); ++i) {
    const TScannerCriteriaItem* item = GetItem(i);
    auto child = std::make_unique<TObjectFilerObject>("ScannerItem");
    child->WriteString("GroupName", item->GroupName);
    child->WriteString("ItemName", item->ItemName);
    item->SaveToFiler(*child);
    Object.Objects().Add(std::move(child));
  }
}

// ---------------------------------------------------------------------------
// Registry

int TScannerCategoryItems::IndexOf(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items_[static_cast<std::size_t>(i)].Name, Name)) return i;
  return -1;
}

bool TScannerCategoryItems::Add(const std::string& Name, std::unique_ptr<TScannerCriteriaItem> Prototype) {
  if (IndexOf(Name) >= 0) return false;
  const auto at = std::upper_bound(Items_.begin(), Items_.end(), Name, [](const std::string& name, const TEntry& e) {
    return CompareText(name, e.Name) < 0;
  });
  Items_.insert(at, TEntry{Name, std::move(Prototype)});
  return true;
}

void TScannerRegistry::RegisterItem(const std::string& Category, const std::string& ItemName,
                                    std::unique_ptr<TScannerCriteriaItem> Prototype) {
  auto at = std::find_if(Categories_.begin(), Categories_.end(),
                         [&](const TScannerCategory& c) { return SameText(c.Name, Category); });
  if (at == Categories_.end()) {
    Categories_.push_back({Category, std::make_unique<TScannerCategoryItems>()});
    at = Categories_.end() - 1;
  }
  at->Items->Add(ItemName, std::move(Prototype));
}

std::unique_ptr<TScannerCriteriaItem> TScannerRegistry::FindItem(const std::string& Category,
                                                                 const std::string& ItemName) const {
  for (const TScannerCategory& c : Categories_) {
    if (c.Name != Category) continue;
    for (int i = 0; i < c.Items->Count(); ++i)
      if (c.Items->Name(i) == ItemName && c.Items->Prototype(i)) return c.Items->Prototype(i)->Clone();
  }
  return nullptr;
}

const TScannerCategoryItems* TScannerRegistry::GetCategoryItems(const std::string& Category) const {
  for (const TScannerCategory& c : Categories_)
    if (SameText(c.Name, Category)) return c.Items.get();
  return nullptr;
}

int TScannerRegistry::CountCategoryItems(const std::string& Category, bool ExcludeAbc) const {
  const TScannerCategoryItems* items = GetCategoryItems(Category);
  if (!items) return 0;
  int count = items->Count();
  if (ExcludeAbc && items->IndexOf("ABC Points") >= 0) --count;
  return count;
}

void TScannerRegistry::MoveIndicatorsLast() {
  auto at = std::find_if(Categories_.begin(), Categories_.end(),
                         [](const TScannerCategory& c) { return SameText(c.Name, "Indicators"); });
  if (at != Categories_.end()) std::rotate(at, at + 1, Categories_.end());
}

TScannerRegistry& ScannerRegistry() {
  static TScannerRegistry registry;
  return registry;
}

TScannerRegistry& FallbackScannerRegistry() {
  static TScannerRegistry registry;
  return registry;
}

}  // namespace mivo
