#pragma once
// The fundamentals data module: every SQL text run against the fundamentals
// database as a named query or command, the grid styles of the fundamental
// windows and the statement report templates. One per process.
#include <map>
#include <string>
#include <vector>

#include "fundamentals/SQLiteDataProvider.h"

namespace mivo {

struct TFundamentalGridStyle {
  std::string Name;
  std::string Background;  // "#RRGGBB", empty when none
  std::string TextColor;
  std::string FontName;    // empty when not set
  int FontSize = 8;
  bool Bold = false;
  bool Underline = false;
};

// A report template: item 0 the page head, item 1 one period column, item 2 the close.
struct TPersistentContainer {
  std::string Name;
  std::vector<std::string> Items;
};

class TdmFundamental {
public:
  // Creates the module on first need; later calls do nothing.
  static TdmFundamental& EnsureDataModule();
  static TdmFundamental* Instance();
  static void FreeDataModule();

  TdmFundamental();
  // Every component pointed at File, once.
  explicit TdmFundamental(std::string File);
  // Every query and command of the module, by name; raises for an unknown name.
  TSQLiteDataProvider& Query(const std::string& Name);
  TSQLiteCommand& Command(const std::string& Name);
  std::vector<std::string> QueryNames() const;
  // A copy to run on another thread: same text, parameters and fields, its own result.
  TSQLiteDataProvider CopyQuery(const std::string& Name) const;

  // sqlReport from sqlReportTemplate with its period condition; only the
  // comparison operators are accepted and the year is a number.
  TSQLiteDataProvider& PrepareReport(const std::string& Operator, int Year);
  // sqlReport for the listed years only ("in (-1)" when there are none).
  TSQLiteDataProvider& PrepareReportYears(const std::vector<int>& Years);
  // sqlComparison from sqlComparisonTemplate over whole-number id lists.
  TSQLiteDataProvider& PrepareComparison(const std::vector<int>& Issuers, const std::vector<int>& Items);

  const std::vector<TFundamentalGridStyle>& GridStyles() const;
  const TFundamentalGridStyle* GridStyle(const std::string& Name) const;
  const TPersistentContainer& Template(const std::string& Name) const;  // pcBalance, pcCashFlow, pcIncome, pcEmpty
  TMemoryData& mdReport() { return report_; }
  const std::string& DatabaseFile() const { return databaseFile_; }

private:
  TSQLiteDataProvider& AddQuery(const std::string& Name, const std::string& Sql);
  TSQLiteCommand& AddCommand(const std::string& Name, const std::string& Sql);
  void BuildQueries();

  std::string databaseFile_;
  std::map<std::string, TSQLiteDataProvider> queries_;
  std::map<std::string, TSQLiteCommand> commands_;
  std::map<std::string, TPersistentContainer> templates_;
  TMemoryData report_;
};

// The statement templates, built once (rows and place-holders fixed, markup ours).
std::map<std::string, TPersistentContainer> BuildReportTemplates();

// A statement's rows: the label, the report item (0 a fixed "-", -1 a
// section row) and whether the row is bold.
struct TStatementRow {
  const char* Label;
  int Item;
  bool Bold;
};
struct TStatementLayout {
  int ReportTypeId;
  const char* Name;   // the template container
  const char* Title;
  int LabelWidth;     // the label column, in pixels
  int Height;         // the label table
  bool NoteAtEnd;     // "In millions" in the page end rather than the head
  std::vector<TStatementRow> Rows;
};
// Balance sheet (11), income statement (12), cash-flow statement (14).
const std::vector<TStatementLayout>& StatementLayouts();
const TStatementLayout* StatementLayout(int ReportTypeId);

}  // namespace mivo
