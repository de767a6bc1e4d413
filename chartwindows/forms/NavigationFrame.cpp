#include "chartwindows/forms/NavigationFrame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>
#include <set>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ChartPageUnit.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "platform/dbase/DbfTable.h"
#include "platform/dbase/DbfTypes.h"
#include "platform/qt/SystemColors.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/MIVOTreeBar.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Unexpired(const std::string& Today) {
  return "((DTOS(EXP_DATE)>=" + platform::QuoteExprText(Today) + ") .OR. (DTOS(EXP_DATE)='        '))";
}
std::string SecurityKey(const TNavSymbol& S) {
  return "_" + S.Symbol + "_" + S.Exchange + "_" + std::to_string(S.Occurrence) + "_";
}
std::string BranchKey(const std::string& Instrument, const std::string& Exchange, std::int32_t Number) {
  return Instrument + "_" + Exchange + "_" + std::to_string(Number);
}
constexpr const char* kQuotePages = "Quote Pages";
constexpr const char* kChartPages = "Chart Pages";

// Inserts under Parent (or at the root) before the first sibling whose
// caption sorts after the name, in lower case.
QTreeWidgetItem* InsertSorted(QTreeWidget* Tree, QTreeWidgetItem* Parent, const std::string& Name) {
  const QString caption = Q(Name);
  const int n = Parent ? Parent->childCount() : Tree->topLevelItemCount();
  int at = n;
  for (int i = 0; i < n; ++i) {
    QTreeWidgetItem* c = Parent ? Parent->child(i) : Tree->topLevelItem(i);
    if (c->text(0).toLower() > caption.toLower()) {
      at = i;
      break;
    }
  }
  auto* item = new QTreeWidgetItem(QStringList{caption});
  if (Parent) Parent->insertChild(at, item);
  else Tree->insertTopLevelItem(at, item);
  return item;
}

void ReadRows(platform::TDbfTable& t, const std::string& Filter, std::vector<TNavSymbol>& rows) {
  t.SetFilter(Filter);
  t.SetFiltered(true);
  const bool hasOccurrence = t.HasField("OCCURRENCE");
  for (t.First(); !t.Eof(); t.Next()) {
    TNavSymbol s;
    s.Instrument = t.FieldByName("INSTRUMENT").AsString();
    s.Exchange = t.FieldByName("EXCH_CODE").AsString();
    s.Symbol = t.FieldByName("SYMBOL_ID").AsString();
    s.Description = t.FieldByName("DESC").AsString();
    s.Occurrence = hasOccurrence ? t.FieldByName("OCCURRENCE").AsInteger() : 1;
    rows.push_back(s);
  }
}

TNavSymbol NavSymbolOf(const TSymbolRec& Rec) {
  TNavSymbol s;
  s.Instrument = Rec.Instrument;
  s.Exchange = Rec.Exchange;
  s.Symbol = Rec.Symbol;
  s.Description = Rec.Description;
  s.Occurrence = Rec.Occurrence;
  return s;
}

class THourglass {
public:
  THourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~THourglass() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

TSymbolRec TNavSymbol::SymbolRec() const {
  TSymbolRec r;
  r.Symbol = Symbol;
  r.Exchange = Exchange;
  r.Occurrence = Occurrence;
  r.Instrument = Instrument;
  r.Description = Description;
  return r;
}

std::string NavInstrumentFilter(const std::string& Instrument, const std::string& TodayYmd) {
  return "INSTRUMENT=" + platform::QuoteExprText(Instrument) + " .AND. " + Unexpired(TodayYmd);
}

std::string NavBranchFilter(const std::string& Instrument, const std::string& Exchange, const std::string& TodayYmd) {
  return "INSTRUMENT=" + platform::QuoteExprText(Instrument) + " .AND. EXCH_CODE=" + platform::QuoteExprText(Exchange) +
         " .AND. " + Unexpired(TodayYmd);
}

std::vector<TNavSymbol> QueryNavSymbols(const std::filesystem::path& Folder, const std::string& Filter) {
  std::vector<TNavSymbol> rows;
  try {
    platform::TDbfTable t;
    t.Open(Folder, "SYMBOLS");
    ReadRows(t, Filter, rows);
  } catch (const std::exception&) {
    // An unreadable table shows as no symbols.
  }
  return rows;
}

std::vector<TNavSymbol> QueryNavSymbols(const std::string& Filter) {
  std::vector<TNavSymbol> rows;
  std::lock_guard<std::recursive_mutex> lock(TSymbolsDatabaseCB::Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  if (!dm) return rows;
  try {
    if (!dm->EnsureOpen()) return rows;
    ReadRows(dm->cbtblSymbols, Filter, rows);
  } catch (const std::exception&) {
    rows.clear();
  }
  // The table is shared: leave it unfiltered, as every other reader expects.
  try {
    if (dm->cbtblSymbols.Active()) dm->cbtblSymbols.SetFiltered(false);
  } catch (...) {
  }
  return rows;
}

TFrameNav::TFrameNav(QWidget* Parent) : QWidget(Parent) {
  setObjectName("FrameNav");
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, platform::ToQColor(15790320));
  setPalette(p);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  htbTree_ = new TMIVOTreeBar(this);
  htbTree_->setObjectName("htbTree");
  htbTree_->SetSlideSpeed(10);
  htbTree_->SetButtonStyle(tbsHyperLink);
  pnlButtons_ = new QWidget(this);
  pnlButtons_->setObjectName("pnlButtons");
  pnlButtons_->setAutoFillBackground(true);
  QPalette silver = pnlButtons_->palette();
  silver.setColor(QPalette::Window, QColor(192, 192, 192));
  pnlButtons_->setPalette(silver);
  auto* buttons = new QHBoxLayout(pnlButtons_);
  btnSearchSymbolTree_ = new QPushButton("Search", pnlButtons_);
  btnSearchSymbolTree_->setObjectName("btnSearchSymbolTree");
  btnSearchSymbolTree_->setToolTip("Search the Symbol Tree");
  buttons->addStretch();
  buttons->addWidget(btnSearchSymbolTree_);
  buttons->addStretch();
  v->addWidget(htbTree_, 1);
  v->addWidget(pnlButtons_);
  htbTree_->OnGroupChange = [this](TMIVOTreeBar*, TMIVOTreeBarGroup* Group) { EnsureGroupLoaded(Group->Index - 1); };
  connect(btnSearchSymbolTree_, &QPushButton::clicked, this, [this] {
    TfrmSymbolSearch search(this);
    if (search.Execute()) SearchSymbolTree(search.ChosenSymbolRec);
  });
}

void TFrameNav::AddGroup(const std::string& Caption, const std::string& Instrument) {
  TMIVOTreeBarGroup* group = htbTree_->AddGroup(Caption);
  auto* tree = new QTreeWidget;
  tree->setObjectName(Q("tree" + (Instrument.empty() ? Caption : Instrument)));
  tree->setHeaderHidden(true);
  tree->installEventFilter(this);
  connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) {
    THourglass wait;
    LoadBranch(i);
  });
  connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, tree] { SelectNode(tree, 0); });
  connect(tree, &QTreeWidget::currentItemChanged, this, [this, tree](QTreeWidgetItem* current) {
    const TNavSymbol* data = current ? NodeData(current) : nullptr;
    if (data && OnNodeChange) OnNodeChange(tree, *data);
  });
  group->SetContent(tree);
  Groups_.push_back({Caption, Instrument, tree, false});
}

void TFrameNav::Initialise(int Option) {
  Query_ = [](const std::string& Filter) { return QueryNavSymbols(Filter); };
  Display_ = KelvarnSettings()->GetSymbolTreeDisplay();
  Today_ = platform::DtosText(SymbolsToday());
  LoadExchangeMarkets();
  try {
    if (SymbolsDatabase) {
      SymbolsDatabase->LoadSymbolClassifications(Classifications_);
      SymbolsDatabase->LoadClassCodes(ClassCodes_);
    }
  } catch (const std::exception&) {
    // Without readable classifications every security reads "Undefined".
    Classifications_.Clear();
    ClassCodes_.Clear();
  }
  std::set<std::string> listed;
  std::string item;
  for (char c : KelvarnSettings()->GetSymbolTreeInstruments() + ";") {
    if (c != ';') {
      item += c;
      continue;
    }
    if (!Trim(item).empty()) listed.insert(Trim(item));
    item.clear();
  }
  if (MainDatabase)
    if (TInstDataList* kinds = MainDatabase->InstDataList())
      for (int i = 0; i < kinds->Count(); ++i)
        if (listed.count(kinds->GetInstData(i)->Plural))
          AddGroup(kinds->GetInstData(i)->Plural, kinds->GetInstData(i)->Instrument);
  if (Option == 1) {
    AddGroup(kQuotePages, "");
    AddGroup(kChartPages, "");
  }
  if (Groups_.size() == 1) EnsureGroupLoaded(0);
}

void TFrameNav::Initialise(const std::filesystem::path& Folder,
                           const std::vector<std::pair<std::string, std::string>>& Instruments,
                           const std::map<std::string, std::string>& Markets, int Display, const std::string& TodayYmd) {
  Query_ = [Folder](const std::string& Filter) { return QueryNavSymbols(Folder, Filter); };
  Display_ = Display;
  Today_ = TodayYmd;
  for (const auto& [code, market] : Markets) ExchangesHash_[code] = {market, code, "ICB"};
  for (const auto& [name, caption] : Instruments) AddGroup(caption, name);
  if (Groups_.size() == 1) EnsureGroupLoaded(0);
}

void TFrameNav::Finalise() {
  ExchangesHash_.clear();
  Branches_.clear();
}

void TFrameNav::LoadExchangeMarkets() {
  std::lock_guard<std::recursive_mutex> lock(TSymbolsDatabaseCB::Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  TClientExchangeList* exchanges = SymbolsDatabase ? SymbolsDatabase->GetExchanges() : nullptr;
  try {
    if (!dm || !dm->EnsureOpen()) return;
    TCBTable& t = dm->cbtblExchanges;
    t.SetFiltered(false);
    const bool hasInstrument = t.HasField("INSTRUMENT");
    for (t.First(); !t.Eof(); t.Next()) {
      const std::string code = t.FieldByName("MIVOCODE").AsString();
      if (ExchangesHash_.count(code)) continue;
      const std::string country = t.FieldByName("COUNTRY").AsString();
      TExchangeMarketHolder h;
      h.ExchangeCode = code;
      if (exchanges) exchanges->ClassificationTypeForMarket(country, h.ClassificationType);
      if (h.ClassificationType.empty()) h.ClassificationType = country == "Australia" ? "GICS" : "ICB";
      h.Market = country;
      if (country == "Global") {
        h.Market = "Foreign Exchange";
        h.ClassificationType = "FOREX";
      }
      if (hasInstrument && t.FieldByName("INSTRUMENT").AsString() == "Future") h.ClassificationType = "FUTURE";
      ExchangesHash_[code] = h;
    }
  } catch (const std::exception&) {
    // An exchange table that cannot be read leaves every market unknown.
  }
}

std::string TFrameNav::ExchangeClassificationType(const std::string& Code) const {
  auto it = ExchangesHash_.find(Code);
  return it == ExchangesHash_.end() ? "ICB" : it->second.ClassificationType;
}

std::string TFrameNav::TypeOf(const TNavSymbol& S) const {
  return S.Instrument == "Future" ? std::string("FUTURE") : ExchangeClassificationType(S.Exchange);
}

std::int32_t TFrameNav::Classify(const TNavSymbol& S, const std::string& Type, std::vector<std::string>* Levels) const {
  TSymbolClassification probe;
  probe.Symbol = S.Symbol;
  probe.Occurrence = S.Occurrence;
  probe.ExchangeCode = S.Exchange;
  probe.ClassType = Type;
  const TSymbolClassification* c = Classifications_.Find(TSymbolClassificationList::Key(probe));
  if (!c) return -1;
  std::vector<std::string> levels;
  std::set<std::int32_t> seen;  // a downloaded tree that loops must not hang the frame
  for (const TDownloadedClassification* code = ClassCodes_.FindById(c->ClassId); code && seen.insert(code->Id).second;
       code = ClassCodes_.FindById(code->ParentId))
    levels.insert(levels.begin(), code->CodeName);
  if (levels.empty()) return -1;  // a code the tree does not know counts as unclassified
  if (Levels) *Levels = std::move(levels);
  return c->ClassId;
}

QTreeWidget* TFrameNav::GroupTree(int Index) const {
  return Index >= 0 && Index < GroupCount() ? Groups_[static_cast<size_t>(Index)].Tree : nullptr;
}

bool TFrameNav::GroupLoaded(int Index) const {
  return Index >= 0 && Index < GroupCount() && Groups_[static_cast<size_t>(Index)].Loaded;
}

void TFrameNav::EnsureGroupLoaded(int Index) {
  if (Index < 0 || Index >= GroupCount()) return;
  GroupInfo& g = Groups_[static_cast<size_t>(Index)];
  if (g.Loaded) return;
  g.Loaded = true;
  THourglass wait;
  FillGroup(g);
}

void TFrameNav::EnsureFirstGroupLoaded() {
  if (GroupCount() < 2 || GroupLoaded(0)) return;
  EnsureGroupLoaded(0);
  ShowGroup(0);
}

int TFrameNav::CurrentGroup() const {
  TMIVOTreeBarGroup* g = htbTree_->ActiveGroup();
  return g ? g->Index - 1 : -1;
}

std::string TFrameNav::GroupCaption(int Index) const {
  TMIVOTreeBarGroup* g = htbTree_->GetGroup(Index + 1);
  return g ? g->ButtonCaption() : std::string();
}

void TFrameNav::ShowGroup(int Index) {
  if (TMIVOTreeBarGroup* g = htbTree_->GetGroup(Index + 1)) htbTree_->SetActiveGroup(g);
}

const TNavSymbol* TFrameNav::NodeData(QTreeWidgetItem* Node) const {
  auto it = Securities_.find(Node);
  return it == Securities_.end() ? nullptr : &it->second;
}

void TFrameNav::SetSearchCaption(const QString& Text) { btnSearchSymbolTree_->setText(Text); }

std::string TFrameNav::DisplayText(const TNavSymbol& S) const {
  if (Display_ == 0) return S.Description;
  if (Display_ == 1) return S.Symbol;
  return S.Symbol + " - " + S.Description;
}

void TFrameNav::FillGroup(GroupInfo& G) {
  if (G.Caption == kQuotePages && G.Instrument.empty()) {
    FillQuotePages(G.Tree);
  } else if (G.Caption == kChartPages && G.Instrument.empty()) {
    FillChartPages(G.Tree);
  } else {
    BuildInstrumentTree(G);
    if (G.Tree->topLevelItemCount() == 0)
      G.Tree->addTopLevelItem(new QTreeWidgetItem(QStringList{"No symbols found."}));
  }
}

void TFrameNav::BuildInstrumentTree(GroupInfo& G) {
  const bool future = G.Instrument == "Future";
  std::map<std::string, QTreeWidgetItem*> nodes;  // path key -> node
  for (const TNavSymbol& s : Query_(NavInstrumentFilter(G.Instrument, Today_))) {
    if (G.Instrument == "Stock" && s.Occurrence != 1) continue;
    std::string key = G.Instrument;
    QTreeWidgetItem* parent = nullptr;
    auto level = [&](const std::string& Name) {
      const std::string name = Name.empty() ? "Undefined" : Name;
      key += "_" + name;
      auto it = nodes.find(key);
      parent = it != nodes.end() ? it->second : (nodes[key] = InsertSorted(G.Tree, parent, name));
    };
    std::string type = "FUTURE";
    if (!future) {
      auto holder = ExchangesHash_.find(s.Exchange);
      level(holder == ExchangesHash_.end() ? "Unknown Market" : holder->second.Market);
      type = holder == ExchangesHash_.end() ? "ICB" : holder->second.ClassificationType;
    }
    std::vector<std::string> levels;
    const std::int32_t number = Classify(s, type, &levels);
    if (number == -1) levels = {"Undefined"};
    for (const std::string& l : levels) level(l);
    // The leaf becomes a branch that loads its securities when opened.
    auto data = BranchData_.find(parent);
    if (data != BranchData_.end()) {
      auto& list = data->second.Exchanges;
      if (std::find(list.begin(), list.end(), s.Exchange) == list.end()) list.push_back(s.Exchange);
    } else {
      BranchData_[parent] = {G.Instrument, {s.Exchange}, number};
      parent->addChild(new QTreeWidgetItem);  // so it can be opened
    }
    Branches_[BranchKey(G.Instrument, s.Exchange, number)] = parent;
  }
}

void TFrameNav::LoadBranch(QTreeWidgetItem* Branch) {
  auto it = BranchData_.find(Branch);
  if (it == BranchData_.end()) return;
  const BranchInfo info = it->second;
  BranchData_.erase(it);  // loads once
  std::vector<TNavSymbol> rows;
  if (info.Instrument == "Future") {
    rows = Query_(NavInstrumentFilter(info.Instrument, Today_));
  } else {
    for (const std::string& e : info.Exchanges) {
      auto part = Query_(NavBranchFilter(info.Instrument, e, Today_));
      rows.insert(rows.end(), part.begin(), part.end());
    }
  }
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [&](const TNavSymbol& s) {
                              return (info.Instrument == "Stock" && s.Occurrence != 1) ||
                                     Classify(s, TypeOf(s), nullptr) != info.ClassificationId;
                            }),
             rows.end());
  std::stable_sort(rows.begin(), rows.end(), [this](const TNavSymbol& a, const TNavSymbol& b) {
    return DisplayText(a) < DisplayText(b);
  });
  QTreeWidgetItem* empty = nullptr;
  for (int i = 0; i < Branch->childCount() && !empty; ++i)
    if (Branch->child(i)->text(0).isEmpty() && !NodeData(Branch->child(i))) empty = Branch->child(i);
  for (const TNavSymbol& s : rows) {
    QTreeWidgetItem* node = empty ? empty : new QTreeWidgetItem;
    node->setText(0, Q(DisplayText(s)));
    if (!empty) Branch->addChild(node);
    empty = nullptr;
    Securities_[node] = s;
    Branches_[SecurityKey(s)] = node;
  }
  if (empty) delete empty;
}

TNavigationHooks& NavigationHooks() {
  static TNavigationHooks hooks;
  return hooks;
}

void TFrameNav::AddPageNodes(QTreeWidget* Tree, QTreeWidgetItem* Parent, const std::vector<TNavPageNode>& Nodes) {
  for (const TNavPageNode& n : Nodes) {
    auto* node = new QTreeWidgetItem(QStringList{Q(n.Caption)});
    if (Parent) Parent->addChild(node);
    else Tree->addTopLevelItem(node);
    if (n.HasData) Securities_[node] = n.Data;
    AddPageNodes(Tree, node, n.Children);
  }
}

void TFrameNav::FillQuotePages(QTreeWidget* Tree) {
  if (NavigationHooks().QuotePages) {
    AddPageNodes(Tree, nullptr, NavigationHooks().QuotePages(Display_));
    return;
  }
  struct List {
    std::string Name, File;
  };
  std::vector<List> lists;
  std::error_code ec;
  const std::filesystem::path folder = MainProgramFolder() / "Quote Lists";
  for (auto e = std::filesystem::recursive_directory_iterator(folder, ec); !ec && e != std::filesystem::end(e);
       e.increment(ec)) {
    if (!e->is_regular_file(ec) || UpperCase(e->path().extension().string()) != ".MQL") continue;
    lists.push_back({e->path().stem().string(), e->path().string()});
  }
  std::sort(lists.begin(), lists.end(), [](const List& a, const List& b) {
    const int c = CompareText(a.Name, b.Name);
    return c != 0 ? c < 0 : a.File < b.File;
  });
  for (const List& l : lists) {
    TObjectFiler filer;
    std::vector<std::pair<std::string, TNavSymbol>> entries;
    try {
      filer.LoadFromFile(l.File);
      if (!SameText(filer.FileType(), "Quote List")) continue;  // another kind's document
      const TObjectFilerObject* watch = filer.Objects().FindByName("WatchList");
      const TObjectFilerObject* items = watch ? watch->Objects().FindByName("ItemList") : nullptr;
      for (int i = 0; items && i < items->Objects().Count(); ++i) {
        const TObjectFilerObject* item = items->Objects().GetItem(i);
        if (item->ReadInteger("Group", 0) <= 0) continue;  // group headers and loose items
        TSymbolRec rec;
        rec.Symbol = item->ReadString("Symbol", "");
        rec.Exchange = item->ReadString("Exchange", "ASX");
        rec.Occurrence = item->ReadInteger("Occurrence", 1);
        if (!SymbolsDatabase || !SymbolsDatabase->CompleteSymbolRec(rec)) continue;
        const TNavSymbol s = NavSymbolOf(rec);
        entries.emplace_back(DisplayText(s), s);
      }
    } catch (const std::exception&) {
      // What was read before the fault still shows.
    }
    auto* node = new QTreeWidgetItem(QStringList{Q(l.Name)});
    Tree->addTopLevelItem(node);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [caption, s] : entries) {
      auto* child = new QTreeWidgetItem(QStringList{Q(caption)});
      node->addChild(child);
      Securities_[child] = s;
    }
  }
}

void TFrameNav::FillChartPages(QTreeWidget* Tree) {
  if (NavigationHooks().ChartPages) {
    AddPageNodes(Tree, nullptr, NavigationHooks().ChartPages());
    return;
  }
  const std::string program = MainProgramFolder().string();
  TChartItemList list;
  CollectChartFiles(list, "*.mcp", (MainProgramFolder() / "Chart Pages").string(), true, true, program);
  list.Sort(CompareChartItemsFolderFirst);
  std::map<std::string, QTreeWidgetItem*> folders;  // "\a\b" -> folder node
  for (int i = 0; i < list.Count(); ++i) {
    const TChartItem* page = list.GetItem(i);
    std::string key;
    QTreeWidgetItem* parent = nullptr;
    for (const std::string& f : page->Folders) {
      key += "\\" + f;
      auto it = folders.find(key);
      if (it == folders.end()) {
        auto* node = new QTreeWidgetItem(QStringList{Q(f)});
        if (parent) parent->addChild(node);
        else Tree->addTopLevelItem(node);
        it = folders.emplace(key, node).first;
      }
      parent = it->second;
    }
    auto* node = new QTreeWidgetItem(QStringList{Q(page->Name)});
    if (parent) parent->addChild(node);
    else Tree->addTopLevelItem(node);
    TNavSymbol s;
    s.Symbol = page->Symbol;
    s.Exchange = page->Exchange;
    s.Occurrence = page->Occurrence;
    s.IsChartPage = true;
    s.PageName = page->Name;
    s.PageFile = page->FileName;
    Securities_[node] = s;
  }
}

void TFrameNav::SelectNode(QTreeWidget* Tree, int Kind) {
  const TNavSymbol* data = Tree->currentItem() ? NodeData(Tree->currentItem()) : nullptr;
  if (!data) return;
  SelectedSymbol = *data;
  if (OnSelect) OnSelect(Tree, *data, Kind);
}

bool TFrameNav::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress)
    if (auto* tree = qobject_cast<QTreeWidget*>(Watched)) {
      auto* key = static_cast<QKeyEvent*>(Event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        SelectNode(tree, 1);
        return true;
      }
      if (!key->text().isEmpty() && OnKeyPress) OnKeyPress(tree, key->text().at(0));
    }
  return QWidget::eventFilter(Watched, Event);
}

const TNavSymbol* TFrameNav::Step(int Delta) {
  const int g = CurrentGroup();
  QTreeWidget* tree = GroupTree(g);
  if (!tree) return nullptr;
  QTreeWidgetItem* cur = tree->currentItem();
  if (!cur) return nullptr;
  QTreeWidgetItem* parent = cur->parent();
  const int n = parent ? parent->childCount() : tree->topLevelItemCount();
  if (n < 2) return nullptr;
  const int at = parent ? parent->indexOfChild(cur) : tree->indexOfTopLevelItem(cur);
  const int to = (at + Delta + n) % n;  // wraps at either end
  QTreeWidgetItem* next = parent ? parent->child(to) : tree->topLevelItem(to);
  tree->setCurrentItem(next);
  tree->scrollToItem(next);
  auto it = Securities_.find(next);
  if (it == Securities_.end()) return nullptr;
  SelectedSymbol = it->second;
  if (OnSelect) OnSelect(tree, it->second, Delta > 0 ? 2 : 3);
  return &it->second;
}

const TNavSymbol* TFrameNav::SelectNextSecurity() { return Step(+1); }
const TNavSymbol* TFrameNav::SelectPreviousSecurity() { return Step(-1); }

void TFrameNav::ShowNode(int Group, QTreeWidgetItem* Node) {
  ShowGroup(Group);
  QTreeWidget* tree = GroupTree(Group);
  for (QTreeWidgetItem* p = Node->parent(); p; p = p->parent()) p->setExpanded(true);
  tree->setCurrentItem(Node);
  tree->setFocus();
  tree->scrollToItem(Node);
}

bool TFrameNav::LocateSymbol(const TNavSymbol& Symbol) {
  for (int g = 0; g < GroupCount(); ++g) {
    const GroupInfo& group = Groups_[static_cast<size_t>(g)];
    if (group.Instrument.empty() || Lower(group.Instrument) != Lower(Symbol.Instrument)) continue;
    EnsureGroupLoaded(g);
    TNavSymbol s = Symbol;
    s.Instrument = group.Instrument;
    auto b = Branches_.find(BranchKey(group.Instrument, s.Exchange, Classify(s, TypeOf(s), nullptr)));
    if (b == Branches_.end()) return false;
    LoadBranch(b->second);
    auto node = Branches_.find(SecurityKey(s));
    if (node == Branches_.end()) return false;
    ShowNode(g, node->second);
    return true;
  }
  return false;
}

bool TFrameNav::LocateSymbol(const TSymbolRec& Symbol) {
  TSymbolRec rec = Symbol;
  if (Trim(rec.Instrument).empty() && SymbolsDatabase) SymbolsDatabase->CompleteSymbolRec(rec);
  return LocateSymbol(NavSymbolOf(rec));
}

bool TFrameNav::SearchSymbolTree(const TSymbolRec& Symbol) {
  bool found = LocateSymbol(Symbol);
  for (int g = 0; !found && g < GroupCount(); ++g) {
    if (!Groups_[static_cast<size_t>(g)].Instrument.empty()) continue;
    EnsureGroupLoaded(g);
    QTreeWidget* tree = GroupTree(g);
    for (QTreeWidgetItemIterator it(tree); *it && !found; ++it) {
      const TNavSymbol* data = NodeData(*it);
      if (!data || data->IsChartPage || !SameSymbol(data->SymbolRec(), Symbol)) continue;
      ShowNode(g, *it);
      found = true;
    }
  }
  if (!found) {
    MessageDlg("Unable to find Security within the Symbol Tree.", mtInformation, {mbOK});
    return false;
  }
  SelectNode(GroupTree(CurrentGroup()), 0);
  return true;
}

}  // namespace mivo
