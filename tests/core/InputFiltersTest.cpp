#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "core/InputFilters.h"

using namespace mivo;

namespace {

// Every line ReadLine returns up to the end of the data.
std::vector<std::string> Lines(const std::string& bytes) {
  std::istringstream stream(bytes);
  TLineInputFilter filter(stream);
  std::vector<std::string> lines;
  std::string line;
  do {
    filter.ReadLine(line);
    lines.push_back(line);
  } while (!filter.EndOfData());
  return lines;
}

int LineCount(const std::string& bytes) {
  std::istringstream stream(bytes);
  TLineInputFilter filter(stream);
  return filter.GetLineCount();
}

}  // namespace

TEST(LineInputFilter, SeparatorsAndEmptyLines) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;  // ends with "" when a final separator costs one more call
  } cases[] = {
      {"a\r\n\r\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b", ""}},
      {"\n\n\r\nx\n\n", {"x", ""}},
      {std::string("a\0b\nc", 5), {"ab", "c"}},  // zero bytes are dropped
      {"", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST(LineInputFilter, EndOfDataTiming) {
  std::istringstream unterminated("a\nlast");
  TLineInputFilter filter(unterminated);
  filter.Next();
  EXPECT_EQ(filter.CurrentLine(), "a");
  filter.Next();
  EXPECT_EQ(filter.CurrentLine(), "last");
  EXPECT_TRUE(filter.EndOfData());

  std::istringstream terminated("last\n");
  TLineInputFilter filter2(terminated);
  filter2.Next();
  EXPECT_EQ(filter2.CurrentLine(), "last");
  EXPECT_FALSE(filter2.EndOfData());
  filter2.Next();
  EXPECT_EQ(filter2.CurrentLine(), "");
  EXPECT_TRUE(filter2.EndOfData());
}

TEST(LineInputFilter, BlockBoundaries) {
  const int block = TLineInputFilter::BufferSize;
  // CR ends the first block, LF starts the next: one break, no empty line.
  std::string crlf = std::string(block - 1, 'x') + "\r\ny";
  EXPECT_EQ(Lines(crlf), (std::vector<std::string>{std::string(block - 1, 'x'), "y"}));
  // A blank line whose separator ends one byte before the block's end keeps that last byte.
  std::string blank = std::string(block - 3, 'p') + "\n\n" + "qrst";
  EXPECT_EQ(Lines(blank), (std::vector<std::string>{std::string(block - 3, 'p'), "qrst"}));
  // A line longer than several blocks comes back whole.
  std::string longLine(3 * block + 17, 'z');
  EXPECT_EQ(Lines(longLine + "\nend"), (std::vector<std::string>{longLine, "end"}));
}

TEST(LineInputFilter, LineCountKeepsTheReadingPosition) {
  EXPECT_EQ(LineCount("a\nb\n"), 3);
  EXPECT_EQ(LineCount("a\nb"), 2);
  EXPECT_EQ(LineCount(""), 1);

  std::istringstream stream("h1\nr1\nr2\n");
  TLineInputFilter filter(stream);
  filter.Next();
  EXPECT_EQ(filter.GetLineCount(), 4);
  filter.Next();  // reading goes on where it was
  EXPECT_EQ(filter.CurrentLine(), "r1");
  stream.clear();
  stream.seekg(0);
  filter.Reset();
  filter.Next();
  EXPECT_EQ(filter.CurrentLine(), "h1");
}

TEST(LineInputFilter, TextIsConvertedFromWindows1252) {
  EXPECT_EQ(Lines("Soci\xe9t\xe9 G\xe9n\xe9rale \x80"), (std::vector<std::string>{"Soci\u00e9t\u00e9 G\u00e9n\u00e9rale \u20ac"}));
}

TEST(LineInputFilter, GetValueReadsCommaTextItems) {
  std::istringstream stream(
      "Exchange=ASX,Instrument=Stock, \"PackDesc=Daily \"\"A\"\" prices\" ,Broken=\"open quote\n");
  TLineInputFilter filter(stream);
  filter.Next();
  EXPECT_EQ(filter.GetValue("exchange"), "ASX");
  EXPECT_EQ(filter.GetValue("INSTRUMENT"), "Stock");
  EXPECT_EQ(filter.GetValue("PackDesc"), "Daily \"A\" prices");
  EXPECT_EQ(filter.GetValue("Missing"), "");
  // An unquoted item ends at a blank; a quote inside an item is kept as is.
  EXPECT_EQ(filter.GetValue("Broken"), "\"open");
}

TEST(CommaText, SplitRules) {
  struct Case {
    std::string text;
    std::vector<std::string> items;
  } cases[] = {
      {"a,b", {"a", "b"}},
      {"  a , b  ", {"a", "b"}},
      {"a b", {"a", "b"}},
      {"a,,b,", {"a", "", "b", ""}},
      {"\"x, y\",z", {"x, y", "z"}},
      {"\"unterminated, rest", {"unterminated, rest"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
}

TEST(Parser, SplitsAtDelimitersAndDropsQuotes) {
  struct Case {
    const char* delimiters;
    std::string line;
    std::vector<std::string> fields;
  } cases[] = {
      {"|", "x|y,z", {"x", "y z"}},
      {",", "x|y,z", {"x|y", "z"}},
      {",", "\"first\",\"second\"", {"first", "second"}},
      {",", "\"a,b\"", {"a", "b"}},  // quotes never protect a delimiter
      {",", "\"unterminated,x", {"unterminated", "x"}},
      {",", "", {""}},
      {",|", "a|b,c", {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    TParser parser;
    parser.SetDelimiters(c.delimiters);
    parser.SetData(c.line);
    std::vector<std::string> fields;
    for (int i = 1; i <= parser.FieldCount(); ++i) fields.push_back(parser.GetField(i));
    EXPECT_EQ(fields, c.fields) << c.line;
  }
  TParser parser;
  parser.SetData("a,b,c");
  EXPECT_EQ(parser.GetField(5), "");
  EXPECT_THROW(parser.GetField(0), EListError);
}

TEST(CSVInputFilter, HeaderThenRecords) {
  struct Case {
    const char* delimiters;
    std::string file;
  } cases[] = {
      {",", "Exchange=ASX,Instrument=Stock\r\nBHP,20240102,45.10\r\n\r\nCBA,20240102,\"110.5\"\r\n"},
      {"|", "Exchange=ASX,Instrument=Stock\nBHP|20240102|45.10\nCBA|20240102|110.5"},
  };
  for (const auto& c : cases) {
    std::istringstream stream(c.file);
    TCSVInputFilter filter(stream);
    int lines = filter.GetLineCount();
    EXPECT_GE(lines, 3);
    filter.Reset();
    filter.SetDelimiters(c.delimiters);
    filter.Next();
    EXPECT_EQ(filter.GetValue("Exchange"), "ASX");
    std::vector<std::string> records;
    for (filter.Next(); !filter.CurrentLine().empty(); filter.Next()) {
      ASSERT_EQ(filter.GetFieldCount(), 3);
      records.push_back(filter.GetField(1) + "@" + filter.GetField(3));
      EXPECT_EQ(filter.GetField(4), "");
    }
    EXPECT_EQ(records, (std::vector<std::string>{"BHP@45.10", "CBA@110.5"})) << c.delimiters;
    EXPECT_TRUE(filter.EndOfData());
  }
}

TEST(CSVInputFilter, EmptyFile) {
  std::istringstream stream("");
  TCSVInputFilter filter(stream);
  filter.Next();
  EXPECT_TRUE(filter.EndOfData());
  EXPECT_EQ(filter.CurrentLine(), "");
  EXPECT_EQ(filter.GetFieldCount(), 1);
  EXPECT_EQ(filter.GetField(1), "");
  EXPECT_EQ(filter.GetValue("Exchange"), "");
}
