#include "fundamentals/forms/CriteriaGrid.h"

#include <QHeaderView>
#include <QTableView>

#include "fundamentals/forms/FundamentalGridModel.h"

namespace mivo {

namespace {

// The criterion verdicts: image text, status text, colour.
struct TStatusLook {
  const char* Image;
  const char* Text;
  QColor Color;
};
const TStatusLook* StatusLook(const std::string& Status) {
  static const TStatusLook looks[4] = {{"[FAIL]", "FAIL", Qt::red},
                                       {"[NEUTRAL]", "NEUTRAL", Qt::blue},
                                       {"[PASS]", "PASS", QColor(0, 128, 0)},
                                       {"[NO INFO]", "NO INFO", QColor()}};
  if (Status.size() == 1 && Status[0] >= '0' && Status[0] <= '3') return &looks[Status[0] - '0'];
  return nullptr;
}

}  // namespace

QTableView* NewCriteriaGrid(QWidget* Parent, TMemoryData* Table, TMemoryDataModel*& Model) {
  auto* grid = new QTableView(Parent);
  grid->setObjectName("grdMarksView");
  Model = new TMemoryDataModel(grid);
  auto status = [](const TMemoryData& T, int Row) {
    return T.FieldIndex("Status") >= 0 ? FieldText(T.Value(Row, "Status")) : std::string();
  };
  auto rowColours = [status](const TMemoryData& T, int Row, int Role) -> QVariant {
    const TStatusLook* look = StatusLook(status(T, Row));
    if (Role == Qt::ForegroundRole && look && !look->Color.isValid()) return QColor(Qt::gray);  // "NO INFO" rows
    return {};
  };
  Model->SetColumns({
      {"Status", "", [status, rowColours](const TMemoryData& T, int Row, int Role) -> QVariant {
         const TStatusLook* look = StatusLook(status(T, Row));
         if (Role == Qt::DisplayRole) return look ? QString(look->Image) : QString();
         if (Role == Qt::ForegroundRole && look && look->Color.isValid()) return look->Color;
         return rowColours(T, Row, Role);
       }},
      {"CriteriaName", "Criteria", rowColours},
      {"Status", "Status", [status, rowColours](const TMemoryData& T, int Row, int Role) -> QVariant {
         const TStatusLook* look = StatusLook(status(T, Row));
         if (Role == Qt::DisplayRole) return look ? QString(look->Text) : QString();  // -1: empty
         if (Role == Qt::ForegroundRole && look && look->Color.isValid()) return look->Color;
         return rowColours(T, Row, Role);
       }},
      {"CriteriaId", "CriteriaID", {}, true},
      {"Tag", "Tag", {}, true},
  });
  Model->SetTable(Table);
  grid->setModel(Model);
  grid->setColumnHidden(3, true);
  grid->setColumnHidden(4, true);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  return grid;
}

}  // namespace mivo
