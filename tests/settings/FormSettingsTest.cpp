#include <gtest/gtest.h>

#include <filesystem>

#include "core/ObjectFilers.h"
#include "settings/FormSettings.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

class FormSettings : public ::testing::Test {
protected:
  std::string Folder() const { return dir_.Path().string(); }
  std::unique_ptr<TObjectFiler> File() {
    auto f = std::make_unique<TObjectFiler>();
    f->LoadFromFile((dir_ / "FormSettings.dat").string());
    return f;
  }
  std::vector<std::string> EntryNames() {
    TObjectFiler f;
    f.LoadFromFile((dir_ / "FormSettings.dat").string());
    std::vector<std::string> names;
    for (int i = 0; i < f.Objects().Count(); ++i) names.push_back(f.Objects().GetItem(i)->Name());
    return names;
  }
  test::TempDir dir_;
};

TEST_F(FormSettings, MissingFileGivesAnEmptyEntry) {
  auto entry = TFormSettings::GetSettings("frmDataWindow", Folder());
  EXPECT_EQ(entry->Name(), "frmDataWindow");
  EXPECT_EQ(entry->Properties().Count(), 0);
  EXPECT_EQ(entry->ReadInteger("Top", 115), 115);
  EXPECT_FALSE(entry->ReadBoolean("Up", false));
}

TEST_F(FormSettings, EntriesAreKeptPerWindowAndRewrittenAtTheEnd) {
  TObjectFilerObject window("ignored name");
  window.WriteInteger("Top", 20);
  window.WriteBoolean("Up", true);
  window.GetObject("Grid")->WriteString("SortColumn", "Symbol");
  TFormSettings::SaveSettings("frmMain", window, Folder());
  TObjectFilerObject other;
  other.WriteInteger("Left", 7);
  TFormSettings::SaveSettings("frmOther", other, Folder());
  TFormSettings::SaveSettings("FRMMAIN", other, Folder());  // names are case-sensitive
  EXPECT_EQ(EntryNames(), (std::vector<std::string>{"frmMain", "frmOther", "FRMMAIN"}));

  window.WriteInteger("Top", 30);
  TFormSettings::SaveSettings("frmMain", window, Folder());
  EXPECT_EQ(EntryNames(), (std::vector<std::string>{"frmOther", "FRMMAIN", "frmMain"}));
  EXPECT_EQ(File()->FileType(), "FormSettingsFile");
  EXPECT_EQ(File()->Version(), 0);

  auto back = TFormSettings::GetSettings("frmMain", Folder());
  EXPECT_EQ(back->Name(), "frmMain");
  EXPECT_EQ(back->ReadInteger("Top", 0), 30);
  EXPECT_TRUE(back->ReadBoolean("Up", false));
  EXPECT_EQ(back->GetObject("Grid")->ReadString("SortColumn", ""), "Symbol");
  EXPECT_EQ(TFormSettings::GetSettings("FRMMAIN", Folder())->ReadInteger("Top", -1), -1);
}

TEST_F(FormSettings, VersionIsLeftAsFound) {
  TObjectFiler f;
  f.SetFileType("FormSettingsFile");
  f.SetVersion(2.0);
  f.SaveToFile((dir_ / "FormSettings.dat").string());
  TFormSettings::SaveSettings("frmMain", TObjectFilerObject(), Folder());
  EXPECT_EQ(File()->Version(), 2.0);
}

TEST_F(FormSettings, AnotherDocumentIsRefusedAndLeftAlone) {
  for (const std::string& content : {std::string("plain text, not a document"), std::string()}) {
    std::string bytes = content;
    if (bytes.empty()) {
      TObjectFiler f;
      f.SetFileType("BackupFile");
      f.GetObject("frmMain")->WriteInteger("Top", 1);
      bytes = f.SaveToBytes();
    }
    test::WriteFileBytes(dir_ / "FormSettings.dat", bytes);
    try {
      TFormSettings::GetSettings("frmMain", Folder());
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Form Settings file invalid");
    }
    EXPECT_THROW(TFormSettings::SaveSettings("frmMain", TObjectFilerObject(), Folder()), Exception);
    EXPECT_EQ(test::ReadFileBytes(dir_ / "FormSettings.dat"), bytes);
  }
}

// A file cut short loses its later entries on the next save unless it is
// kept aside first.
TEST_F(FormSettings, AFileCutShortIsKeptAsideBeforeTheNextSave) {
  TObjectFiler f;
  f.SetFileType("FormSettingsFile");
  for (int i = 0; i < 20; ++i) f.GetObject("frmWindow" + std::to_string(i))->WriteInteger("Top", i);
  const std::string whole = f.SaveToBytes();
  const std::string cut = whole.substr(0, whole.size() / 2);
  test::WriteFileBytes(dir_ / "FormSettings.dat", cut);
  test::DialogRecorder dialogs;
  TObjectFilerObject window;
  window.WriteInteger("Top", 99);
  TFormSettings::SaveSettings("frmMain", window, Folder());
  EXPECT_EQ(test::ReadFileBytes(dir_ / "FormSettings.dat.damaged"), cut);
  EXPECT_EQ(TFormSettings::GetSettings("frmMain", Folder())->ReadInteger("Top", -1), 99);
  // A sound file is not copied.
  TFormSettings::SaveSettings("frmMain", window, Folder());
  TFormSettings::SaveSettings("frmOther", window, Folder());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "FormSettings.dat.damaged2"));
  // A second damaged file does not replace the first copy.
  test::WriteFileBytes(dir_ / "FormSettings.dat", whole.substr(0, whole.size() - 3));
  TFormSettings::SaveSettings("frmMain", window, Folder());
  EXPECT_EQ(test::ReadFileBytes(dir_ / "FormSettings.dat.damaged"), cut);
  EXPECT_EQ(test::ReadFileBytes(dir_ / "FormSettings.dat.damaged2"), whole.substr(0, whole.size() - 3));
}

TEST_F(FormSettings, AFolderThatCannotBeWrittenIsReportedOnceAndNothingIsRaised) {
  // A file where the folder should be: no one, root included, can write below it.
  const auto blocked = dir_ / "blocked";
  test::WriteFileBytes(blocked, "x");
  test::DialogRecorder dialogs;
  TObjectFilerObject entry;
  entry.WriteInteger("Top", 5);
  EXPECT_NO_THROW(TFormSettings::SaveSettings("frmMain", entry, blocked.string()));
  EXPECT_NO_THROW(TFormSettings::SaveSettings("frmDataWindow", entry, blocked.string()));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].text.find("The window settings could not be saved in"), std::string::npos);
  EXPECT_NE(dialogs.shown[0].text.find((blocked / "FormSettings.dat").string()), std::string::npos);
  // Another folder gets its own notice; the file stored before stays as it was.
  TFormSettings::SaveSettings("frmMain", entry, Folder());
  const std::string before = test::ReadFileBytes(dir_ / "FormSettings.dat");
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(test::ReadFileBytes(dir_ / "FormSettings.dat"), before);
}

}  // namespace
}  // namespace mivo
