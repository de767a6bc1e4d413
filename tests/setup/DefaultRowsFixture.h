#pragma once
// The expected default rows, kept as tab-separated listings under
// tests/setup/fixtures/defaultrows/ (first line the column names, "#" lines
// are remarks, "?" a value that the listing leaves open).
#include <map>
#include <string>
#include <vector>

namespace mivo::test {

struct TFixtureTable {
  std::string Name;
  std::vector<std::string> Columns;
  std::vector<std::vector<std::string>> Rows;

  int ColumnIndex(const std::string& column) const;
  const std::string& Value(size_t row, const std::string& column) const;
};

// One row as column name (upper case) to value text: numbers in any decimal
// form, Booleans "T"/"F", dates YYYYMMDD, blank as "".
using TRecord = std::map<std::string, std::string>;

TFixtureTable LoadDefaultRowsFixture(const std::string& table);

// Compares row by row and column by column (every fixture column must be in
// each record). A text is expected cut to its column's width in Windows-1252
// bytes when `widths` names the column.
void ExpectRowsMatch(const TFixtureTable& expected, const std::vector<TRecord>& actual,
                     const std::map<std::string, int>& widths = {});

}  // namespace mivo::test
