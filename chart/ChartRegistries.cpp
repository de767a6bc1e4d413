#include "chart/ChartRegistries.h"

#include <algorithm>

#include "base/Formatting.h"
#include "platform/StringResources.h"

namespace mivo {

namespace {
TChartResourceLookup g_resources;
int g_nextCursor = kFirstToolCursorIndex;
std::shared_ptr<platform::TRegistryHive> g_hive;

std::string UpperCaseName(const std::string& s) { return UpperCase(s); }
}  // namespace

// --- series agents ----------------------------------------------------------------------

std::unique_ptr<TSeries> TSeriesAgent::CreateSeries() { return Factory_ ? Factory_() : nullptr; }

int TSeriesAgentList::Add(const std::string& Caption, std::unique_ptr<TSeriesAgent> Agent) {
  if (!Sorted_) {
    Items_.push_back({Caption, std::move(Agent)});
    return Count() - 1;
  }
  if (IndexOf(Caption) >= 0) return -1;
  auto it = std::find_if(Items_.begin(), Items_.end(),
                         [&](const Entry& e) { return CompareText(e.Caption, Caption) > 0; });
  const int at = static_cast<int>(it - Items_.begin());
  Items_.insert(it, {Caption, std::move(Agent)});
  return at;
}

int TSeriesAgentList::IndexOf(std::string_view Caption) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items_[static_cast<std::size_t>(i)].Caption, Caption)) return i;
  return -1;
}

int TSeriesAgentList::IndexOfExact(std::string_view Caption) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)].Caption == Caption) return i;
  return -1;
}

TSeriesAgent* TSeriesAgentList::Find(std::string_view Caption) const { return Agent(IndexOf(Caption)); }

TSeriesAgent* TSeriesAgentList::Agent(int Index) const {
  return (Index >= 0 && Index < Count()) ? Items_[static_cast<std::size_t>(Index)].Agent.get() : nullptr;
}

const std::string& TSeriesAgentList::Caption(int Index) const {
  CheckListIndex(Index, Count());
  return Items_[static_cast<std::size_t>(Index)].Caption;
}

void TSeriesAgentList::Clear() {
  while (!Items_.empty()) Items_.pop_back();  // last first
}

TSeriesAgentList& ChartSeriesTypes() {
  static TSeriesAgentList list(false);
  return list;
}
TSeriesAgentList& OverlayIndicators() {
  static TSeriesAgentList list(true);
  return list;
}
TSeriesAgentList& WindowIndicators() {
  static TSeriesAgentList list(true);
  return list;
}
TSeriesAgentList& HiLiteAgents() {
  static TSeriesAgentList list(true);
  return list;
}

TSeriesAgent* FindSeriesAgent(std::initializer_list<TSeriesAgentList*> Lists, std::string_view Caption,
                              bool IgnoreCase) {
  for (TSeriesAgentList* list : Lists) {
    const int i = IgnoreCase ? list->IndexOf(Caption) : list->IndexOfExact(Caption);
    if (i >= 0) return list->Agent(i);
  }
  return nullptr;
}

// --- drawing-tool agents ----------------------------------------------------------------

void SetChartResourceLookup(TChartResourceLookup Lookup) { g_resources = std::move(Lookup); }

TDrawingToolAgent::TDrawingToolAgent(TFactory Factory, std::string ClassName, std::string Caption,
                                     std::string Article, bool Listed)
    : Factory_(std::move(Factory)),
      ClassName_(std::move(ClassName)),
      Caption_(std::move(Caption)),
      Article_(std::move(Article)),
      Listed_(Listed) {
  const std::string bitmap = UpperCaseName(ClassName_);
  if (g_resources.HasBitmap && g_resources.HasBitmap(bitmap)) ButtonBitmap_ = bitmap;
  const std::string cursor = UpperCaseName(ClassName_) + "_CURSOR";
  if (g_resources.HasCursor && g_resources.HasCursor(cursor)) {
    int index = g_nextCursor;
    while (index < 32767 && g_resources.CursorInUse && g_resources.CursorInUse(index)) ++index;
    if (g_resources.InstallCursor) g_resources.InstallCursor(cursor, index);
    Cursor_ = index;
    g_nextCursor = index + 1;
  }
}

std::unique_ptr<TDrawingTool> TDrawingToolAgent::CreateTool() { return Factory_ ? Factory_() : nullptr; }

TDrawingToolAgentList::~TDrawingToolAgentList() { FreeAll(); }

void TDrawingToolAgentList::FreeAll() {
  if (Owns_)
    for (auto it = Items_.rbegin(); it != Items_.rend(); ++it) delete *it;
  Items_.clear();
}

void TDrawingToolAgentList::Add(TDrawingToolAgent* Agent) { Items_.push_back(Agent); }

TDrawingToolAgent* TDrawingToolAgentList::GetAgent(int Index) const {
  return (Index >= 0 && Index < Count()) ? Items_[static_cast<std::size_t>(Index)] : nullptr;
}

TDrawingToolRegister::~TDrawingToolRegister() { Clear(); }

void TDrawingToolRegister::Clear() {
  Groups_.clear();
  FreeAll();
}

void TDrawingToolRegister::AddAgent(const std::string& GroupCaption, std::unique_ptr<TDrawingToolAgent> Agent) {
  TDrawingToolAgent* agent = Agent.release();
  TDrawingToolAgentList::Add(agent);
  auto it = std::find_if(Groups_.begin(), Groups_.end(),
                         [&](const GroupEntry& g) { return SameText(g.Caption, GroupCaption); });
  if (it == Groups_.end()) {
    Groups_.push_back({GroupCaption, std::make_unique<TDrawingToolAgentList>(false)});
    it = Groups_.end() - 1;
  }
  it->Agents->Add(agent);
}

bool TDrawingToolRegister::Register(const std::string& GroupCaption, std::unique_ptr<TDrawingToolAgent> Agent) {
  if (!Agent || IndexOf(Agent->Caption()) >= 0) return false;
  AddAgent(GroupCaption, std::move(Agent));
  return true;
}

int TDrawingToolRegister::IndexOf(std::string_view Caption) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(GetAgent(i)->Caption(), Caption)) return i;
  return -1;
}

TDrawingToolAgent* TDrawingToolRegister::FindAgent(std::string_view Caption) const {
  for (const auto& g : Groups_)
    for (int i = 0; i < g.Agents->Count(); ++i)
      if (g.Agents->GetAgent(i)->Caption() == Caption) return g.Agents->GetAgent(i);
  return nullptr;
}

int TDrawingToolRegister::IndexOfListed(int N) const {
  int seen = 0;
  for (int i = 0; i < Count(); ++i) {
    if (!GetAgent(i)->Listed()) continue;
    if (seen == N) return i;
    ++seen;
  }
  return -1;
}

int TDrawingToolRegister::ListedCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (GetAgent(i)->Listed()) ++n;
  return n;
}

const std::string& TDrawingToolRegister::GroupName(int Index) const {
  CheckListIndex(Index, GroupCount());
  return Groups_[static_cast<std::size_t>(Index)].Caption;
}

TDrawingToolAgentList* TDrawingToolRegister::Group(int Index) const {
  return (Index >= 0 && Index < GroupCount()) ? Groups_[static_cast<std::size_t>(Index)].Agents.get() : nullptr;
}

TDrawingToolRegister& DrawingToolRegister() {
  static TDrawingToolRegister reg;
  return reg;
}

void FreeChartRegistries() {
  ChartSeriesTypes().Clear();
  OverlayIndicators().Clear();
  WindowIndicators().Clear();
  HiLiteAgents().Clear();
  DrawingToolRegister().Clear();
  g_nextCursor = kFirstToolCursorIndex;
}

std::string ChartsKey() { return platform::LoadStr(300, "Software\\MIVO\\Mivo Desk\\") + "Charts"; }

std::shared_ptr<platform::TRegistryHive> ChartRegistryHive() {
  return g_hive ? g_hive : platform::TRegistryHive::Default();
}

void SetChartRegistryHive(std::shared_ptr<platform::TRegistryHive> Hive) { g_hive = std::move(Hive); }

}  // namespace mivo
