// What the trading plan reports compute: the statistics filter, the trade
// and diary sums with their printed texts, and a completed plan's rows.
#include <gtest/gtest.h>

#include <map>

#include "base/DateTime.h"
#include "reports/TradingPlanStatistics.h"

namespace mivo::test {
namespace {

constexpr TDateTime kStart = 46000, kEnd = 46010;

std::unique_ptr<TTradingPlan> Plan(const char* code, const char* direction, TDateTime aDate, double money = 0,
                                   double net = 0) {
  auto p = std::make_unique<TTradingPlan>();
  p->Symbol.Symbol = code;
  p->Direction = direction;
  p->ADate = aDate;
  p->ProfitLoss = money;
  p->NetResult = net;
  return p;
}

class StatisticsFilter : public ::testing::Test {
protected:
  void SetUp() override {
    SetStatisticsInstrumentSource([](const std::string& code) {
      static const std::map<std::string, std::string> kinds = {
          {"BHP", "Stock"}, {"SPI", "Future"}, {"XJO", "Index"}};
      const auto at = kinds.find(code);
      return at == kinds.end() ? std::string() : at->second;
    });
    params.StartDate = kStart;
    params.EndDate = kEnd;
  }
  void TearDown() override { SetStatisticsInstrumentSource({}); }
  TStatisticsParameters params;
};

TEST_F(StatisticsFilter, DatesSymbolsDirectionsInstrumentsAndStatus) {
  struct Case {
    const char* what;
    const char* code;
    const char* direction;
    TDateTime aDate;
    bool completed;
    std::function<void(TStatisticsParameters&)> set;
    bool counted;
  } cases[] = {
      {"A date on the end date", "BHP", "Long", kEnd + 0.75, false, {}, true},
      {"A date a day after the end", "BHP", "Long", kEnd + 1, false, {}, false},
      {"A date on the start date", "SPI", "Short", kStart, false, {}, true},
      {"before the start", "BHP", "Long", kStart - 1, false, {}, false},
      {"an index with all instruments", "XJO", "Long", kStart, false, {}, false},
      {"an unknown symbol", "ZZZ", "Long", kStart, false, {}, false},
      {"futures only, a stock", "BHP", "Long", kStart, false, [](auto& p) { p.Instrument = 0; }, false},
      {"futures only, a future", "SPI", "Long", kStart, false, [](auto& p) { p.Instrument = 0; }, true},
      {"stocks only, a future", "SPI", "Long", kStart, false, [](auto& p) { p.Instrument = 1; }, false},
      {"long only, a short", "BHP", "Short", kStart, false, [](auto& p) { p.Trades = 0; }, false},
      {"short only, a short", "BHP", "Short", kStart, false, [](auto& p) { p.Trades = 1; }, true},
      {"both, neither direction", "BHP", "", kStart, false, {}, false},
      {"one symbol ignoring case", "BHP", "Long", kStart, false,
       [](auto& p) { p.AllSymbols = false, p.Symbol = "bhp"; }, true},
      {"another symbol", "SPI", "Long", kStart, false, [](auto& p) { p.AllSymbols = false, p.Symbol = "bhp"; },
       false},
      {"active only, a completed plan", "BHP", "Long", kStart, true, [](auto& p) { p.Status = 0; }, false},
      {"completed only, an active plan", "BHP", "Long", kStart, false, [](auto& p) { p.Status = 1; }, false},
      {"completed only, a completed plan", "BHP", "Long", kStart, true, [](auto& p) { p.Status = 1; }, true},
  };
  for (const Case& c : cases) {
    TStatisticsParameters p = params;
    if (c.set) c.set(p);
    auto plan = Plan(c.code, c.direction, c.aDate);
    plan->Completed = c.completed;
    EXPECT_EQ(PlanMatchesStatisticsFilter(*plan, p), c.counted) << c.what;
  }
}

TEST(TradeStatistics, AProfitAndALossAverageWithTheLeadingBlank) {
  TTradeStatistics s;
  auto win = Plan("BHP", "Long", kStart, 100);
  win->ProfitLossPoints = 50;
  auto e = std::make_unique<TEntryPlan>();
  e->Brokerage = 10;
  win->EntryPlans.Add(std::move(e));
  auto l = std::make_unique<TLiquidationPlan>();
  l->Brokerage = 5;
  win->LiquidationPlans.Add(std::move(l));
  auto loss = Plan("BHP", "Short", kStart, -40);
  loss->ProfitLossPoints = -20;
  auto even = Plan("BHP", "Long", kStart, 0);  // money exactly 0 is a loss
  s.Add(*win);
  s.Add(*loss);
  EXPECT_EQ(s.ResultRows()[0][1], " $ 30.00");
  EXPECT_EQ(s.ResultRows()[0][2], "15");
  s.Add(*even);
  EXPECT_EQ(s.Total, 3);
  EXPECT_EQ(s.Long, 2);
  EXPECT_EQ(s.Short, 1);
  EXPECT_EQ(s.ProfitCount, 1);
  EXPECT_EQ(s.LossCount, 2);
  const auto counts = s.CountRows();
  EXPECT_EQ(counts[0], (std::vector<std::string>{"Total Number of All Trades", "3", "100%"}));
  EXPECT_EQ(counts[1], (std::vector<std::string>{"Total Number of Short Trades", "1", "33.33%"}));
  EXPECT_EQ(counts[4], (std::vector<std::string>{"Total Losing Trades", "2", "66.67%"}));
  const auto results = s.ResultRows();
  EXPECT_EQ(results[0][1], " $ 20.00");
  EXPECT_EQ(results[1], (std::vector<std::string>{"Average Loss in Losing Trades", "-$ 20.00", "-10.00"}));
  EXPECT_EQ(results[2], (std::vector<std::string>{"Average Profit in Winning Trades", "$ 100.00", "50.00"}));
  EXPECT_EQ(results[3], (std::vector<std::string>{"Largest Winning Trade", "$ 100.00", "50"}));
  EXPECT_EQ(results[4], (std::vector<std::string>{"Largest Losing Trade", "-$ 40.00", "-20"}));
  EXPECT_EQ(results[5][1], "$ 15.00");
  EXPECT_EQ(results[6][1], "$ 5.00");
}

TEST(TradeStatistics, NothingCountedPrintsZeroTexts) {
  const TTradeStatistics s;
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(s.CountRows()[i][2], "0");
  const auto results = s.ResultRows();
  EXPECT_EQ(results[0][1], "$ 0.00");
  EXPECT_EQ(results[0][2], "0");
  EXPECT_EQ(results[1][1], "$ 0.00");
  EXPECT_EQ(results[1][2], "0");
  EXPECT_EQ(results[6][1], "$ 0.00");
}

TEST(ConditionCounter, AveragesRoundHalvesToEven) {
  struct Case {
    std::vector<std::pair<int, int>> added;  // value, outcome
    int all, winning, losing;
  } cases[] = {
      {{{3, 0}, {4, 0}}, 4, 4, 0},
      {{{2, 1}, {3, 1}}, 2, 0, 2},
      {{{5, 0}, {0, 1}}, 2, 5, 0},  // unrated values pull the average down
      {{{4, 7}}, 4, 0, 0},          // neither outcome: counted in All only
      {{}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TConditionCounter counter;
    for (const auto& [value, outcome] : c.added) counter.Add(value, outcome);
    EXPECT_EQ(counter.Average(), c.all);
    EXPECT_EQ(counter.AverageWinning(), c.winning);
    EXPECT_EQ(counter.AverageLosing(), c.losing);
  }
  const std::vector<std::string> texts = {RatingText(0), RatingText(1), RatingText(2),
                                          RatingText(3), RatingText(4), RatingText(5)};
  EXPECT_EQ(texts, (std::vector<std::string>{"N/A", "Low", "Medium Low", "Medium", "Medium High", "High"}));
}

TEST(DiaryStatistics, NetResultDecidesAndOutcomesArePercentOfTheirColumn) {
  TDiaryStatistics s;
  auto winner = Plan("BHP", "Long", kStart, 0, 50);
  winner->TradePreparation = 5;
  winner->Performance = 3;
  winner->Success = 1;
  winner->FollowedPlan = 1;
  auto even = Plan("BHP", "Long", kStart, 60, 0);  // net 0 after brokerage: losing
  even->TradePreparation = 2;
  even->Performance = 1;
  even->FollowedPlan = 1;
  auto loser = Plan("BHP", "Long", kStart, 0, -10);
  loser->TradePreparation = 3;
  loser->Performance = 2;
  for (auto* p : {winner.get(), even.get(), loser.get()}) s.Add(*p);
  EXPECT_EQ(s.Counted[0], 3);
  EXPECT_EQ(s.Counted[1], 1);
  EXPECT_EQ(s.Counted[2], 2);
  const auto ratings = s.RatingRows();
  EXPECT_EQ(ratings[0], (std::vector<std::string>{"Average Trade Preparation", "Medium", "High", "Medium Low"}));
  EXPECT_EQ(ratings[1], (std::vector<std::string>{"Average Self Confidence", "N/A", "N/A", "N/A"}));
  const auto outcomes = s.OutcomeRows();
  EXPECT_EQ(outcomes[0], (std::vector<std::string>{"Performance Rated Good", "33.33%", "", "100%", "", "0%", ""}));
  EXPECT_EQ(outcomes[2], (std::vector<std::string>{"Performance Rated Poor", "33.33%", "", "0%", "", "50%", ""}));
  EXPECT_EQ(outcomes[3], (std::vector<std::string>{"Trade Rated Success", "33.33%", "1", "100%", "1", "0%", "0"}));
  EXPECT_EQ(outcomes[4], (std::vector<std::string>{"Plan Followed", "66.67%", "2", "100%", "1", "50%", "1"}));
  const TDiaryStatistics none;
  EXPECT_EQ(none.OutcomeRows()[3][1], "0%");
}

TEST(CompletedPlanRows, AveragesRemainingQuantitiesAndTicks) {
  TTradingPlan p;
  for (const auto& [price, qty] : {std::pair{2.0, 100.0}, std::pair{3.0, 300.0}}) {
    auto e = std::make_unique<TEntryPlan>();
    e->Price = price;
    e->Quantity = qty;
    p.EntryPlans.Add(std::move(e));
  }
  auto rows = PlanEntryRows(p);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& r : rows) {
    EXPECT_TRUE(r.HasAverage);
    EXPECT_DOUBLE_EQ(r.Average, 2.5);  // the plain mean, not weighted by quantity
  }
  p.EntryPlans.Delete(1);
  p.EntryPlans.Item(0)->Quantity = 1000;
  rows = PlanEntryRows(p);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].HasAverage);
  for (double qty : {400.0, 600.0}) {
    auto l = std::make_unique<TLiquidationPlan>();
    l->Quantity = qty;
    p.LiquidationPlans.Add(std::move(l));
  }
  const auto exits = PlanExitRows(p);
  ASSERT_EQ(exits.size(), 2u);
  EXPECT_DOUBLE_EQ(exits[0].RemainingQuantity, 600);
  EXPECT_DOUBLE_EQ(exits[1].RemainingQuantity, 0);

  const std::map<int, int> lines = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 5}, {7, 6}, {8, 7}, {5, 8}, {9, 0}};
  for (const auto& [code, line] : lines) EXPECT_EQ(ExitTriggerLine(code), line) << code;
  EXPECT_STREQ(PerformanceTickText(1), "Poor");
  EXPECT_STREQ(PerformanceTickText(2), "Fair");
  EXPECT_STREQ(PerformanceTickText(3), "Good");
  EXPECT_STREQ(PerformanceTickText(0), "");
}

}  // namespace
}  // namespace mivo::test
