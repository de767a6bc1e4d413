#pragma once
// A financial statement of one security (balance sheet, income statement or
// cash-flow statement): its periods and value texts read from the
// fundamentals database, and the pages the statement frame shows and prints.
#include <map>
#include <string>
#include <vector>

#include "fundamentals/MemoryData.h"

namespace mivo {

class TFundamentalData;
struct TStatementLayout;

// A statement ready to show: its periods newest first, each with its end
// date text and the value text of every item.
struct TStatementData {
  const TStatementLayout* Layout = nullptr;
  std::vector<std::string> Years;  // newest first
  std::map<std::string, std::string> PeriodText;
  std::map<std::string, std::map<int, std::string>> Values;
};

// "-" for null and 0, else millions "0.000", negative in parentheses.
std::string StatementValueText(const TFieldValue& Value);
// The statement of a report type from the rows of the report query.
TStatementData CollectStatement(int ReportTypeId, const TMemoryData& Report);
// The page: head, one column per year (newest next to the labels), end.
std::string StatementPage(const TStatementData& Statement);
// The same statement as one table, for printing.
std::string StatementPrintPage(const TStatementData& Statement);
// The statement of Data's issuer over the last three years, or over the
// given years (texts; only whole years take part). An unreadable database
// gives an empty statement.
TStatementData LoadStatement(const TFundamentalData& Data, int ReportTypeId, const std::vector<std::string>& Years,
                             bool LastThreeYears);

}  // namespace mivo
