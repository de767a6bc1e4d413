// Damaged downloads: cut-off archives, entries and lines, garbage fields and
// a specifications file cut inside a record. Every one fails clearly or is
// skipped, nothing is written half, and (in the AddressSanitizer build) no
// byte is read or written out of bounds.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "database/DatabaseInstallation.h"
#include "online/distribution/AsciiExporter.h"
#include "online/distribution/DataFileProcessors.h"
#include "online/distribution/MetaFileProcessor.h"
#include "platform/Zip.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

const char* const kGoodLines[] = {
    "E1,BHP,20070305,10.5$#;+0.25!@,12K,3N,1",
    "F1,ES,20070305,1400.25-1.5:,5000,200,3,7",
    "O2,BHPXYZ,20070305,0.5{}[],100,20,4,050307 143000,11,12,0.25,0.5,0.75,1.5",
};

std::string Garbage(std::mt19937& rng, std::size_t length) {
  static const std::string alphabet = "0123456789.,+-:;!@#$%^&*(){}[]<>?~FGHJKNETX \"|\r\n";
  std::string s;
  for (std::size_t i = 0; i < length; ++i) {
    const auto r = rng();
    s += (r % 7 == 0) ? static_cast<char>(r >> 8) : alphabet[(r >> 8) % alphabet.size()];
  }
  return s;
}

class DamagedPriceLines : public ::testing::Test {
protected:
  void SetUp() override {
    // The stores as the program installs them.
    InstallDatabases();
    previous = SetPriceFieldMapLookup(
        [](const std::string&, const std::string&, std::int32_t& count, TPriceFieldIndexes& indexes) {
          count = 12;  // fewer fields than positions: the rest must be skipped, not written past the end
          for (int i = 0; i < 17; ++i) indexes[i] = i == 0 ? -1 : (i * 5) % 19 - 2;
        });
  }
  void TearDown() override { SetPriceFieldMapLookup(previous); }

  // Every line through the three decoders; accepted records have their whole value array.
  void Decode(const std::string& text) {
    std::istringstream in(text);
    TCSVInputFilter reader(in);
    TFuturesDataFileProcessor f;
    TAsxEquityDataFileProcessor e;
    TAsxOptionDataFileProcessor o;
    TDataFileProcessor* processors[] = {&f, &e, &o};
    int logged = 0;
    for (TDataFileProcessor* p : processors) p->ErrorLog = [&](const std::vector<std::string>&) { ++logged; };
    for (reader.Next(); !reader.CurrentLine().empty(); reader.Next()) {
      for (TDataFileProcessor* p : processors) {
        TVKTPriceDataRecord price;
        TSymbolRec symbol;
        symbol.Instrument = "Option";
        if (p->ParseRecord(reader, price, symbol)) {
          ++accepted;
          EXPECT_EQ(price.Values.size(), 12u);
        }
      }
      if (reader.EndOfData()) break;
    }
    logs += logged;
  }

  TPriceFieldMapLookup previous;
  int accepted = 0;
  int logs = 0;
};

TEST_F(DamagedPriceLines, LinesCutAtEveryCharacter) {
  for (const char* good : kGoodLines) {
    const std::string line(good);
    for (std::size_t cut = 0; cut <= line.size(); ++cut) Decode(line.substr(0, cut));
  }
  EXPECT_GT(accepted, 0);
}

TEST_F(DamagedPriceLines, GarbageFields) {
  std::mt19937 rng(61);
  for (int round = 0; round < 3000; ++round) {
    std::string line = kGoodLines[round % 3];
    // Replace one field, or the whole line, with garbage.
    if (round % 5 == 0) {
      line = Garbage(rng, rng() % 200);
    } else {
      std::vector<std::string> fields;
      std::stringstream ss(line);
      for (std::string f; std::getline(ss, f, ',');) fields.push_back(f);
      fields[rng() % fields.size()] = Garbage(rng, rng() % 40);
      line.clear();
      for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
    }
    Decode(line);
  }
  EXPECT_GT(logs, 0);
}

TEST_F(DamagedPriceLines, VeryLongNumbers) {
  Decode("E1,BHP,20070305," + std::string(5000, '9') + ",1,1,1");
  Decode("E1,BHP,20070305,1." + std::string(5000, '7') + ",1,1,1");
  Decode("E1,BHP,20070305,1," + std::string(100, '9') + "N," + std::string(100, '9') + "K,1");
}

// A meta processor that keeps what it was given.
class TKeeping : public TMetaFileProcessor {
public:
  bool Prepare() override { return true; }
  bool ProcessRecord(TCSVInputFilter& reader) override {
    for (int i = 1; i <= reader.GetFieldCount() + 1; ++i) kept += reader.GetField(i) + "|";
    return true;
  }
  bool Finish() override {
    finished = true;
    return true;
  }
  std::string kept;
  bool finished = false;
};

TEST(DamagedEntries, TextsCutAtEveryByte) {
  const std::string text = "Type=FundamentalIntDataFile2\r\n1|100|200|300|4|5|6|buy|1.5\r\n2|7|8|45000|9|10\r\n"
                           "3|\"quoted|x\"\r\n" + std::string("\0\0\r\r\n", 5) + "1|1|2|3|4|5|6|s|2.5\r\n";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::string part = text.substr(0, cut);
    bool cancel = false;
    TKeeping k;
    std::istringstream a(part);
    EXPECT_TRUE(k.Process(a, cancel));
    EXPECT_TRUE(k.finished);
    TFundamentalIntDataFileProcessor f;
    std::istringstream b(part);
    f.Process(b, cancel);
    EXPECT_EQ(static_cast<int>(f.Rows.size()) >= f.RecordCount, true) << cut;
  }
}

TEST(DamagedEntries, CutOffArchivesFailClearly) {
  test::TempDir dir;
  const auto file = dir.Path() / "d.zip";
  {
    platform::TZipWriter zip;
    zip.Create(file);
    std::string text = "Type=DataFile\r\n";
    for (int i = 0; i < 200; ++i) text += std::string(kGoodLines[i % 3]) + "\r\n";
    zip.AddFromMemory("ASX070305.txt", text);
    zip.Close();
  }
  const std::string bytes = test::ReadFileBytes(file);
  int failures = 0;
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
    test::WriteFileBytes(dir.Path() / "cut.zip", bytes.substr(0, cut));
    try {
      ReadDownloadedFile(dir.Path() / "cut.zip");
      ADD_FAILURE() << "a cut archive read at " << cut;
    } catch (const platform::EZipError&) {
      ++failures;
    }
  }
  EXPECT_GT(failures, 0);
  // Bytes changed inside the packed entry fail its check rather than give a changed text.
  std::string changed = bytes;
  changed[60] = static_cast<char>(changed[60] ^ 0x55);
  test::WriteFileBytes(dir.Path() / "changed.zip", changed);
  EXPECT_THROW(ReadDownloadedFile(dir.Path() / "changed.zip"), platform::EZipError);
}

TEST(DamagedSpecifications, CutAndGarbledFiles) {
  TAsciiSpecification s;
  s.Name = "Daily";
  s.OutputLocation = std::string(300, 'o');
  s.Fields = "SymbolID,ClosePrice";
  s.Modifications[amClose] = {true, moMultiply, 2.5};
  const std::string one = SpecificationsBytes({s});
  test::TempDir dir;
  const auto file = dir.Path() / kExportSpecificationsFile;
  for (std::size_t cut = 0; cut < one.size(); ++cut) {
    test::WriteFileBytes(file, one + one.substr(0, cut));
    std::vector<TAsciiSpecification> list;
    LoadSpecifications(list, file);
    ASSERT_EQ(list.size(), 1u) << cut;
    EXPECT_EQ(list[0], s);
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = one + one;
    for (int k = 0; k < 3; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    test::WriteFileBytes(file, bytes);
    std::vector<TAsciiSpecification> list;
    LoadSpecifications(list, file);
    EXPECT_LE(list.size(), 2u);
  }
}

TEST(DamagedExport, NoLineIsWrittenHalf) {
  test::TempDir dir;
  TAsciiSpecification s;
  s.OutputLocation = dir.Path().string();
  s.FileNaming = 1;
  s.OutputFilename = "out.txt";
  s.Fields = "SymbolID,ClosePrice,Volume,OpenInterest";
  s.FieldDelimiter = ",";
  s.Instruments = "Stock";
  TVKTNewSecurityData security;
  security.Instrument = "Stock";
  for (const char* f : {"Close", "Volume", "Open Interest"}) security.Fields.push_back({f, 3});
  TAsciiExporter e;
  e.SetSpecification(s);
  e.OpenFile();
  const double bad[] = {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()};
  int written = 0;
  for (double v : bad) {
    TVKTPriceDataRecord r;
    r.Values = {1.5, v, 3};
    if (e.WriteRecord(r, "BAD", security)) ++written;
    r.Values = {1.5, 2, v};
    if (e.WriteRecord(r, "BAD", security)) ++written;
  }
  TVKTPriceDataRecord good;
  good.Values = {1.5, 2, 3};
  EXPECT_TRUE(e.WriteRecord(good, "OK", security));
  e.CloseFile();
  EXPECT_EQ(written, 0);
  EXPECT_EQ(test::ReadFileBytes(dir.Path() / "out.txt"), "OK,1.500,2,3\r\n");
}

}  // namespace
}  // namespace mivo
