// Every request of the information pages and the community that may carry
// the login, against a demand server given with no scheme, as https and as
// plain http: the first two reach the TLS server with the values as form
// lines of a post, the last is refused before anything is sent, with the
// message that names the setting; neither an address nor a log entry ever
// holds the password. Without a login the readers of the data service send
// nothing and end at once, saying why.
#include <gtest/gtest.h>

#include "online/MivoCommunity.h"
#include "startpage/ArticlesClasses.h"
#include "startpage/EconomicCalendar.h"
#include "startpage/MarketWrapClasses.h"
#include "startpage/NewsClasses.h"
#include "tests/startpage/NewsFixture.h"

namespace mivo::test {
namespace {

constexpr const char* kPassword = "s3cret-pw";

class LoginTransport : public NewsFixture {
protected:
  void SetUp() override {
    NewsFixture::SetUp();
    KelvarnSettings()->SetLoginPassword(kPassword);
    plain.SetDefault([](const THttpTestRequest&) {
      THttpTestReply r;
      r.Headers = {{"ErrorCode", "0"}};
      return r;
    });
    server.http.Handle("/Scripts/MivoDeskCommunityWebServerP.dll/SetCommunityHandle", [](const THttpTestRequest&) {
      THttpTestReply r;
      r.Headers = {{"ErrorCode", "0"}, {"CommunityHandle", "Trader"}};
      return r;
    });
    server.http.Handle("/Scripts/MivoDeskCommunityWebServerP.dll/GetRatingsList", [](const THttpTestRequest&) {
      THttpTestReply r;
      r.Headers = {{"ErrorCode", "0"}};
      r.Body = NewsTestServer::Pack("<l></l>");
      return r;
    });
    server.SetXml("news", "<n></n>");
    server.SetXml("newsbody", "<r><b>story</b></r>");
    server.SetXml("NewsFilters", "<f></f>");
    server.SetXml("Articles", "<l></l>");
    server.SetXml("ArticleContent", "<r><ArticleID>7</ArticleID></r>");
    server.SetXml("ArticlesStaticData", "<s></s>");
    server.SetXml("calendarentries", "<c></c>");
  }
  void TearDown() override {
    news.reset();
    articles.reset();
    calendar.reset();
    TMivoCommunity::FreeRatingList();
    NewsFixture::TearDown();
  }
  // The message of the latest finished remote action.
  std::string LastFinishMessage() const {
    const TRemoteActionEntry* f = LastFinish();
    return f ? f->ErrorMessage : std::string("(no finish entry)");
  }

  HttpTestServer plain;
  std::unique_ptr<TNewsCollection> news = std::make_unique<TNewsCollection>();
  std::unique_ptr<TArticleList> articles = std::make_unique<TArticleList>();
  std::unique_ptr<TCalendarEntriesDataSource> calendar = std::make_unique<TCalendarEntriesDataSource>();
};

TEST_F(LoginTransport, RequestsGoOnlyOverHttpsWithTheValuesInTheBody) {
  // Each request: how it starts, when it has ended, and why it failed (the
  // refusal's text as the user or the log sees it).
  struct TRequest {
    const char* what;
    std::function<void()> start;
    std::function<bool()> ended;
    std::function<std::string()> refusal;
  };
  std::string listFailure, bodyFailure, handleMessage;
  int finished = 0;
  auto finishedOne = [&] { return Finished() > finished; };
  auto lastFinish = [this] { return LastFinishMessage(); };
  std::vector<TRequest> requests = {
      {"news filters", [this] { news->LoadFilters(); }, [this] { return news->Running() == 0; }, nullptr},
      {"news list", [this] { news->LoadMarketNews("United States", 25); }, finishedOne,
       [&] { return listFailure.empty() ? LastFinishMessage() : listFailure; }},
      {"news body", [this] { news->LoadBody(-1, "Australia", false); }, finishedOne, [&] { return bodyFailure; }},
      {"featured story", [this] { news->LoadFeatured("Australia"); }, finishedOne, lastFinish},
      {"articles static data", [] { TArticleStaticItems::Instance().Load(); }, finishedOne, lastFinish},
      {"articles list", [this] { articles->LoadLatest(); }, finishedOne, lastFinish},
      {"article content", [this] { articles->LoadContent(7); }, finishedOne, lastFinish},
      {"calendar", [this] { calendar->LoadDay(true, EncodeDate(2024, 3, 5)); },
       [this] { return calendar->Thread == nullptr; }, lastFinish},
      {"community ratings", [] { TMivoCommunity::RefreshRatings("BHP", "ASX", 0); }, finishedOne, lastFinish},
      {"community handle",
       [&] {
         std::string address;
         if (TServerList* servers = MainDatabase->Servers()) address = servers->DemandServerAddress();
         std::string handle = "Trader", suggested;
         std::int32_t code = 0;
         TMivoCommunity::SetCommunityHandle(address, "acct", handle, suggested, code, &handleMessage);
       },
       [] { return true; }, [&] { return handleMessage; }},
  };
  news->OnListFailed = [&](const std::string& reason) { listFailure = reason; };
  news->OnBodyFailed = [&](std::int32_t, bool, const std::string& reason) { bodyFailure = reason; };
  calendar->SetCacheFolder((dir.Path() / "Calendar").string() + "/");

  const struct {
    const char* what;
    std::string address;
    bool sent;
  } servers[] = {
      {"no scheme", server.HostPort(), true},
      {"https", "https://" + server.HostPort(), true},
      {"http", "http://" + plain.HostPort(), false},
  };
  for (const auto& s : servers) {
    mainDb.Servers = {{"MIVO Primary Server", "127.0.0.1:1"}, {"MIVO Demand Server", s.address}};
    TMainDatabase::FreeSingletons();
    for (auto& r : requests) {
      SCOPED_TRACE(std::string(s.what) + ": " + r.what);
      listFailure.clear();
      bodyFailure.clear();
      handleMessage.clear();
      finished = Finished();
      const std::size_t before = server.http.RequestCount();
      r.start();
      ASSERT_TRUE(Until([&] { return r.ended(); }));
      EXPECT_EQ(server.http.RequestCount(), before + (s.sent ? 1 : 0));
      if (s.sent) {
        const THttpTestRequest q = server.http.Requests().back();
        EXPECT_EQ(q.Method, "POST");
        EXPECT_TRUE(q.OverTls);
        // The values are lines of the body: the address names only the verb.
        EXPECT_EQ(q.Target.find('='), std::string::npos) << q.Target;
        EXPECT_NE(q.Body.find("AccountName="), std::string::npos) << q.Body;
      } else if (r.refusal) {
        const std::string why = r.refusal();
        EXPECT_NE(why.find("is not an https address"), std::string::npos) << why;
        EXPECT_NE(why.find("File > Settings > Servers"), std::string::npos) << why;
      }
    }
  }
  EXPECT_EQ(plain.RequestCount(), 0u);
  for (const auto& q : server.http.Requests()) EXPECT_EQ(q.Target.find(kPassword), std::string::npos) << q.Target;
  for (const auto& a : actions)
    EXPECT_EQ((a.Caption1 + a.Caption2 + a.ErrorMessage).find(kPassword), std::string::npos) << a.ErrorMessage;
}

// The service answers nothing without a login: what the start page and the
// information windows ask of it is not sent, and each request ends as
// failed with the reason, in the log and to its asker.
TEST_F(LoginTransport, WithoutALoginTheServiceReadersSendNothing) {
  KelvarnSettings()->SetLoginID("");
  TMarketWrapItemList wrap;
  std::string listFailure, bodyFailure;
  news->OnListFailed = [&](const std::string& reason) { listFailure = reason; };
  news->OnBodyFailed = [&](std::int32_t, bool, const std::string& reason) { bodyFailure = reason; };
  int finished = 0;
  auto finishedOne = [&] { return Finished() > finished; };
  const struct {
    const char* what;
    std::function<void()> start;
    std::function<bool()> ended;
    bool logged;
  } requests[] = {
      {"news filters", [this] { news->LoadFilters(); }, [this] { return news->Running() == 0; }, false},
      {"news list", [this] { news->LoadMarketNews("United States", 25); }, finishedOne, true},
      {"news body", [this] { news->LoadBody(-1, "Australia", false); }, finishedOne, true},
      {"featured story", [this] { news->LoadFeatured("Australia"); }, finishedOne, true},
      {"articles static data", [] { TArticleStaticItems::Instance().Load(); }, finishedOne, true},
      {"articles list", [this] { articles->LoadLatest(); }, finishedOne, true},
      {"article content", [this] { articles->LoadContent(7); }, finishedOne, true},
      {"market wrap", [&] { wrap.Refresh(); }, finishedOne, true},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(r.what);
    finished = Finished();
    r.start();
    ASSERT_TRUE(Until([&] { return r.ended(); }));
    if (r.logged) {
      const TRemoteActionEntry* f = LastFinish();
      ASSERT_NE(f, nullptr);
      EXPECT_NE(f->ErrorMessage.find("no login"), std::string::npos) << f->ErrorMessage;
    }
  }
  EXPECT_NE(listFailure.find("no login"), std::string::npos) << listFailure;
  EXPECT_NE(bodyFailure.find("no login"), std::string::npos) << bodyFailure;
  EXPECT_EQ(news->Filters.Count(), 0);
  EXPECT_EQ(server.http.RequestCount(), 0u);
}

}  // namespace
}  // namespace mivo::test
