// The articles client against the loopback server: the form lines of each
// verb, the list reply's edge cases with UTF-8 titles, content for another
// article, the authors' pictures and the remote-action numbers.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include "startpage/ArticlesClasses.h"
#include "tests/startpage/NewsFixture.h"

namespace mivo::test {
namespace {

// A picture as the service sends it: JPEG data in the six-bit text.
std::string SixBitJpeg(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB888);
  image.fill(colour);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return jpeg.toBase64(QByteArray::OmitTrailingEquals).toStdString();
}

class ArticlesClient : public NewsFixture {
protected:
  void SetUp() override {
    NewsFixture::SetUp();
    KelvarnSettings()->SetNewsArticleLimit(7);
    list = std::make_unique<TArticleList>();
    list->OnListLoaded = [this] { ++lists; };
    list->OnContentLoaded = [this](std::int32_t id, const std::string& c) { contents.push_back({id, c}); };
  }
  void TearDown() override {
    list.reset();
    NewsFixture::TearDown();
  }
  std::unique_ptr<TArticleList> list;
  int lists = 0;
  std::vector<std::pair<std::int32_t, std::string>> contents;
};

TEST_F(ArticlesClient, ListRepliesKeepNumberedArticlesWithCleanTexts) {
  server.SetXml("Articles",
                "<a><r><ArticleID>5</ArticleID><Title>Z\xC3\xBCrich \xE2\x82\xAC rates</Title>"
                "<Extract>Banks\xFF hold</Extract><ArticleAuthorId>3</ArticleAuthorId>"
                "<ArticleDate>20240305</ArticleDate></r>"
                "<r><Title>No number</Title></r>"
                "<r><ArticleID>6</ArticleID><Title>Old</Title><Extract>Ends here...</Extract>"
                "<ArticleDate>18991230</ArticleDate></r>"
                "<r><ArticleID>7</ArticleID><ArticleDate>0</ArticleDate></r></a>");
  list->LoadArticles("1,4", "BHP", "ASX", "Australia", 3, 1);
  ASSERT_TRUE(Until([&] { return lists == 1; }));
  ASSERT_EQ(list->Count(), 3);
  const TArticleItem& a = *list->GetItem(0);
  EXPECT_EQ(a.ArticleId, 5);
  // Characters beyond Latin-1 arrive whole; a stray byte becomes U+FFFD.
  EXPECT_EQ(a.Title, "Z\xC3\xBCrich \xE2\x82\xAC rates");
  EXPECT_EQ(a.Extract, "Banks\xEF\xBF\xBD hold...");
  EXPECT_EQ(a.AuthorId, 3);
  EXPECT_TRUE(SameDateTime(a.ArticleDate, EncodeDate(2024, 3, 5)));
  EXPECT_EQ(list->GetItem(1)->ArticleDate, 0);
  EXPECT_EQ(list->GetItem(1)->Extract, "Ends here...");
  EXPECT_EQ(list->GetItem(2)->ArticleDate, 0);
  EXPECT_EQ(list->GetItem(2)->Extract, "...");
  const TNewsRequest r = server.Requests("Articles").at(0);
  EXPECT_EQ(r.Method, "POST");
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"AccountName=acct", "ArticleLimit=7", "StartingArticle=-1",
                                               "Categories=1,4", "Symbol=BHP", "Exchange=ASX", "Market=Australia",
                                               "AuthorID=3", "Condition=1"}));
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].Caption1, "Articles");
  EXPECT_EQ(actions[1].RequestId, actions[0].RequestId);
  // A second list adds only the articles not held yet.
  server.SetXml("Articles", "<a><r><ArticleID>6</ArticleID></r><r><ArticleID>8</ArticleID></r></a>");
  list->Add(*list->GetItem(0));
  const std::size_t before = server.Requests("Articles").size();
  list->LoadLatest();
  EXPECT_EQ(list->Count(), 0);  // emptied at once
  ASSERT_TRUE(Until([&] { return lists == 2; }));
  EXPECT_EQ(server.Requests("Articles").size(), before + 1);
  EXPECT_EQ(list->Count(), 2);
}

TEST(CleanUtf8, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string in, out;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},
      {"\xF0\x9F\x93\x88", "\xF0\x9F\x93\x88"},
      {"a\xE9z", "a" + fffd + "z"},                  // Latin-1 byte
      {"\xC0\xAF", fffd + fffd},                     // overlong
      {"\xE2\x82", fffd + fffd},                     // cut short
      {"\xED\xA0\x80", fffd + fffd + fffd},          // surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(CleanUtf8(c.in), c.out);
}

TEST_F(ArticlesClient, ContentOfAnotherArticleIsNotTaken) {
  struct Case {
    std::string xml, content;
  };
  const std::vector<Case> cases = {
      {"<c><ArticleID>9</ArticleID><Content>&lt;p&gt;Text&lt;/p&gt;</Content><ArticleURL>u</ArticleURL></c>",
       "<p>Text</p>"},
      {"<c><ArticleID>10</ArticleID><Content>Not mine</Content></c>", ""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    server.SetXml("ArticleContent", cases[i].xml);
    list->LoadContent(9);
    ASSERT_TRUE(Until([&] { return contents.size() == i + 1; })) << i;
    EXPECT_EQ(contents[i].first, 9);
    EXPECT_EQ(contents[i].second, cases[i].content) << i;
  }
  EXPECT_EQ(server.Requests("ArticleContent").at(0).Lines,
            (std::vector<std::string>{"AccountName=acct", "ArticleID=9"}));
}

TEST_F(ArticlesClient, FailedRequestsRaiseNothing) {
  const std::vector<TNewsReply> replies = {{-41}, {-101, "", "Log in first"}, {3, "", "Broken"}};
  for (const auto& reply : replies) {
    server.Set("Articles", reply);
    list->LoadLatest();
    ASSERT_TRUE(Until([&] { return LastFinish() && Finished() == static_cast<int>(&reply - &replies[0]) + 1; }));
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(LastFinish()->Failed, reply.ErrorCode != -41);
    EXPECT_EQ(LastFinish()->ErrorMessage, reply.ErrorCode == -41 ? "" : reply.ErrorMessage);
  }
  ExpectPairedActions();
}

TEST_F(ArticlesClient, AuthorsPicturesAreDecodedAtFiftyBySeventyFive) {
  server.SetXml("ArticlesStaticData",
                "<s><Author><AuthorId>3</AuthorId><Name>Jo Bloggs</Name><AuthorImage>" +
                    SixBitJpeg(100, 150, QColor(200, 30, 30)) +
                    "</AuthorImage></Author>"
                    "<Author><AuthorId>4</AuthorId><Name>No Picture</Name><AuthorImage>@@notjpeg</AuthorImage>"
                    "</Author>"
                    "<Category><GroupId>1</GroupId><GroupName>Markets</GroupName><CategoryId>11</CategoryId>"
                    "<CategoryName>Equities</CategoryName></Category></s>");
  TArticleStaticItems& statics = TArticleStaticItems::Instance();
  int loaded = 0;
  statics.OnLoaded = [&] { ++loaded; };
  statics.Load();
  ASSERT_TRUE(Until([&] { return loaded == 1; }));
  statics.OnLoaded = nullptr;
  ASSERT_EQ(statics.Authors.Count(), 2);
  EXPECT_EQ(statics.AuthorName(3), "Jo Bloggs");
  EXPECT_EQ(statics.AuthorName(99), "");
  EXPECT_EQ(statics.Authors.AuthorIdOfName("No Picture"), 4);
  EXPECT_EQ(statics.Authors.AuthorIdOfName("no picture"), -1);
  const QImage* p = statics.AuthorPicture(3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->size(), QSize(50, 75));
  const QColor c = p->pixelColor(25, 37);
  EXPECT_NEAR(c.red(), 200, 12);
  EXPECT_NEAR(c.green(), 30, 12);
  // A picture that does not decode keeps the built-in one.
  EXPECT_EQ(*statics.AuthorPicture(4), NoAuthorImage());
  EXPECT_EQ(statics.AuthorPicture(99), nullptr);
  EXPECT_EQ(statics.Categories.FindCategoryId("Markets", "Equities"), 11);
  EXPECT_EQ(statics.Categories.FindCategoryId("Markets", "equities"), -1);
  EXPECT_EQ(server.Requests("ArticlesStaticData").at(0).Lines, (std::vector<std::string>{"AccountName=acct"}));
}

}  // namespace
}  // namespace mivo::test
