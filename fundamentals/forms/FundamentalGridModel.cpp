#include "fundamentals/forms/FundamentalGridModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/Formatting.h"

namespace mivo {

void TMemoryDataModel::SetTable(const TMemoryData* Table) {
  beginResetModel();
  table_ = Table;
  Rebuild();
  endResetModel();
}

void TMemoryDataModel::SetColumns(std::vector<TColumn> Columns) {
  beginResetModel();
  columns_ = std::move(Columns);
  endResetModel();
}

int TMemoryDataModel::ColumnOf(const std::string& Caption) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].Caption == Caption) return static_cast<int>(i);
  return -1;
}

void TMemoryDataModel::SetRowFilter(std::function<bool(const TMemoryData&, int)> Keep) {
  beginResetModel();
  keep_ = std::move(Keep);
  Rebuild();
  endResetModel();
}

void TMemoryDataModel::SetRowOrder(std::function<bool(const TMemoryData&, int, int)> Less) {
  beginResetModel();
  less_ = std::move(Less);
  Rebuild();
  endResetModel();
}

int TMemoryDataModel::TableRow(int ShownRow) const {
  return ShownRow >= 0 && ShownRow < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(ShownRow)] : -1;
}

void TMemoryDataModel::Refresh() {
  beginResetModel();
  Rebuild();
  endResetModel();
}

void TMemoryDataModel::Rebuild() {
  rows_.clear();
  if (!table_) return;
  for (int r = 0; r < table_->RecordCount(); ++r)
    if (!keep_ || keep_(*table_, r)) rows_.push_back(r);
  if (less_) std::stable_sort(rows_.begin(), rows_.end(), [this](int A, int B) { return less_(*table_, A, B); });
}

int TMemoryDataModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TMemoryDataModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TMemoryDataModel::data(const QModelIndex& Index, int Role) const {
  const int row = TableRow(Index.row());
  if (!table_ || row < 0 || Index.column() < 0 || Index.column() >= static_cast<int>(columns_.size())) return {};
  const TColumn& c = columns_[static_cast<std::size_t>(Index.column())];
  if (c.Data) {
    QVariant v = c.Data(*table_, row, Role);
    if (v.isValid()) return v;
  }
  if (Role == Qt::DisplayRole && !c.Field.empty() && table_->FieldIndex(c.Field) >= 0)
    return QString::fromStdString(FieldText(table_->Value(row, c.Field)));
  return {};
}

QVariant TMemoryDataModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 &&
      Section < static_cast<int>(columns_.size()))
    return QString::fromStdString(columns_[static_cast<std::size_t>(Section)].Caption);
  return QAbstractTableModel::headerData(Section, Orientation, Role);
}

Qt::ItemFlags TMemoryDataModel::flags(const QModelIndex& Index) const {
  // Nothing in these grids is editable.
  return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TSelectedFontDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const {
  QStyledItemDelegate::initStyleOption(Option, Index);
  if (!(Option->state & QStyle::State_Selected)) return;
  if (bold_) Option->font.setBold(true);
  if (underline_) Option->font.setUnderline(true);
}

}  // namespace mivo
