// The downloaded data file as a container, the record loop of the meta
// processors, the registries and the scaled integers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "online/distribution/FileProcessors.h"
#include "platform/Zip.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

TEST(DownloadedFile, DataDateFromTheEntryName) {
  const struct {
    const char* name;
    TDateTime date;
  } cases[] = {
      {"ASX070305.txt", EncodeDate(2007, 3, 5)},
      {"fut_191231_x.txt", EncodeDate(2019, 12, 31)},  // below 20: 20yy
      {"e200101.txt", EncodeDate(1920, 1, 1)},          // 20 and above: 19yy
      {"991231", EncodeDate(1999, 12, 31)},
      {"names.txt", 0},      // no digit
      {"a07030", 0},         // fewer than six characters
      {"x071305.txt", 0},    // month 13
      {"ASX070230.txt", 0},  // 30 February
      {"ASX070431.txt", 0},  // 31 April
      {"ASX070229.txt", 0},  // 29 February of a common year
      {"ASX080229.txt", EncodeDate(2008, 2, 29)},
      {"ASX070100.txt", 0},  // day 0
      {"x07a305.txt", 0},    // not all digits
  };
  for (const auto& c : cases) EXPECT_EQ(DataDateFromEntryName(c.name), c.date) << c.name;
}

TEST(DownloadedFile, KindFromTheHeaderLine) {
  const struct {
    const char* text;
    const char* kind;
    bool security;
  } cases[] = {
      {"Type=ServerList\r\n1|a|b\r\n", "ServerList", false},
      {"DataFile\r\nE1,BHP,20070305,10.5,1K,0,1\r\n", "DataFile", true},  // no Type: the whole line
      {"Version=2 \"Type=ASX Equity\",Exchange=ASX\n", "ASX Equity", false},
      {"Type=DataFile,Exchange=ASX,Instrument=Option,\"PackDesc=End of day, ASX\"\n", "DataFile", true},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    const TDataFileHeader h = ReadDataFileHeader(in);
    EXPECT_EQ(h.Kind, c.kind) << c.text;
    EXPECT_EQ(h.IsSecurityData(), c.security) << c.text;
    EXPECT_EQ(in.tellg(), 0) << "the stream is rewound";
  }
  std::istringstream in("Type=DataFile,Exchange=ASX,Instrument=Option,\"PackDesc=End of day, ASX\"\n");
  const TDataFileHeader h = ReadDataFileHeader(in);
  EXPECT_EQ(h.Exchange, "ASX");
  EXPECT_EQ(h.Instrument, "Option");
  EXPECT_EQ(h.PackDesc, "End of day, ASX");
}

TEST(DownloadedFile, OnlyTheFirstEntryOfTheArchiveIsRead) {
  test::TempDir dir;
  const auto file = dir.Path() / "ASX070305.zip";
  {
    platform::TZipWriter zip;
    zip.Create(file);
    zip.AddFromMemory("ASX070305.txt", "Type=ServerList\r\n1|a|b\r\n");
    zip.AddFromMemory("other080101.txt", "ignored");
    zip.Close();
  }
  const TDownloadedEntry entry = ReadDownloadedFile(file);
  EXPECT_EQ(entry.Name, "ASX070305.txt");
  EXPECT_EQ(entry.Text, "Type=ServerList\r\n1|a|b\r\n");
  EXPECT_EQ(entry.DataDate, EncodeDate(2007, 3, 5));

  // A cut-off download fails clearly instead of giving part of a text.
  const std::string bytes = test::ReadFileBytes(file);
  test::WriteFileBytes(dir.Path() / "cut.zip", bytes.substr(0, bytes.size() / 2));
  EXPECT_THROW(ReadDownloadedFile(dir.Path() / "cut.zip"), platform::EZipError);
  test::WriteFileBytes(dir.Path() / "none.zip", "not an archive");
  EXPECT_THROW(ReadDownloadedFile(dir.Path() / "none.zip"), platform::EZipError);
}

// A meta processor that records what the record loop asks of it.
class TRecordingProcessor : public TMetaFileProcessor {
public:
  bool Prepare() override {
    calls.push_back("Prepare");
    return prepareResult;
  }
  bool ProcessRecord(TCSVInputFilter& reader) override {
    calls.push_back(reader.GetField(1) + "/" + reader.GetField(2));
    if (cancelAfter > 0 && --cancelAfter == 0) *cancel = true;
    return false;  // not inspected
  }
  bool Finish() override {
    calls.push_back("Finish");
    return true;
  }
  std::vector<std::string> calls;
  bool prepareResult = true;
  int cancelAfter = 0;
  bool* cancel = nullptr;
};

struct TRun {
  bool result;
  std::vector<std::string> calls;
  int records;
  std::vector<std::string> dates;
  std::vector<int> positions;
  int maximum = -1;
};

TRun RunProcessor(const std::string& text, bool prepare = true, int cancelAfter = 0) {
  TRecordingProcessor p;
  bool cancel = false;
  p.prepareResult = prepare;
  p.cancelAfter = cancelAfter;
  p.cancel = &cancel;
  TRun run{};
  p.SetDateLabel([&](const std::string& t) { run.dates.push_back(t); });
  p.SetProgressBar({[&](int, int max) { run.maximum = max; }, [&](int pos) { run.positions.push_back(pos); }});
  int pumped = 0;
  std::istringstream in(text);
  run.result = p.Process(in, cancel, [&] { ++pumped; });
  run.calls = p.calls;
  run.records = p.RecordCount;
  EXPECT_EQ(pumped, run.records + (cancelAfter > 0 ? 1 : 0)) << "events run before every record";
  return run;
}

TEST(MetaFileProcess, RecordsBetweenPrepareAndFinish) {
  const TRun run = RunProcessor("Type=X\r\n1|a\r\n2|b\n\n3|c\r\n");
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.calls, (std::vector<std::string>{"Prepare", "1/a", "2/b", "3/c", "Finish"}));
  EXPECT_EQ(run.records, 3);
  EXPECT_EQ(run.maximum, 5);  // four lines and the end
  EXPECT_EQ(run.positions, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_EQ(run.dates, (std::vector<std::string>{"Not Available", "Not Available"}));
}

TEST(MetaFileProcess, TheLastLineWithoutALineEndIsARecord) {
  const TRun run = RunProcessor("Type=X\r\n1|a\r\n2|b");
  EXPECT_EQ(run.calls, (std::vector<std::string>{"Prepare", "1/a", "2/b", "Finish"}));
  EXPECT_EQ(run.records, 2);
  const TRun zeroEnded = RunProcessor(std::string("Type=X\r\n1|a", 11) + std::string(1, '\0'));
  EXPECT_EQ(zeroEnded.records, 1);
}

TEST(MetaFileProcess, HeaderOnly) {
  for (const char* text : {"Type=X\r\n", "Type=X"}) {
    const TRun run = RunProcessor(text);
    EXPECT_TRUE(run.result) << text;
    EXPECT_EQ(run.calls, (std::vector<std::string>{"Prepare", "Finish"})) << text;
    EXPECT_EQ(run.records, 0) << text;
  }
}

TEST(MetaFileProcess, AFailingPrepareStopsBeforeAnyRecord) {
  const TRun run = RunProcessor("Type=X\r\n1|a\r\n", false);
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.calls, (std::vector<std::string>{"Prepare"}));
}

TEST(MetaFileProcess, CancelStopsBeforeTheNextRecordAndSkipsFinish) {
  const TRun run = RunProcessor("Type=X\r\n1|a\r\n2|b\r\n3|c\r\n", true, 2);
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.calls, (std::vector<std::string>{"Prepare", "1/a", "2/b"}));
  EXPECT_EQ(run.records, 2);
}

TEST(Registries, KindsInOrderFoundWhateverTheCase) {
  std::vector<std::string> meta, data;
  for (int i = 0; i < MetaFileProcessors().Count(); ++i) meta.push_back(MetaFileProcessors().Name(i));
  for (int i = 0; i < DataFileProcessors().Count(); ++i) data.push_back(DataFileProcessors().Name(i));
  EXPECT_EQ(meta, (std::vector<std::string>{"ExchangeList1", "ServerList", "FundamentalDataFile", "Classifications",
                                            "CrossRatesData", "FuturesRoot1", "MasterSymbol",
                                            "FundamentalIntDataFile2"}));
  EXPECT_EQ(data, (std::vector<std::string>{"Future", "ASX Equity", "ASX Option"}));
  EXPECT_EQ(MetaFileProcessors().IndexOf("serverlist"), 1);
  EXPECT_EQ(MetaFileProcessors().IndexOf("MASTERSYMBOL"), 6);
  EXPECT_EQ(DataFileProcessors().IndexOf("asx OPTION"), 2);
  EXPECT_EQ(MetaFileProcessors().IndexOf("DataFile"), -1);
  auto f = DataFileProcessors().Find("future")->CreateProcessor();
  EXPECT_EQ(f->RecordCode, "F1");
  EXPECT_EQ(DataFileProcessors().Find("ASX Equity")->CreateProcessor()->RecordCode, "E1");
  EXPECT_EQ(DataFileProcessors().Find("ASX Option")->CreateProcessor()->RecordCode, "O2");
  EXPECT_NE(MetaFileProcessors().Find("CrossRatesData")->CreateProcessor(), nullptr);
}

TEST(Registries, DuplicatesAreKeptAndTheFirstIsFound) {
  class TAgent : public TMetaFileProcessorAgent {
  public:
    explicit TAgent(int id) : id(id) {}
    std::unique_ptr<TMetaFileProcessor> CreateProcessor() override { return nullptr; }
    int id;
  };
  TMetaFileProcessorRegistry registry;
  registry.Add("Kind", std::make_unique<TAgent>(1));
  registry.Add("KIND", std::make_unique<TAgent>(2));
  EXPECT_EQ(registry.Count(), 2);
  EXPECT_EQ(static_cast<TAgent*>(registry.Find("kind"))->id, 1);
}

TEST(ScaledIntegers, Suffixes) {
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {{"12K", 12000}, {"3N", 300000}, {"7E", 700}, {"5X", 0},  {"", 0},
               {"4T", 40000},  {"250", 250},   {"-2K", -2000}, {"0", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(TDataFileProcessor::ParseScaledInt(c.text), c.value) << c.text;
    EXPECT_EQ(TDataFileProcessor::ParseScaledInt64(c.text), c.value) << c.text;
  }
  EXPECT_EQ(TDataFileProcessor::ParseScaledInt64("50000N"), 5000000000LL);
  for (const char* bad : {"1.5", "1.5K", "xK", "K"}) {
    EXPECT_THROW(TDataFileProcessor::ParseScaledInt(bad), EConvertError) << bad;
    EXPECT_THROW(TDataFileProcessor::ParseScaledInt64(bad), EConvertError) << bad;
  }
  // Beyond the type's range fails instead of wrapping.
  EXPECT_THROW(TDataFileProcessor::ParseScaledInt("50000N"), EConvertError);
  EXPECT_THROW(TDataFileProcessor::ParseScaledInt64("99999999999999999N"), EConvertError);
}

}  // namespace
}  // namespace mivo
