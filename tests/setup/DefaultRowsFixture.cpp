#include "tests/setup/DefaultRowsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "base/TextCodec.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

bool ParseNumber(const std::string& text, double& value) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const char* begin = text.c_str() + first;
  char* end = nullptr;
  value = std::strtod(begin, &end);
  return end != begin && *end == '\0';
}

}  // namespace

int TFixtureTable::ColumnIndex(const std::string& column) const {
  for (size_t i = 0; i < Columns.size(); ++i) {
    if (Columns[i] == column) return static_cast<int>(i);
  }
  throw std::runtime_error(Name + ": no column " + column);
}

const std::string& TFixtureTable::Value(size_t row, const std::string& column) const {
  return Rows.at(row).at(static_cast<size_t>(ColumnIndex(column)));
}

TFixtureTable LoadDefaultRowsFixture(const std::string& table) {
  auto file = SourceDir() / "tests" / "setup" / "fixtures" / "defaultrows" / (table + ".tsv");
  std::istringstream in(ReadFileBytes(file));
  TFixtureTable out;
  out.Name = table;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (out.Columns.empty()) {
      out.Columns = SplitTabs(line);
    } else {
      out.Rows.push_back(SplitTabs(line));
      if (out.Rows.back().size() != out.Columns.size()) {
        throw std::runtime_error(table + ": bad fixture line: " + line);
      }
    }
  }
  if (out.Columns.empty()) throw std::runtime_error("missing fixture " + file.string());
  return out;
}

void ExpectRowsMatch(const TFixtureTable& expected, const std::vector<TRecord>& actual,
                     const std::map<std::string, int>& widths) {
  ASSERT_EQ(actual.size(), expected.Rows.size()) << expected.Name;
  for (size_t r = 0; r < actual.size(); ++r) {
    for (size_t c = 0; c < expected.Columns.size(); ++c) {
      const std::string& column = expected.Columns[c];
      std::string want = expected.Rows[r][c];
      if (want == "?") continue;
      auto found = actual[r].find(column);
      ASSERT_NE(found, actual[r].end()) << expected.Name << " has no column " << column;
      const std::string& got = found->second;
      auto width = widths.find(column);
      if (width != widths.end()) {
        std::string bytes = Utf8ToCp1252(want);
        if (bytes.size() > static_cast<size_t>(width->second)) {
          bytes.resize(static_cast<size_t>(width->second));
          // A character column does not keep trailing blanks.
          while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
          want = Cp1252ToUtf8(bytes);
        }
      }
      double a = 0, b = 0;
      if (ParseNumber(want, a) && ParseNumber(got, b)) {
        EXPECT_NEAR(a, b, 1e-9) << expected.Name << " row " << r << " column " << column;
      } else {
        EXPECT_EQ(want, got) << expected.Name << " row " << r << " column " << column;
      }
    }
  }
}

}  // namespace mivo::test
