#pragma once
// How options are priced: the option-model enumerations, the settings record
// that carries one choice of model, and the display names the program shows
// for them. Kept by the settings store one section per model, enumerations
// by their value names.
#include <cstdint>

namespace mivo {

enum TOptionType : std::uint8_t { otNone, otCall, otPut };
enum TDividendType : std::uint8_t { dtNone, dtSpecified };
enum TPricingModelType : std::uint8_t { pmBlackScholes, pmBinomial };
enum TPricingStyleType : std::uint8_t { psEuropean, psAmerican };
enum TVolatilityType : std::uint8_t { vtImplied, vtHistorical, vtImpliedAverage, vtImpliedSkew, vtManual };
enum TImpliedVolatilityType : std::uint8_t { ivLast, ivBidAsk, ivBid, ivAsk };
enum TImpliedAverageType : std::uint8_t {
  iaAuto, iaIvagAll, iaCallAll, iaPutAll, iaPutOrCallAll, iaPutCallRatio,
  iaIvag0to30, iaIvag30to60, iaIvag60to90, iaIvagOver90,
  iaCall0to30, iaCall30to60, iaCall60to90, iaCallOver90,
  iaPut0to30, iaPut30to60, iaPut60to90, iaPutOver90,
};

// One choice of option model, copied whole wherever it is passed. The
// defaults are those the settings store gives for missing values.
struct TOptionModelSettings {
  bool CascadeVolatility = true;
  TDividendType DividendType = dtNone;
  TImpliedAverageType ImpliedAverageType = iaAuto;
  TImpliedVolatilityType ImpliedVolatilityType = ivBidAsk;
  TPricingModelType PricingModel = pmBlackScholes;
  TPricingStyleType PricingStyle = psEuropean;
  std::int32_t Steps = 50;
  double VolatilityRate = 0.2;  // a fraction: 0.2 is 20 %
  TVolatilityType VolatilityType = vtImpliedSkew;
  bool ManualVolatility = false;

  bool operator==(const TOptionModelSettings&) const = default;
};

// The value names, as stored, indexed by the enumerations.
inline constexpr const char* DividendTypeValueNames[] = {"dtNone", "dtSpecified"};
inline constexpr const char* PricingModelValueNames[] = {"pmBlackScholes", "pmBinomial"};
inline constexpr const char* PricingStyleValueNames[] = {"psEuropean", "psAmerican"};
inline constexpr const char* VolatilityTypeValueNames[] = {"vtImplied", "vtHistorical", "vtImpliedAverage",
                                                           "vtImpliedSkew", "vtManual"};
inline constexpr const char* ImpliedVolatilityTypeValueNames[] = {"ivLast", "ivBidAsk", "ivBid", "ivAsk"};
inline constexpr const char* ImpliedAverageTypeValueNames[] = {
    "iaAuto",       "iaIvagAll",    "iaCallAll",    "iaPutAll",     "iaPutOrCallAll", "iaPutCallRatio",
    "iaIvag0to30",  "iaIvag30to60", "iaIvag60to90", "iaIvagOver90", "iaCall0to30",    "iaCall30to60",
    "iaCall60to90", "iaCallOver90", "iaPut0to30",   "iaPut30to60",  "iaPut60to90",    "iaPutOver90"};

// The values of the call and of the put on one strike and expiry, as every
// pricer fills them. Prices per unit of the underlying; delta and gamma per
// unit; vega and rho per percentage point; theta per calendar day (a year of
// 365.25 days); percent to double is the move of the underlying at which the
// option's price doubles (negative for the put).
struct TOptionPricingResult {
  bool Valid = false;
  double CallPrice = 0;
  double CallDelta = 0;
  double CallVega = 0;
  double CallGamma = 0;
  double CallRho = 0;
  double CallTheta = 0;
  double CallPercentToDouble = 0;
  double PutPrice = 0;
  double PutDelta = 0;
  double PutVega = 0;
  double PutGamma = 0;
  double PutRho = 0;
  double PutTheta = 0;
  double PutPercentToDouble = 0;
};

inline constexpr int kImpliedAverageTypeCount = 18;

// Display names.
inline constexpr const char* PricingModelNames[] = {"Black Scholes", "Binomial"};
inline constexpr const char* PricingStyleNames[] = {"European", "American"};
inline constexpr const char* VolatilityTypeNames[] = {"Implied", "Historical", "Implied Average", "Implied Skew",
                                                      "Manual"};
inline constexpr const char* ImpliedVolatilityTypeNames[] = {"Last Price", "Mid Price", "Bid Price", "Ask Price"};
// The option scanner's entry-price choices; it preselects the last.
inline constexpr const char* OptionEntryPriceNames[] = {"Last Price", "Model Price", "Mid Price", "Natural Price"};

// Per implied-volatility average: its name, the suffix that names its stored
// series after the underlying's symbol, and the series code handed on with
// such a series (0: no stored series).
inline constexpr const char* ImpliedAverageTypeNames[kImpliedAverageTypeCount] = {
    "Auto Bands",
    "All Calls and Puts",
    "All Calls",
    "All Puts",
    "All Calls or All Puts",
    "Put/Call Ratio",
    "7 to 30 Day Calls and Puts",
    "30 to 60 Day Calls and Puts",
    "60 to 90 Day Calls and Puts",
    "Over 90 Day Calls and Puts",
    "Calls 0 to 30 Days",
    "Calls 30 to 60 Days",
    "Calls 60 to 90 Days",
    "Calls Over 90 Days",
    "Puts 0 to 30 Days",
    "Puts 30 to 60 Days",
    "Puts 60 to 90 Days",
    "Puts Over 90 Days"};
inline constexpr const char* ImpliedAverageSymbolSuffixes[kImpliedAverageTypeCount] = {
    "",      "-IVAG", "-IVC", "-IVP", "",      "-P/C", "-IV30", "-IV60", "-IV90",
    "-IV90+", "-C30", "-C60", "-C90", "-C90+", "-P30", "-P60",  "-P90",  "-P90+"};
inline constexpr int ImpliedAverageSeriesCodes[kImpliedAverageTypeCount] = {
    0, 141, 155, 156, 0, 161, 157, 158, 159, 160, 0, 0, 0, 0, 0, 0, 0, 0};

// Security-type codes of option symbols and strategy legs.
inline constexpr int kCallTypeCode = 90;
inline constexpr int kPutTypeCode = 91;

}  // namespace mivo
