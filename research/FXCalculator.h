#pragma once
// The foreign-exchange calculators' arithmetic and the cross-rate lookups
// that feed them: margin used, margin call, interest, profit and units
// available for one pair (CUR1/CUR2) and one account currency (PRI), with
// R1 and R2 the prices of one unit of CUR1 and of CUR2 in PRI. Currency
// comparisons are exact.
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"

namespace mivo {

// One row of the cross-rate table (the database keeps its own TCrossRate): Value units of Cross for one unit of Base.
struct TFXCrossRate {
  std::string Base;
  std::string Cross;
  double Value = 0;
  TDateTime Date = 0;
};
using TFXCrossRateRows = std::vector<TFXCrossRate>;

// 1 for the same currency, else the first row Base a / Cross b; 0 when none.
double GetDirectRate(const TFXCrossRateRows& Rates, const std::string& a, const std::string& b);
// The direct rate, else the inverse of the reverse row; 0 when neither.
double GetRate(const TFXCrossRateRows& Rates, const std::string& a, const std::string& b);
// GetRate, else through the US dollar; 0 when no road leads there.
double GetCrossRate(const TFXCrossRateRows& Rates, const std::string& a, const std::string& b);

// The margin-ratio list: 1:1 to 50:1, 20:1 selected at start.
inline constexpr int kMarginRatios[] = {1, 5, 10, 20, 25, 30, 40, 50};
inline constexpr int kDefaultMarginRatioIndex = 3;
inline constexpr int kMarginRatioCount = 8;
std::string MarginRatioText(int Index);
// 0 for an index outside the list.
int MarginRatioAt(int Index);

// Hours in a year of 365.25 days.
inline constexpr double kHoursPerYear = 8766;

// None when the result cannot be computed (a zero divisor, a non-finite value).
std::optional<double> FXMarginUsed(double R1, double Units, double Ratio);
std::optional<double> FXProfit(double Opening, double Closing, double R2, double Units, bool Sell);
std::optional<double> FXUnitsAvailable(double MarginAvailable, double Ratio, double R1);
std::optional<double> FXInterestEarned(double Units, double Hours, double LendPercent, double BorrowPercent, double R1,
                                       double R2);

struct TFXMarginCall {
  double FirstCurrencyBalance = 0;  // B1, the balance in CUR1
  double Rate = 0;                  // L, the margin-call rate
  double Loss = 0;                  // M, the total loss (0 when L <= 0)
  bool ExceedsMargin = false;       // U / R above B1: no rate is shown
};
// None when R1 or R2 is 0 or the arithmetic fails.
std::optional<TFXMarginCall> FXMarginCall(const std::string& Primary, const std::string& First,
                                          const std::string& Second, double R1, double R2, double Balance,
                                          double Opening, double Units, double Ratio, bool Sell);

// The texts the calculators show ("0.##", "0.", "0.#####", "0.########").
std::string FXMoneyText(double Value);
std::string FXUnitsText(double Value);
std::string FXRateText(double Value);
std::string FXConversionRateText(double Value);
// The margin-call rate box: the rate, or "Never (rate)" when it is not above 0.
std::string FXMarginCallRateText(double Rate);

}  // namespace mivo
