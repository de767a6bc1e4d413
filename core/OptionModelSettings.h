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

// Display names.
inline constexpr const char* PricingModelNames[] = {"Black Scholes", "Binomial"};
inline constexpr const char* PricingStyleNames[] = {"European", "American"};

}  // namespace mivo
