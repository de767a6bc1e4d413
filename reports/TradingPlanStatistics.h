#pragma once
// What the trading plan reports compute from stored plans: the filter and
// sums of the trade and diary statistics, and the rows of a completed plan.
#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "reports/TradingPlansUnit.h"

namespace mivo {

// Averages of one rating over all, winning and losing plans.
class TConditionCounter {
public:
  // Outcome 0 winning, 1 losing, anything else neither.
  void Add(int Value, int Outcome);
  // The mean rounded to the nearest integer, halves to even; 0 when empty
  // or the sum is 0.
  int Average() const { return Mean(All_); }
  int AverageWinning() const { return Mean(Winning_); }
  int AverageLosing() const { return Mean(Losing_); }

private:
  static int Mean(const std::vector<int>& Values);
  std::vector<int> All_, Winning_, Losing_;
};

// 0 "N/A", 1 "Low" .. 5 "High"; "" outside.
std::string RatingText(int Rating);

struct TStatisticsParameters {
  TDateTime StartDate = 0, EndDate = 0;
  bool AllSymbols = true;
  std::string Symbol;
  int Instrument = 2;  // 0 "Futures", 1 "Stocks", 2 "All"
  int Trades = 2;      // 0 "Long", 1 "Short", 2 "Both Long and Short"
  int Status = 2;      // 0 "Active", 1 "Completed", 2 "Both Active and Completed"
};
const char* InstrumentParameterText(int Code);
const char* TradesParameterText(int Code);
const char* StatusParameterText(int Code);

// The instrument text of a symbol code ("Future", "Stock", ...); the symbols
// database's unless replaced.
using TInstrumentOfSymbol = std::function<std::string(const std::string& Code)>;
void SetStatisticsInstrumentSource(TInstrumentOfSymbol Source);

bool PlanMatchesStatisticsFilter(const TTradingPlan& Plan, const TStatisticsParameters& Parameters);

struct TTradeStatistics {
  int Total = 0, Long = 0, Short = 0, ProfitCount = 0, LossCount = 0;
  double ProfitMoney = 0, ProfitPoints = 0, LossMoney = 0, LossPoints = 0;
  double LargestWinMoney = 0, LargestWinPoints = 0, LargestLossMoney = 0, LargestLossPoints = 0;
  double BrokerageTotal = 0;
  void Add(const TTradingPlan& Plan);
  // The printed rows: caption, value, second value.
  std::vector<std::vector<std::string>> CountRows() const;
  std::vector<std::vector<std::string>> ResultRows() const;
};

struct TDiaryStatistics {
  TConditionCounter TradePreparation, SelfConfidence, LevelOfPatience, EmotionalControl, SelfDiscipline;
  // Index 0 all, 1 winning, 2 losing.
  int Counted[3] = {0, 0, 0};
  int Poor[3] = {0, 0, 0}, Fair[3] = {0, 0, 0}, Good[3] = {0, 0, 0}, Followed[3] = {0, 0, 0},
      Success[3] = {0, 0, 0};
  void Add(const TTradingPlan& Plan);
  // Caption then the All, Winning and Losing rating texts.
  std::vector<std::vector<std::string>> RatingRows() const;
  // Caption then, for All, Winning and Losing, the percentage and the count
  // (the count only for "Trade Rated Success" and "Plan Followed").
  std::vector<std::vector<std::string>> OutcomeRows() const;
};

// A plan's date as shown; a date never set (0) stays blank.
std::string PlanDateText(TDateTime Date);

// "0.##%" of Count over Base; "0" when the base is 0 (ZeroText otherwise given).
std::string PercentText(int Count, int Base, const std::string& ZeroText = "0");

// The rows of the completed plan report.
struct TPlanEntryRow {
  TDateTime Date = 0;
  double Price = 0, Quantity = 0, Stop = 0, Risked = 0;
  std::string Reasons;
  bool HasAverage = false;
  double Average = 0;
};
struct TPlanExitRow {
  TDateTime Date = 0;
  double Price = 0, Quantity = 0, RemainingQuantity = 0;
  std::string Reasons;
};
// Average: the plain mean of the entry prices on every row, none for one entry.
std::vector<TPlanEntryRow> PlanEntryRows(const TTradingPlan& Plan);
// Remaining: the entered quantity less the exits so far.
std::vector<TPlanExitRow> PlanExitRows(const TTradingPlan& Plan);
// The printed exit-trigger line (1..8) of a stored code; 0 for none.
int ExitTriggerLine(int Code);
// The performance word the tick goes beside: 1 "Poor", 2 "Fair", 3 "Good";
// "" for none.
const char* PerformanceTickText(int Code);

}  // namespace mivo
