#include "database/SymbolsClassificationTypes.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/InputFilters.h"
#include "core/ObjectFilers.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/dbase/DbfTypes.h"

namespace mivo {

// ---------------------------------------------------------------------------
// Classifications

std::string TClassification::JoinValues(const std::string& separator, bool doubleAmpersands) const {
  std::string text;
  for (std::size_t i = 0; i < Pairs.size(); ++i) {
    if (i > 0) text += separator;
    for (char c : Pairs[i].second) {
      text += c;
      if (doubleAmpersands && c == '&') text += '&';
    }
  }
  return text;
}

int TClassification::CompareTo(const TClassification& other) const {
  if (int c = CompareText(ClassType, other.ClassType)) return c;
  if (Pairs.size() != other.Pairs.size()) return Pairs.size() < other.Pairs.size() ? -1 : 1;
  for (std::size_t i = 0; i < Pairs.size(); ++i)
    if (int c = CompareText(Pairs[i].second, other.Pairs[i].second)) return c;
  return 0;
}

TClassificationList::TClassificationList() : tree_(std::make_unique<TClassificationNodeList>()) {}
TClassificationList::~TClassificationList() = default;

int TClassificationList::Add(std::unique_ptr<TClassification> item) {
  items_.push_back(std::move(item));
  return Count() - 1;
}

TClassification* TClassificationList::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

int TClassificationList::IndexOf(const TClassification& classification) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->CompareTo(classification) == 0) return i;
  return -1;
}

int TClassificationList::IndexOfId(std::int32_t id) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->Id == id) return i;
  return -1;
}

TClassification* TClassificationList::FindById(std::int32_t id) const { return GetItem(IndexOfId(id)); }

void TClassificationList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
}

void TClassificationList::RebuildTree() {
  tree_->Clear();
  for (const auto& c : items_) tree_->AddToTree(*c, true);
  tree_->SortTree();
}

int TClassificationList::AddClassification(const std::string& classType, const TClassificationFields& fields) {
  auto c = std::make_unique<TClassification>();
  c->ClassType = classType;
  c->Pairs = fields;
  if (IndexOf(*c) >= 0) return -1;
  c->Id = nextId_--;
  if (SymbolsDatabase) SymbolsDatabase->SaveClassification(*c);
  TClassification* added = c.get();
  items_.push_back(std::move(c));
  Sort();
  tree_->AddToTree(*added, true);
  tree_->SortTree();
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i) == added) return i;
  return -1;
}

void TClassificationList::Load() {
  if (SymbolsDatabase) SymbolsDatabase->LoadClassifications(*this);
  Sort();
  for (const auto& c : items_)
    if (c->Id - 1 < nextId_) nextId_ = c->Id - 1;
  RebuildTree();
}

void TClassificationList::Update(std::int32_t id, const std::string& classType, const TClassificationFields& fields) {
  TClassification* c = FindById(id);
  if (!c) return;
  c->ClassType = classType;
  c->Pairs = fields;
  if (SymbolsDatabase) SymbolsDatabase->SaveClassification(*c);
  Sort();
  RebuildTree();
}

std::string TClassificationList::GetClassificationText(std::int32_t classId) const {
  std::string text = "Inst;Exch";
  const TClassification* c = FindById(classId);
  if (!c || c->Pairs.empty()) return text + ";Undefined";
  for (const auto& pair : c->Pairs) text += ";" + pair.second;
  // A last empty value would leave a trailing separator.
  if (text.back() == ';') text.pop_back();
  return text;
}

// ---------------------------------------------------------------------------
// Classification nodes

TClassificationNode::TClassificationNode() : children_(std::make_unique<TClassificationNodeList>()) {}
TClassificationNode::~TClassificationNode() = default;

void TClassificationNode::Assign(const TClassificationNode& o) {
  AllChildrenIds = o.AllChildrenIds;
  ClassificationId = o.ClassificationId;
  Country = o.Country;
  Description = o.Description;
  Display = o.Display;
  Exchange = o.Exchange;
  Instrument = o.Instrument;
  Level = o.Level;
  P1 = o.P1;
  P2 = o.P2;
  Selected = o.Selected;
  ServerText = o.ServerText;
}

std::unique_ptr<TClassificationNode> TClassificationNode::Clone() const {
  auto n = std::make_unique<TClassificationNode>();
  n->Assign(*this);
  return n;
}

std::string TClassificationNode::CollectIds() const {
  std::string text;
  for (int i = 0; i < children_->Count(); ++i) text += children_->GetItem(i)->CollectIds();
  if (ClassificationId > 0) text += std::to_string(ClassificationId) + ",";
  else if (ClassificationId < 0) text += Description + ",";
  return text;
}

void TClassificationNode::SetFromServerText(const std::string& commaText, const std::string& stockP1) {
  ServerText.clear();
  std::vector<std::string> items = SplitCommaText(commaText);
  items.resize(4);  // missing items count as empty
  Instrument = items[0];
  Country = items[1];
  switch (InstrumentTypeFromText(Instrument)) {
    case itFuture:
      Exchange.clear();
      P1 = items[2];
      P2.clear();
      if (SymbolsDatabase) SymbolsDatabase->GetRootSymbolsOfGroup(items[2], items[3], P2);
      break;
    case itStock:
      Exchange = items[2];
      P1 = stockP1;
      P2.clear();
      break;
    default: Exchange = items[2]; break;
  }
}

TClassificationNode* TClassificationNodeList::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TClassificationNode* TClassificationNodeList::Add(std::unique_ptr<TClassificationNode> node) {
  items_.push_back(std::move(node));
  return items_.back().get();
}

TClassificationNode* TClassificationNodeList::AddNew(const std::string& description) {
  auto n = std::make_unique<TClassificationNode>();
  n->Description = description;
  return Add(std::move(n));
}

void TClassificationNodeList::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

int TClassificationNodeList::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const TClassificationNode* n = GetItem(i);
    if (SameText(n->Description, name) || (n->Instrument == "Forex" && name == "Foreign Exchange") ||
        (n->Instrument == "Future" && name == "World Futures"))
      return i;
  }
  return -1;
}

TClassificationNode* TClassificationNodeList::FindChild(const std::string& name) const {
  for (const auto& n : items_)
    if (SameText(n->Description, name)) return n.get();
  return nullptr;
}

void TClassificationNodeList::SortTree() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return CompareText(a->Description, b->Description) < 0; });
  for (const auto& n : items_) n->Children().SortTree();
}

void TClassificationNodeList::CollectLeaves(std::vector<TClassificationNode*>& target) const {
  for (const auto& n : items_) {
    if (n->Children().Count() == 0) target.push_back(n.get());
    else n->Children().CollectLeaves(target);
  }
}

void TClassificationNodeList::LoadFromFiler(const TObjectFilerObject& object) {
  for (int i = 0; i < object.Objects().Count(); ++i) {
    const TObjectFilerObject* o = object.Objects().GetItem(i);
    auto n = std::make_unique<TClassificationNode>();
    n->AllChildrenIds = o->ReadString("AllChildrenIds", "");
    n->ClassificationId = o->ReadInteger("ClassificationId", 0);
    n->Country = o->ReadString("Country", "");
    n->Description = o->ReadString("Description", "");
    n->Display = o->ReadString("Display", "");
    n->Exchange = o->ReadString("Exchange", "");
    n->Instrument = o->ReadString("Instrument", "");
    n->Level = o->ReadInteger("Level", 0);
    n->P1 = o->ReadString("P1", "");
    n->P2 = o->ReadString("P2", "");
    n->Selected = o->ReadInteger("Selected", 0);
    n->ServerText = o->ReadString("ServerText", "");
    n->Children().LoadFromFiler(*o);
    Add(std::move(n));
  }
}

void TClassificationNodeList::SaveToFiler(TObjectFilerObject& object) const {
  object.Objects().Clear();
  for (const auto& n : items_) {
    auto o = std::make_unique<TObjectFilerObject>("ClassificationNode");
    o->WriteString("AllChildrenIds", n->AllChildrenIds);
    o->WriteInteger("ClassificationId", n->ClassificationId);
    o->WriteString("Country", n->Country);
    o->WriteString("Description", n->Description);
    o->WriteString("Display", n->Display);
    o->WriteString("Exchange", n->Exchange);
    o->WriteString("Instrument", n->Instrument);
    o->WriteInteger("Level", n->Level);
    o->WriteString("P1", n->P1);
    o->WriteString("P2", n->P2);
    o->WriteInteger("Selected", n->Selected);
    o->WriteString("ServerText", n->ServerText);
    n->Children().SaveToFiler(*o);
    object.Objects().Add(std::move(o));
  }
}

namespace {
// The child of the list named so, made with that Description when missing.
TClassificationNode* ChildNamed(TClassificationNodeList& list, const std::string& name, std::int32_t level,
                                bool* made = nullptr) {
  const int at = list.IndexOfName(name);
  if (made) *made = at < 0;
  if (at >= 0) return list.GetItem(at);
  TClassificationNode* n = list.AddNew(name);
  n->Level = level;
  return n;
}
}  // namespace

void TClassificationNodeList::AddToTree(const TClassification& classification, bool withRoot) {
  const auto& fields = classification.Pairs;
  TClassificationNode* current = nullptr;
  std::size_t first = 0;
  if (withRoot) {
    current = ChildNamed(*this, classification.ClassType, 0);
  } else {
    if (fields.empty()) return;
    bool made = false;
    current = ChildNamed(*this, fields[0].second, 0, &made);
    if (made) current->ClassificationId = fields.size() == 1 ? classification.Id : 0;
    first = 1;
  }
  for (std::size_t i = first; i < fields.size(); ++i)
    current = ChildNamed(current->Children(), fields[i].second, static_cast<std::int32_t>(withRoot ? i + 1 : i));
  if (!fields.empty()) current->ClassificationId = classification.Id;
}

TClassificationNode* TClassificationNodeList::FindOrAddRoot(const std::string& name) {
  const int at = IndexOfName(name);
  if (at >= 0) return GetItem(at);
  TClassificationNode* n = AddNew(name);
  n->Instrument = name;
  return n;
}

void TClassificationNodeList::AddFuturesRootNodes(const std::string& group, const std::string& className) {
  std::string roots;
  if (SymbolsDatabase) SymbolsDatabase->GetRootSymbolsOfGroup(group, className, roots);
  for (const std::string& root : SplitCommaText(roots))
    if (!root.empty() && !FindChild(root)) {
      TClassificationNode* n = AddNew(root);
      n->Instrument = "Future";
      n->P1 = group;
      n->P2 = root + ",";
    }
}

TClassificationNode* TClassificationNodeList::AddGroupPath(const std::string& path, std::uint32_t flags) {
  const std::vector<std::string> items = SplitCommaText(path);
  if (items.empty()) return nullptr;
  const std::size_t n = items.size();
  // Items are counted from 1; one beyond the path counts as empty.
  auto item = [&](std::size_t i) { return i <= n ? items[i - 1] : std::string(); };
  // A node found or made under the parent, its server text and display emptied.
  auto descend = [](TClassificationNode* parent, const std::string& name) {
    TClassificationNode* child = parent->Children().FindChild(name);
    if (!child) child = parent->Children().AddNew(name);
    child->ServerText.clear();
    child->Display.clear();
    return child;
  };
  TClassificationNode* result = nullptr;
  if (flags & (gpMarketRoots | gpMarketRoots2)) {
    const int kind = InstrumentTypeFromText(item(1));
    if ((kind == itFuture || kind == itForex || kind == itStock) && n >= 2) result = FindOrAddRoot(item(2));
  } else {
    TClassificationNode* root = FindOrAddRoot(item(1));
    result = root;
    if ((flags & gpSingleLevel) && n == 1) {
      root->Children().Clear();
    } else {
      const int kind = InstrumentTypeFromText(root->Description);
      if (kind == itFuture && !(flags & gpFuturesRoots)) {
        TClassificationNode* node = root;
        for (std::size_t i = 3; i <= n; ++i) node = descend(node, item(i));
        result = node;
      } else if (kind == itFuture) {
        // Two or three items name no group and class: no roots are added.
        if (n == 1) root->Children().AddFuturesRootNodes("", "");
        else if (n >= 4) root->Children().AddFuturesRootNodes(item(3), item(4));
      } else if (kind == itForex) {
        result = FindOrAddRoot(root->Description);
      } else {
        TClassificationNode* country = nullptr;
        TClassificationNode* exchange = nullptr;
        if (n >= 2) {
          country = root->Children().FindChild(item(2));
          if (!country) {
            country = root->Children().AddNew(item(2));
            country->Instrument = root->Instrument;
            country->Country = item(2);
          }
          result = country;
        }
        if (n >= 3) {
          exchange = country->Children().FindChild(item(3));
          if (!exchange) {
            exchange = country->Children().AddNew(item(3));
            exchange->Instrument = country->Instrument;
            exchange->Country = country->Country;
            exchange->Exchange = item(3);
          }
          result = exchange;
        }
        if (kind == itStock && exchange) {
          if ((flags & gpSingleLevel) && n == 3) {
            exchange->Children().Clear();
          } else if (flags & gpStopAtExchange) {
          } else if (flags & gpClassificationIds) {
            TClassificationList* list = SymbolsDatabase ? SymbolsDatabase->GetClassifications() : nullptr;
            for (std::size_t i = 4; i <= n; ++i) {
              std::int64_t id = 0;
              if (!TryStrToInt(item(i), id) || !list) continue;
              if (const TClassification* c = list->FindById(static_cast<std::int32_t>(id)))
                exchange->Children().AddToTree(*c, false);
            }
            result = nullptr;
          } else {
            TClassificationNode* node = exchange;
            for (std::size_t i = 4; i <= n; ++i) node = descend(node, item(i));
            result = node;
          }
          exchange->Children().SortTree();
        }
      }
    }
  }
  if (result) result->Display = path;
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return CompareText(a->Description, b->Description) < 0; });
  return result;
}

void TClassificationNodeList::RemoveGroup(const std::string& name) {
  for (int r = Count() - 1; r >= 0; --r) {
    TClassificationNode* root = GetItem(r);
    if ((root->Instrument == "Future" && name == "World Futures") ||
        (root->Instrument == "Forex" && name == "Foreign Exchange")) {
      Delete(r);
      return;
    }
    TClassificationNodeList& children = root->Children();
    for (int c = 0; c < children.Count(); ++c)
      if (SameText(children.GetItem(c)->Description, name)) {
        children.Delete(c);
        if (children.Count() == 0) Delete(r);
        break;
      }
  }
}

void TClassificationNodeList::RemovePath(const std::string& path) {
  const std::vector<std::string> items = SplitCommaText(path);
  if (items.empty()) return;
  TClassificationNode* root = FindOrAddRoot(items[0]);
  if (items.size() == 1) {
    for (int i = 0; i < Count(); ++i)
      if (GetItem(i) == root) Delete(i);
  } else if (items.size() == 2) {
    TClassificationNodeList& children = root->Children();
    for (int i = 0; i < children.Count(); ++i)
      if (SameText(children.GetItem(i)->Description, items[1])) {
        children.Delete(i);
        break;
      }
  }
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

std::string TSearchGroup::RequestText() const {
  return "co=|" + Country + "| e=|" + Exchange + "| inst=|" + Instrument + "| P1=|" + ClassIds + "| P2=|" + P2 + "|";
}

void TSearchGroupList::AddNode(const TClassificationNode& node) {
  for (const auto& g : items_)
    if (SameText(g->Instrument, node.Instrument) && SameText(g->Country, node.Country) &&
        SameText(g->Exchange, node.Exchange)) {
      g->ClassIds += node.P1;
      g->P2 += node.P2;
      return;
    }
  auto g = std::make_unique<TSearchGroup>();
  g->Instrument = node.Instrument;
  g->Country = node.Country;
  g->Exchange = node.Exchange;
  g->ClassIds = node.P1;
  g->P2 = node.P2;
  items_.push_back(std::move(g));
}

int TSearchGroupList::Add(std::unique_ptr<TSearchGroup> group) {
  items_.push_back(std::move(group));
  return Count() - 1;
}

TSearchGroup* TSearchGroupList::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

// ---------------------------------------------------------------------------
// Program-wide lists

namespace {
struct TClassificationLists {
  std::unique_ptr<TDownloadedClassificationList> Downloaded;
  std::unique_ptr<TSymbolClassificationList> Symbols;
};
TClassificationLists& Lists() {
  static TClassificationLists lists;
  return lists;
}

// Made and filled once; a table that cannot be read leaves the list empty.
template <typename TList, typename TLoad>
TList& LoadedOnce(std::unique_ptr<TList>& List, TLoad Load) {
  if (!List) {
    List = std::make_unique<TList>();
    try {
      if (SymbolsDatabase) (SymbolsDatabase->*Load)(*List);
    } catch (const Exception&) {
    }
  }
  return *List;
}
}  // namespace

TDownloadedClassificationList& DownloadedClassifications() {
  return LoadedOnce(Lists().Downloaded, &TSymbolsDatabase::LoadClassCodes);
}

TSymbolClassificationList& SymbolClassifications() {
  return LoadedOnce(Lists().Symbols, &TSymbolsDatabase::LoadSymbolClassifications);
}

void FreeClassificationLists() {
  Lists().Downloaded.reset();
  Lists().Symbols.reset();
}

std::string GetClassificationPath(const TSymbolRec& rec) {
  TSymbolClassification probe;
  probe.Symbol = rec.Symbol;
  probe.Occurrence = rec.Occurrence;
  probe.ExchangeCode = rec.Exchange;
  if (SameText(rec.Instrument, "Future")) probe.ClassType = "FUTURE";
  else if (SameText(rec.Instrument, "Forex")) probe.ClassType = "FOREX";
  else {
    if (SymbolsDatabase)
      if (TClientExchangeList* exchanges = SymbolsDatabase->GetExchanges())
        exchanges->ClassificationTypeForExchange(rec.Exchange, probe.ClassType);
    if (probe.ClassType.empty()) probe.ClassType = SameText(rec.Exchange, "ASX") ? "GICS" : "ICB";
  }
  const TSymbolClassification* found = SymbolClassifications().Find(TSymbolClassificationList::Key(probe));
  if (!found) return std::string();
  std::string path;
  const TDownloadedClassificationList& codes = DownloadedClassifications();
  // A damaged table could make a parent loop; a path is never deeper than the codes.
  int steps = codes.Count();
  for (const TDownloadedClassification* code = codes.FindById(found->ClassId); code && steps-- >= 0;
       code = codes.FindById(code->ParentId))
    path = path.empty() ? code->CodeName : code->CodeName + "\\" + path;
  return path;
}

}  // namespace mivo
