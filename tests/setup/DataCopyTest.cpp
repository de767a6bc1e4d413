// The copy from a data CD: fixture CDs in temporary folders whose archives
// are encrypted with a password the test sets, copied into a program folder
// with the real main database and the program's own data format.
#include <gtest/gtest.h>

#include <fstream>

#include "setup/DataCopy.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/TraditionalZip.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;
const char* const kPassword = "fixture-cd-7f3;+=";

class DataCopy : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    cd = dir.Path() / "cd";
    WriteFileBytes(cd / "Readme.txt", "MIVO Historical Data\r\n");
    TraditionalZip date(kPassword);
    date.Add("DataDate.txt", " 20240112\r\n");
    date.Write(cd / "Data" / "DataDate.zip");
    KelvarnSettings()->WriteString("DataCopy", "CDPassword", kPassword);
  }
  // The own database's archive: stocks of two exchanges, indices, and data.dat.
  void OwnArchive(const std::string& password = kPassword) {
    TraditionalZip z(password);
    z.Add("Stocks/ASX/mexdat.dat", "asx stocks");
    z.Add("Stocks/NYSE/mexdat.dat", "nyse stocks");
    z.Add("Indices/ASX/mexdat.dat", "asx indices");
    z.Add("Forex/FX/mexdat.dat", "forex");
    z.Add("data.dat", "Stocks\\ASX\\mexdat.dat\r\nIndices\\ASX\\mexdat.dat\r\nForex\\FX\\mexdat.dat\r\n");
    z.Write(cd / "Data" / "MIVOInt.zip");
  }
  TDataCopySetup NewSetup() {
    TDataCopySetup s;
    s.SourceDrive = cd.string();
    s.CopyMivoInt = true;
    s.MivoDatabaseFolder = (dir.Path() / "Copied").string();
    s.Password = DataCDPassword(dir.Path());
    s.CountryOfMivoCode = [](const std::string& code) { return code == "ASX" ? std::string("Australia") : ""; };
    s.OnProgress = [this](const std::string& title, const std::string& file, bool& cancel, int total, int number) {
      progress.push_back(title + "|" + file + "|" + std::to_string(number) + "/" + std::to_string(total));
      if (cancelAt == number) cancel = true;
    };
    return s;
  }
  std::vector<std::string> progress;
  int cancelAt = -1;
  fs::path cd;
};

TEST_F(DataCopy, ShortSymbols) {
  const std::pair<const char*, const char*> cases[] = {{"ESH2009.CME", "ESH09CME"}, {"SP-H2009.CME", "SPH09CME"},
                                                       {"GANN2009.X", "GANN2009X"}, {"AB.C", "ABC"},
                                                       {"BHP", "BHP"},             {"gann2009.cbt", "gann2009cbt"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(TDataCopyProcessor::ShortSymbol(in), out) << in;
}

TEST_F(DataCopy, EntryFilter) {
  TDataCopyProcessor p;
  p.Instruments.Add("Stocks");
  p.Instruments.Add("Forex");
  p.Instruments.Add("Futures");
  p.Markets.Add("Australia");
  p.CountryOfMivoCode = [](const std::string& code) { return code == "ASX" ? std::string("Australia") : "USA"; };
  const std::pair<const char*, bool> cases[] = {
      {"Stocks/Australia/a.dat", true}, {"stocks/AUSTRALIA/a.dat", true}, {"Stocks/ASX/a.dat", true},
      {"Stocks/NYSE/a.dat", false},     {"Forex/USA/a.dat", true},        {"Futures/CME/a.dat", true},
      {"Indices/Australia/a.dat", false}, {"data.dat", false},           {"Stocks\\ASX\\a.dat", true}};
  for (const auto& [name, selected] : cases) EXPECT_EQ(p.EntrySelected(name), selected) << name;
  p.Markets.Add("All");
  EXPECT_TRUE(p.EntrySelected("data.dat"));
  EXPECT_TRUE(p.EntrySelected("Stocks/NYSE/a.dat"));
  EXPECT_FALSE(p.EntrySelected("Indices/ASX/a.dat"));
  EXPECT_EQ(TDataCopyProcessor::MetaStockArchive("x,class,short"), "MSClass.zip");
  EXPECT_EQ(TDataCopyProcessor::MetaStockArchive("x,alpha"), "MSAlpha.zip");
  EXPECT_EQ(TDataCopyProcessor::MetaStockArchive(""), "MSAlpha.zip");
}

TEST_F(DataCopy, OwnDatabaseCopiedFilteredAndRegisteredOnce) {
  OwnArchive();
  KelvarnSettings()->SetPackTypes("Index");
  for (int run = 0; run < 2; ++run) {
    TDataCopySetup s = NewSetup();
    s.Instruments.Add("Stocks");
    s.Instruments.Add("Fundamental");  // skipped
    s.Markets.Add("Australia");
    progress.clear();
    ASSERT_NO_THROW(s.CopyHistoricalData()) << (messages.empty() ? "" : messages.back());
  }
  const fs::path daily = dir.Path() / "Copied" / "Daily";
  EXPECT_EQ(ReadFileBytes(daily / "Stocks/ASX/mexdat.dat"), "asx stocks");
  EXPECT_FALSE(fs::exists(daily / "Stocks/NYSE"));
  EXPECT_FALSE(fs::exists(daily / "Indices"));
  EXPECT_FALSE(fs::exists(daily / "data.dat"));  // a root data.dat comes only with "All"
  EXPECT_EQ(progress, (std::vector<std::string>{"MIVO [" + daily.string() + "]|Stocks/ASX/mexdat.dat|1/1"}));
  EXPECT_EQ(KelvarnSettings()->GetPackTypes(), "Index,Stock");
  int copied = 0;
  for (const auto& db : KelvarnSettings()->GetDatabases())
    if (fs::path(db->Location) == fs::path((dir.Path() / "Copied").string() + "/")) {
      ++copied;
      EXPECT_EQ(db->Include, std::vector<std::string>{"Stock"});
    }
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(KelvarnSettings()->GetDatabases().size(), 2u);  // the default one stays
}

TEST_F(DataCopy, DataDatKeepsTheChosenInstrumentsWithAll) {
  OwnArchive();
  TDataCopySetup s = NewSetup();
  s.Instruments.Add("Stocks");
  s.Instruments.Add("Forex");
  s.Markets.Add("All");
  ASSERT_NO_THROW(s.CopyHistoricalData());
  const fs::path daily = dir.Path() / "Copied" / "Daily";
  EXPECT_EQ(ReadFileBytes(daily / "data.dat"), "Stocks\\ASX\\mexdat.dat\r\nForex\\FX\\mexdat.dat\r\n");
  EXPECT_TRUE(fs::exists(daily / "Stocks/NYSE/mexdat.dat"));
  EXPECT_EQ(progress.size(), 4u);  // two stocks files, the forex file and data.dat
}

TEST_F(DataCopy, WrongPasswordIsReportedAndRegistersNothing) {
  OwnArchive("another password");
  TDataCopySetup s = NewSetup();
  s.Instruments.Add("Stocks");
  s.Markets.Add("All");
  EXPECT_THROW(s.CopyHistoricalData(), EAbort);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().rfind("An Error occured while Copying Historical Data.\rThe Error that occured is: ", 0),
            0u)
      << messages.back();
  EXPECT_NE(messages.back().find(".\rThis may be due to lack of hard disk space. Click on OK to continue."),
            std::string::npos);
  EXPECT_EQ(KelvarnSettings()->GetDatabases().size(), 1u);
}

TEST_F(DataCopy, UnsafeEntryNamesAreRefusedBeforeAnythingIsWritten) {
  for (const char* unsafe : {"Stocks/../../escaped.txt", "/Stocks/abs.txt", "C:/Stocks/drive.txt"}) {
    TraditionalZip z(kPassword);
    z.Add("Stocks/ASX/mexdat.dat", "fine");
    z.Add(unsafe, "bad");
    z.Write(cd / "Data" / "MIVOInt.zip");
    TDataCopySetup s = NewSetup();
    s.Instruments.Add("Stocks");
    s.Instruments.Add("C:");
    s.Instruments.Add("");
    s.Markets.Add("All");
    messages.clear();
    EXPECT_THROW(s.CopyHistoricalData(), EAbort) << unsafe;
    ASSERT_EQ(messages.size(), 1u) << unsafe;
    EXPECT_NE(messages[0].find("unsafe file name"), std::string::npos) << messages[0];
    EXPECT_FALSE(fs::exists(dir.Path() / "Copied" / "Daily" / "Stocks" / "ASX")) << unsafe;
    EXPECT_FALSE(fs::exists(dir.Path() / "escaped.txt"));
  }
}

TEST_F(DataCopy, CancelDuringUnpackingLeavesTheDatabaseListAlone) {
  OwnArchive();
  TDataCopySetup s = NewSetup();
  s.Instruments.Add("Stocks");
  s.Markets.Add("All");
  cancelAt = 1;
  EXPECT_THROW(s.CopyHistoricalData(), EAbort);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(KelvarnSettings()->GetDatabases().size(), 1u);
}

TEST_F(DataCopy, FundamentalsReplaceTheOldFileOnlyWhenComplete) {
  TraditionalZip z(kPassword);
  z.Add("fundDB.DB3", "new fundamentals");
  z.Write(cd / "Data" / "FundDB.zip");
  const fs::path folder = dir.Path() / "Fundamental";
  WriteFileBytes(folder / "FundDB.db3", "the user's fundamentals");
  auto run = [&](bool cancel) {
    TDataCopySetup s = NewSetup();
    s.FundamentalFolder = folder.string();
    std::vector<int> percents;
    s.OnPercent = [&](int percent, bool& c) {
      percents.push_back(percent);
      if (cancel && percent == 100) c = true;
    };
    bool aborted = false;
    try {
      s.CopyFundamentalData();
    } catch (const EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(aborted, cancel);
    return percents;
  };
  EXPECT_EQ(run(true), (std::vector<int>{0, 100}));
  EXPECT_EQ(ReadFileBytes(folder / "FundDB.db3"), "the user's fundamentals");
  EXPECT_FALSE(fs::exists(folder / "FundDB.db3.partial"));
  run(false);
  EXPECT_EQ(ReadFileBytes(folder / "FundDB.db3"), "new fundamentals");
  EXPECT_TRUE(messages.empty());
}

TEST_F(DataCopy, PasswordComesFromTheSettingElseTheProgramFolder) {
  EXPECT_EQ(DataCDPassword(dir.Path()), kPassword);
  KelvarnSettings()->WriteString("DataCopy", "CDPassword", "");
  EXPECT_EQ(DataCDPassword(dir.Path()), "");
  WriteFileBytes(dir.Path() / "DataCD.key", "from the key file\r\n");
  EXPECT_EQ(DataCDPassword(dir.Path()), "from the key file");
  TDataCopySetup s;
  EXPECT_THROW(s.LoadWizardDataFormats(), Exception);
}

}  // namespace
}  // namespace mivo::test
