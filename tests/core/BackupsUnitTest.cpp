#include <gtest/gtest.h>
#include <zip.h>

#include "core/BackupsUnit.h"
#include "core/ChartListItems.h"
#include "core/ObjectFilers.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

std::unique_ptr<TBackup> Backup(const std::string& name, TDateTime date, const std::string& file) {
  auto b = std::make_unique<TBackup>();
  b->BackupName = name;
  b->BackupDate = date;
  b->BackupFile = file;
  return b;
}

void WriteZip(const std::string& file, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, content] : entries) {
    zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

TEST(BackupList, SaveLoadKeepsDateAndTimeAndPointsIntoTheFolder) {
  test::TempDir elsewhere, here;
  TBackupList list;
  list.Add(Backup("Weekly", 45123.75, "/old/place/Backup1.zip"));
  list.Add(Backup("Caf\xC3\xA9", 45124.123456789, "Backup3.zip"));
  test::DialogRecorder dialogs;
  ASSERT_TRUE(list.Save(elsewhere.Path().string()));
  EXPECT_EQ(list.Folder, elsewhere.Path().string() + "/");

  TObjectFiler f;
  f.LoadFromFile((elsewhere / "BackupList.mlf").string());
  EXPECT_EQ(f.FileType(), "BackupFile");
  ASSERT_EQ(f.Objects().Count(), 2);
  EXPECT_EQ(f.Objects().GetItem(0)->Name(), "");
  EXPECT_EQ(f.Objects().GetItem(0)->Properties().GetItem(2)->Name(), "BackupFile");
  EXPECT_EQ(f.Objects().GetItem(0)->ReadString("BackupFile", ""), "Backup1.zip");

  // Copied to another folder, the list points into that folder.
  test::WriteFileBytes(here / "BackupList.mlf", test::ReadFileBytes(elsewhere / "BackupList.mlf"));
  TBackupList back;
  ASSERT_TRUE(back.Load(here.Path().string()));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetItem(0)->BackupFile, here.Path().string() + "/Backup1.zip");
  EXPECT_EQ(back.GetItem(1)->BackupName, "Caf\xC3\xA9");
  EXPECT_EQ(back.GetItem(1)->BackupDate, 45124.123456789);
  EXPECT_TRUE(dialogs.shown.empty());

  EXPECT_EQ(TBackupFunctions::NewBackupFileName(back), here.Path().string() + "/Backup2.zip");
  back.Clear();
  EXPECT_EQ(TBackupFunctions::NewBackupFileName(back), here.Path().string() + "/Backup1.zip");
}

TEST(BackupList, FailuresAreReported) {
  test::TempDir dir;
  TObjectFiler f;
  f.GetObject("")->WriteString("BackupName", "ok");
  f.GetObject("")->WriteString("BackupDate", "not a date");  // same object: one property per name
  auto second = std::make_unique<TObjectFilerObject>();
  second->WriteString("BackupDate", "not a date");
  f.Objects().Add(std::move(second));
  f.SaveToFile((dir / "BackupList.mlf").string());

  test::DialogRecorder dialogs;
  TBackupList list;
  EXPECT_FALSE(list.Load(dir.Path().string()));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text.rfind("Unable to Load Backup Listing: ", 0), 0u);
  EXPECT_EQ(dialogs.shown[0].type, mtError);
  EXPECT_EQ(list.Count(), 0);

  dialogs.shown.clear();
  EXPECT_FALSE(list.Save((dir / "missing/folder").string()));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text.rfind("Unable to Save Backup Listing: Cannot create file", 0), 0u);

  TBackupList empty;
  EXPECT_TRUE(empty.Load((dir / "nothing here").string()));
  EXPECT_EQ(empty.Count(), 0);
}

TEST(BackupFunctions, FileListing) {
  test::TempDir dir;
  const std::string with = (dir / "with.zip").string(), without = (dir / "without.zip").string();
  WriteZip(with, {{"DB/a.dbf", "x"}, {"Settings/filelisting.TXT", "DB\\a.dbf\r\nCaf\xE9.mcp\nlast"}});
  WriteZip(without, {{"DB/a.dbf", "x"}});
  std::vector<std::string> lines{"untouched"};
  EXPECT_FALSE(TBackupFunctions::GetFileListing(without, lines));
  EXPECT_FALSE(TBackupFunctions::GetFileListing((dir / "none.zip").string(), lines));
  EXPECT_EQ(lines, std::vector<std::string>{"untouched"});
  ASSERT_TRUE(TBackupFunctions::GetFileListing(with, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"DB\\a.dbf", "Caf\xC3\xA9.mcp", "last"}));

  test::WriteFileBytes(dir / "broken.zip", "not a zip");
  EXPECT_THROW(TBackupFunctions::GetFileListing((dir / "broken.zip").string(), lines), EInOutError);
  EXPECT_EQ(BackupCategories.size(), 11u);
  EXPECT_STREQ(BackupCategories[5], "Wall Chart Print Setups");
}

TEST(ChartListItems, LookupAndCopies) {
  TSymbolRec rec;
  rec.Symbol = "bhp";
  rec.Exchange = "asx";
  rec.Occurrence = 1;
  rec.Extra = "not carried";
  TChartListItemList list;
  list.Add(std::make_unique<TChartListItem>(rec, 45000.5));
  rec.Symbol = "rio";
  list.Add(std::make_unique<TChartListItem>(rec));
  EXPECT_EQ(list.IndexOfSymbol("BHP", "ASX", 1), 0);
  EXPECT_EQ(list.IndexOfSymbol("BHP", "ASX", 2), -1);

  TChartListItemList copy;
  TChartListItemList::AddCopies(copy, list);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.GetItem(0)->Date, 45000.5);
  EXPECT_EQ(copy.GetItem(1)->Date, 0);

  TSymbolRec out;
  out.Extra = "mine";
  copy.GetItem(1)->ToSymbolRec(out);
  EXPECT_EQ(SymbolRecToShortKey(out), "rio;asx;1");
  EXPECT_EQ(out.Extra, "mine");
}

}  // namespace
}  // namespace mivo
