#pragma once
// Back-test statistics: the figures of a system test's trades over one
// period (the whole test, a year or a month) as of the day a run has reached.
#include <cstdint>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/OwnedList.h"

namespace mivo {

class TSystemTradeList;

class TStatistics {
public:
  TStatistics() = default;
  TStatistics(std::string PeriodName, TDateTime From, TDateTime To) : Name(std::move(PeriodName)), FromDate(From), ToDate(To) {}

  // Every figure 0, the ratio empty.
  void Reset();
  // The 23 row labels in row order.
  static void GetLabels(std::vector<std::string>& Labels);
  void Calculate(const TSystemTradeList& Trades, TDateTime AsOfDate);

  double TotalProfit = 0;
  double GrossProfit = 0;
  double GrossLoss = 0;
  std::int32_t TotalTrades = 0;
  double AvgTradeProfit = 0;
  std::int32_t WinningTrades = 0;
  std::int32_t LosingTrades = 0;
  double WinningTradesPercent = 0;
  double LosingTradesPercent = 0;
  double OpenTradesPercent = 0;
  std::string WinLossRatio;
  double AvgWinningTrade = 0;
  double AvgLosingTrade = 0;
  double LargestWinningTrade = 0;
  double LargestLosingTrade = 0;
  std::int32_t MostConsecWinners = 0;
  std::int32_t MostConsecLosers = 0;
  double AverageTimeInWinners = 0;
  double AverageTimeInLosers = 0;
  TDateTime FirstActiveDate = 0;
  TDateTime LastActiveDate = 0;
  std::int32_t PeriodOfActivity = 0;
  double TotalCosts = 0;

  std::string Name;
  TDateTime FromDate = 0, ToDate = 0;
};

class TStatisticsList : public TOwnedList<TStatistics> {};

}  // namespace mivo
