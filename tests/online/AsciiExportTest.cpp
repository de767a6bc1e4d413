// The ASCII export of price records by export specifications, and the
// specifications file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "online/distribution/AsciiExporter.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

// ---------------------------------------------------------------------------
// The export

class AsciiExport : public ::testing::Test {
protected:
  AsciiExport() {
    spec.Name = "Close";
    spec.OutputLocation = (dir.Path() / "out" / "deep").string();
    spec.FileNaming = 1;
    spec.OutputFilename = "prices.txt";
    spec.OverwriteExistingFile = true;
    spec.Fields = "SymbolID,DataDate,ClosePrice";
    spec.FieldDelimiter = ",";
    spec.DateFormat = "yyyymmdd";
    spec.Instruments = "Equity,Stock";
    security.Symbol = "ABC";
    security.Instrument = "Stock";
    for (const char* f : {"Open", "High", "Low", "Close", "Volume", "Open Interest"}) security.Fields.push_back({f, 3});
    price.Date = EncodeDate(2007, 3, 5);
    price.Values = {30, 32, 29.75, 31.5, 5000000000.0, 7};
  }

  // The lines of the output file after exporting the records with the specification.
  std::string Export(const std::vector<TVKTPriceDataRecord>& records, bool keepExisting = false) {
    TAsciiExporter e;
    e.SetSpecification(spec);
    e.KeepExisting = keepExisting;
    e.OpenFile();
    EXPECT_TRUE(e.IsOpen);
    for (const auto& r : records) EXPECT_TRUE(e.WriteRecord(r, "ABC", security));
    e.CloseFile();
    return Output();
  }
  std::string Export() { return Export({price}); }
  // WriteRecord's answer for the one record.
  bool WriteOne() {
    TAsciiExporter e;
    e.SetSpecification(spec);
    e.OpenFile();
    const bool written = e.WriteRecord(price, "ABC", security);
    e.CloseFile();
    return written;
  }
  std::string Output() const { return test::ReadFileBytes(dir.Path() / "out" / "deep" / "prices.txt"); }

  test::TempDir dir;
  TAsciiSpecification spec;
  TVKTNewSecurityData security;
  TVKTPriceDataRecord price;
};

TEST_F(AsciiExport, SymbolDateAndClose) { EXPECT_EQ(Export(), "ABC,20070305,31.500\r\n"); }

TEST_F(AsciiExport, ColumnsAndDelimiters) {
  const struct {
    const char* fields;
    const char* delimiter;
    const char* text;
    const char* line;
  } cases[] = {
      {"SymbolID,DataDate,ClosePrice", "", "", "ABC2007030531.500"},  // nothing removed at the end
      {"SymbolID,Bogus,ClosePrice", ",", "", "ABC,31.500"},            // no column, no delimiter
      {"SymbolID,ClosePrice,Bogus", ";", "", "ABC;31.500"},
      {"SymbolID,Instrument,DataDate", "\t", "\"", "\"ABC\"\t\"Stock\"\t\"20070305\""},
      {"OpenPrice,HighPrice,LowPrice,ClosePrice", " ", "\"", "30.000 32.000 29.750 31.500"},
      {"SymbolID,BidPrice,AskPrice,ClosePrice", ",", "", "ABC,,,31.500"},  // the security has no bid or ask
      {"Volume,OpenInterest", ",", "", "5000000000,7"},                   // the whole 64-bit volume
  };
  for (const auto& c : cases) {
    spec.Fields = c.fields;
    spec.FieldDelimiter = c.delimiter;
    spec.TextDelimiter = c.text;
    EXPECT_EQ(Export(), std::string(c.line) + "\r\n") << c.fields;
  }
}

TEST_F(AsciiExport, AFieldBeyondTheRecordIsLeftEmpty) {
  price.Values.resize(4);
  spec.Fields = "ClosePrice,Volume,SymbolID";
  EXPECT_EQ(Export(), "31.500,,ABC\r\n");
}

TEST_F(AsciiExport, Modifications) {
  spec.Fields = "OpenPrice,HighPrice,LowPrice,ClosePrice,Volume,OpenInterest";
  spec.ModifyData = true;
  spec.Modifications[amOpen] = {true, moAdd, 1};
  spec.Modifications[amHigh] = {true, moSubtract, 2};
  spec.Modifications[amLow] = {false, moMultiply, 100};  // not enabled
  spec.Modifications[amClose] = {true, moDivide, 0};
  spec.Modifications[amVolume] = {true, moDivide, 3};
  spec.Modifications[amOpenInterest] = {true, moMultiply, 2.5};
  EXPECT_EQ(Export(), "31.000,30.000,29.750,0.000,1666666667,18\r\n");
  spec.Modifications[amVolume] = {true, moDivide, 0};
  spec.ModifyData = true;
  EXPECT_EQ(Export(), "31.000,30.000,29.750,0.000,0,18\r\n");
  spec.ModifyData = false;  // the switch over all six
  EXPECT_EQ(Export(), "30.000,32.000,29.750,31.500,5000000000,7\r\n");
}

TEST_F(AsciiExport, OnlyListedInstrumentsAreWritten) {
  security.Instrument = "Option";
  EXPECT_TRUE(WriteOne());
  EXPECT_EQ(Output(), "");
}

TEST_F(AsciiExport, AValueBeyondAWholeNumberWritesNoLine) {
  price.Values[4] = 1e300;
  spec.Fields = "SymbolID,Volume";
  EXPECT_FALSE(WriteOne());
  EXPECT_EQ(Output(), "");
}

TEST_F(AsciiExport, AFixedFileIsRewrittenOnlyForTheFirstFileOfARun) {
  spec.OverwriteExistingFile = true;
  spec.HeadingsOnFirstLine = true;
  TVKTPriceDataRecord later = price;
  later.Values[3] = 40;
  EXPECT_EQ(Export({price}), "SymbolID,DataDate,ClosePrice\r\nABC,20070305,31.500\r\n");
  // Later files of the same run append, without headings.
  EXPECT_EQ(Export({later}, true), "SymbolID,DataDate,ClosePrice\r\nABC,20070305,31.500\r\nABC,20070305,40.000\r\n");
  // The next run's first file rewrites it.
  EXPECT_EQ(Export({later}), "SymbolID,DataDate,ClosePrice\r\nABC,20070305,40.000\r\n");
  // Without overwriting, an existing file is appended to.
  spec.OverwriteExistingFile = false;
  EXPECT_EQ(Export({price}), "SymbolID,DataDate,ClosePrice\r\nABC,20070305,40.000\r\nABC,20070305,31.500\r\n");
}

TEST_F(AsciiExport, ADailyFileIsNamedByTodayAndAppendedTo) {
  spec.FileNaming = 0;
  spec.FilePrefix = "eod";
  spec.FileDateFormat = "yymmdd";
  spec.FileExtension = ".csv";
  spec.OverwriteExistingFile = true;  // only for a fixed file
  TAsciiExporter e;
  e.SetSpecification(spec);
  const auto path = dir.Path() / "out" / "deep" / ("eod" + FormatDateTime("yymmdd", Today()) + ".csv");
  EXPECT_EQ(e.OutputPath(), path);
  for (int run = 0; run < 2; ++run) {
    e.OpenFile();
    EXPECT_TRUE(e.WriteRecord(price, "ABC", security));
    e.CloseFile();
  }
  EXPECT_EQ(test::ReadFileBytes(path), "ABC,20070305,31.500\r\nABC,20070305,31.500\r\n");
}

TEST_F(AsciiExport, AnOutputThatCannotBeOpenedStaysClosed) {
  test::WriteFileBytes(dir.Path() / "blocker", "a file where the folder should be");
  spec.OutputLocation = (dir.Path() / "blocker" / "sub").string();
  TAsciiExporter e;
  e.SetSpecification(spec);
  e.OpenFile();
  EXPECT_FALSE(e.IsOpen);
  EXPECT_FALSE(e.WriteRecord(price, "ABC", security));
}

// ---------------------------------------------------------------------------
// The specifications file

// Tagged values written out by hand.
struct TBytes {
  std::string b;
  TBytes& Text(const std::string& s) {
    if (s.size() <= 255) {
      b += '\x06';
      b += static_cast<char>(s.size());
    } else {
      b += '\x0c';
      for (int i = 0; i < 4; ++i) b += static_cast<char>((s.size() >> (8 * i)) & 0xff);
    }
    b += s;
    return *this;
  }
  TBytes& Raw(std::initializer_list<unsigned> bytes) {
    for (unsigned x : bytes) b += static_cast<char>(x);
    return *this;
  }
};

TAsciiSpecification FixtureSpecification() {
  TAsciiSpecification s;
  s.Name = "Daily";
  s.OutputLocation = std::string(300, 'd');
  s.FileNaming = 1;
  s.FilePrefix = "eod";
  s.FileDateFormat = "yymmdd";
  s.FileExtension = ".txt";
  s.OutputFilename = "all.txt";
  s.OverwriteExistingFile = true;
  s.Fields = "SymbolID,ClosePrice";
  s.FieldDelimiter = ",";
  s.TextDelimiter = "\"";
  s.DateFormat = "dd/mm/yyyy";
  s.HeadingsOnFirstLine = false;
  s.Instruments = "Stock";
  s.ModifyData = true;
  s.Modifications[amOpen] = {true, moAdd, 1.5};
  s.Modifications[amHigh] = {false, moSubtract, 0};
  s.Modifications[amLow] = {true, moMultiply, -2};
  s.Modifications[amClose] = {false, moDivide, 0.1};
  s.Modifications[amVolume] = {true, moDivide, 1000};
  s.Modifications[amOpenInterest] = {false, moAdd, 0};
  return s;
}

std::string FixtureBytes() {
  TBytes f;
  f.Text("Daily").Text(std::string(300, 'd'));
  f.Raw({0x02, 0x01});  // FileNaming 1
  f.Text("eod").Text("yymmdd").Text(".txt").Text("all.txt");
  f.Raw({0x09});  // OverwriteExistingFile
  f.Text("SymbolID,ClosePrice").Text(",").Text("\"").Text("dd/mm/yyyy");
  f.Raw({0x08});  // HeadingsOnFirstLine
  f.Text("Stock");
  f.Raw({0x09});  // ModifyData
  // Enabled, Operator, Value as an 80-bit extended (mantissa, then sign and exponent).
  f.Raw({0x09, 0x02, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F});     // add 1.5
  f.Raw({0x08, 0x02, 0x01, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});              // subtract 0
  f.Raw({0x09, 0x02, 0x02, 0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0});     // multiply -2
  // 0.1 is held as a double: its 53-bit mantissa widened with zeros.
  f.Raw({0x08, 0x02, 0x03, 0x05, 0x00, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F});  // divide 0.1
  f.Raw({0x09, 0x02, 0x03, 0x05, 0, 0, 0, 0, 0, 0, 0, 0xFA, 0x08, 0x40});     // divide 1000
  f.Raw({0x08, 0x02, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});              // add 0
  return f.b;
}

TEST(ExportSpecifications, FileBytesAsWrittenByHand) {
  const std::string expected = FixtureBytes();
  EXPECT_EQ(SpecificationsBytes({FixtureSpecification()}), expected);
  EXPECT_EQ(static_cast<unsigned char>(expected[7]), 0x0c) << "the 300-character text has tag 12";
  test::TempDir dir;
  test::WriteFileBytes(dir.Path() / kExportSpecificationsFile, expected + expected);
  std::vector<TAsciiSpecification> list;
  LoadSpecifications(list, dir.Path() / kExportSpecificationsFile);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], FixtureSpecification());
  EXPECT_EQ(list[1].OutputLocation, std::string(300, 'd'));
}

TEST(ExportSpecifications, SaveReplacesLoadAppends) {
  test::TempDir dir;
  const auto file = dir.Path() / kExportSpecificationsFile;
  std::vector<TAsciiSpecification> list;
  LoadSpecifications(list, file);
  EXPECT_TRUE(list.empty()) << "no file, no specifications";
  TAsciiSpecification a = FixtureSpecification(), b;
  b.Name = "Second";
  ASSERT_TRUE(SaveSpecifications({a, b}, file));
  ASSERT_TRUE(SaveSpecifications({b}, file));
  list.push_back(a);
  LoadSpecifications(list, file);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1], b);
}

TEST(ExportSpecifications, ValuesInOtherEncodingsOfTheirKindAreRead) {
  std::string bytes = FixtureBytes();
  // FileNaming as a 4-byte integer, the first modification's value as an integer.
  const std::size_t naming = bytes.find(std::string("\x02\x01", 2), 300);
  bytes.replace(naming, 2, std::string("\x04\x01\x00\x00\x00", 5));
  const std::size_t value = bytes.find(std::string("\x05\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\x3F", 11));
  ASSERT_NE(value, std::string::npos);
  bytes.replace(value, 11, std::string("\x02\x07", 2));
  test::TempDir dir;
  test::WriteFileBytes(dir.Path() / "s.dat", bytes);
  std::vector<TAsciiSpecification> list;
  LoadSpecifications(list, dir.Path() / "s.dat");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].FileNaming, 1);
  EXPECT_EQ(list[0].Modifications[amOpen].Value, 7);
}

TEST(ExportSpecifications, AFileCutInsideARecordKeepsTheRecordsBefore) {
  const std::string one = FixtureBytes();
  test::TempDir dir;
  for (std::size_t cut = 1; cut < one.size(); ++cut) {
    test::WriteFileBytes(dir.Path() / "s.dat", one + one.substr(0, cut));
    std::vector<TAsciiSpecification> list;
    LoadSpecifications(list, dir.Path() / "s.dat");
    ASSERT_EQ(list.size(), 1u) << cut;
    EXPECT_EQ(list[0], FixtureSpecification());
  }
}

}  // namespace
}  // namespace mivo
