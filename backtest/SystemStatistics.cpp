#include "backtest/SystemStatistics.h"

#include <algorithm>
#include <cmath>

#include "backtest/SystemTrades.h"
#include "core/GeneralUtils.h"

namespace mivo {

void TStatistics::Reset() {
  const std::string name = Name;
  const TDateTime from = FromDate, to = ToDate;
  *this = TStatistics();
  Name = name;
  FromDate = from;
  ToDate = to;
}

void TStatistics::GetLabels(std::vector<std::string>& Labels) {
  Labels = {"Total Profit",
            "Gross Profit",
            "Gross Loss",
            "Total Trades",
            "Avg Trade Profit",
            "Winning Trades",
            "Losing Trades",
            "Winning Trades Percent",
            "Losing Trades Percent",
            "Open Trades Percent",
            "Win / Loss Ratio",
            "Avg Winning Trade",
            "Avg Losing Trade",
            "Largest Winning Trade",
            "Largest Losing Trade",
            "Most Consecutive Winners",
            "Most Consecutive Losers",
            "Avg Time In Winners (days)",
            "Avg Time In Losers (days)",
            "First Active Date",
            "Last Active Date",
            "Period Of Activity (days)",
            "Total Costs"};
}

void TStatistics::Calculate(const TSystemTradeList& Trades, TDateTime AsOfDate) {
  Reset();
  const TDateTime F = FromDate, T = ToDate, D = AsOfDate;
  if (F == 0 || T == 0) return;
  int openTrades = 0, winRun = 0, lossRun = 0;
  double winDays = 0, lossDays = 0;
  auto firstAt = [&](TDateTime date) { FirstActiveDate = FirstActiveDate == 0 ? date : std::min(FirstActiveDate, date); };
  auto lastAt = [&](TDateTime date) { LastActiveDate = LastActiveDate == 0 ? date : std::max(LastActiveDate, date); };
  auto activity = [&](double days) { PeriodOfActivity += static_cast<std::int32_t>(std::trunc(days)); };

  for (int i = 0; i < Trades.Count(); ++i) {
    const TSystemTrade& trade = *Trades.GetItem(i);
    const TDateTime E = trade.EntryData.TradeDate, X = trade.ExitData.TradeDate;
    if (E > T || (X != 0 && X < F)) continue;
    const bool openAtEnd = X == 0 || X > T;
    if (openAtEnd) {
      if (E <= F) {
        activity(std::min(T, D) - F);
        FirstActiveDate = F;
        LastActiveDate = T;
      } else {
        activity(std::min(T, D) - E);
        firstAt(E);
        LastActiveDate = X == 0 ? std::min(D, T) : T;
      }
      ++openTrades;
      continue;
    }
    if (E <= F) {
      activity(X - F);
      FirstActiveDate = F;
    } else {
      activity(X - E);
      firstAt(E);
    }
    lastAt(X);
    ++TotalTrades;

    const double P = trade.GetNetProfit();
    TotalCosts += trade.Brokerage;
    TotalProfit += P;
    const double days = X == E ? 1 : std::trunc(X - E);
    if (P > 0) {
      GrossProfit += P;
      LargestWinningTrade = std::max(LargestWinningTrade, P);
      winDays += days;
      ++WinningTrades;
      ++winRun;
      MostConsecLosers = std::max(MostConsecLosers, lossRun);
      lossRun = 0;
    } else if (P < 0) {
      GrossLoss += P;
      LargestLosingTrade = std::min(LargestLosingTrade, P);
      lossDays += days;
      ++LosingTrades;
      ++lossRun;
      MostConsecWinners = std::max(MostConsecWinners, winRun);
      winRun = 0;
    }
  }
  MostConsecWinners = std::max(MostConsecWinners, winRun);
  MostConsecLosers = std::max(MostConsecLosers, lossRun);

  if (TotalTrades > 0) {
    AvgTradeProfit = TotalProfit / TotalTrades;
    const double n = TotalTrades + openTrades;
    WinningTradesPercent = 100.0 * WinningTrades / n;
    LosingTradesPercent = 100.0 * LosingTrades / n;
    OpenTradesPercent = 100 - (WinningTradesPercent + LosingTradesPercent);
  }
  if (LosingTrades > 0) {
    AvgLosingTrade = GrossLoss / LosingTrades;
    AverageTimeInLosers = lossDays / LosingTrades;
    if (WinningTrades > 0) WinLossRatio = FormatRatio(WinningTrades, LosingTrades);
  }
  if (WinningTrades > 0) {
    AvgWinningTrade = GrossProfit / WinningTrades;
    AverageTimeInWinners = winDays / WinningTrades;
  }
}

}  // namespace mivo
