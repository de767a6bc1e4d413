// The option-scan worker against a loopback scan service: option replies,
// strategy replies (appended or merged into a top list), the service's
// time-out with its counts and continuation symbol, and the failures.
#include <gtest/gtest.h>

#include <thread>

#include "online/OptionScanThread.h"
#include "tests/online/OnlineFixture.h"

namespace mivo::test {
namespace {

constexpr const char* kPath = "/scripts/MivoScanWebSrvP.dll/RunOptionScan";

class OptionScanThreadTest : public OnlineFixture {
protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
  }
  // Serves one reply (never compressed) and runs a worker over it; the
  // worker's lists are handed to the test's own in the completion handler.
  TOutcome Scan(THttpTestReply reply, bool strategies, bool merge = false, int limit = 100, int sort = 9) {
    server.Handle(kPath, [reply](const THttpTestRequest&) { return reply; });
    auto* t = new TMivoOptionScanThread(true);
    t->RequestXML = "<ScanParams Symbol=\"BHP\"/>";
    t->StrategyMode = strategies;
    t->MergeMode = merge;
    t->ResultLimit = limit;
    t->SortKind = sort;
    return RunWorker<TMivoOptionScanThread>(t, [this](TMivoOptionScanThread& w) {
      w.HandOverOptions(options);
      w.HandOverStrategies(results);
      scanned = w.ScannedCount;
      total = w.TotalCount;
      continuation = w.ContinuationSymbol;
    });
  }
  static THttpTestReply Reply(const std::string& code, const std::string& body, const std::string& message = "") {
    THttpTestReply r;
    r.Headers = {{"ErrorCode", code}};
    if (!message.empty()) r.Headers.push_back({"ErrorMessage", message});
    r.Body = body;
    return r;
  }

  TOptionBaseList options;
  TScanResultList results;
  std::int32_t scanned = -1, total = -1;
  std::string continuation;
};

TEST_F(OptionScanThreadTest, OptionRepliesFillEveryField) {
  const std::string body =
      "<options><r><s>BHPKL9</s><e>ASX</e><u>20240315</u><o>1.1</o><h>1.5</h><l>0.9</l><c>1.25</c>"
      "<b>1.2</b><a>1.3</a><v>12345678901</v><i>450</i><d>20240112</d><q>20240111 153000</q>"
      "<y>BHP;ASX;1;Stock</y><n>20240328</n><t>45.5</t><j>20231201</j><k>20240328</k><m>100</m><g>1</g>"
      "<mp>1.27</mp><sr_del>0.55</sr_del><sr_veg>0.04</sr_veg><sr_gam>0.08</sr_gam><sr_the>-0.02</sr_the>"
      "<miv>0.31</miv><mon>ITM</mon></r>"
      "<r><s>BHPKX9</s><g>two</g><t>abc</t><mon>deep</mon><m>100</m></r></options>";
  const TOutcome out = Scan(Reply("0", body), false);
  ASSERT_TRUE(out.Ran);
  EXPECT_FALSE(out.Failed) << out.ErrorMessage;
  ASSERT_EQ(options.Count(), 2);
  const TOptionBase& o = *options.GetOption(0);
  EXPECT_EQ(o.Symbol, "BHPKL9");
  EXPECT_EQ(o.Exchange, "ASX");
  EXPECT_EQ(o.Occurrence, static_cast<std::int32_t>(EncodeDate(2024, 3, 15)));
  EXPECT_EQ((std::vector<double>{o.First, o.High, o.Low, o.Last, o.Bid, o.Ask}),
            (std::vector<double>{1.1, 1.5, 0.9, 1.25, 1.2, 1.3}));
  EXPECT_EQ(o.Volume, 12345678901LL);
  EXPECT_EQ(o.OpenInterest, 450);
  EXPECT_EQ(o.QuoteDate, EncodeDate(2024, 1, 12));
  EXPECT_EQ(o.LastTradedDate, EncodeDate(2024, 1, 11));
  EXPECT_NEAR(o.LastTradedTime, 15.5 / 24, 1e-6);
  EXPECT_EQ(o.Underlying.Symbol, "BHP");
  EXPECT_EQ(o.ExpiryDate, static_cast<std::int32_t>(EncodeDate(2024, 3, 28)));
  EXPECT_DOUBLE_EQ(o.Strike, 45.5);
  EXPECT_EQ(o.FirstActive, EncodeDate(2023, 12, 1));
  EXPECT_EQ(o.Multiplier, 100);
  EXPECT_EQ(o.OptionType, otCall);
  EXPECT_DOUBLE_EQ(o.ModelPrice, 1.27);
  EXPECT_DOUBLE_EQ(o.GetGreek(0), 0.55);
  EXPECT_DOUBLE_EQ(o.GetGreek(1), 0.04);
  EXPECT_DOUBLE_EQ(o.GetGreek(2), 0.08);
  EXPECT_DOUBLE_EQ(o.GetGreek(4), -0.02);
  EXPECT_DOUBLE_EQ(o.Volatility, 0.31);
  EXPECT_EQ(o.MoneyType, mtInTheMoney);
  // A kind that is no integer gives 0; a strike that is no number is skipped.
  const TOptionBase& bad = *options.GetOption(1);
  EXPECT_EQ(bad.OptionType, otNone);
  EXPECT_EQ(bad.Strike, 0);
  EXPECT_EQ(bad.MoneyType, mtNone);
  // The request went out as the seven form lines, quotes sent as "|".
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].Body.find("RequestXML=<ScanParams Symbol=|BHP|/>\r\n"), std::string::npos);
}

const char* const kStrategies =
    "<scan><sc_ss>NCM</sc_ss>"
    "<r><sr_sid>12</sr_sid><sr_lne>3</sr_lne><sr_sdesc>Bull Call Spread</sr_sdesc><sr_ar>BHP;ASX;1;Stock</sr_ar>"
    "<sr_ac>45.2</sr_ac><sr_cost>250</sr_cost><sr_mxp>750</sr_mxp><sr_mxr>250</sr_mxr><sr_odds>0.4</sr_odds>"
    "<sr_pd>10</sr_pd><sr_pp>5</sr_pp><sr_days>30</sr_days><sr_mnv>9000000000</sr_mnv><sr_mnoi>15</sr_mnoi>"
    "<sr_rt>rtCredit</sr_rt><sr_dis>Buy 1 Mar 45 Call|Sell 1 Mar 47 Call|</sr_dis><sr_leg>4|5|</sr_leg>"
    "<sr_ent>1.5|0.5|</sr_ent><sr_sl>BHPKL9;ASX;1;Option|BHPKM9;ASX;1;Option|BAD|</sr_sl>"
    "<sr_ube>47.5</sr_ube><sr_pcnttod>12.5</sr_pcnttod><sr_r>x</sr_r></r>"
    "<r><sr_sid>13</sr_sid><sr_cost>100</sr_cost><sr_rt>Credit</sr_rt></r>"
    "<r><sr_sid>14</sr_sid><sr_cost>400</sr_cost></r></scan>";

TEST_F(OptionScanThreadTest, StrategyRepliesFillResultsAndTheContinuationSymbol) {
  const TOutcome out = Scan(Reply("0", kStrategies), true);
  EXPECT_FALSE(out.Failed) << out.ErrorMessage;
  EXPECT_EQ(continuation, "NCM");
  ASSERT_EQ(results.Count(), 3);  // appended in reply order
  const TScanResult& r = *results.GetResult(0);
  EXPECT_EQ(r.StratId, 12);
  EXPECT_EQ(r.LineId, 3);
  EXPECT_EQ(r.StratDesc, "Bull Call Spread");
  EXPECT_EQ(r.AssetRec.Symbol, "BHP");
  EXPECT_DOUBLE_EQ(r.AssetClose, 45.2);
  EXPECT_DOUBLE_EQ(r.StockPrice, 45.2);
  EXPECT_EQ((std::vector<double>{r.Cost, r.MaxProfit, r.MaxRisk, r.Odds, r.ProfitDollars, r.ProfitPercent}),
            (std::vector<double>{250, 750, 250, 0.4, 10, 5}));
  EXPECT_EQ(r.Days, 30);
  EXPECT_EQ(r.MinVolume, 9000000000LL);
  EXPECT_EQ(r.MinOI, 15);
  EXPECT_EQ(r.ResultType, rtCredit);
  EXPECT_EQ(r.Display, (std::vector<std::string>{"Buy 1 Mar 45 Call", "Sell 1 Mar 47 Call"}));
  EXPECT_EQ(r.LegIds, (std::vector<std::int32_t>{4, 5}));
  EXPECT_EQ(r.EntryPrices, (std::vector<double>{1.5, 0.5}));
  ASSERT_EQ(r.SymbolList.Count(), 2);  // the key that is no symbol is skipped
  EXPECT_EQ(r.SymbolList.GetItem(0)->Occurrence, 3);  // option legs two occurrences up
  EXPECT_DOUBLE_EQ(r.UpsideBreakEven, 47.5);
  EXPECT_DOUBLE_EQ(r.PercentToDouble, 12.5);
  EXPECT_EQ(r.Rank, -1);  // a rank that is no number is skipped
  // A result type is read by its value name only.
  EXPECT_EQ(results.GetResult(1)->ResultType, rtNone);
}

TEST_F(OptionScanThreadTest, MergeModeKeepsTheTopListOfEveryPart) {
  // A continued scan's earlier results stay in the window's list.
  auto kept = std::make_unique<TScanResult>();
  kept->StratId = 99;
  kept->Cost = 50;
  results.AddRanked(std::move(kept), 9, 2);
  // Ranked by cost (9), two results wanted: 50 and 100 stay of 50, 100, 250, 400.
  Scan(Reply("0", kStrategies), true, true, 2, 9);
  ASSERT_EQ(results.Count(), 2);
  EXPECT_EQ(results.GetResult(0)->Cost + results.GetResult(1)->Cost, 150);
  std::vector<int> ids{results.GetResult(0)->StratId, results.GetResult(1)->StratId};
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{13, 99}));
}

TEST_F(OptionScanThreadTest, AServerTimeOutGivesItsCountsAndKeepsTheRows) {
  struct Case {
    const char* message;
    std::int32_t scanned, total;
  };
  const Case cases[] = {{"25|100", 25, 100}, {" 7 | 40 ", 7, 40}, {"12", 12, 0}};
  for (const Case& c : cases) {
    results.Clear();
    const TOutcome out = Scan(Reply("-101", kStrategies, c.message), true);
    EXPECT_EQ(out.ErrorCode, -101) << c.message;
    EXPECT_FALSE(out.Failed) << c.message;
    EXPECT_EQ(out.ErrorMessage, "") << c.message;  // the counts are no message
    EXPECT_EQ(scanned, c.scanned) << c.message;
    EXPECT_EQ(total, c.total) << c.message;
    EXPECT_EQ(results.Count(), 3) << c.message;
    EXPECT_EQ(continuation, "NCM") << c.message;
  }
}

TEST_F(OptionScanThreadTest, FailuresLeaveTheListsEmpty) {
  struct Case {
    const char* name;
    THttpTestReply reply;
    std::int32_t code;
    std::string message;
  };
  THttpTestReply refused;
  refused.Status = 503;
  refused.Body = "busy";
  THttpTestReply broken = Reply("0", "<options><r><s>BHPKL9</s></r><r><s>X");
  const Case cases[] = {
      {"a service error", Reply("7", "<options><r><s>A</s></r></options>", "Login refused"), 7, "Login refused"},
      {"error -41", Reply("-41", "<options/>", "ignored"), -41, ""},
      {"an empty reply", Reply("0", ""), 0, "The server sent an empty reply."},
      {"an HTTP protocol error", refused, 503, "HTTP status 503"},
  };
  for (const Case& c : cases) {
    options.Clear();
    const TOutcome out = Scan(c.reply, false);
    EXPECT_TRUE(out.Failed) << c.name;
    EXPECT_EQ(out.ErrorCode, c.code) << c.name;
    EXPECT_EQ(out.ErrorMessage, c.message) << c.name;
    EXPECT_EQ(options.Count(), 0) << c.name;
  }
  // A reply cut short keeps what was read and still says it failed.
  options.Clear();
  const TOutcome out = Scan(broken, false);
  EXPECT_TRUE(out.Failed);
  ASSERT_GE(options.Count(), 1);
  EXPECT_EQ(options.GetOption(0)->Symbol, "BHPKL9");
}

TEST_F(OptionScanThreadTest, AWorkerFreedBeforeItEndsLeavesNothingBehind) {
  THttpTestReply slow = Reply("0", kStrategies);
  slow.DelayMs = 300;
  server.Handle(kPath, [slow](const THttpTestRequest&) { return slow; });
  auto* t = new TMivoOptionScanThread(true);
  t->FreeOnTerminate = false;
  t->StrategyMode = true;
  bool ran = false;
  t->OnTerminate = [&ran](TMivoThread*) { ran = true; };
  t->Resume();
  t->Terminate();
  delete t;  // waits for the thread; the completion handler never runs
  TMainThreadDispatcher::Instance().ProcessPending();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace mivo::test
