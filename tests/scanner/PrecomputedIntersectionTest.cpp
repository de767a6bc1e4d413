// The intersection of ticked pre-computed lists over a catalogue, with one
// list fetched from the loopback scan service: the qualifying rows, exact
// symbols and occurrences, lists of one name in two groups, repeated ticks,
// the period, a list still downloading, and lists the market lacks.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/Formatting.h"
#include "online/PrecomputedLists.h"
#include "scanner/forms/PrecomputedIntersection.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/EventLoop.h"

namespace mivo::test {
namespace {

constexpr const char* kScanPath = "/scripts/MivoScanWebSrvP.dll/runscan";

const char* kCatalogue =
    "<Lists>"
    "<r co=\"Australia\" rc=\"3\" d=\"20260310\" group=\"Breakouts\" scan=\"New Highs\" sr_o=\"1\" "
    "dm=\"20260310123000\"/>"
    "<r co=\"Australia\" rc=\"2\" d=\"20260310\" group=\"Breakouts\" scan=\"Gappers\" sr_o=\"2\" dm=\"20260310123000\"/>"
    "<r co=\"Australia\" rc=\"2\" d=\"20260311\" group=\"Momentum\" scan=\"New Highs\" sr_o=\"3\" "
    "dm=\"20260310123000\"/>"
    "<r co=\"Australia\" rc=\"1\" d=\"20260310\" group=\"Momentum\" scan=\"Fetched\" sr_o=\"4\" dm=\"20260310123000\"/>"
    "<r co=\"United States\" rc=\"1\" d=\"20260310\" group=\"Breakouts\" scan=\"Gappers\" sr_o=\"1\" "
    "dm=\"20260310123000\"/>"
    "</Lists>";

struct TRow {
  const char* symbol;
  std::int32_t occurrence = 1;
  std::uint8_t compression = scDaily;
  bool met = true;
};

using Lines = std::vector<std::string>;

class PrecomputedIntersectionTest : public OnlineFixture {
protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    catalogue.Folder = (dir.Path() / "PrecomputedLists").string() + "/";
    catalogue.IsOnline = [] { return true; };
    catalogue.ParseCatalogue(kCatalogue);
    handler.SetDate(0);
    handler.SetCountry("Australia");
    handler.OnListAdded = [this](int at, const std::string& caption) {
      events.push_back("added " + std::to_string(at) + " " + caption);
    };
    handler.OnListRemoved = [this](const std::string& caption) { events.push_back("removed " + caption); };
    handler.OnListsReset = [this](TScanIntersectionHandler*) { events.push_back("reset"); };
    handler.SetCatalogue(&catalogue);
  }
  void TearDown() override {
    catalogue.StopLoading();
    OnlineFixture::TearDown();
  }

  // The list's results in memory, one criterion column "EMA".
  TDownloadList* Fill(const std::string& group, const std::string& scan, const std::vector<TRow>& rows) {
    TDownloadListGroupList* country = catalogue.GetCountry(catalogue.IndexOfCountry("Australia"));
    TDownloadList* list = nullptr;
    for (const auto& g : country->Groups)
      for (const auto& l : g->Lists)
        if (g->GroupName == group && l->ScanName == scan) list = l.get();
    EXPECT_NE(list, nullptr) << group << "/" << scan;
    TScanerResult& r = *list->Results;
    auto c = std::make_unique<TScannerResultColumn>();
    c->ColumnName = "EMA";
    c->Sequence = 0;
    r.Columns.Add(std::move(c));
    r.AdditionalSeries = scan + " series";
    for (const TRow& s : rows) {
      auto row = std::make_unique<TScannerResultItem>(1);
      row->Symbol = s.symbol;
      row->Exchange = "ASX";
      row->Occurrence = s.occurrence;
      row->Compression = s.compression;
      row->Results[0] = s.met;
      r.AllRows.Add(std::move(row));
    }
    list->Loaded = true;
    return list;
  }

  std::vector<std::string> Intersection() {
    handler.UpdateTexts();
    handler.Intersect(&result);
    std::vector<std::string> out;
    for (int i = 0; i < result.AllRows.Count(); ++i) {
      const TScannerResultItem* row = result.AllRows.GetItem(i);
      out.push_back(row->Symbol + (row->Compression == scWeekly ? " weekly" : ""));
    }
    return out;
  }

  // The handler tells of the lists it drops when it goes: the events outlive it.
  std::vector<std::string> events;
  TCountryGroupList catalogue;
  TScanIntersectionHandler handler;
  TScanerResult result;
};

TEST_F(PrecomputedIntersectionTest, OneListGivesItsQualifyingRowsOnceInOrder) {
  Fill("Breakouts", "New Highs",
       {{"WES"}, {"BHP"}, {"WES"}, {"RIO", 1, scDaily, false}, {"FMG", 1, scWeekly}, {"BHP", 2}});
  handler.AddList("Breakouts", "New Highs");
  // A pair once: the second BHP (another occurrence) is the same pair.
  EXPECT_EQ(Intersection(), (Lines{"WES", "BHP"}));
  EXPECT_EQ(result.Columns.Count(), 0);
  EXPECT_EQ(result.Compression, scDaily);
  EXPECT_EQ(handler.AdditionalSeries, "New Highs series");
  EXPECT_EQ(events, (Lines{"added 0 New Highs (Breakouts)"}));

  // Weekly: the weekly rows, marked weekly, also on the first intersection.
  catalogue.Period = scWeekly;
  EXPECT_EQ(Intersection(), (Lines{"FMG weekly"}));
  EXPECT_EQ(result.Compression, scWeekly);
}

TEST_F(PrecomputedIntersectionTest, SymbolsMustMatchExactlyWithTheirOccurrence) {
  Fill("Breakouts", "New Highs", {{"BHP", 1}, {"cba"}, {"WES"}, {"NAB"}});
  Fill("Breakouts", "Gappers", {{"BHP", 2}, {"CBA"}, {"NAB"}, {"WES"}});
  Fill("Momentum", "New Highs", {{"CBA"}, {"BHP", 2}});
  handler.AddList("Breakouts", "New Highs");
  handler.AddList("Breakouts", "Gappers");
  // The first list's order; BHP differs in occurrence, "cba" in case.
  EXPECT_EQ(Intersection(), (Lines{"WES", "NAB"}));
  EXPECT_EQ(handler.AdditionalSeries, "New Highs series|Gappers series");

  // A list of the same name under another group resolves to the first of that name.
  handler.RemoveList("breakouts", "NEW HIGHS");
  handler.AddList("Momentum", "New Highs");
  handler.AddList("MOMENTUM", "new highs");  // already ticked: nothing, no event
  EXPECT_EQ(events, (Lines{"added 0 New Highs (Breakouts)", "added 1 Gappers (Breakouts)",
                           "removed New Highs (Breakouts)", "added 1 New Highs (Momentum)"}));
  EXPECT_EQ(handler.Count(), 2);
  EXPECT_EQ(Intersection(), (Lines{"NAB", "WES"}));
  ASSERT_NE(handler.Item(1)->List, nullptr);
  EXPECT_EQ(handler.Item(1)->List->GroupName, "Breakouts");

  // A market without every ticked list drops them all and says so once.
  events.clear();
  handler.SetCountry("United States");
  EXPECT_EQ(events, (Lines{"removed Gappers (Breakouts)", "removed New Highs (Momentum)", "reset"}));
  EXPECT_FALSE(handler.HasLists());
  EXPECT_TRUE(Intersection().empty());
}

TEST_F(PrecomputedIntersectionTest, ADownloadingListLeavesTheResultEmptyUntilItArrives) {
  Fill("Breakouts", "Gappers", {{"FMG"}, {"BHP"}});
  server.Handle(kScanPath, [](const THttpTestRequest&) {
    return Zipped("<scanner><scaninfo d=\"20260310\"/><detail seq=\"0\" inst=\"Stock\">"
                  "<r s=\"BHP\" e=\"ASX\" u=\"1\" sr=\"x\"/><r s=\"WES\" e=\"ASX\" u=\"1\" sr=\"x\"/></detail>"
                  "</scanner>");
  });
  int ready = 0;
  handler.OnListReady = [&] { ++ready; };
  handler.AddList("Breakouts", "Gappers");
  handler.AddList("Momentum", "Fetched");
  EXPECT_TRUE(Intersection().empty());
  EXPECT_TRUE(handler.IsPending("Fetched"));
  EXPECT_FALSE(handler.IsPending("fetched"));  // the scan name exactly
  ASSERT_TRUE(Until([&] { return ready > 0; }, kUntilLimit, kDispatcher));
  EXPECT_FALSE(handler.IsPending("Fetched"));
  const std::vector<std::string> both = Intersection();
  ASSERT_EQ(both.size(), 1u);
  EXPECT_EQ(both[0], "BHP");
}

}  // namespace
}  // namespace mivo::test
