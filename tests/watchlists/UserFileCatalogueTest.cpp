// The catalogue of the user's documents over a temporary program folder:
// groups from folders, the sort, untitled names, name checks, group names,
// the enciphered market and files of other kinds.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Encrypt.h"
#include "core/ObjectFilers.h"
#include "tests/database/MainDbFixture.h"
#include "tests/support/DialogRecorder.h"
#include "watchlists/UserFileCatalogue.h"

namespace fs = std::filesystem;

namespace mivo::test {
namespace {

class Catalogue : public MainDbFixture {
protected:
  void SetUp() override {
    MainDbFixture::SetUp();
    RegisterUserFileCatalogues();
  }
  // A document of a kind with its descriptor.
  fs::path Write(const std::string& relative, const std::string& type, const std::string& description = "",
                 double date = 45000, const std::string& market = "") {
    const fs::path path = dir.Path() / relative;
    fs::create_directories(path.parent_path());
    TObjectFiler f;
    f.SetFileType(type);
    f.SetVersion(1.0);
    TFileDesc d;
    d.Name = "ignored";
    d.Description = description;
    d.DateModified = date;
    d.Group = "ignored too";
    d.ContentsCount = 3;
    d.Market = market;
    d.SaveToFiler(*f.GetObject("FileDesc"));
    f.SaveToFile(path.string());
    return path;
  }
  static std::vector<std::string> Names(const TFileDescList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
      out.push_back(list.GetItem(i)->Group + "/" + list.GetItem(i)->Name + "/" + list.GetItem(i)->Description);
    return out;
  }
};

TEST_F(Catalogue, TheTableOfKindsAndTheSharedCatalogues) {
  const auto& t = FileStructs();
  EXPECT_EQ(t[5].Name, "Quote List");
  EXPECT_EQ(t[5].Folder, std::string("Quote Lists") + static_cast<char>(fs::path::preferred_separator));
  EXPECT_EQ(t[15].Folder, "Settings/BrokerAccounts/");
  EXPECT_EQ(t[14].Folder, "");
  EXPECT_EQ(t[12].Extension, ".IMS");
  EXPECT_EQ(t[5].Filter, "Quote Lists (*.mql)|*.mql");
  const char* kinds[] = {"Market Scan Result", "Chart Template", "Quote List", "Option Scan",
                         "Trade Scan", "Trade Scan Result", "Market Scan"};
  const int codes[] = {2, 1, 0, 2, 2, 2, 2};
  for (int k = 0; k < 7; ++k) {
    TFileDescList* list = UserFileCatalogue(k);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetKindName(), kinds[k]);
    EXPECT_EQ(list->FileKind(), codes[k]);
    EXPECT_EQ(list, UserFileCatalogue(k));  // one shared per kind
  }
  EXPECT_EQ(UserFileCatalogue(7), nullptr);
  std::string path;
  EXPECT_EQ(UserFileCatalogue(2)->GetFileName("My.List.old"), (dir.Path() / "Quote Lists" / "My.MQL").string());
}

TEST_F(Catalogue, FoldersGiveGroupsAndSameNamesSortByDescriptionThenDate) {
  Write("Quote Lists/Banks.mql", "Quote List", "b");
  Write("Quote Lists/Favourites/Banks.MQL", "Quote List", "a", 45001);
  Write("Quote Lists/Favourites/Miners.mql", "quote list", "z", 45003);
  Write("Quote Lists/Other/Miners.mql", "Quote List", "z", 45002.2);
  Write("Quote Lists/Chart.mql", "Chart Page");          // another kind's document
  Write("Quote Lists/Template.mct", "Quote List");       // another extension
  WriteFileBytes(dir.Path() / "Quote Lists" / "Junk.mql", "not a document");
  fs::create_symlink(dir.Path() / "Quote Lists", dir.Path() / "Quote Lists" / "Loop");

  TQuoteLists lists;
  lists.Refresh();
  EXPECT_EQ(Names(lists), (std::vector<std::string>{"Favourites/Banks/a", "Quote Lists/Banks/b",
                                                     "Other/Miners/z", "Favourites/Miners/z"}));
  ASSERT_EQ(lists.Groups().Count(), 3);
  EXPECT_EQ(lists.Groups().GetItem(0)->Name, "Favourites");
  EXPECT_EQ(lists.Groups().GetItem(2)->Name, "Quote Lists");
  ASSERT_EQ(lists.Groups().GetItem(0)->Paths.size(), 2u);
  EXPECT_EQ(lists.Groups().GetItem(0)->Paths[0], (std::pair<std::string, std::int32_t>{"Banks", 3}));
  EXPECT_EQ(lists.GetItem(1)->Filename, (dir.Path() / "Quote Lists" / "Banks.mql").string());
  std::vector<std::string> files;
  lists.ListFiles(files);
  EXPECT_GE(files.size(), 6u);

  // Another kind's file handed to AddFile is not catalogued either.
  lists.AddFile((dir.Path() / "Quote Lists" / "Chart.mql").string());
  EXPECT_EQ(lists.Count(), 4);
}

TEST_F(Catalogue, UntitledNamesSkipCaptionsWithoutANumber) {
  TQuoteLists lists;
  std::string prefix;
  EXPECT_TRUE(lists.NextUntitledNumber(prefix, {}));
  EXPECT_EQ(prefix, "Untitled 1");
  prefix = "";
  EXPECT_TRUE(lists.NextUntitledNumber(prefix, {"Quote List - Untitled 1", "Untitled 4", "Untitled X", "Chart"}));
  EXPECT_EQ(prefix, "Untitled 5");
}

TEST_F(Catalogue, NamesAreCheckedInTheKindsFolder) {
  DialogRecorder dialogs;
  TQuoteLists lists;
  Write("Quote Lists/Banks.mql", "Quote List");
  struct {
    const char* Name;
    const char* Old;
    bool Valid;
  } cases[] = {{"", "", false},       {"my.list", "", false}, {"a/b", "", false},  {"Banks", "", false},
               {"banks", "Banks", true}, {"Miners", "", true}, {"x:y", "x:y", false}};
  for (const auto& c : cases) EXPECT_EQ(lists.ValidateFileName(c.Name, c.Old), c.Valid) << c.Name;
  ASSERT_EQ(dialogs.shown.size(), 5u);
  EXPECT_EQ(dialogs.shown[0].text, "Please enter a valid filename.");
  EXPECT_EQ(dialogs.shown[1].text,
            "A filename cannot contain any of the following characters:\r<> : \" \\ / | . * ?");
  EXPECT_EQ(dialogs.shown[1].type, mtError);
  EXPECT_EQ(dialogs.shown[3].text, "A Quote List already exist with that name. Please choose another.");

  // A new document: written in the kind's folder, catalogued, in its group.
  EXPECT_TRUE(lists.CreateFile("Miners", "Resources"));
  EXPECT_TRUE(fs::exists(dir.Path() / "Quote Lists" / "Miners.MQL"));
  const int at = lists.IndexOfName("miners");
  ASSERT_GE(at, 0);
  EXPECT_EQ(lists.GetItem(at)->Group, "Resources");
  EXPECT_GE(lists.Groups().IndexOfGroup("resources"), 0);
  EXPECT_FALSE(lists.CreateFile("Miners", ""));
  lists.SetImageIndex("Miners.mql", 7);
  lists.Refresh();  // the group comes from the folder again, the stored image index stays
  EXPECT_EQ(lists.GetItem(lists.IndexOfName("Miners"))->Group, "Quote Lists");
  EXPECT_EQ(lists.GetItem(lists.IndexOfName("Miners"))->ImageIndex, 7);

  // A document deleted since the scan is not brought back as an empty file.
  fs::remove(dir.Path() / "Quote Lists" / "Miners.MQL");
  lists.SetFileGroup("Miners", "Elsewhere");
  EXPECT_FALSE(fs::exists(dir.Path() / "Quote Lists" / "Miners.MQL"));
}

TEST_F(Catalogue, GroupNamesAreAskedForUntilFree) {
  DialogRecorder dialogs;
  TGroupList groups;
  groups.AddGroup("tech");
  groups.AddPath("banks", "Westpac", 2);
  groups.AddPath("Banks", "ANZ", 1);
  groups.AddPath("Banks", "anz", 9);  // once only
  ASSERT_EQ(groups.Count(), 2);
  EXPECT_EQ(groups.GetItem(0)->Name, "banks");
  EXPECT_EQ(groups.GetItem(0)->Paths.size(), 2u);
  EXPECT_EQ(groups.GetItem(0)->Paths[0].first, "ANZ");

  // Each box takes the next answer: the messages their OK.
  dialogs.Answer(mrOk, "");
  dialogs.Answer(mrOk);
  dialogs.Answer(mrOk, "Tech");
  dialogs.Answer(mrOk);
  dialogs.Answer(mrOk, "Energy");
  std::string name = "New";
  EXPECT_TRUE(groups.PromptGroupName(name));
  EXPECT_EQ(name, "Energy");
  ASSERT_EQ(dialogs.shown.size(), 5u);
  EXPECT_EQ(dialogs.shown[0].caption, "New Group");
  EXPECT_EQ(dialogs.shown[1].text, "Please enter a valid filename.");
  EXPECT_EQ(dialogs.shown[3].text, "A group already exist with that name. Please choose another.");
  EXPECT_EQ(dialogs.shown[3].type, mtInformation);

  // The name given at the start is accepted again; cancelling gives false.
  dialogs.Answer(mrOk, "TECH");
  name = "tech";
  EXPECT_TRUE(groups.PromptGroupName(name));
  dialogs.Answer(mrCancel, "x");
  EXPECT_FALSE(groups.PromptGroupName(name));

  MainDatabase->AddSelectionGroup("Quote List", "tech");
  EXPECT_TRUE(groups.DeleteGroup("Quote List", "TECH"));
  EXPECT_FALSE(groups.DeleteGroup("Quote List", "tech"));
  std::vector<std::string> stored;
  MainDatabase->LoadSelectionGroups(stored, "Quote List");
  EXPECT_TRUE(stored.empty());
}

TEST_F(Catalogue, TheMarketIsStoredEnciphered) {
  const fs::path file = Write("Quote Lists/Asia.mql", "Quote List", "d", 45000, "Hong Kong");
  TObjectFiler raw;
  raw.LoadFromFile(file.string());
  const TObjectFilerObject* desc = raw.GetObject("FileDesc");
  const std::string stored = desc->ReadString("kdsjuwadk", "");
  EXPECT_FALSE(stored.empty());
  EXPECT_NE(stored, "Hong Kong");
  EXPECT_EQ(DecryptText(stored), "Hong Kong");
  EXPECT_EQ(desc->ReadString("Group", "?"), "ignored too");
  TQuoteLists lists;
  lists.Refresh();
  ASSERT_EQ(lists.Count(), 1);
  EXPECT_EQ(lists.GetItem(0)->Market, "Hong Kong");
  EXPECT_EQ(lists.GetItem(0)->ContentsCount, 3);

  // Only the last component of file name and group is written.
  TFileDesc d;
  d.Filename = "/a/b/List.mql";
  d.Group = "x\\Favourites";
  TObjectFilerObject o("FileDesc");
  d.SaveToFiler(o);
  EXPECT_EQ(o.ReadString("Filename", ""), "List.mql");
  EXPECT_EQ(o.ReadString("Group", ""), "Favourites");
  // Defaults of a document without a descriptor.
  TFileDesc empty;
  empty.LoadFromFiler(TObjectFilerObject("FileDesc"));
  EXPECT_EQ(empty.ImageIndex, -1);
  EXPECT_GT(empty.DateModified, 40000);
  EXPECT_EQ(empty.DateModified, static_cast<double>(static_cast<long long>(empty.DateModified)));
}

}  // namespace
}  // namespace mivo::test
