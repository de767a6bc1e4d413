// The market snapshot client against the loopback server: the post and its
// remote-action entry, items dropped for an error text or a number that does
// not convert, quiet and failed replies, and the same reply on a machine
// whose decimal separator is ",".
#include <QLocale>

#include <gtest/gtest.h>

#include "startpage/MarketWrapClasses.h"
#include "tests/startpage/NewsFixture.h"

namespace mivo::test {
namespace {

const char* const kSnapshot =
    "<rs><r><mar>DOW</mar><s>INDU</s><e>CBOT</e><u>1</u><cap>Dow Jones</cap><c>12345.6</c><pm>0.5</pm></r>"
    "<r><mar>DOW</mar><s>TRAN</s><e>CBOT</e><u>1</u><cap>Transports</cap><c>4000</c><pm>-0.5</pm></r>"
    "<r><mar>NASD</mar><s>NDX</s><e>CBOE</e><u>1</u><cap>Nasdaq 100</cap><c>1800.25</c><pm>0</pm></r>"
    "<r><mar>NASD</mar><s>BAD</s><e>CBOE</e><u>1</u><cap>Broken</cap><c>n/a</c><pm>1</pm></r>"
    "<r><mar>NASD</mar><s>ERR</s><e>CBOE</e><u>1</u><cap>Refused</cap><c>1</c><pm>1</pm><x>No data</x></r></rs>";

class MarketWrapClient : public NewsFixture {
protected:
  void SetUp() override {
    NewsFixture::SetUp();
    list.OnChange = [this] { ++changes; };
  }
  void Fetch() {
    const int before = Finished();
    list.Refresh();
    ASSERT_TRUE(Until([&] { return Finished() > before; }));
    Serve(30);
  }
  TMarketWrapItemList list;
  int changes = 0;
};

TEST_F(MarketWrapClient, SnapshotPostsTheLoginAndKeepsTheGoodItems) {
  server.SetXml("MarketSnapshot", kSnapshot);
  Fetch();
  const auto posts = server.Requests("MarketSnapshot");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].Method, "POST");
  EXPECT_EQ(posts[0].Lines, std::vector<std::string>{"AccountName=acct"});
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].Kind, 2);
  EXPECT_EQ(actions[0].Caption1, "Market Wrap");
  EXPECT_EQ(actions[0].Caption2, "Market Wrap");
  EXPECT_EQ(actions[1].RequestId, actions[0].RequestId);
  EXPECT_FALSE(actions[1].Failed);
  EXPECT_EQ(changes, 1);
  // "n/a" for a close and an item's own error text drop those two only.
  ASSERT_EQ(list.Count(), 3);
  const TMarketWrapItem& dow = *list.GetItem(0);
  EXPECT_EQ(dow.Market, "DOW");
  EXPECT_EQ(dow.Symbol, "INDU");
  EXPECT_EQ(dow.Exchange, "CBOT");
  EXPECT_EQ(dow.Occurrence, 1);
  EXPECT_EQ(dow.Caption, "Dow Jones");
  EXPECT_DOUBLE_EQ(dow.Close, 12345.6);
  // 0.5 up, -0.5 down, 0 unchanged.
  EXPECT_EQ(dow.Direction, 2);
  EXPECT_EQ(list.GetItem(1)->Direction, 1);
  EXPECT_EQ(list.GetItem(2)->Direction, 0);
  EXPECT_EQ(list.GetItem(2)->Symbol, "NDX");
}

TEST_F(MarketWrapClient, AReplyOfNoItemsEmptiesTheList) {
  server.SetXml("MarketSnapshot", kSnapshot);
  Fetch();
  ASSERT_EQ(list.Count(), 3);
  server.SetXml("MarketSnapshot", "<rs></rs>");
  Fetch();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(changes, 2);
}

TEST_F(MarketWrapClient, RefusalsAndFailuresKeepTheListAndRaiseNothing) {
  server.SetXml("MarketSnapshot", kSnapshot);
  Fetch();
  const std::vector<TNewsReply> replies = {
      {-41}, {-101, "", "Log in first"}, {7, "", "Broken"}, {0, "", "", "", true}, {0, "<rs><r><s>A</s>", "", "", false}};
  for (const TNewsReply& reply : replies) {
    SCOPED_TRACE(reply.ErrorCode);
    server.Set("MarketSnapshot", reply);
    Fetch();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.Count(), 3);
    ASSERT_NE(LastFinish(), nullptr);
    // -41 is quiet; the other codes and the cut reply are failures.
    if (reply.ErrorCode == -41) {
      EXPECT_FALSE(LastFinish()->Failed);
    } else if (!reply.Raw) {
      EXPECT_TRUE(LastFinish()->Failed);
    }
    if (reply.ErrorCode == -101) {
      EXPECT_EQ(LastFinish()->ErrorMessage, "Log in first");
    }
  }
  ExpectPairedActions();
}

// A machine writing "1,5" reads the service's "1.5" all the same, and its
// own separator too.
TEST_F(MarketWrapClient, TheSameReplyOnACommaMachine) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  server.SetXml("MarketSnapshot", kSnapshot);
  Fetch();
  QLocale::setDefault(before);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_DOUBLE_EQ(list.GetItem(0)->Close, 12345.6);
  EXPECT_DOUBLE_EQ(list.GetItem(2)->Close, 1800.25);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  double v = 0;
  EXPECT_TRUE(ReadServiceReal("1,5", v));
  EXPECT_DOUBLE_EQ(v, 1.5);
  EXPECT_FALSE(ReadServiceReal("x", v));
  QLocale::setDefault(before);
  EXPECT_FALSE(ReadServiceReal("1,5x", v));
}

}  // namespace
}  // namespace mivo::test
