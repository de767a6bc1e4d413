#include "options/OptionModelUnit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/Formatting.h"

namespace mivo {

// Field by field: called at every valuation, where a block fill of the
// whole record costs more than the stores.
void ClearPricingResult(TOptionPricingResult& Result) {
  Result.Valid = false;
  Result.CallPrice = Result.CallDelta = Result.CallVega = Result.CallGamma = Result.CallRho = Result.CallTheta =
      Result.CallPercentToDouble = 0;
  Result.PutPrice = Result.PutDelta = Result.PutVega = Result.PutGamma = Result.PutRho = Result.PutTheta =
      Result.PutPercentToDouble = 0;
}

TImpliedAverageType ImpliedAverageTypeForExpiry(std::int32_t Expiry, TOptionType OptionType, std::int32_t Today) {
  const std::int64_t days = static_cast<std::int64_t>(Expiry) - Today;
  const int bucket = days > 90 ? 3 : days > 60 ? 2 : days > 30 ? 1 : 0;
  static constexpr TImpliedAverageType kAll[] = {iaIvag0to30, iaIvag30to60, iaIvag60to90, iaIvagOver90};
  static constexpr TImpliedAverageType kCalls[] = {iaCall0to30, iaCall30to60, iaCall60to90, iaCallOver90};
  static constexpr TImpliedAverageType kPuts[] = {iaPut0to30, iaPut30to60, iaPut60to90, iaPutOver90};
  switch (OptionType) {
    case otNone: return kAll[bucket];
    case otCall: return kCalls[bucket];
    case otPut: return kPuts[bucket];
  }
  return iaAuto;
}

TImpliedAverageType ImpliedAverageTypeForExpiry(std::int32_t Expiry, TOptionType OptionType) {
  return ImpliedAverageTypeForExpiry(Expiry, OptionType, DayNumber(Today()));
}

TOptionType OptionTypeFromCode(int Code) {
  return Code == kCallTypeCode ? otCall : Code == kPutTypeCode ? otPut : otNone;
}

TOptionType OptionTypeFromCodeText(const std::string& Code) {
  int value = 0;
  const char* end = Code.data() + Code.size();
  auto [ptr, ec] = std::from_chars(Code.data(), end, value);
  if (Code.empty() || ec != std::errc() || ptr != end) return otNone;
  return OptionTypeFromCode(value);
}

int OptionTypeToCode(TOptionType OptionType) {
  return OptionType == otCall ? kCallTypeCode : OptionType == otPut ? kPutTypeCode : 0;
}

int OptionTypeToCodeOrMinusOne(TOptionType OptionType) {
  return OptionType == otCall || OptionType == otPut ? OptionTypeToCode(OptionType) : -1;
}

std::string OptionTypeName(TOptionType OptionType) {
  return OptionType == otCall ? "Call" : OptionType == otPut ? "Put" : "";
}

char OptionTypeLetter(TOptionType OptionType) {
  return OptionType == otCall ? 'C' : OptionType == otPut ? 'P' : '\0';
}

std::string OptionModelAttributes(const TOptionModelSettings& Settings) {
  TFormatSettings point = TFormatSettings::Default();
  point.DecimalSeparator = '.';
  std::string text;
  auto add = [&text](const char* name, const std::string& value) {
    text += name;
    text += "=\"";
    text += value;
    text += "\" ";
  };
  add("Steps", std::to_string(Settings.Steps));
  add("VolatilityRate", FloatToStr(Settings.VolatilityRate, point));
  add("CascadeVolatility", Settings.CascadeVolatility ? "True" : "False");
  add("DividendType", DividendTypeValueNames[dtNone]);  // the scan service prices without dividends
  add("ImpliedAverageType", ImpliedAverageTypeValueNames[Settings.ImpliedAverageType]);
  add("ImpliedVolatilityType", ImpliedVolatilityTypeValueNames[Settings.ImpliedVolatilityType]);
  add("PricingModel", PricingModelValueNames[Settings.PricingModel]);
  add("PricingStyle", PricingStyleValueNames[Settings.PricingStyle]);
  add("VolatilityType", VolatilityTypeValueNames[Settings.VolatilityType]);
  return text;
}

namespace {
double StdDevFactor(int Days, double Deviations, double Volatility) {
  return Deviations * Volatility * std::sqrt(std::max(Days, 30) / 365.25);
}
}  // namespace

double StdDevPriceUp(int Days, double Deviations, double Price, double Volatility) {
  return Price * std::exp(StdDevFactor(Days, Deviations, Volatility));
}

double StdDevPriceDown(int Days, double Deviations, double Price, double Volatility) {
  return Price * std::exp(-StdDevFactor(Days, Deviations, Volatility));
}

}  // namespace mivo
