#pragma once
// Small helpers of the option-model vocabulary: option-type codes, the expiry
// bucket of an implied-volatility average, prices a number of standard
// deviations away and the attribute text of the option-scan request.
#include <cstdint>
#include <string>

#include "base/DateTime.h"
#include "core/OptionModelSettings.h"

namespace mivo {

// Valid false and all fourteen values 0.
void ClearPricingResult(TOptionPricingResult& Result);

// The average that covers the option's remaining life (expiry as a whole day
// number, counted from Today): over 90, over 60, over 30, else 0-30 days.
TImpliedAverageType ImpliedAverageTypeForExpiry(std::int32_t Expiry, TOptionType OptionType);
// The same with the day that counts as today given.
TImpliedAverageType ImpliedAverageTypeForExpiry(std::int32_t Expiry, TOptionType OptionType, std::int32_t Today);

TOptionType OptionTypeFromCode(int Code);
TOptionType OptionTypeFromCodeText(const std::string& Code);
int OptionTypeToCode(TOptionType OptionType);
int OptionTypeToCodeOrMinusOne(TOptionType OptionType);
std::string OptionTypeName(TOptionType OptionType);
char OptionTypeLetter(TOptionType OptionType);

// Nine attributes, each `Name="value" `. The volatility is always written
// with "." so the request reads the same in every locale.
std::string OptionModelAttributes(const TOptionModelSettings& Settings);

// Price times exp(+-deviations x volatility x sqrt(max(days, 30) / 365.25)).
double StdDevPriceUp(int Days, double Deviations, double Price, double Volatility);
double StdDevPriceDown(int Days, double Deviations, double Price, double Volatility);

}  // namespace mivo
