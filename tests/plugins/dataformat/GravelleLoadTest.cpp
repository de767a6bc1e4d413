// The program's loader takes libGravelle.so from a program folder, as
// MivoDesk does at start-up, and works a database through the contract only.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/DataFormatLoader.h"
#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

TEST(GravelleLoad, AFreshProgramFolderListsMivoInt) {
  test::TempDir program, database;
  fs::copy_file(MIVO_GRAVELLE_LIBRARY, program / "libGravelle.so");
  int dummyApplication = 0;
  LoadDataFormats(program.Path(), &dummyApplication);
  const TDataFormatList* formats = DataFormatList();
  ASSERT_NE(formats, nullptr);
  ASSERT_EQ(formats->Count(), 1);
  EXPECT_EQ(formats->Names(0), "MIVO Int");
  const auto libraries = DataFormatLibraries();
  ASSERT_EQ(libraries.size(), 1u);
  EXPECT_EQ(libraries[0].State, flsRegistered);

  TVKTDataFormat* format = FindDataFormat("mivo int");
  ASSERT_NE(format, nullptr);
  EXPECT_NE(format->GetModuleHandle(), nullptr);
  EXPECT_FALSE(format->HasExtendedSettings());
  EXPECT_EQ(format->GetIndexFileName(), "mexdex.dat");
  EXPECT_NE(format->CreateExtendedSettings(), nullptr);

  const std::string root = database.Path().string() + "/";
  {
    // What the program does to store a new security.
    TVKTDataDirectoryList directories(true);
    TVKTNewSecurityData data = DefaultNewSecurityData("MSFT");
    data.Exchange = "NASDAQ";
    data.Plural = "Stocks";
    data.Fields = {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", 5}, {"Open Interest", 2}};
    EXPECT_EQ(format->AddNewSecurity(root, directories, data,
                                     {{45001, {1, 2, 0.5, 1.5, 1000, 0}}, {45002, {1.5, 2.5, 1, 2, 2000, 0}}}),
              0);
    for (int i = directories.Count() - 1; i >= 0; --i) directories.GetItem(i)->Close();
  }
  {
    // And to read it back.
    TVKTDataDirectoryList directories(true);
    format->LoadDirectories(root, directories, nullptr, nullptr);
    ASSERT_EQ(directories.Count(), 1);
    EXPECT_EQ(directories.FindDirectory("Stocks", "NASDAQ", 2), 0);
    TVKTDataDirectory* d = directories.GetItem(0);
    EXPECT_EQ(d->GetFormatName(), "MIVO Int");
    const int i = d->IndexOfSecurity("MSFT", "NASDAQ", 2, 0, "");
    ASSERT_GE(i, 0);
    TVKTSecurity* s = d->GetSecurity(i);
    EXPECT_EQ(s->GetRecordCount(), 2);
    TVKTDataRecordArray records(2);
    EXPECT_EQ(s->GetRecords(records), 2);
    EXPECT_EQ(records[1].Close, 2);
    EXPECT_EQ(records[1].Volume, 2000);
    TSeriesData series;
    EXPECT_EQ(s->FillSeriesData(series), 2);
    EXPECT_EQ(series.Symbol(), "MSFT");
    s->Release();
    for (int j = directories.Count() - 1; j >= 0; --j) directories.GetItem(j)->Close();
  }
  UnloadDataFormats();
  EXPECT_EQ(DataFormatList(), nullptr);
}

// A directory the program forgot to free goes with the library, and what its
// caches held reaches the files.
TEST(GravelleLoad, DirectoriesLeftAtUnloadAreFreedWithTheLibrary) {
  test::TempDir program, database;
  fs::copy_file(MIVO_GRAVELLE_LIBRARY, program / "libGravelle.so");
  const std::string root = database.Path().string() + "/";
  TVKTNewSecurityData data = DefaultNewSecurityData("LEFT");
  data.Exchange = "LSE";
  data.Plural = "Stocks";
  data.Fields = {{"Close", 3}};
  LoadDataFormats(program.Path());
  {
    TVKTDataDirectoryList directories(true);
    ASSERT_EQ(FindDataFormat("MIVO Int")->AddNewSecurity(root, directories, data, {{45001, {7.5}}, {45002, {8.5}}}), 0);
    directories.Extract(0);  // never closed, never freed
  }
  UnloadDataFormats();
  LoadDataFormats(program.Path());
  {
    TVKTDataDirectoryList directories(true);
    FindDataFormat("MIVO Int")->LoadDirectories(root, directories, nullptr, nullptr);
    ASSERT_EQ(directories.Count(), 1);
    TVKTDataDirectory* d = directories.GetItem(0);
    const int i = d->IndexOfSecurity("LEFT", "LSE", 2, 0, "");
    ASSERT_GE(i, 0);
    EXPECT_EQ(d->GetSecurity(i)->GetRecordCount(), 2);
    EXPECT_EQ(d->GetSecurity(i)->GetLastDate(), 45002);
  }
  UnloadDataFormats();
}

}  // namespace
}  // namespace mivo
