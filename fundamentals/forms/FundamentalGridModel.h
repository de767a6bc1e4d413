#pragma once
// The fundamental frames' grids: a table model over a memory table, one
// column per chosen field, each column answering its own texts, colours and
// fonts; rows can be filtered without touching the table.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>
#include <string>
#include <vector>

#include "fundamentals/FundamentalFieldText.h"
#include "fundamentals/MemoryData.h"

namespace mivo {

class TMemoryDataModel : public QAbstractTableModel {
public:
  struct TColumn {
    std::string Field;    // empty for a column of its own (an icon)
    std::string Caption;
    // Any role of a cell; an invalid answer falls back to the field's text
    // (display role) or nothing.
    std::function<QVariant(const TMemoryData& Table, int Row, int Role)> Data;
    bool Hidden = false;
  };

  explicit TMemoryDataModel(QObject* Parent = nullptr) : QAbstractTableModel(Parent) {}

  // The table is not owned; nullptr shows nothing.
  void SetTable(const TMemoryData* Table);
  const TMemoryData* Table() const { return table_; }
  void SetColumns(std::vector<TColumn> Columns);
  const std::vector<TColumn>& Columns() const { return columns_; }
  int ColumnOf(const std::string& Caption) const;
  // Rows the filter keeps are shown, in table order; none set keeps all.
  void SetRowFilter(std::function<bool(const TMemoryData&, int Row)> Keep);
  // The order of the shown rows (a stable sort); none set keeps table order.
  void SetRowOrder(std::function<bool(const TMemoryData&, int A, int B)> Less);
  // The table row behind a shown row, -1 when none.
  int TableRow(int ShownRow) const;
  void Refresh();

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
  void Rebuild();
  const TMemoryData* table_ = nullptr;
  std::vector<TColumn> columns_;
  std::function<bool(const TMemoryData&, int)> keep_;
  std::function<bool(const TMemoryData&, int, int)> less_;
  std::vector<int> rows_;
};

// Cells drawn bold (or underlined) while their row is selected.
class TSelectedFontDelegate : public QStyledItemDelegate {
public:
  TSelectedFontDelegate(bool Bold, bool Underline, QObject* Parent = nullptr)
      : QStyledItemDelegate(Parent), bold_(Bold), underline_(Underline) {}

protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;

private:
  bool bold_, underline_;
};

}  // namespace mivo
