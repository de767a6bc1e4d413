// The news collection against the loopback server: the exact addresses, the
// reply-code rules, the headline split, the order of replies and of list
// requests, featured stories, filters, and damaged replies.
#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "startpage/NewsClasses.h"
#include "tests/startpage/NewsFixture.h"
#include "tests/support/DemandServer.h"
#include "tests/support/LoopbackListener.h"

namespace mivo::test {
namespace {

const char* kHeadlines =
    "<n><r><a>11</a><p>P1</p><i>I1</i><d>20240305 143000</d><c>C</c><h>H</h><s>RBA|#|Rates on hold</s></r>"
    "<r><a>12</a><d>20240305_090500</d><s>Plain headline</s></r>"
    "<r><a>13</a><d>20240304081500</d><s>Iron ore|#|falls|#|again</s></r></n>";

class NewsClient : public NewsFixture {
protected:
  void SetUp() override {
    NewsFixture::SetUp();
    news = std::make_unique<TNewsCollection>();
    news->OnListLoaded = [this] { ++lists; };
    news->OnBodyLoaded = [this](std::int32_t id) { bodies.push_back(id); };
    news->OnFiltersLoaded = [this] { ++filters; };
    news->OnFeaturedLoaded = [this](const std::string& m, const std::string& h, const std::string& b, TDateTime d) {
      featured.push_back({m, h, b});
      featuredDate = d;
    };
  }
  void TearDown() override {
    news.reset();
    NewsFixture::TearDown();
  }
  static std::vector<std::string> Versions() {
    return {"FileVersion=" + ProgramFileVersion(), "ProductVersion=" + ProgramProductVersion(), "ProductNumber=34"};
  }
  static std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  std::unique_ptr<TNewsCollection> news;
  int lists = 0, filters = 0;
  std::vector<std::int32_t> bodies;
  std::vector<std::vector<std::string>> featured;
  TDateTime featuredDate = 0;
};

// The values travel as form lines of a post: nothing but the verb is in the address.
TEST_F(NewsClient, ListRequestsPostTheirValuesAsFormLines) {
  struct Case {
    std::function<void(TNewsCollection&)> request;
    std::string codes, op;
    std::vector<std::string> lines, tail;
  };
  const std::vector<Case> cases = {
      {[](TNewsCollection& n) { n.LoadMarketNews("United States", 25); }, "", "",
       {"AccountName=", "Password=", "StartDate=0", "EndDate=0", "Symbol=", "Exchange=", "Occurrence=0",
        "ArticleLimit=25"},
       {"Market=United States"}},
      {[](TNewsCollection& n) { n.LoadSymbolNews("BHP", "ASX", EncodeDate(2024, 3, 5), 1, 10); }, "", "",
       {"AccountName=", "Password=", "StartDate=20240305", "EndDate=20240306", "Symbol=BHP", "Exchange=ASX",
        "Occurrence=1", "ArticleLimit=10"},
       {}},
      // A value is one line: its "&" and "=" add no field of their own.
      {[](TNewsCollection& n) { n.LoadSymbolNews("A&B=C D", "ASX", 0, 0, 5); }, "G|MRG", "AND",
       {"AccountName=", "Password=", "StartDate=0", "EndDate=0", "Symbol=A&B=C D", "Exchange=ASX", "Occurrence=0",
        "ArticleLimit=5"},
       {"Filters=G|MRG", "FilterOperator=AND"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    news->FilterCodes = cases[i].codes;
    news->FilterOperator = cases[i].op;
    const std::size_t before = server.Requests("news").size();
    cases[i].request(*news);
    ASSERT_TRUE(Until([&] { return server.Requests("news").size() > before; })) << i;
    const TNewsRequest r = server.Requests("news").back();
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Query, "") << i;
    EXPECT_EQ(r.Lines, Join(Join(cases[i].lines, Versions()), cases[i].tail)) << i;
  }
  ASSERT_TRUE(Until([&] { return news->Running() == 0; }));
  // A line break in a value would add a line: such a request is not sent.
  const std::size_t before = server.Requests("news").size();
  const int finished = Finished();
  news->LoadSymbolNews("BHP\r\nPassword=x", "ASX", 0, 0, 5);
  ASSERT_TRUE(Until([&] { return Finished() > finished; }));
  EXPECT_EQ(server.Requests("news").size(), before);
  EXPECT_NE(LastFinish()->ErrorMessage.find("line break"), std::string::npos);
}

TEST_F(NewsClient, BodyRequestsPostTheirValuesAsFormLines) {
  server.SetXml("news", kHeadlines);
  news->LoadMarketNews("Australia", 25);
  ASSERT_TRUE(Until([&] { return lists == 1; }));
  news->LoadBody(1, "New Zealand", false);
  news->LoadFeatured("United States");
  ASSERT_TRUE(Until([&] { return server.Requests("newsbody").size() == 2; }));
  const auto r = server.Requests("newsbody");
  const auto l0 = Join(Join({"AccountName=", "Password=", "articleid=12"}, Versions()),
                       {"Market=New Zealand", "FeaturedNews=False"});
  const auto l1 = Join(Join({"AccountName=", "Password=", "articleid=-1"}, Versions()),
                       {"Market=United States", "FeaturedNews=True"});
  EXPECT_TRUE((r[0].Lines == l0 && r[1].Lines == l1) || (r[0].Lines == l1 && r[1].Lines == l0));
  for (const auto& q : r) {
    EXPECT_EQ(q.Method, "POST");
    EXPECT_EQ(q.Query, "");
  }
}

TEST_F(NewsClient, HeadlinesAreSplitAtTheFirstMarkAndKeepTheReplyOrder) {
  server.SetXml("news", kHeadlines);
  news->LoadMarketNews("Australia", 25);
  ASSERT_TRUE(Until([&] { return lists == 1; }));
  ASSERT_EQ(news->Count(), 3);
  const TNewsItem& a = *news->GetItem(0);
  EXPECT_EQ(a.ArticleId, 11);
  EXPECT_EQ(a.TagP, "P1");
  EXPECT_EQ(a.TagI, "I1");
  EXPECT_EQ(a.TagC, "C");
  EXPECT_EQ(a.TagH, "H");
  EXPECT_EQ(a.Headline, "RBA");
  EXPECT_EQ(a.HeadlineExtra, "Rates on hold");
  EXPECT_TRUE(SameDateTime(a.IssueDate, EncodeDateTime(2024, 3, 5, 14, 30, 0, 0)));
  EXPECT_TRUE(SameDateTime(a.LocalIssueDate, a.IssueDate));
  const TNewsItem& b = *news->GetItem(1);
  EXPECT_EQ(b.HeadlineText, "Plain headline");
  EXPECT_EQ(b.Headline, "");
  EXPECT_EQ(b.HeadlineExtra, "");
  EXPECT_TRUE(SameDateTime(b.IssueDate, EncodeDateTime(2024, 3, 5, 9, 5, 0, 0)));
  const TNewsItem& c = *news->GetItem(2);
  EXPECT_EQ(c.Headline, "Iron ore");
  EXPECT_EQ(c.HeadlineExtra, "falls|#|again");
  EXPECT_TRUE(SameDateTime(c.IssueDate, EncodeDateTime(2024, 3, 4, 8, 15, 0, 0)));
  EXPECT_EQ(news->IndexOfArticle(13), 2);
  EXPECT_EQ(news->IndexOfArticle(99), -1);
  // The list request is announced and closed under one number.
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].Kind, 2);
  EXPECT_EQ(actions[0].Caption1, "News Items");
  EXPECT_EQ(actions[0].Caption2, "News");
  EXPECT_EQ(actions[1].Kind, 3);
  EXPECT_EQ(actions[1].RequestId, actions[0].RequestId);
  EXPECT_FALSE(actions[1].Failed);
}

TEST_F(NewsClient, OnlyTheLaterOfTwoListRequestsIsShown) {
  // The first request's reply comes last.
  server.SetHandler("news", [](const TNewsRequest& r) {
    TNewsReply a;
    if (r.Value("Market") == "First") {
      a.Xml = "<n><r><a>1</a><s>first</s></r></n>";
      a.DelayMs = 600;
    } else {
      a.Xml = "<n><r><a>2</a><s>second</s></r></n>";
    }
    return a;
  });
  news->LoadMarketNews("First", 25);
  news->LoadMarketNews("Second", 25);
  ASSERT_TRUE(Until([&] { return Finished() == 2; }));
  EXPECT_EQ(lists, 1);
  ASSERT_EQ(news->Count(), 1);
  EXPECT_EQ(news->GetItem(0)->ArticleId, 2);
}

TEST_F(NewsClient, ReplyCodesFollowTheServicesRules) {
  struct Case {
    TNewsReply reply;
    int lists;           // OnListLoaded raised
    std::string message;  // in the finish entry
    int code;
  };
  const std::vector<Case> cases = {
      {{-41, "<n><r><a>5</a></r></n>"}, 0, "", -41},
      {{-10, ""}, 1, "", 0},
      {{-101, "", "Your subscription has ended"}, 0, "Your subscription has ended", -101},
      {{-101, "", "Subscription", "Ignored for -101"}, 0, "Subscription", -101},
      {{-7, "", "Plain message", "Server fault 7"}, 0, "Server fault 7", -7},
      {{-7, "", "Plain message"}, 0, "Plain message", -7},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    server.SetXml("news", kHeadlines);
    auto n = std::make_unique<TNewsCollection>();
    int loaded = 0, failed = 0;
    std::string reason;
    n->OnListLoaded = [&] { ++loaded; };
    n->OnListFailed = [&](const std::string& Reason) {
      ++failed;
      reason = Reason;
    };
    n->LoadMarketNews("Australia", 25);
    ASSERT_TRUE(Until([&] { return loaded == 1; }));
    ASSERT_EQ(n->Count(), 3);
    server.Set("news", cases[i].reply);
    n->LoadMarketNews("Australia", 25);
    ASSERT_TRUE(Until([&] { return n->Running() == 0; })) << i;
    EXPECT_EQ(loaded - 1, cases[i].lists) << i;
    // "No news" is an empty list; a failure empties it too (the headlines held
    // were another request's) and says why: the service's text, else its code.
    EXPECT_EQ(n->Count(), 0) << i;
    EXPECT_EQ(failed, cases[i].lists ? 0 : 1) << i;
    if (!cases[i].lists)
      EXPECT_EQ(reason, cases[i].message.empty()
                            ? "the service refused the request (code " + std::to_string(cases[i].code) + ")"
                            : cases[i].message)
          << i;
    ASSERT_NE(LastFinish(), nullptr);
    EXPECT_EQ(LastFinish()->ErrorMessage, cases[i].message) << i;
    EXPECT_EQ(LastFinish()->ErrorCode, cases[i].code) << i;
  }
  ExpectPairedActions();
}

TEST_F(NewsClient, DamagedRepliesRaiseAFailureAndNoList) {
  std::vector<std::string> failures;
  news->OnListFailed = [&](const std::string& Reason) { failures.push_back(Reason); };
  server.SetXml("news", kHeadlines);
  news->LoadMarketNews("Australia", 25);
  ASSERT_TRUE(Until([&] { return lists == 1; }));
  const std::string packed = NewsTestServer::Pack(kHeadlines);
  const std::vector<TNewsReply> damaged = {
      {0, packed.substr(0, packed.size() / 2), "", "", true},           // cut-off zlib
      {0, "not zlib at all", "", "", true},                             // not packed
      {0, "<n><r><a>1</a><s>x</s></r><r><a>2</a>"},                     // ends inside an element
      {0, "<n><r><a>1</a><s>x</q></r></n>"},                            // mismatched tags
      {0, kHeadlines, "", "", false, 40},                               // connection cut
  };
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    server.Set("news", damaged[i]);
    news->LoadMarketNews("Australia", 25);
    ASSERT_TRUE(Until([&] { return news->Running() == 0; })) << i;
    EXPECT_EQ(lists, 1) << i;
    EXPECT_EQ(news->Count(), 0) << i;
    ASSERT_EQ(failures.size(), i + 1) << i;
  }
  EXPECT_EQ(failures[0], "the server's reply could not be read");
  EXPECT_EQ(failures[2], "the server's reply could not be read");
}

// No server takes the connection: the failure names it.
TEST_F(NewsClient, ARefusedConnectionIsNamed) {
  RefusingLoopbackPort nobody;
  UseDemandServer(nobody.HostPort());
  std::string reason;
  news->OnListFailed = [&](const std::string& Reason) { reason = Reason; };
  news->LoadMarketNews("Australia", 25);
  ASSERT_TRUE(Until([&] { return !reason.empty(); }));
  EXPECT_EQ(reason, "could not connect to the server");
  EXPECT_EQ(lists, 0);
}

TEST_F(NewsClient, AListedStorysBodyArrives) {
  server.SetXml("news", kHeadlines);
  server.SetXml("newsbody", "<x><r><b>&lt;p&gt;The bank held.&lt;/p&gt;</b></r></x>");
  news->LoadMarketNews("Australia", 25);
  ASSERT_TRUE(Until([&] { return lists == 1; }));
  actions.clear();
  news->LoadBody(0, "", false);
  ASSERT_TRUE(Until([&] { return bodies.size() == 1; }));
  EXPECT_EQ(bodies[0], 11);
  EXPECT_TRUE(news->GetItem(0)->BodyLoaded);
  // The story arrives as the page shows it.
  EXPECT_EQ(news->GetItem(0)->Body, "<p>The bank held.</p>");
  EXPECT_FALSE(news->GetItem(1)->BodyLoaded);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].Caption1, "News Content");
  EXPECT_EQ(actions[1].RequestId, actions[0].RequestId);
}

// A story asked for while an earlier one is still on its way: the earlier
// answer, however late, is kept in its item but never shown over the later.
TEST_F(NewsClient, ALateStoryIsKeptButTheLaterRequestIsTheOneShown) {
  server.SetXml("news", kHeadlines);
  news->LoadMarketNews("Australia", 25);
  ASSERT_TRUE(Until([&] { return lists == 1; }));
  server.SetHandler("newsbody", [](const TNewsRequest& r) {
    TNewsReply a;
    a.Xml = "<x><r><b>story " + r.Value("articleid") + "</b></r></x>";
    if (r.Value("articleid") == "11") a.DelayMs = 600;
    return a;
  });
  news->LoadBody(0, "", false);
  ASSERT_TRUE(Until([&] { return server.Requests("newsbody").size() == 1; }));
  news->LoadBody(2, "", false);
  ASSERT_TRUE(Until([&] { return news->Running() == 0; }));
  EXPECT_EQ(bodies, std::vector<std::int32_t>{13});
  EXPECT_EQ(news->GetItem(0)->Body, "story 11");
  EXPECT_EQ(news->GetItem(2)->Body, "story 13");
  // The same when the later answer is the late one.
  bodies.clear();
  news->LoadBody(2, "", false);
  news->LoadBody(0, "", false);
  ASSERT_TRUE(Until([&] { return news->Running() == 0; }));
  EXPECT_EQ(bodies, std::vector<std::int32_t>{11});
}

TEST_F(NewsClient, FeaturedStoriesAreReadTagByTagInOrder) {
  struct Case {
    std::string xml, header, body, market;
    bool dated;
  };
  const std::vector<Case> cases = {
      {"<fnr><DateCreated>20240305 101500</DateCreated><Header>Markets rally</Header><Body>Up</Body>"
       "<Market>Australia</Market></fnr>",
       "Markets rally", "Up", "Australia", true},
      // "Header" before "DateCreated": the search for it starts behind the date.
      {"<fnr><Header>Too early</Header><DateCreated>20240305 101500</DateCreated><Body>Down</Body>"
       "<Market>Canada</Market></fnr>",
       "", "Down", "Canada", true},
      // A missing "Body" leaves the text searched next for "Market".
      {"<fnr><DateCreated>20240305 101500</DateCreated><Header>H</Header><Market>Japan</Market></fnr>", "H", "",
       "Japan", true},
      {"<fnr><DateCreated>20240305 101500</DateCreated><Header>R&amp;D</Header>"
       "<Body><![CDATA[<p>a &amp; b</p>]]></Body><Market>Japan</Market></fnr>",
       "R&D", "<p>a &amp; b</p>", "Japan", true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    server.SetXml("newsbody", cases[i].xml);
    news->LoadFeatured("United States");
    ASSERT_TRUE(Until([&] { return featured.size() == i + 1; })) << i;
    EXPECT_EQ(featured[i][0], cases[i].market) << i;
    EXPECT_EQ(featured[i][1], cases[i].header) << i;
    EXPECT_EQ(featured[i][2], cases[i].body) << i;
    EXPECT_TRUE(SameDateTime(featuredDate, EncodeDateTime(2024, 3, 5, 10, 15, 0, 0))) << i;
  }
  EXPECT_EQ(actions[0].Caption1, "Featured News");
  EXPECT_TRUE(bodies.empty());
}

TEST_F(NewsClient, FiltersWithoutPriorityAreDropped) {
  server.SetXml("NewsFilters",
                "<f><Filter><Filter>G</Filter><D>General</D><Priority>1</Priority></Filter>"
                "<Filter><Filter>X</Filter><D>No priority</D></Filter>"
                "<Filter><Filter>MRG</Filter><D>Mergers</D><Priority>0</Priority></Filter></f>");
  news->LoadFilters();
  ASSERT_TRUE(Until([&] { return filters == 1; }));
  ASSERT_EQ(news->Filters.Count(), 2);
  EXPECT_EQ(news->Filters.Items[0].Code, "G");
  EXPECT_EQ(news->Filters.Items[0].Priority, 1);
  EXPECT_EQ(news->Filters.Items[1].Description, "Mergers");
  std::string code = "unchanged";
  news->Filters.CodeOfDescription("Mergers", code);
  EXPECT_EQ(code, "MRG");
  news->Filters.CodeOfDescription("mergers", code);
  EXPECT_EQ(code, "MRG");
  const TNewsRequest r = server.Requests("NewsFilters").at(0);
  EXPECT_EQ(r.Method, "POST");
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"AccountName=", "Password=", "ProductNumber=34",
                                               "ProductVersion=" + ProgramProductVersion(),
                                               "FileVersion=" + ProgramFileVersion()}));
  // A quiet refusal keeps the filters.
  server.Set("NewsFilters", {-41});
  news->LoadFilters();
  ASSERT_TRUE(Until([&] { return server.Requests("NewsFilters").size() == 2 && news->Running() == 0; }));
  EXPECT_EQ(filters, 1);
  EXPECT_EQ(news->Filters.Count(), 2);
}

TEST_F(NewsClient, ACollectionFreedWhileItsRequestsRunHearsNothing) {
  TNewsReply slow{0, kHeadlines};
  slow.DelayMs = 400;
  server.Set("news", slow);
  server.Set("newsbody", slow);
  bool heard = false;
  {
    TNewsCollection n;
    n.OnListLoaded = [&] { heard = true; };
    n.OnFeaturedLoaded = [&](const std::string&, const std::string&, const std::string&, TDateTime) { heard = true; };
    n.LoadMarketNews("Australia", 25);
    n.LoadFeatured("Australia");
    ASSERT_TRUE(Until([&] { return server.Requests("newsbody").size() == 1; }));
  }
  Serve(700);
  EXPECT_FALSE(heard);
}

TEST(NewsXml, ExtractTagFindsEachTagOnItsOwn) {
  struct Case {
    std::string name, text, content, rest;
  };
  const std::vector<Case> cases = {
      {"b", "<r><b>body</b>tail</r>", "body", "tail</r>"},
      {"b", "no tags", "", "no tags"},
      {"b", "<b>open only", "", "<b>open only"},
      {"b", "</b>close before<b>", "", "</b>close before<b>"},
      {"b", "<b></b>", "", ""},
  };
  for (const auto& c : cases) {
    std::string content = "x", rest;
    TXMLUtils::ExtractTag(c.name, c.text, content, rest);
    EXPECT_EQ(content, c.content) << c.text;
    EXPECT_EQ(rest, c.rest) << c.text;
  }
}

}  // namespace
}  // namespace mivo::test
