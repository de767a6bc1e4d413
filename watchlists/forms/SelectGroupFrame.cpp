#include "watchlists/forms/SelectGroupFrame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/InputFilters.h"
#include "online/ReferenceDataThreads.h"
#include "platform/qt/DrawingUtils.h"
#include "platform/qt/SystemColors.h"
#include "shell/kit/VirtualTreeUtils.h"

namespace mivo {

namespace {
constexpr int kNodeRole = Qt::UserRole + 1;
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A path of comma-separated names with each name quoted, so that a name
// with blanks ("New Zealand") stays one item of the comma text.
std::string QuotedPath(const std::string& Line) {
  std::string out, item;
  auto flush = [&] {
    std::string quoted = "\"";
    for (char c : item) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    out += (out.empty() ? "" : ",") + quoted + "\"";
    item.clear();
  };
  for (char c : Line) {
    if (c == ',') flush();
    else if (c != '\r' && c != '\n') item += c;
  }
  flush();
  return out;
}

// Selection rows take the colour of their level; the selected row the
// tree's focused-selection colour.
class TLevelRowDelegate : public QStyledItemDelegate {
public:
  TLevelRowDelegate(const std::array<TColor, TFrameSelectGroup::kLevels>& Colours, QObject* Parent)
      : QStyledItemDelegate(Parent), colours_(Colours) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    std::size_t level = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++level;
    const QColor fill = selected ? option.palette.color(QPalette::Active, QPalette::Highlight)
                                 : platform::ToQColor(colours_[std::min(level, colours_.size() - 1)]);
    painter->fillRect(option.rect, fill);
    QStyleOptionViewItem o(option);
    o.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, o, index);
  }

private:
  std::array<TColor, TFrameSelectGroup::kLevels> colours_;
};
}  // namespace

std::array<TColor, TFrameSelectGroup::kLevels> TFrameSelectGroup::LevelColoursFor() {
  std::array<TColor, kLevels> colours{};
  for (std::size_t i = 0; i < kLevels; ++i)
    colours[i] = platform::LightenColor(clSilver, static_cast<int>(i) * 20);
  return colours;
}

TFrameSelectGroup::TFrameSelectGroup(QWidget* Parent) : QWidget(Parent) {
  setObjectName("FrameSelectGroup");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  vstClassifications = new QTreeWidget(this);
  vstClassifications->setObjectName("vstClassifications");
  vstClassifications->setHeaderLabels({"Available"});
  layout->addWidget(vstClassifications, 1);
  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName("pnlButtons");
  auto* buttons = new QVBoxLayout(pnlButtons);
  btnAdd = new QPushButton(">", pnlButtons);
  btnAdd->setObjectName("btnAdd");
  btnRemove = new QPushButton("<", pnlButtons);
  btnRemove->setObjectName("btnRemove");
  btnClear = new QPushButton("<<", pnlButtons);
  btnClear->setObjectName("btnClear");
  for (QPushButton* b : {btnAdd, btnRemove, btnClear}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addWidget(pnlButtons);
  vstSelection = new QTreeWidget(this);
  vstSelection->setObjectName("vstSelection");
  vstSelection->setHeaderLabels({"Selected"});
  layout->addWidget(vstSelection, 1);
  // The program's header and row look on both trees; the selection shows its levels by colour.
  for (QTreeWidget* tree : {vstClassifications, vstSelection}) {
    TVirtualTreeUtils::StyleTree(tree);
    tree->setHeaderLabels({tree->headerItem()->text(0)});
  }
  TVirtualTreeUtils::InstallRowColors(vstClassifications, false);
  vstSelection->setItemDelegate(new TLevelRowDelegate(LevelColours, vstSelection));
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddFocused(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveFocused(); });
  connect(btnClear, &QPushButton::clicked, this, [this] { ClearSelection(); });
  connect(vstClassifications, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    if (Filling_ || !CheckMode) return;
    if (OnNodeChecked) OnNodeChecked(item->text(0).toStdString(), item->checkState(0) == Qt::Checked);
  });
}

void TFrameSelectGroup::Setup(std::uint8_t MaskValue, bool WithSelection, bool LocalCountry, bool Checks,
                              const std::vector<std::string>* Lines) {
  Mask = MaskValue;
  HasSelection = WithSelection;
  SelectLocalCountry = LocalCountry;
  CheckMode = Checks;
  vstClassifications->setRootIsDecorated(!CheckMode);
  if (HasSelection || CheckMode) Selection = std::make_unique<TScanableInstrumentList>();
  pnlButtons->setVisible(!CheckMode && Selection);
  vstSelection->setVisible(!CheckMode && Selection);
  AllGroups.Clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (const std::vector<std::string>* lines = Lines ? Lines : GetScanableCombinations())
    for (const std::string& line : *lines)
      if (line.find("Extras") == std::string::npos) AllGroups.AddGroupPath(QuotedPath(line), Mask);
  QApplication::restoreOverrideCursor();
  AllGroups.SortTree();
  RefreshTrees();
  if (CheckMode && SelectLocalCountry) {
    SelectLocalCountry = false;
    const std::string country = GetLocaleCountryName();
    for (int i = 0; i < vstClassifications->topLevelItemCount(); ++i)
      if (SameText(vstClassifications->topLevelItem(i)->text(0).toStdString(), country)) {
        vstClassifications->topLevelItem(i)->setCheckState(0, Qt::Checked);  // reported through the change
        break;
      }
  }
}

void TFrameSelectGroup::SetAvailableCaption(const std::string& Text) { vstClassifications->setHeaderLabels({Q(Text)}); }
void TFrameSelectGroup::SetSelectionCaption(const std::string& Text) { vstSelection->setHeaderLabels({Q(Text)}); }

void TFrameSelectGroup::FillTree(QTreeWidget* Tree, const TScanableInstrumentList& List, bool Checks) {
  Filling_ = true;
  Tree->clear();
  std::function<void(QTreeWidgetItem*, const TClassificationNodeList&, int)> add =
      [&](QTreeWidgetItem* parent, const TClassificationNodeList& nodes, int level) {
        for (int i = 0; i < nodes.Count() && level < 3; ++i) {
          TClassificationNode* n = nodes.GetItem(i);
          auto* row = new QTreeWidgetItem(QStringList{Q(n->Description)});
          row->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(n)));
          if (Checks) {
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            const bool chosen = level == 0 && Selection && Selection->IndexOfName(n->Description) >= 0;
            row->setCheckState(0, chosen ? Qt::Checked : Qt::Unchecked);
          }
          if (parent) parent->addChild(row);
          else Tree->addTopLevelItem(row);
          add(row, n->Children(), level + 1);
        }
      };
  add(nullptr, List, 0);
  Filling_ = false;
}

void TFrameSelectGroup::RefreshTrees() {
  FillTree(vstClassifications, AllGroups, CheckMode);
  if (Selection && !CheckMode) FillTree(vstSelection, *Selection, false);
}

std::vector<std::string> TFrameSelectGroup::FocusedItems() const {
  std::vector<std::string> items;
  for (QTreeWidgetItem* i = vstClassifications->currentItem(); i; i = i->parent())
    items.insert(items.begin(), i->text(0).toStdString());
  return items;
}

std::string TFrameSelectGroup::GetFocusedPath() const {
  std::string path;
  for (const std::string& s : FocusedItems()) path += "\"" + s + "\",";
  return path;
}

void TFrameSelectGroup::SelectPath(const std::string& CommaText) {
  const std::vector<std::string> items = SplitCommaText(CommaText);
  QTreeWidgetItem* at = nullptr;
  for (std::size_t level = 0; level < items.size() && level < 3; ++level) {
    QTreeWidgetItem* found = nullptr;
    const int count = at ? at->childCount() : vstClassifications->topLevelItemCount();
    for (int i = 0; i < count && !found; ++i) {
      QTreeWidgetItem* c = at ? at->child(i) : vstClassifications->topLevelItem(i);
      if (c->text(0).toStdString() == items[level]) found = c;
    }
    if (!found) break;
    if (at) at->setExpanded(true);
    at = found;
    vstClassifications->setCurrentItem(at);
  }
}

std::vector<TClassificationNode*> TFrameSelectGroup::ChosenLeaves() const {
  std::vector<TClassificationNode*> leaves;
  if (Selection) Selection->CollectLeaves(leaves);
  return leaves;
}

std::vector<TClassificationNode*> TFrameSelectGroup::GetSelectionNodes() const { return ChosenLeaves(); }

std::vector<std::string> TFrameSelectGroup::GetChosenInstruments() const {
  std::set<std::string> chosen;
  for (const TClassificationNode* leaf : ChosenLeaves())
    if (!leaf->Instrument.empty()) chosen.insert(leaf->Instrument);
  if (Selection) {
    for (int i = 0; i < Selection->Count(); ++i) {
      const std::string& name = Selection->GetItem(i)->Description;
      if (SameText(name, "Future") || SameText(name, "World Futures")) chosen.insert("World Futures");
      if (SameText(name, "Forex") || SameText(name, "Foreign Exchange")) chosen.insert("Foreign Exchange");
    }
  }
  return {chosen.begin(), chosen.end()};
}

void TFrameSelectGroup::AddNodes(const std::vector<TClassificationNode*>& Nodes) {
  if (!Selection) return;
  const std::uint32_t flags = (Mask & 32) ? (Mask | 16) : Mask;
  for (const TClassificationNode* n : Nodes) {
    if (!n) continue;
    const std::string path = QuotedPath(n->Instrument + "," + n->Country + "," + n->Exchange);
    if (TClassificationNode* made = Selection->AddGroupPath(path, flags)) made->Assign(*n);
  }
  if (CheckMode) FillTree(vstClassifications, AllGroups, true);
  else RefreshTrees();
}

void TFrameSelectGroup::AddFocused() {
  if (!Selection) return;
  QTreeWidgetItem* row = vstClassifications->currentItem();
  if (!row) return;
  auto* node = static_cast<TClassificationNode*>(row->data(0, kNodeRole).value<void*>());
  std::string path;
  for (const std::string& s : FocusedItems()) path += (path.empty() ? "" : ",") + s;
  path = QuotedPath(path);
  const bool third = row->parent() && row->parent()->parent();
  const std::uint32_t flags = third ? 0u : std::uint32_t{TClassificationNodeList::gpSingleLevel};
  TClassificationNode* made = Selection->AddGroupPath(path, flags);
  if (made) {
    if (third && node) made->AllChildrenIds = node->CollectIds();
    made->ServerText = path;
  }
  RefreshTrees();
}

void TFrameSelectGroup::RemoveFocused() {
  if (!Selection) return;
  QTreeWidgetItem* row = vstSelection->currentItem();
  if (!row) return;
  std::vector<std::string> items;
  for (QTreeWidgetItem* i = row; i; i = i->parent()) items.insert(items.begin(), i->text(0).toStdString());
  // Focus afterwards: the next sibling, else the previous one, else the parent.
  QTreeWidgetItem* parent = row->parent();
  const int at = parent ? parent->indexOfChild(row) : vstSelection->indexOfTopLevelItem(row);
  const int count = parent ? parent->childCount() : vstSelection->topLevelItemCount();
  std::vector<std::string> next = items;
  if (at + 1 < count) next.back() = (parent ? parent->child(at + 1) : vstSelection->topLevelItem(at + 1))->text(0).toStdString();
  else if (at > 0) next.back() = (parent ? parent->child(at - 1) : vstSelection->topLevelItem(at - 1))->text(0).toStdString();
  else next.pop_back();
  if (items.size() >= 3) {
    if (TClassificationNode* p = static_cast<TClassificationNode*>(parent->data(0, kNodeRole).value<void*>())) {
      const int i = p->Children().IndexOfName(items.back());
      if (i >= 0) p->Children().Delete(i);
    }
  } else if (items.size() == 2) {
    Selection->RemovePath(QuotedPath(items[0] + "," + items[1]));
  } else {
    Selection->RemovePath(QuotedPath(items[0]));
  }
  RefreshTrees();
  QTreeWidgetItem* focus = nullptr;
  for (std::size_t level = 0; level < next.size(); ++level) {
    const int n = focus ? focus->childCount() : vstSelection->topLevelItemCount();
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < n && !found; ++i) {
      QTreeWidgetItem* c = focus ? focus->child(i) : vstSelection->topLevelItem(i);
      if (c->text(0).toStdString() == next[level]) found = c;
    }
    if (!found) break;
    focus = found;
  }
  if (focus) vstSelection->setCurrentItem(focus);
}

void TFrameSelectGroup::ClearSelection() {
  if (!Selection) return;
  Selection->Clear();
  vstSelection->setCurrentItem(nullptr);
  RefreshTrees();
}

void TFrameSelectGroup::SetUpdateDates(std::int32_t Date) {
  TSearchGroupList groups;
  for (const TClassificationNode* leaf : ChosenLeaves()) groups.AddNode(*leaf);
  for (int i = 0; i < groups.Count(); ++i) {
    const TSearchGroup& g = *groups.GetItem(i);
    UpdateDates.SetUpdateDate(g.Country, g.Exchange, Date, g.Instrument);
  }
}

void TFrameSelectGroup::SetClassificationUpdateDates(std::int32_t Date) {
  TSearchGroupList groups;
  for (const TClassificationNode* leaf : ChosenLeaves()) groups.AddNode(*leaf);
  for (int i = 0; i < groups.Count(); ++i) {
    const TSearchGroup& g = *groups.GetItem(i);
    UpdateDates.SetUpdateDate(g.Country, g.Exchange, Date, g.Instrument + "SMB_CLASS");
  }
}

void TFrameSelectGroup::BuildRequestRows(std::string& Text) const {
  Text += mivo::BuildRequestRows(ChosenLeaves(), UpdateDates, IncludeClassifications);
}

std::string TFrameSelectGroup::BuildSearchRow(const std::string& S, int St, int Sb) const {
  return mivo::BuildSearchRow(FocusedItems(), S, St, Sb);
}

}  // namespace mivo
