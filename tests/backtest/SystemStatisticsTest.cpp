// Back-test statistics over a period, on small lists of trades.
#include <gtest/gtest.h>

#include "backtest/SystemStatistics.h"
#include "backtest/SystemTrades.h"
#include "tests/backtest/BacktestFixture.h"

namespace mivo::test {
namespace {

class Statistics : public BacktestFixture {
protected:
  const TDateTime mar1 = EncodeDate(2024, 3, 1);
  const TDateTime mar31 = EncodeDate(2024, 3, 31);
  const TDateTime apr1 = EncodeDate(2024, 4, 1);
  const TDateTime apr30 = EncodeDate(2024, 4, 30);

  // 100 shares entered at 10, out at `exitPrice` (exit date 0 leaves it
  // open), with `brokerage` a side.
  void Add(TDateTime entryDate, TDateTime exitDate, double exitPrice, double brokerage = 0) {
    auto t = Trade(entryDate, 10, 100, brokerage);
    t->ExitData.TradeDate = exitDate;
    t->ExitPrice = exitPrice;
    t->CurrentClose = 10;
    trades.Add(std::move(t));
  }
  TStatistics Run(TDateTime from, TDateTime to, TDateTime asOf) {
    TStatistics s("Period", from, to);
    s.Calculate(trades, asOf);
    return s;
  }

  TSystemTradeList trades;
};

TEST_F(Statistics, FiguresOfAPeriod) {
  std::vector<std::string> labels;
  TStatistics::GetLabels(labels);
  ASSERT_EQ(labels.size(), 23u);
  EXPECT_EQ(labels.front(), "Total Profit");
  EXPECT_EQ(labels[10], "Win / Loss Ratio");
  EXPECT_EQ(labels[17], "Avg Time In Winners (days)");
  EXPECT_EQ(labels.back(), "Total Costs");

  Add(mar1 + 2, mar1 + 6, 11, 0.5);    // wins 99 in 4 days
  Add(mar1 + 3, mar1 + 5, 9.5, 0.5);   // loses 51 in 2 days
  Add(mar1 + 7, mar1 + 17, 12, 0.5);   // wins 199 in 10 days
  Add(mar1 + 9, 0, 0, 0.5);            // open
  Add(apr1 + 2, apr1 + 3, 11, 0.5);    // after the period
  Add(mar1 - 9, mar1 - 2, 11, 0.5);    // before it
  const TStatistics s = Run(mar1, mar31, mar1 + 20);
  EXPECT_EQ(s.TotalTrades, 3);
  EXPECT_DOUBLE_EQ(s.TotalProfit, 247);
  EXPECT_DOUBLE_EQ(s.GrossProfit, 298);
  EXPECT_DOUBLE_EQ(s.GrossLoss, -51);
  EXPECT_DOUBLE_EQ(s.AvgTradeProfit, 247.0 / 3);
  EXPECT_EQ(s.WinningTrades, 2);
  EXPECT_EQ(s.LosingTrades, 1);
  EXPECT_DOUBLE_EQ(s.WinningTradesPercent, 50);
  EXPECT_DOUBLE_EQ(s.LosingTradesPercent, 25);
  EXPECT_DOUBLE_EQ(s.OpenTradesPercent, 25);
  EXPECT_EQ(s.WinLossRatio, "2:1");
  EXPECT_DOUBLE_EQ(s.AvgWinningTrade, 149);
  EXPECT_DOUBLE_EQ(s.AvgLosingTrade, -51);
  EXPECT_DOUBLE_EQ(s.LargestWinningTrade, 199);
  EXPECT_DOUBLE_EQ(s.LargestLosingTrade, -51);
  EXPECT_DOUBLE_EQ(s.AverageTimeInWinners, 7);
  EXPECT_DOUBLE_EQ(s.AverageTimeInLosers, 2);
  EXPECT_EQ(s.FirstActiveDate, mar1 + 2);
  EXPECT_EQ(s.LastActiveDate, mar1 + 20);  // the open trade, as of the run's day
  EXPECT_EQ(s.PeriodOfActivity, 4 + 2 + 10 + 11);
  EXPECT_DOUBLE_EQ(s.TotalCosts, 1.5);

  // A period without dates counts nothing.
  EXPECT_EQ(Run(0, mar31, mar31).TotalTrades, 0);
  TStatistics reset = s;
  reset.Reset();
  EXPECT_EQ(reset.TotalTrades, 0);
  EXPECT_EQ(reset.WinLossRatio, "");
  EXPECT_EQ(reset.FromDate, mar1);
}

TEST_F(Statistics, OpenTradesAndTheEdgesOfPeriods) {
  // Only open trades: no trades, no percentages, yet days of activity.
  Add(mar1 + 4, 0, 0);
  Add(mar1 - 5, apr1 + 5, 11);  // open across the whole of March
  TStatistics march = Run(mar1, mar31, apr30);
  EXPECT_EQ(march.TotalTrades, 0);
  EXPECT_EQ(march.WinningTradesPercent + march.LosingTradesPercent + march.OpenTradesPercent, 0);
  EXPECT_EQ(march.PeriodOfActivity, (30 - 4) + 30);
  EXPECT_EQ(march.FirstActiveDate, mar1);
  EXPECT_EQ(march.LastActiveDate, mar31);
  // Open at the end of March: in April counted from 1 April, up to the as-of day.
  const TStatistics april = Run(apr1, apr30, apr1 + 9);
  EXPECT_EQ(april.PeriodOfActivity, 9 + 5);
  EXPECT_EQ(april.TotalTrades, 1);
  EXPECT_EQ(april.FirstActiveDate, apr1);
  // A run that has only reached 10 March counts the open trade's days to then.
  EXPECT_EQ(Run(mar1, mar31, mar1 + 9).PeriodOfActivity, (9 - 4) + 9);

  // In and out on one day: no activity, one day in the winners.
  trades.Clear();
  Add(mar1 + 3, mar1 + 3, 10.25);
  const TStatistics sameDay = Run(mar1, mar31, mar31);
  EXPECT_EQ(sameDay.PeriodOfActivity, 0);
  EXPECT_DOUBLE_EQ(sameDay.AverageTimeInWinners, 1);
  EXPECT_EQ(sameDay.WinLossRatio, "");  // no losers
}

TEST_F(Statistics, RunsOfWinnersAndLosersAndTheRatio) {
  struct Case {
    std::vector<double> exits;  // above 10 a winner, below a loser
    int winners, losers;
    const char* ratio;
  } const cases[] = {
      {{11, 11, 11, 11, 11}, 5, 0, ""},
      {{11, 9, 10, 9}, 1, 2, "1:2"},  // the zero-profit trade does not break the run
      {{9, 12, 12, 9, 9, 9, 12}, 2, 3, "3:4"},
      {{11, 11, 11, 9, 11, 11, 9, 11, 9, 9}, 3, 2, "3:2"},  // 6 winners to 4 losers
  };
  for (const Case& c : cases) {
    trades.Clear();
    for (std::size_t i = 0; i < c.exits.size(); ++i) Add(mar1 + i, mar1 + i + 1, c.exits[i]);
    const TStatistics s = Run(mar1, mar31, mar31);
    EXPECT_EQ(s.MostConsecWinners, c.winners) << c.ratio;
    EXPECT_EQ(s.MostConsecLosers, c.losers) << c.ratio;
    EXPECT_EQ(s.WinLossRatio, c.ratio);
  }
}

}  // namespace
}  // namespace mivo::test
