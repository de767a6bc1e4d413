#include "chartwindows/forms/NavigationFrame.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/dbase/DbfTable.h"
#include "platform/dbase/DbfTypes.h"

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
constexpr int kBranchRole = Qt::UserRole + 1;  // "instrument\nexchange" of an unopened branch

// Inserts under Parent (or at the root) in caption order, lower case; reuses a node of that caption.
QTreeWidgetItem* Level(QTreeWidget* Tree, QTreeWidgetItem* Parent, const std::string& Name) {
  const QString caption = Q(Name.empty() ? "Undefined" : Name);
  const int n = Parent ? Parent->childCount() : Tree->topLevelItemCount();
  int at = n;
  for (int i = 0; i < n; ++i) {
    QTreeWidgetItem* c = Parent ? Parent->child(i) : Tree->topLevelItem(i);
    if (c->text(0) == caption) return c;
    if (at == n && c->text(0).toLower() > caption.toLower()) at = i;
  }
  auto* item = new QTreeWidgetItem(QStringList{caption});
  if (Parent) Parent->insertChild(at, item);
  else Tree->insertTopLevelItem(at, item);
  return item;
}
}  // namespace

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
  } catch (const std::exception&) {
    // An unreadable table shows as no symbols.
  }
  return rows;
}

TFrameNav::TFrameNav(QWidget* Parent) : QWidget(Parent) {
  setObjectName("FrameNav");
  auto* v = new QVBoxLayout(this);
  htbTree_ = new QToolBox(this);
  htbTree_->setObjectName("htbTree");
  btnSearchSymbolTree_ = new QPushButton("Search", this);
  btnSearchSymbolTree_->setObjectName("btnSearchSymbolTree");
  btnSearchSymbolTree_->setToolTip("Search the Symbol Tree");
  v->addWidget(htbTree_, 1);
  v->addWidget(btnSearchSymbolTree_, 0, Qt::AlignHCenter);
  connect(htbTree_, &QToolBox::currentChanged, this, [this](int i) { EnsureGroupLoaded(i); });
}

void TFrameNav::Initialise(const std::filesystem::path& Folder,
                           const std::vector<std::pair<std::string, std::string>>& Instruments,
                           const std::map<std::string, std::string>& Markets, int Display, const std::string& TodayYmd) {
  Folder_ = Folder;
  Markets_ = Markets;
  Display_ = Display;
  Today_ = TodayYmd;
  const QSignalBlocker block(htbTree_);
  for (const auto& [name, caption] : Instruments) {
    auto* tree = new QTreeWidget(htbTree_);
    tree->setObjectName(Q("tree" + name));
    tree->setHeaderHidden(true);
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) { LoadBranch(i); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, tree](QTreeWidgetItem* i) {
      auto it = Securities_.find(i);
      if (it == Securities_.end()) return;
      SelectedSymbol = it->second;
      if (OnSelect) OnSelect(tree, it->second, 0);
    });
    htbTree_->addItem(tree, Q(caption));
    Groups_.push_back({name, tree, false});
  }
  if (Groups_.size() == 1) EnsureGroupLoaded(0);
}

QTreeWidget* TFrameNav::GroupTree(int Index) const {
  return Index >= 0 && Index < static_cast<int>(Groups_.size()) ? Groups_[static_cast<size_t>(Index)].Tree : nullptr;
}

bool TFrameNav::GroupLoaded(int Index) const {
  return Index >= 0 && Index < static_cast<int>(Groups_.size()) && Groups_[static_cast<size_t>(Index)].Loaded;
}

void TFrameNav::EnsureGroupLoaded(int Index) {
  if (Index < 0 || Index >= static_cast<int>(Groups_.size())) return;
  GroupInfo& g = Groups_[static_cast<size_t>(Index)];
  if (g.Loaded) return;
  g.Loaded = true;
  FillGroup(g);
}

void TFrameNav::SetSearchCaption(const QString& Text) { btnSearchSymbolTree_->setText(Text); }

std::string TFrameNav::DisplayText(const TNavSymbol& S) const {
  if (Display_ == 0) return S.Description;
  if (Display_ == 1) return S.Symbol;
  return S.Symbol + " - " + S.Description;
}

void TFrameNav::FillGroup(GroupInfo& G) {
  const bool future = G.Instrument == "Future";
  for (const TNavSymbol& s : QueryNavSymbols(Folder_, NavInstrumentFilter(G.Instrument, Today_))) {
    if (G.Instrument == "Stock" && s.Occurrence != 1) continue;
    QTreeWidgetItem* parent = nullptr;
    if (!future) {
      auto m = Markets_.find(s.Exchange);
      parent = Level(G.Tree, nullptr, m == Markets_.end() ? "Unknown Market" : m->second);
    }
    // Securities without a classification gather under one branch per exchange.
    QTreeWidgetItem* branch = Level(G.Tree, parent, "Undefined");
    const std::string key = G.Instrument + "_" + s.Exchange + "_-1";
    if (Branches_.count(key)) continue;
    QStringList exchanges = branch->data(0, kBranchRole).toStringList();
    if (exchanges.isEmpty()) {
      branch->addChild(new QTreeWidgetItem);  // so it can be opened
      exchanges << Q(G.Instrument);
    }
    exchanges << Q(s.Exchange);
    branch->setData(0, kBranchRole, exchanges);
    Branches_[key] = branch;
  }
  if (G.Tree->topLevelItemCount() == 0) G.Tree->addTopLevelItem(new QTreeWidgetItem(QStringList{"No symbols found."}));
}

void TFrameNav::LoadBranch(QTreeWidgetItem* Branch) {
  QStringList data = Branch->data(0, kBranchRole).toStringList();
  if (data.size() < 2) return;
  Branch->setData(0, kBranchRole, QVariant());  // loads once
  const std::string instrument = data.takeFirst().toStdString();
  std::vector<TNavSymbol> rows;
  if (instrument == "Future") {
    rows = QueryNavSymbols(Folder_, NavInstrumentFilter(instrument, Today_));
  } else {
    for (const QString& e : data) {
      auto part = QueryNavSymbols(Folder_, NavBranchFilter(instrument, e.toStdString(), Today_));
      rows.insert(rows.end(), part.begin(), part.end());
    }
  }
  if (instrument == "Stock")
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const TNavSymbol& s) { return s.Occurrence != 1; }),
               rows.end());
  std::stable_sort(rows.begin(), rows.end(), [this](const TNavSymbol& a, const TNavSymbol& b) {
    return DisplayText(a) < DisplayText(b);
  });
  QTreeWidgetItem* empty = Branch->childCount() > 0 ? Branch->child(0) : nullptr;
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

const TNavSymbol* TFrameNav::Step(int Delta) {
  const int g = htbTree_->currentIndex();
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

bool TFrameNav::LocateSymbol(const TNavSymbol& Symbol) {
  for (int g = 0; g < static_cast<int>(Groups_.size()); ++g) {
    if (Lower(Groups_[static_cast<size_t>(g)].Instrument) != Lower(Symbol.Instrument)) continue;
    EnsureGroupLoaded(g);
    auto b = Branches_.find(Groups_[static_cast<size_t>(g)].Instrument + "_" + Symbol.Exchange + "_-1");
    if (b == Branches_.end()) return false;
    LoadBranch(b->second);
    auto s = Branches_.find(SecurityKey(Symbol));
    if (s == Branches_.end()) return false;
    htbTree_->setCurrentIndex(g);
    QTreeWidget* tree = Groups_[static_cast<size_t>(g)].Tree;
    for (QTreeWidgetItem* p = s->second->parent(); p; p = p->parent()) p->setExpanded(true);
    tree->setCurrentItem(s->second);
    tree->scrollToItem(s->second);
    return true;
  }
  return false;
}

}  // namespace mivo
