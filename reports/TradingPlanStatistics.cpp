#include "reports/TradingPlanStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/Formatting.h"
#include "database/SymbolsDatabaseUnit.h"

namespace mivo {

namespace {

TInstrumentOfSymbol& InstrumentSource() {
  static TInstrumentOfSymbol source;
  return source;
}

std::string InstrumentOf(const std::string& code) {
  if (InstrumentSource()) return InstrumentSource()(code);
  std::string text;
  if (SymbolsDatabase) {
    try {
      SymbolsDatabase->GetInstrumentOfCode(code, text);
    } catch (const std::exception&) {
      text.clear();  // without the symbols tables no plan has an instrument
    }
  }
  return text;
}

std::string Money(double v) { return FormatFloat("$ 0.00#", v); }

// A quotient in its format, or the zero text when either side is 0.
std::string Ratio(double sum, double count, const char* format, const char* zero) {
  if (sum == 0 || count == 0) return zero;
  return FormatFloat(format, sum / count);
}

}  // namespace

void TConditionCounter::Add(int value, int outcome) {
  All_.push_back(value);
  if (outcome == 0) Winning_.push_back(value);
  if (outcome == 1) Losing_.push_back(value);
}

int TConditionCounter::Mean(const std::vector<int>& values) {
  if (values.empty()) return 0;
  const long sum = std::accumulate(values.begin(), values.end(), 0L);
  if (sum == 0) return 0;
  // Banker's rounding, as the averages have always been rounded.
  return static_cast<int>(std::nearbyint(static_cast<double>(sum) / static_cast<double>(values.size())));
}

std::string RatingText(int rating) {
  static const char* const texts[] = {"N/A", "Low", "Medium Low", "Medium", "Medium High", "High"};
  return rating >= 0 && rating <= 5 ? texts[rating] : "";
}

const char* InstrumentParameterText(int code) {
  static const char* const texts[] = {"Futures", "Stocks", "All"};
  return code >= 0 && code <= 2 ? texts[code] : "";
}
const char* TradesParameterText(int code) {
  static const char* const texts[] = {"Long", "Short", "Both Long and Short"};
  return code >= 0 && code <= 2 ? texts[code] : "";
}
const char* StatusParameterText(int code) {
  static const char* const texts[] = {"Active", "Completed", "Both Active and Completed"};
  return code >= 0 && code <= 2 ? texts[code] : "";
}

void SetStatisticsInstrumentSource(TInstrumentOfSymbol source) { InstrumentSource() = std::move(source); }

bool PlanMatchesStatisticsFilter(const TTradingPlan& plan, const TStatisticsParameters& p) {
  const int a = static_cast<int>(std::floor(plan.ADate));
  if (a < static_cast<int>(std::floor(p.StartDate)) || a > static_cast<int>(std::floor(p.EndDate))) return false;
  if (!p.AllSymbols && !SameText(plan.Symbol.Symbol, p.Symbol)) return false;
  const bool isLong = plan.Direction == "Long", isShort = plan.Direction == "Short";
  if (p.Trades == 0 ? !isLong : p.Trades == 1 ? !isShort : !(isLong || isShort)) return false;
  const std::string instrument = InstrumentOf(plan.Symbol.Symbol);
  const bool future = instrument == "Future", stock = instrument == "Stock";
  if (p.Instrument == 0 ? !future : p.Instrument == 1 ? !stock : !(future || stock)) return false;
  if (p.Status == 0 && plan.Completed) return false;
  if (p.Status == 1 && !plan.Completed) return false;
  return true;
}

std::string PlanDateText(TDateTime date) { return date == 0 ? std::string() : DateToStr(date); }

std::string PercentText(int count, int base, const std::string& zeroText) {
  if (base == 0) return zeroText;
  return FormatFloat("0.##", static_cast<double>(count) / base * 100) + "%";
}

void TTradeStatistics::Add(const TTradingPlan& plan) {
  ++Total;
  if (plan.Direction == "Long") ++Long;
  Short = Total - Long;
  const double money = plan.ProfitLoss, points = plan.ProfitLossPoints;
  if (money > 0) {
    ++ProfitCount;
    ProfitMoney += money;
    ProfitPoints += points;
    LargestWinMoney = std::max(LargestWinMoney, money);
    LargestWinPoints = std::max(LargestWinPoints, points);
  } else {
    ++LossCount;
    LossMoney += money;
    LossPoints += points;
    LargestLossMoney = std::min(LargestLossMoney, money);
    LargestLossPoints = std::min(LargestLossPoints, points);
  }
  for (const auto& e : plan.EntryPlans) BrokerageTotal += e->Brokerage;
  for (const auto& l : plan.LiquidationPlans) BrokerageTotal += l->Brokerage;
}

std::vector<std::vector<std::string>> TTradeStatistics::CountRows() const {
  return {{"Total Number of All Trades", IntToStr(Total), "100%"},
          {"Total Number of Short Trades", IntToStr(Short), PercentText(Short, Total)},
          {"Total Number of Long Trades", IntToStr(Long), PercentText(Long, Total)},
          {"Total Profitable Trades", IntToStr(ProfitCount), PercentText(ProfitCount, Total)},
          {"Total Losing Trades", IntToStr(LossCount), PercentText(LossCount, Total)}};
}

std::vector<std::vector<std::string>> TTradeStatistics::ResultRows() const {
  return {{"Average Profit/Loss in All Trades", Ratio(ProfitMoney + LossMoney, Total, " $ 0.00#", "$ 0.00"),
           Ratio(ProfitPoints + LossPoints, Total, "0.####", "0")},
          {"Average Loss in Losing Trades", Ratio(LossMoney, LossCount, "$ 0.00#", "$ 0.00"),
           Ratio(LossPoints, LossCount, "0.00##", "0")},
          {"Average Profit in Winning Trades", Ratio(ProfitMoney, ProfitCount, "$ 0.00#", "$ 0.00"),
           Ratio(ProfitPoints, ProfitCount, "0.00##", "0")},
          {"Largest Winning Trade", Money(LargestWinMoney), FormatFloat("0.####", LargestWinPoints)},
          {"Largest Losing Trade", Money(LargestLossMoney), FormatFloat("0.####", LargestLossPoints)},
          {"Total Brokerage in All Trades", Money(BrokerageTotal), ""},
          {"Average Brokerage Per Trade", Ratio(BrokerageTotal, Total, "$ 0.00#", "$ 0.00"), ""}};
}

void TDiaryStatistics::Add(const TTradingPlan& plan) {
  // Net of brokerage, unlike the trade statistics.
  const int side = plan.NetResult > 0 ? 1 : 2;
  const int outcome = side == 1 ? 0 : 1;
  for (int column : {0, side}) {
    ++Counted[column];
    if (plan.Performance == 1) ++Poor[column];
    if (plan.Performance == 2) ++Fair[column];
    if (plan.Performance == 3) ++Good[column];
    if (plan.FollowedPlan == 1) ++Followed[column];
    if (plan.Success == 1) ++Success[column];
  }
  TradePreparation.Add(plan.TradePreparation, outcome);
  SelfConfidence.Add(plan.SelfConfidence, outcome);
  LevelOfPatience.Add(plan.LevelOfPatience, outcome);
  EmotionalControl.Add(plan.EmotionalControl, outcome);
  SelfDiscipline.Add(plan.SelfDiscipline, outcome);
}

std::vector<std::vector<std::string>> TDiaryStatistics::RatingRows() const {
  std::vector<std::vector<std::string>> rows;
  const std::pair<const char*, const TConditionCounter*> counters[] = {
      {"Average Trade Preparation", &TradePreparation}, {"Average Self Confidence", &SelfConfidence},
      {"Average Level of Patience", &LevelOfPatience},  {"Average Emotional Control", &EmotionalControl},
      {"Average Self Discipline", &SelfDiscipline}};
  for (const auto& [caption, c] : counters)
    rows.push_back({caption, RatingText(c->Average()), RatingText(c->AverageWinning()), RatingText(c->AverageLosing())});
  return rows;
}

std::vector<std::vector<std::string>> TDiaryStatistics::OutcomeRows() const {
  std::vector<std::vector<std::string>> rows;
  const std::tuple<const char*, const int*, bool> lines[] = {{"Performance Rated Good", Good, false},
                                                             {"Performance Rated Fair", Fair, false},
                                                             {"Performance Rated Poor", Poor, false},
                                                             {"Trade Rated Success", Success, true},
                                                             {"Plan Followed", Followed, true}};
  for (const auto& [caption, counts, withNumber] : lines) {
    std::vector<std::string> row{caption};
    for (int column = 0; column < 3; ++column) {
      row.push_back(PercentText(counts[column], Counted[column], "0%"));
      row.push_back(withNumber ? IntToStr(counts[column]) : "");
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<TPlanEntryRow> PlanEntryRows(const TTradingPlan& plan) {
  std::vector<TPlanEntryRow> rows;
  double sum = 0;
  for (const auto& e : plan.EntryPlans) {
    rows.push_back({e->EntryDate, e->Price, e->Quantity, e->Stop, e->Risked, e->Reasons, false, 0});
    sum += e->Price;
  }
  if (rows.size() > 1)
    for (TPlanEntryRow& r : rows) {
      r.HasAverage = true;
      r.Average = sum / static_cast<double>(rows.size());
    }
  return rows;
}

std::vector<TPlanExitRow> PlanExitRows(const TTradingPlan& plan) {
  double remaining = 0;
  for (const auto& e : plan.EntryPlans) remaining += e->Quantity;
  std::vector<TPlanExitRow> rows;
  for (const auto& l : plan.LiquidationPlans) {
    remaining -= l->Quantity;
    rows.push_back({l->LiquidationDate, l->Price, l->Quantity, remaining, l->Reasons});
  }
  return rows;
}

int ExitTriggerLine(int code) {
  switch (code) {
    case 1: case 2: case 3: case 4: return code;
    case 6: return 5;
    case 7: return 6;
    case 8: return 7;
    case 5: return 8;
    default: return 0;
  }
}

const char* PerformanceTickText(int code) {
  switch (code) {
    case 1: return "Poor";
    case 2: return "Fair";
    case 3: return "Good";
    default: return "";
  }
}

}  // namespace mivo
