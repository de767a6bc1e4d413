#include "research/FXCalculator.h"

#include <cmath>

#include "base/Formatting.h"

namespace mivo {

namespace {
std::optional<double> Finite(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}
}  // namespace

double GetDirectRate(const TFXCrossRateRows& Rates, const std::string& a, const std::string& b) {
  if (a == b) return 1;
  for (const TFXCrossRate& r : Rates)
    if (r.Base == a && r.Cross == b) return r.Value;
  return 0;
}

double GetRate(const TFXCrossRateRows& Rates, const std::string& a, const std::string& b) {
  const double direct = GetDirectRate(Rates, a, b);
  if (direct != 0) return direct;
  const double reverse = GetDirectRate(Rates, b, a);
  return reverse != 0 ? 1 / reverse : 0;
}

double GetCrossRate(const TFXCrossRateRows& Rates, const std::string& a, const std::string& b) {
  const double rate = GetRate(Rates, a, b);
  if (rate != 0) return rate;
  const double divisor = GetRate(Rates, b, "USD");
  return divisor != 0 ? GetRate(Rates, a, "USD") / divisor : 0;
}

std::string MarginRatioText(int Index) { return IntToStr(MarginRatioAt(Index)) + ":1"; }

int MarginRatioAt(int Index) { return Index >= 0 && Index < kMarginRatioCount ? kMarginRatios[Index] : 0; }

std::optional<double> FXMarginUsed(double R1, double Units, double Ratio) {
  if (Ratio == 0) return std::nullopt;
  return Finite(R1 * Units / Ratio);
}

std::optional<double> FXProfit(double Opening, double Closing, double R2, double Units, bool Sell) {
  const double profit = (Closing - Opening) * R2 * Units;
  return Finite(Sell ? -profit : profit);
}

std::optional<double> FXUnitsAvailable(double MarginAvailable, double Ratio, double R1) {
  if (R1 == 0) return std::nullopt;
  return Finite(MarginAvailable * Ratio / R1);
}

std::optional<double> FXInterestEarned(double Units, double Hours, double LendPercent, double BorrowPercent, double R1,
                                       double R2) {
  const double years = Hours / kHoursPerYear;
  const double counter = R2 != 0 ? Units * R1 / R2 : 0;
  return Finite(Units * R1 * years * BorrowPercent / 100 - counter * R2 * years * LendPercent / 100);
}

std::optional<TFXMarginCall> FXMarginCall(const std::string& Primary, const std::string& First,
                                          const std::string& Second, double R1, double R2, double Balance,
                                          double Opening, double Units, double Ratio, bool Sell) {
  if (R1 == 0 || R2 == 0 || Ratio == 0) return std::nullopt;
  TFXMarginCall r;
  r.FirstCurrencyBalance = Balance / R1;
  const double b1 = r.FirstCurrencyBalance;
  const double k = 2 * Ratio;
  if (Primary == First) {
    r.Rate = Sell ? -(k * Opening * Units) / (k * Balance - k * Units - Units)
                  : k * Opening * Units / (k * Balance + k * Units - Units);
  } else {
    r.Rate = Sell ? k * Opening * (Units + b1) / ((k + 1) * Units) : k * Opening * (Units - b1) / ((k - 1) * Units);
  }
  if (!std::isfinite(r.Rate) || !std::isfinite(b1)) return std::nullopt;
  if (r.Rate > 0) {
    const double d = -std::fabs(Opening - r.Rate) * Units;
    r.Loss = Primary == First ? d / r.Rate : Primary == Second ? d / R2 : d * R2;
    if (!std::isfinite(r.Loss)) return std::nullopt;
  }
  r.ExceedsMargin = Units / Ratio > b1;
  return r;
}

std::string FXMoneyText(double Value) { return FormatFloat("0.##", Value); }
std::string FXUnitsText(double Value) { return FormatFloat("0.", Value); }
std::string FXRateText(double Value) { return FormatFloat("0.#####", Value); }
std::string FXConversionRateText(double Value) { return FormatFloat("0.########", Value); }

std::string FXMarginCallRateText(double Rate) {
  return Rate > 0 ? FXRateText(Rate) : "Never (" + FXRateText(Rate) + ")";
}

}  // namespace mivo
