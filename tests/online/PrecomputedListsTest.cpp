// The catalogue of pre-computed lists from a fixture catalogue and against
// the loopback scan service: fields, defaults, bits, sorting and filing;
// loading from disk or fetching; a list's download and its stale results;
// names that must not become paths; stopping a fetch; damaged files.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Formatting.h"
#include "core/ComUtils.h"
#include "online/PrecomputedLists.h"
#include "online/ScanThread.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCataloguePath = "/scripts/MivoScanWebSrvP.dll/GetResultList";
constexpr const char* kScanPath = "/scripts/MivoScanWebSrvP.dll/runscan";

std::string Fixture() { return ReadFileBytes(SourceDir() / "tests/online/data/MivoLists.xml"); }

// The value of one form line of a request body.
std::string FormValue(const std::string& body, const std::string& name) {
  const std::size_t at = body.find(name + "=");
  if (at == std::string::npos) return "(none)";
  const std::size_t end = body.find("\r\n", at);
  return body.substr(at + name.size() + 1, end - at - name.size() - 1);
}

class PrecomputedListsTest : public OnlineFixture {
protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    catalogue.Folder = (dir.Path() / "PrecomputedLists").string() + "/";
    catalogue.IsOnline = [this] { return online; };
  }
  void TearDown() override {
    catalogue.StopLoading();
    OnlineFixture::TearDown();
  }
  std::vector<std::string> Names(const TDownloadListGroup& g) const {
    std::vector<std::string> out;
    for (const auto& l : g.Lists) out.push_back(l->ScanName);
    return out;
  }
  TDownloadListGroup& Group(const std::string& country, const std::string& name) {
    TDownloadListGroupList* c = catalogue.GetCountry(catalogue.IndexOfCountry(country));
    const int g = c->IndexOf(kMivoListType, name);
    EXPECT_GE(g, 0) << name;
    return *c->GetItem(g);
  }
  TCountryGroupList catalogue;
  bool online = true;
};

TEST_F(PrecomputedListsTest, TagsAreTheVocabularysPositions) {
  const std::pair<int, const char*> tags[] = {
      {97, "co"},    {89, "rc"},     {154, "wrc"},   {12, "d"},      {144, "group"}, {26, "scan"},   {34, "sr_o"},
      {147, "orc"},  {155, "worc"},  {150, "pc_chart"}, {148, "dm"}, {215, "sg"},    {469, "sup_g"}, {349, "lamc"},
      {350, "memc"}, {351, "smmc"},  {352, "mimc"},  {434, "mimc2"}, {433, "smmc2"}, {431, "lamc2"}, {432, "memc2"},
      {365, "strs"}};
  for (const auto& [position, name] : tags) EXPECT_EQ(TComUtils::TagIndex(name), position) << name;
}

TEST_F(PrecomputedListsTest, FixtureCatalogueIsFiledSortedAndRead) {
  catalogue.ParseCatalogue(Fixture());
  ASSERT_EQ(catalogue.Countries.size(), 3u);
  EXPECT_EQ(catalogue.GetCountry(0)->CountryName, "Australia");  // "australia" joins it
  EXPECT_EQ(catalogue.GetCountry(1)->CountryName, "United States");
  EXPECT_EQ(catalogue.GetCountry(2)->CountryName, "Canada");  // "r" at any depth
  // Same sort order by name ignoring case; no "sr_o" after every numbered one.
  EXPECT_EQ(Names(Group("Australia", "Breakouts")), (std::vector<std::string>{"apple lows", "New Highs", "Zeta"}));
  EXPECT_EQ(Names(Group("Australia", "Mivo Lists")), (std::vector<std::string>{"Ungrouped"}));
  EXPECT_EQ(catalogue.FindList("AUSTRALIA", "wrong case"), nullptr);

  const TDownloadList& hi = *catalogue.FindList("australia", "new highs");
  EXPECT_EQ(hi.DailyCount, 12);
  EXPECT_EQ(hi.WeeklyCount, 40);
  EXPECT_EQ(hi.DailyOptionableCount, 3);
  EXPECT_EQ(hi.WeeklyOptionableCount, 9);
  EXPECT_EQ(hi.Availability, kAvailDaily | kAvailWeekly);
  EXPECT_EQ(hi.Date, EncodeDate(2026, 3, 10));
  EXPECT_NEAR(hi.Modified, EncodeDate(2026, 3, 10) + 12.5 / 24, 1e-6);
  EXPECT_EQ(hi.SortOrder, 2);
  EXPECT_EQ(hi.ListType, kMivoListType);
  EXPECT_EQ(hi.Features, kFeatureChart);
  EXPECT_EQ(hi.SubGroupName, "Price");
  EXPECT_EQ(hi.SuperGroup, "Technical");
  EXPECT_EQ(hi.Lamc + hi.Memc + hi.Smmc + hi.Mimc + hi.Mimc2 + hi.Smmc2 + hi.Lamc2 + hi.Memc2, "12345678");
  EXPECT_TRUE(hi.Strs);
  EXPECT_FALSE(hi.Loaded);

  const TDownloadList& z = *catalogue.FindList("Australia", "Zeta");
  EXPECT_EQ(z.DailyCount, 0);
  EXPECT_EQ(z.SortOrder, 99999);
  EXPECT_EQ(z.Availability, kAvailDaily);
  EXPECT_EQ(z.Lamc + z.Mimc2, "--");
  EXPECT_FALSE(z.Strs);
  EXPECT_EQ(catalogue.FindList("Australia", "Ungrouped")->Availability, kAvailDaily | kAvailWeekly);  // wrc=""

  // Trade setups by group or super group; the chart bit by pc_chart.
  EXPECT_EQ(catalogue.FindList("Australia", "Setup A")->Features, kFeatureTradeSetup);
  EXPECT_EQ(catalogue.FindList("Australia", "Setup B")->Features, kFeatureTradeSetup | kFeatureChart);
  TDownloadListGroupList& au = *catalogue.GetCountry(0);
  EXPECT_EQ(au.CountWithLists(kMivoListType, kFeatureTradeSetup), 2);
  EXPECT_EQ(au.GetItem(au.IndexOfNthWithLists(kMivoListType, kFeatureTradeSetup, 1))->GroupName, "Other");
  EXPECT_EQ(au.IndexOfNthWithLists(kMivoListType, kFeatureTradeSetup, 2), -1);
  EXPECT_EQ(Group("Australia", "Breakouts").CountLists(0, kAvailDaily), 3);
  EXPECT_EQ(Group("Australia", "Breakouts").CountLists(kFeatureChart, kAvailWeekly), 1);
  EXPECT_EQ(Group("Australia", "Breakouts").IndexOfNth(kFeatureChart, 0), 1);
  EXPECT_EQ(Group("Australia", "Breakouts").IndexOfNth(1u << 9, 0), -1);
  // Subgroups keep exact names.
  std::vector<std::string> subgroups;
  for (const auto& s : au.SubGroups) subgroups.push_back(s->Name + ":" + std::to_string(s->Lists.size()));
  EXPECT_EQ(subgroups, (std::vector<std::string>{"Price:2", "Volume:1", ":3"}));
}

TEST_F(PrecomputedListsTest, CountsCountriesAndSelection) {
  catalogue.ParseCatalogue(Fixture());
  const TDownloadList& hi = *catalogue.FindList("Australia", "New Highs");
  struct TCase {
    int period;
    bool optionables;
    std::int32_t count;
  } cases[] = {{0, false, 12}, {0, true, 3}, {1, false, 40}, {1, true, 9}, {2, false, 0}};
  for (const TCase& c : cases) {
    catalogue.Period = c.period;
    catalogue.OptionablesOnly = c.optionables;
    EXPECT_EQ(catalogue.ResultCount(hi), c.count) << c.period << c.optionables;
  }
  EXPECT_EQ(catalogue.CountryNames({"united states", "Australia", "Japan"}),
            (std::vector<std::string>{"Australia", "United States"}));
  catalogue.SelectLists("Zeta,New Highs", "New Highs;Zeta");
  EXPECT_EQ(catalogue.SelectedNames, (std::vector<std::string>{"Zeta", "New Highs"}));
  EXPECT_EQ(catalogue.SelectionText, "New Highs;Zeta");
  EXPECT_EQ(catalogue.GetCountry(0)->SelectedNames, (std::vector<std::string>{"New Highs", "Zeta"}));
}

TEST_F(PrecomputedListsTest, NonNumericSortOrderStopsTheParseUnsorted) {
  catalogue.ParseCatalogue("<x><r co=\"AU\" scan=\"b\" sr_o=\"5\"/><r co=\"AU\" scan=\"a\" sr_o=\"1\"/>"
                           "<r co=\"AU\" scan=\"c\" sr_o=\"two\"/><r co=\"AU\" scan=\"d\" sr_o=\"0\"/></x>");
  EXPECT_EQ(Names(Group("AU", "Mivo Lists")), (std::vector<std::string>{"b", "a"}));
}

TEST_F(PrecomputedListsTest, LoadReadsADatedCatalogueAndFetchesTheUndatedOne) {
  const TDateTime day = EncodeDate(2026, 3, 10);
  catalogue.SaveCatalogue(Fixture(), day);
  ASSERT_TRUE(fs::exists(dir.Path() / "PrecomputedLists/20260310/MivoLists.xml"));
  EXPECT_TRUE(catalogue.Load(day, 1, true, {}));
  EXPECT_EQ(catalogue.Countries.size(), 3u);
  EXPECT_EQ(server.RequestCount(), 0u);

  // Nothing on disk and nothing allowed: empty.
  for (bool isOnline : {true, false}) {
    online = isOnline;
    EXPECT_FALSE(catalogue.Load(0, 1, !isOnline ? true : false, {}));
    EXPECT_TRUE(catalogue.Countries.empty());
  }
  online = true;

  const std::string served = "<Lists><r co=\"Japan\" scan=\"Fresh\" sr_o=\"1\"/></Lists>";
  server.Handle(kCataloguePath, [&](const THttpTestRequest&) { return Plain(served, {{"ErrorCode", "0"}}); });
  struct TCase {
    TDateTime date;
    std::string fromDate, file;
  } cases[] = {{0, "FromDate=0", "PrecomputedLists/MivoLists.xml"},
               {EncodeDate(2026, 3, 11), "FromDate=20260311", "PrecomputedLists/20260311/MivoLists.xml"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fromDate);
    bool ended = false, failed = true;
    EXPECT_FALSE(catalogue.Load(c.date, 1, true, [&](TMivoThread* t) {
      ended = true;
      failed = t->Failed;
    }));
    EXPECT_TRUE(catalogue.Loaded);
    ASSERT_TRUE(Until([&] { return ended; }, kUntilLimit, kDispatcher));
    EXPECT_FALSE(failed);
    const THttpTestRequest req = server.Requests().back();
    EXPECT_EQ(req.Path, kCataloguePath);
    EXPECT_EQ(FormValue(req.Body, "RequestXML"), c.fromDate);
    EXPECT_EQ(FormValue(req.Body, "AccountName"), "acct");
    EXPECT_EQ(ReadFileBytes(dir.Path() / c.file), served);  // stored unchanged, never inflated
    ASSERT_NE(catalogue.FindList("Japan", "Fresh"), nullptr);
  }
  // The undated catalogue is fetched again each time.
  const std::size_t before = server.RequestCount();
  bool ended = false;
  catalogue.Load(0, 1, true, [&](TMivoThread*) { ended = true; });
  ASSERT_TRUE(Until([&] { return ended; }, kUntilLimit, kDispatcher));
  EXPECT_EQ(server.RequestCount(), before + 1);

  // A failed fetch leaves the catalogue empty and still tells.
  server.Handle(kCataloguePath, [](const THttpTestRequest&) { return Plain("", {{"ErrorCode", "7"}}); });
  bool failed = false;
  ended = false;
  catalogue.Load(0, 1, true, [&](TMivoThread* t) {
    ended = true;
    failed = t->Failed;
  });
  ASSERT_TRUE(Until([&] { return ended; }, kUntilLimit, kDispatcher));
  EXPECT_TRUE(failed);
  EXPECT_TRUE(catalogue.Countries.empty());
}

TEST_F(PrecomputedListsTest, DownloadSavesResultsThatGoStaleWithANewCatalogue) {
  catalogue.ParseCatalogue(Fixture());
  server.Handle(kScanPath, [](const THttpTestRequest&) {
    return Zipped("<scanner><scaninfo d=\"20260310\"/><detail seq=\"0\" inst=\"Stock\">"
                  "<r s=\"BHP\" e=\"ASX\" u=\"1\" sr=\"x\"/></detail></scanner>");
  });
  auto* list = static_cast<TMivoDownloadList*>(catalogue.FindList("Australia", "New Highs"));
  bool loaded = false;
  list->OnLoaded = [&](TDownloadList*) { loaded = true; };
  list->Download();
  ASSERT_TRUE(Until([&] { return loaded; }, kUntilLimit, kDispatcher));
  EXPECT_TRUE(list->Loaded);
  EXPECT_EQ(list->Results->AllRows.Count(), 1);
  const std::string body = server.Requests().back().Body;
  EXPECT_EQ(FormValue(body, "RequestXML"),
            "<?xml version=|1.0| standalone=|yes| ?><ScanParams><S7><r co=|Australia| e=|| inst=|| P1=|| P2=|| "
            "ScanName=|New Highs| FromDate=|20260310| /></S7></ScanParams>");
  const fs::path file = dir.Path() / "PrecomputedLists/20260310/Australia/Mivo Lists/New Highs.MSR";
  ASSERT_TRUE(fs::exists(file));

  // The same catalogue finds the stored results; a changed "dm" makes them stale.
  struct TCase {
    std::string dm;
    bool loaded;
  } cases[] = {{"20260310123000", true}, {"20260311080000", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.dm);
    std::string text = Fixture();
    text.replace(text.find("20260310123000"), 14, c.dm);
    catalogue.SaveCatalogue(text, EncodeDate(2026, 3, 10));
    ASSERT_TRUE(catalogue.Load(EncodeDate(2026, 3, 10), 1, true, {}));
    TDownloadList* again = catalogue.FindList("Australia", "New Highs");
    EXPECT_EQ(again->Loaded, c.loaded);
    EXPECT_EQ(again->Results->AllRows.Count(), c.loaded ? 1 : 0);
  }
}

TEST_F(PrecomputedListsTest, NamesThatAreNotPlainNamesNeverBecomePaths) {
  catalogue.ParseCatalogue(Fixture());
  server.Handle(kScanPath, [](const THttpTestRequest&) {
    return Zipped("<scanner><detail seq=\"0\"><r s=\"BHP\" e=\"ASX\" u=\"1\"/></detail></scanner>");
  });
  TDownloadList* bad = catalogue.FindList("United States", "../../escape");
  ASSERT_NE(bad, nullptr);  // it stays in the catalogue
  for (const char* name : {"../x", "a/b", "a\\b", "C:x", "..", ""}) {
    TDownloadList l;
    l.Country = "Australia";
    l.ScanName = name;
    EXPECT_EQ(l.ResultsFile(catalogue.Folder), "") << name;
    l.Country = name;
    l.ScanName = "ok";
    EXPECT_EQ(l.ResultsFile(catalogue.Folder), "") << name;
  }
  TDownloadList nul;
  nul.Country = std::string("Aus\0tralia", 10);
  nul.ScanName = "ok";
  EXPECT_EQ(nul.ResultsFile(catalogue.Folder), "");

  bool loaded = false;
  bad->OnLoaded = [&](TDownloadList*) { loaded = true; };
  bad->Download();
  ASSERT_TRUE(Until([&] { return loaded; }, kUntilLimit, kDispatcher));
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), dir.Path()).string());
  for (const std::string& f : files) EXPECT_EQ(f.find("escape"), std::string::npos) << f;
  EXPECT_FALSE(bad->LoadResults());
}

TEST_F(PrecomputedListsTest, OfflineDownloadSaysSo) {
  catalogue.ParseCatalogue(Fixture());
  online = false;
  DialogRecorder dialogs;
  TMivoDownloadList* list = static_cast<TMivoDownloadList*>(catalogue.FindList("Australia", "Zeta"));
  list->IsOnline = [] { return false; };
  list->Download();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Please connect to the internet before downloading Pre-Computed results");
  EXPECT_EQ(dialogs.shown[0].type, mtInformation);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(PrecomputedListsTest, StopLoadingDetachesAndWaits) {
  server.Handle(kCataloguePath, [](const THttpTestRequest&) {
    THttpTestReply r = Plain("<Lists/>", {{"ErrorCode", "0"}});
    r.DelayMs = 20000;
    return r;
  });
  bool ended = false;
  catalogue.Load(0, 1, true, [&](TMivoThread*) { ended = true; });
  ASSERT_NE(catalogue.Worker, nullptr);
  ASSERT_TRUE(Until([&] { return server.RequestCount() > 0; }, kUntilLimit, kDispatcher));
  const auto start = std::chrono::steady_clock::now();
  catalogue.StopLoading();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(catalogue.Worker, nullptr);
  TMainThreadDispatcher::Instance().ProcessPending();
  EXPECT_FALSE(ended);
}

TEST_F(PrecomputedListsTest, DamagedFilesFailWithoutACrash) {
  const std::string whole = Fixture();
  const std::string damaged[] = {"", "<", "<r co=\"AU\" scan=\"x", whole.substr(0, whole.size() / 2),
                                 std::string("\0\xff<r\0", 5), "<r co=\"AU\" scan=\"x\" sr_o=\"99999999999999\"/>"};
  for (const std::string& text : damaged) {
    catalogue.SaveCatalogue(text, EncodeDate(2026, 3, 12));
    catalogue.Load(EncodeDate(2026, 3, 12), 1, false, {});
  }
  // A damaged results file leaves its list not loaded and empty.
  catalogue.ParseCatalogue(whole);
  TDownloadList* list = catalogue.FindList("Australia", "New Highs");
  const fs::path file = list->ResultsFile(catalogue.Folder);
  fs::create_directories(file.parent_path());
  for (const std::string& bytes : {std::string("TPF0\x01garbage", 12), std::string(3, '\xff'), whole}) {
    WriteFileBytes(file, bytes);
    EXPECT_FALSE(list->LoadResults());
    EXPECT_EQ(list->Results->AllRows.Count(), 0);
  }
}

}  // namespace
}  // namespace mivo::test
