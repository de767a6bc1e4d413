#include "shell/kit/StringTreeView.h"

#include <algorithm>
#include <typeinfo>

#include <QFontMetrics>
#include <QHeaderView>

#include "shell/kit/VirtualTreeUtils.h"

namespace mivo {

std::string TStringTreeNode::Text(int column) const {
  return column >= 0 && column < static_cast<int>(Texts.size()) ? Texts[static_cast<std::size_t>(column)]
                                                                 : std::string();
}

std::uint8_t TStringTreeNode::EditKind(int column) const {
  if (column < 0 || column >= 20 || column >= static_cast<int>(EditKinds.size())) return ekNone;
  return EditKinds[static_cast<std::size_t>(column)];
}

int TStringTreeNode::Row() const {
  if (!Parent) return 0;
  for (std::size_t i = 0; i < Parent->Children.size(); ++i)
    if (Parent->Children[i].get() == this) return static_cast<int>(i);
  return 0;
}

TStringTreeModel::TStringTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void TStringTreeModel::SetColumns(const TVTHeader& header) {
  beginResetModel();
  columns_ = header;
  endResetModel();
}

TStringTreeNode* TStringTreeModel::AddChild(TStringTreeNode* parent, std::vector<std::string> texts,
                                            std::vector<std::uint8_t> editKinds) {
  if (!parent) parent = &root_;
  const int row = static_cast<int>(parent->Children.size());
  beginInsertRows(IndexOf(parent), row, row);
  auto node = std::make_unique<TStringTreeNode>();
  node->Texts = std::move(texts);
  node->EditKinds = std::move(editKinds);
  node->Parent = parent;
  TStringTreeNode* raw = node.get();
  parent->Children.push_back(std::move(node));
  endInsertRows();
  return raw;
}

void TStringTreeModel::Clear() {
  beginResetModel();
  root_.Children.clear();
  endResetModel();
}

TStringTreeNode* TStringTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TStringTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TStringTreeModel::IndexOf(const TStringTreeNode* node, int column) const {
  if (!node || node == &root_) return QModelIndex();
  return createIndex(node->Row(), column, const_cast<TStringTreeNode*>(node));
}

void TStringTreeModel::SetNodeText(TStringTreeNode* node, int column, const std::string& text) {
  if (!node || column < 0) return;
  if (static_cast<int>(node->Texts.size()) <= column) node->Texts.resize(static_cast<std::size_t>(column) + 1);
  node->Texts[static_cast<std::size_t>(column)] = text;
  const QModelIndex i = IndexOf(node, column);
  emit dataChanged(i, i);
}

QModelIndex TStringTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const TStringTreeNode* p = parent.isValid() ? NodeOf(parent) : &root_;
  if (!p || row < 0 || row >= static_cast<int>(p->Children.size()) || column < 0 || column >= columnCount())
    return QModelIndex();
  return createIndex(row, column, p->Children[static_cast<std::size_t>(row)].get());
}

QModelIndex TStringTreeModel::parent(const QModelIndex& child) const {
  const TStringTreeNode* n = NodeOf(child);
  if (!n || !n->Parent || n->Parent == &root_) return QModelIndex();
  return createIndex(n->Parent->Row(), 0, n->Parent);
}

int TStringTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  const TStringTreeNode* p = parent.isValid() ? NodeOf(parent) : &root_;
  return p ? static_cast<int>(p->Children.size()) : 0;
}

int TStringTreeModel::columnCount(const QModelIndex&) const { return columns_.Count(); }

namespace {
Qt::Alignment AlignmentOf(std::int32_t layout) {
  switch (layout) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}
}  // namespace

QVariant TStringTreeModel::data(const QModelIndex& index, int role) const {
  const TStringTreeNode* n = NodeOf(index);
  if (!n) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return QString::fromStdString(n->Text(index.column()));
  if (role == Qt::TextAlignmentRole && index.column() < columns_.Count()) {
    const TVTColumn& c = columns_.Columns[static_cast<std::size_t>(index.column())];
    if (c.Options & coAlignColumnText) return QVariant::fromValue(AlignmentOf(c.Margin == -1 ? 2 : c.Layout));
  }
  return {};
}

QVariant TStringTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.Count()) return {};
  const TVTColumn& c = columns_.Columns[static_cast<std::size_t>(section)];
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(c.Text);
    case Qt::ToolTipRole: return c.Hint.empty() ? QVariant() : QVariant(QString::fromStdString(c.Hint));
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(c.Layout));
    default: return {};
  }
}

TVirtualStringTree::TVirtualStringTree(QWidget* parent, const QString& name)
    : QTreeView(parent), model_(new TStringTreeModel(this)) {
  if (!name.isEmpty()) setObjectName(name);
  setModel(model_);
  setHeader(new TStyledTreeHeader(this));
  header()->setStretchLastSection(false);
  header()->setMinimumSectionSize(1);
  header()->setSectionsMovable(true);
  setUniformRowHeights(true);
  setRootIsDecorated(false);
}

TVTHeader HeaderOfView(TVTHeader h, const QHeaderView& hv) {
  for (int i = 0; i < h.Count(); ++i) {
    TVTColumn& c = h.Columns[static_cast<std::size_t>(i)];
    c.Position = hv.visualIndex(i);
    const bool hidden = hv.isSectionHidden(i);
    c.SetVisible(!hidden);
    if (!hidden) c.Width = hv.sectionSize(i);
  }
  return h;
}

void ShowHeaderOnView(const TVTHeader& h, QHeaderView& hv) {
  for (int i = 0; i < h.Count() && i < hv.count(); ++i) {
    const TVTColumn& c = h.Columns[static_cast<std::size_t>(i)];
    hv.setSectionHidden(i, false);
    // A stored width never cuts the column's caption: the widths kept were
    // measured on the text alone, without the section's margins and sort mark.
    // Headers of their own that wrap their captions onto lines keep the width given.
    const bool plain = typeid(hv) == typeid(QHeaderView) || dynamic_cast<const TStyledTreeHeader*>(&hv);
    const bool captioned =
        plain && hv.model() && !hv.model()->headerData(i, hv.orientation()).toString().isEmpty();
    hv.resizeSection(i, captioned ? std::max<int>(c.Width, hv.sectionSizeHint(i)) : c.Width);
    hv.setSectionHidden(i, !c.Visible());
  }
  for (int p = 0; p < h.Count(); ++p) {
    const int index = h.IndexAtPosition(p);
    if (index >= 0 && index < hv.count() && hv.visualIndex(index) != p) hv.moveSection(hv.visualIndex(index), p);
  }
}

void TakeSavedColumns(TVTHeader& Own, const TVTHeader& Saved) {
  for (TVTColumn& c : Own.Columns) {
    const int at = Saved.IndexOfColumnId(c.ColumnId);
    if (at < 0) continue;
    const TVTColumn& s = Saved.Columns[static_cast<std::size_t>(at)];
    c.Text = s.Text;
    c.Width = std::max<std::int32_t>(s.Width, 10);
    c.Position = s.Position;
    c.SetVisible(s.Visible());
  }
  std::vector<TVTColumn*> order;
  for (TVTColumn& c : Own.Columns) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(),
                   [](const TVTColumn* a, const TVTColumn* b) { return a->Position < b->Position; });
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->Position = static_cast<std::int32_t>(i);
}

TVTHeader TVirtualStringTree::Header() const { return HeaderOfView(model_->Columns(), *header()); }

void TVirtualStringTree::SetHeader(const TVTHeader& h) {
  model_->SetColumns(h);
  ShowHeaderOnView(h, *header());
  if (h.MainColumn >= 0 && h.MainColumn < h.Count()) setTreePosition(h.MainColumn);
}

TTextWidthFunc TVirtualStringTree::TextWidth() const {
  const QFontMetrics fm(header()->font());
  return [fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); };
}

std::int32_t TVirtualStringTree::DefaultNodeHeight() const { return 18; }

bool InitTreeColumns(TStringTreeHeaders& headers, const std::string& formName, const std::string& headerName,
                     TVirtualStringTree& tree, const TIntArray& ids, int high) {
  tree.setUpdatesEnabled(false);
  TVTHeader h = tree.Header();
  const bool ok = headers.InitTreeColumns(formName, headerName, h, ids, high, tree.TextWidth());
  tree.SetHeader(h);
  tree.setUpdatesEnabled(true);
  return ok;
}

bool InitStringTreeColumns(TStringTreeHeaders& headers, const std::string& formName, TVirtualStringTree& tree,
                           const TIntArray& ids, int high) {
  return InitTreeColumns(headers, formName, tree.objectName().toStdString(), tree, ids, high);
}

bool InitDrawTreeColumns(TStringTreeHeaders& headers, const std::string& formName, TVirtualStringTree& tree,
                         const TIntArray& ids, int high) {
  return InitStringTreeColumns(headers, formName, tree, ids, high);
}

bool AddPresetView(TStringTreeHeaders& headers, const std::string& formName, const std::string& headerName,
                   const std::string& viewName, TVirtualStringTree& tree, const TIntArray& ids, int high) {
  TVTHeader h = tree.Header();
  const bool added = headers.AddPresetView(formName, headerName, viewName, h, ids, high, tree.TextWidth());
  if (added) tree.SetHeader(h);
  return added;
}

bool LoadView(TStringTreeHeaders& headers, const std::string& formName, const std::string& viewName,
              const std::string& headerName, TVirtualStringTree& tree, bool useCanvas) {
  TVTHeader h = tree.Header();
  const bool found =
      headers.LoadView(formName, viewName, headerName, h, useCanvas ? tree.TextWidth() : TTextWidthFunc());
  tree.SetHeader(h);
  return found;
}

void SaveView(TStringTreeHeaders& headers, const std::string& formName, const std::string& viewName,
              const std::string& headerName, const TVirtualStringTree& tree, bool preset) {
  headers.SaveView(formName, viewName, headerName, tree.Header(), preset);
}

}  // namespace mivo
