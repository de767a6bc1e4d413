#pragma once
// The grid of an analysis' criteria verdicts (image text, criterion, status
// text; hidden id and tag): FAIL red, NEUTRAL blue, PASS green, NO INFO rows grey.
class QTableView;
class QWidget;

namespace mivo {

class TMemoryData;
class TMemoryDataModel;

// Named "grdMarksView", one row selected at a time, over the table (fields
// CriteriaId, CriteriaName, Status, Tag).
QTableView* NewCriteriaGrid(QWidget* Parent, TMemoryData* Table, TMemoryDataModel*& Model);

}  // namespace mivo
