// The four futures research feeds against the loopback data-on-demand
// server: the request texts and form fields, the disk cache, the reply
// reading, and requests that overlap or outlive their source.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Formatting.h"
#include "research/FuturesResearch.h"
#include "tests/startpage/NewsFixture.h"

namespace fs = std::filesystem;

namespace mivo::test {
namespace {

const char* kHeadlines =
    "<reply><rd ReportDate=\"9/05/2007\"/>"
    "<r idComment=\"11\" title=\"Corn firm\" content=\"Corn rose.\" type=\"0\" idCommodityGroup=\"3\" "
    "CommodityGroup=\"grains\"/>"
    "<r IDCOMMENT=\"12\" TITLE=\"Wheat chart\" type=\"1\" idCommodityGroup=\"3\" CommodityGroup=\"grains\"/>"
    "<r idComment=\"13\" title=\"No group\"/>"
    "<s CommodityGroup=\"grains\" SpecificContract=\"CZ07\" Exchange=\"CBT\" CommodityName=\"Corn\" "
    "ContractMonth=\"Dec 07\" FutureRootID=\"5\"/>"
    "<s SpecificContract=\"XX07\"/></reply>";

std::string Statistics(const std::string& contract) {
  return "<reply><r contract=\"" + contract + "\" close=\"1.5\" rsi9day=\"0.25\" pivot=\"101\" FutureRootID=\"5\"/>"
         "<r contract=\"" + contract + "B\"/><r/></reply>";
}

class FeedsTest : public NewsFixture {
protected:
  std::string Cache() const { return (dir.Path() / "DailyReports").string(); }
  bool CacheHas(const std::string& name) const { return fs::exists(dir.Path() / "DailyReports" / name); }
  std::string CacheText(const std::string& name) const {
    std::ifstream in(dir.Path() / "DailyReports" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  template <class Source>
  void Prepare(Source& s) {
    s.SetCacheFolder(Cache());
    s.OnError = [this](const std::string& text) { errors.push_back(text); };
    s.OnDataChanged = [this] { ++changes; };
  }
  std::vector<std::string> errors;
  int changes = 0;
};

TEST(FuturesResearchTexts, RequestsAndNumbersAreWrittenAsTheServiceReadsThem) {
  EXPECT_EQ(HeadlineRequestText(0), "DataDate=18991230");
  EXPECT_EQ(HeadlineRequestText(EncodeDate(2007, 5, 9)), "DataDate=20070509");
  EXPECT_EQ(CommentRequestText(42), "IDComment=42");
  EXPECT_EQ(GroupRequestText(EncodeDate(2007, 5, 9), 3), "DataDate=20070509 IDCommodityGroup=3");
  const struct {
    double value;
    const char* text;
  } numbers[] = {{0.5, ".50"}, {0, ".00"}, {0.25, ".25"}, {12.345, "12.35"}, {-1.5, "-1.50"}};
  for (const auto& n : numbers) EXPECT_EQ(ResearchNumberText(n.value), n.text) << n.value;
}

TEST_F(FeedsTest, TheLatestHeadlinesAreAskedForWithTheFormFieldsAndCachedUnderTheirOwnDate) {
  server.SetXml("headlines", kHeadlines);
  THeaderSummaryDataSource s;
  Prepare(s);
  std::vector<bool> loaded;
  s.SetOnLoaded([&](THeaderSummaryDataSource* src) { loaded.push_back(src != nullptr); });
  s.ShowReport("grains", false, 0);
  ASSERT_TRUE(Until([&] { return !loaded.empty(); }));
  const auto req = server.Requests("headlines");
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].Method, "POST");
  EXPECT_EQ(req[0].Value("RequestXML"), "DataDate=18991230");
  EXPECT_EQ(req[0].Value("AccountName"), "acct");
  EXPECT_EQ(req[0].Value("PWD"), "secret");
  EXPECT_TRUE(req[0].Has("UniqueID"));
  // The one-digit day of the reply's date is read as 9 May 2007.
  EXPECT_EQ(s.ReportDate(), EncodeDate(2007, 5, 9));
  EXPECT_TRUE(loaded[0]);
  ASSERT_EQ(s.RecordCount(), 2);
  EXPECT_EQ(s.Value(0, 1), "Corn firm");
  EXPECT_EQ(s.Value(1, 0), "1");
  EXPECT_EQ(s.Value(1, 2), "");  // no content attribute
  ASSERT_NE(s.FrontMonthList(), nullptr);
  EXPECT_EQ(s.FrontMonthList()->at(0).CommodityName, "Corn");
  EXPECT_EQ(s.FocusedSection()->IDComment, 11);
  // Elements without a group are filed under the empty name.
  s.ShowReport("", false, s.ReportDate());
  EXPECT_EQ(s.RecordCount(), 1);
  EXPECT_EQ(s.Value(0, 1), "No group");
  EXPECT_EQ(s.FrontMonthList()->at(0).SpecificContract, "XX07");
  // The cache file holds the reply with CR LF line ends, and a new source
  // reads it without asking.
  EXPECT_TRUE(CacheHas("Daily_Header_Summary_20070509"));
  EXPECT_EQ(CacheText("Daily_Header_Summary_20070509"), std::string(kHeadlines) + "\r\n");
  THeaderSummaryDataSource again;
  Prepare(again);
  std::vector<bool> loaded2;
  again.SetOnLoaded([&](THeaderSummaryDataSource* src) { loaded2.push_back(src != nullptr); });
  again.ShowReport("grains", false, EncodeDate(2007, 5, 9));
  ASSERT_EQ(loaded2.size(), 1u);
  EXPECT_FALSE(loaded2[0]);
  EXPECT_EQ(again.RecordCount(), 2);
  EXPECT_EQ(server.Requests("headlines").size(), 1u);
  // Forced, it asks again; a selection while that runs changes nothing.
  again.ShowReport("grains", true, EncodeDate(2007, 5, 9));
  again.ShowReport("metals", false, EncodeDate(2007, 5, 10));
  EXPECT_EQ(again.CurrentGroup(), "grains");
  ASSERT_TRUE(Until([&] { return loaded2.size() == 2; }));
  EXPECT_EQ(server.Requests("headlines").size(), 2u);
  EXPECT_TRUE(errors.empty());
  ExpectPairedActions();
}

TEST_F(FeedsTest, HeadlineEdgeCases) {
  struct Case {
    const char* name;
    std::string reply;
    TDateTime date;
    TDateTime reportDate;
    bool cached;
    bool error;
  };
  const TDateTime d = EncodeDate(2008, 1, 2);
  const Case cases[] = {
      {"no rd keeps the requested date", "<reply><r title=\"a\" CommodityGroup=\"grains\"/></reply>", d, d, true, false},
      {"nodata is read, not cached", "<reply nodata=\"1\"/>", d, d, false, false},
      {"malformed shows the message", "<reply><r title=\"a\" CommodityGroup=\"grains\"></reply>", d, d, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Cache());
    errors.clear();
    server.SetXml("headlines", c.reply);
    THeaderSummaryDataSource s;
    Prepare(s);
    bool done = false;
    s.SetOnLoaded([&](THeaderSummaryDataSource*) { done = true; });
    s.ShowReport("grains", false, c.date);
    ASSERT_TRUE(Until([&] { return done; }));
    EXPECT_EQ(s.ReportDate(), c.reportDate);
    EXPECT_EQ(CacheHas(THeaderSummaryDataSource::CacheName(c.reportDate)), c.cached);
    EXPECT_EQ(errors.size(), c.error ? 1u : 0u);
    if (c.error) {
      EXPECT_EQ(errors[0], "Invalid Futures Research Data recieved from the server!");
    }
  }
}

TEST_F(FeedsTest, ADamagedCacheFileCountsAsMissing) {
  fs::create_directories(Cache());
  std::ofstream(fs::path(Cache()) / "Daily_Statistics_320070509") << "<reply><r contract=\"CZ7\"";
  server.SetXml("statistics", Statistics("CZ7"));
  TStatisticsDataSource s;
  Prepare(s);
  s.ShowStatistics(3, false, EncodeDate(2007, 5, 9));
  ASSERT_TRUE(Until([&] { return s.Running() == 0; }));
  EXPECT_EQ(server.Requests("statistics").size(), 1u);
  EXPECT_EQ(server.Requests("statistics")[0].Value("RequestXML"), "DataDate=20070509 IDCommodityGroup=3");
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(CacheText("Daily_Statistics_320070509"), Statistics("CZ7") + "\r\n");
}

TEST_F(FeedsTest, StatisticsRowsAreReadPerElementWithAPointAsDecimalSeparator) {
  // A user locale with a decimal comma changes nothing.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string keep = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  server.SetXml("statistics", Statistics("CZ7"));
  TStatisticsDataSource s;
  Prepare(s);
  s.ShowStatistics(3, false, EncodeDate(2007, 5, 9));
  ASSERT_TRUE(Until([&] { return s.Running() == 0; }));
  std::setlocale(LC_NUMERIC, keep.c_str());
  // The element without attributes adds no row.
  ASSERT_EQ(s.RecordCount(), 2);
  EXPECT_EQ(s.Value(0, 0), "CZ7");
  EXPECT_EQ(s.Value(0, 1), "1.50");
  EXPECT_EQ(s.Value(0, 2), ".25");
  // The second element lacks every value: none is taken from the first.
  EXPECT_EQ(s.Value(1, 1), ".00");
  EXPECT_EQ(s.RowAt(1)->FutureRootID, 0);
  s.SetViewMode(1);
  EXPECT_EQ(s.Value(0, 4), "101");
  EXPECT_EQ(s.Value(1, 4), "");
  // Selecting the stored key again shows it without a request.
  s.ShowStatistics(3, false, EncodeDate(2007, 5, 9));
  EXPECT_EQ(server.Requests("statistics").size(), 1u);
  s.FocusContract("CZ7B");
  EXPECT_EQ(s.FocusedContract(), "CZ7B");
  s.FocusContract("nothing");
  EXPECT_EQ(s.FocusedContract(), "CZ7B");
  s.Clear();
  EXPECT_EQ(s.RecordCount(), 0);
}

TEST_F(FeedsTest, TwoStatisticsRequestsLandInTheirOwnListsAndFiles) {
  server.SetHandler("statistics", [](const TNewsRequest& r) {
    const bool first = r.Value("RequestXML").find("IDCommodityGroup=1") != std::string::npos;
    TNewsReply reply{0, Statistics(first ? "ONE" : "TWO")};
    reply.DelayMs = first ? 600 : 0;
    return reply;
  });
  TStatisticsDataSource s;
  Prepare(s);
  const TDateTime d = EncodeDate(2007, 5, 9);
  s.ShowStatistics(1, false, d);
  s.ShowStatistics(2, false, d);
  ASSERT_TRUE(Until([&] { return s.Running() == 0; }));
  EXPECT_EQ(s.CurrentGroup(), 2);
  EXPECT_EQ(s.Value(0, 0), "TWO");
  EXPECT_NE(CacheText("Daily_Statistics_120070509").find("ONE"), std::string::npos);
  EXPECT_NE(CacheText("Daily_Statistics_220070509").find("TWO"), std::string::npos);
  s.ShowStatistics(1, false, d);
  EXPECT_EQ(s.Value(0, 0), "ONE");
  EXPECT_EQ(server.Requests("statistics").size(), 2u);
}

TEST_F(FeedsTest, CommitmentNodataAndMalformedRepliesAreNotCached) {
  const struct {
    const char* reply;
    bool error;
  } cases[] = {{"<reply>nodata</reply>", false}, {"<reply><r commodity=\"Corn\"></reply>", true}};
  int group = 1;
  for (const auto& c : cases) {
    errors.clear();
    server.SetXml("commitment", c.reply);
    TCommitmentOfTradersDataSource s;
    Prepare(s);
    s.ShowCommitment(group, false, EncodeDate(2007, 5, 9));
    ASSERT_TRUE(Until([&] { return s.Running() == 0; }));
    EXPECT_FALSE(CacheHas("Daily_Commitment_" + std::to_string(group) + "20070509")) << c.reply;
    EXPECT_EQ(errors.size(), c.error ? 1u : 0u) << c.reply;
    ++group;
  }
  server.SetXml("commitment",
                "<reply><r displayname=\"COT\" startdate=\"01/05/2007\" enddate=\"08/05/2007\" commodity=\"Corn\" "
                "nc_net=\"0.5\" futureRootID=\"5\"/></reply>");
  TCommitmentOfTradersDataSource s;
  Prepare(s);
  int focused = -1;
  s.OnFocusRecord = [&](int r) { focused = r; };
  s.ShowCommitment(9, false, EncodeDate(2007, 5, 9));
  ASSERT_TRUE(Until([&] { return s.Running() == 0; }));
  EXPECT_EQ(s.ReportTitle(), "COT");
  EXPECT_EQ(s.StartDate(), EncodeDate(2007, 5, 1));
  EXPECT_EQ(s.EndDate(), EncodeDate(2007, 5, 8));
  EXPECT_EQ(s.Value(0, 1), ".50");
  s.FocusFutureRoot(0);
  EXPECT_EQ(focused, -1);
  s.FocusFutureRoot(5);
  EXPECT_EQ(focused, 0);
}

TEST_F(FeedsTest, ACommentIsFiledUnderItsOwnIdAndOneChosenMeanwhileIsFetchedAfter) {
  server.SetHandler("comment", [](const TNewsRequest& r) {
    const std::string id = r.Value("RequestXML");
    TNewsReply reply{0, "<reply><r title=\"" + id + "\" type=\"0\" MivoFutureSymbol=\"CZ7\"/><r title=\"T" + id +
                            "\"/></reply>"};
    reply.DelayMs = id == "IDComment=1" ? 400 : 0;
    return reply;
  });
  TCommentaryTitleDataSource s;
  Prepare(s);
  s.ShowComment(1);
  s.ShowComment(2);  // while 1 is outstanding
  ASSERT_TRUE(Until([&] { return s.Running() == 0 && server.Requests("comment").size() == 2; }));
  ASSERT_TRUE(Until([&] { return s.Running() == 0; }));
  EXPECT_EQ(server.Requests("comment")[1].Value("RequestXML"), "IDComment=2");
  s.SetViewType(0);
  ASSERT_EQ(s.RecordCount(), 1);
  EXPECT_EQ(s.Value(0, 0), "IDComment=2");
  s.SetViewType(1);  // type absent counts as 1
  EXPECT_EQ(s.Value(0, 0), "TIDComment=2");
  s.SetViewType(2);
  EXPECT_EQ(s.RecordCount(), 0);
  EXPECT_NE(CacheText("Daily_Comment_1").find("IDComment=1"), std::string::npos);
  EXPECT_NE(CacheText("Daily_Comment_2").find("IDComment=2"), std::string::npos);
  // A comment's nodata reply is cached and read from there next time.
  server.SetXml("comment", "<reply>nodata</reply>");
  s.ShowComment(3);
  ASSERT_TRUE(Until([&] { return s.Running() == 0; }));
  EXPECT_TRUE(CacheHas("Daily_Comment_3"));
  TCommentaryTitleDataSource other;
  Prepare(other);
  other.ShowComment(3);
  EXPECT_EQ(server.Requests("comment").size(), 3u);
  // Skipping the cache once asks the service.
  other.Clear();
  other.SkipCacheOnce(true);
  other.ShowComment(3);
  ASSERT_TRUE(Until([&] { return other.Running() == 0; }));
  EXPECT_EQ(server.Requests("comment").size(), 4u);
}

TEST_F(FeedsTest, SourcesFreedWithRequestsOutstandingCloseTheirLogEntries) {
  TNewsReply slow{0, Statistics("X")};
  slow.DelayMs = 500;
  server.Set("statistics", slow);
  server.Set("commitment", slow);
  {
    auto s = std::make_unique<TStatisticsDataSource>();
    auto c = std::make_unique<TCommitmentOfTradersDataSource>();
    Prepare(*s);
    Prepare(*c);
    s->ShowStatistics(1, false, EncodeDate(2007, 5, 9));
    s->ShowStatistics(2, false, EncodeDate(2007, 5, 9));
    c->ShowCommitment(1, false, EncodeDate(2007, 5, 9));
    EXPECT_EQ(s->Running(), 2);
  }
  EXPECT_EQ(Finished(), 3);
  ExpectPairedActions();
  Serve(800);  // the replies arrive with nobody to take them
  EXPECT_EQ(Finished(), 3);
  EXPECT_FALSE(CacheHas("Daily_Statistics_120070509"));
}

}  // namespace
}  // namespace mivo::test
