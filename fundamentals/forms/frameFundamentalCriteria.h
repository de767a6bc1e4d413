#pragma once
// Fundamental values in a grid with a chart below: the reported values of
// one item, one ratio with its benchmark test, or the company comparison
// sheet (companies against chosen items) with its spreadsheet export.
#include <QWidget>

#include <string>
#include <vector>

#include "fundamentals/FundamentalComparison.h"
#include "fundamentals/MemoryData.h"

class QLabel;
class QPrinter;
class QSplitter;
class QTableView;

namespace mivo {

class TFundamentalChartFrame;
class TFundamentalData;
class TMemoryDataModel;

class TFundamentalCriteriaFrame : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* kExportName = "Company Comparison.xls";

  explicit TFundamentalCriteriaFrame(QWidget* Parent = nullptr);

  void SetFundamentalData(const TFundamentalData* Data) { data_ = Data; }
  void ShowItem(int ReportItemId);
  // With the test column; the information line names the benchmark.
  void ShowRatio(int ReportItemId, const std::string& Benchmark);
  // nullptr (or no access object) leaves the grid empty.
  void ShowComparison(const std::vector<TComparisonSymbol>* Symbols, const std::vector<TComparisonItem>* Items);
  void ClearView();
  // The save dialog, the sheet written as an XML spreadsheet, then "Open Exported File?".
  void ExportToExcel();
  // The grid's print link: a landscape preview, the grid fitted to the page width.
  void PrintPreview();
  // The shown columns and every row on the printer's pages.
  void PrintGrid(QPrinter& Printer) const;
  // The grid written as an XML spreadsheet (every row, the shown columns).
  bool WriteSpreadsheet(const std::string& FileName) const;

  QTableView* Grid() const { return grdCriteriaView_; }
  TFundamentalChartFrame* Chart() const { return FundamentalChartFrame_; }
  std::string InfoText() const;
  const TMemoryData& GridData() const { return gridData_; }
  // The id lists the comparison query ran with.
  const std::vector<int>& ComparisonIssuers() const { return issuers_; }
  const std::vector<int>& ComparisonItems() const { return items_; }
  int FocusedColumn() const { return focusedColumn_; }
  void SetFocusedColumn(int Column);

private:
  void BuildColumns(bool WithTest);
  void FillComparisonChart();
  std::string CompanyLabel(int IssuerId) const;

  const TFundamentalData* data_ = nullptr;
  QLabel* lblInfo_;
  QTableView* grdCriteriaView_;
  TMemoryDataModel* model_;
  QSplitter* splitter_;
  TFundamentalChartFrame* FundamentalChartFrame_;
  TMemoryData gridData_;
  TMemoryData ComparisonSheet_;
  std::vector<TComparisonSymbol> tickers_;
  std::vector<std::string> highlighted_;
  std::vector<int> issuers_, items_;
  bool comparison_ = false;
  int focusedColumn_ = -1;
};

}  // namespace mivo
