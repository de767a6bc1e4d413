#include "options/OptionModelUnit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "base/Formatting.h"

namespace mivo {
namespace {

TEST(OptionModelUnit, ExpiryBucketsByRemainingDays) {
  const int today = 45000;
  struct Case {
    int days;
    TOptionType type;
    TImpliedAverageType expected;
  } cases[] = {
      {30, otCall, iaCall0to30},      {31, otCall, iaCall30to60},   {60, otPut, iaPut30to60},
      {61, otPut, iaPut60to90},       {90, otNone, iaIvag60to90},   {91, otNone, iaIvagOver90},
      {-5, otCall, iaCall0to30},      {91, otPut, iaPutOver90},     {91, static_cast<TOptionType>(7), iaAuto},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImpliedAverageTypeForExpiry(today + c.days, c.type, today), c.expected) << c.days;
}

TEST(OptionModelUnit, TypeCodesNamesAndLetters) {
  EXPECT_EQ(OptionTypeFromCode(90), otCall);
  EXPECT_EQ(OptionTypeFromCode(91), otPut);
  EXPECT_EQ(OptionTypeFromCode(92), otNone);
  EXPECT_EQ(OptionTypeFromCodeText("90"), otCall);
  EXPECT_EQ(OptionTypeFromCodeText("91"), otPut);
  EXPECT_EQ(OptionTypeFromCodeText("abc"), otNone);
  EXPECT_EQ(OptionTypeFromCodeText(""), otNone);
  EXPECT_EQ(OptionTypeFromCodeText("90x"), otNone);
  EXPECT_EQ(OptionTypeToCode(otNone), 0);
  EXPECT_EQ(OptionTypeToCode(otPut), 91);
  EXPECT_EQ(OptionTypeToCodeOrMinusOne(otNone), -1);
  EXPECT_EQ(OptionTypeToCodeOrMinusOne(otCall), 90);
  EXPECT_EQ(OptionTypeName(otCall), "Call");
  EXPECT_EQ(OptionTypeName(otNone), "");
  EXPECT_EQ(OptionTypeLetter(otPut), 'P');
  EXPECT_EQ(OptionTypeLetter(otNone), '\0');
}

TEST(OptionModelUnit, AttributeTextIsTheSameInEveryLocale) {
  TOptionModelSettings settings;
  settings.DividendType = dtSpecified;  // always written as dtNone
  const std::string expected =
      "Steps=\"50\" VolatilityRate=\"0.2\" CascadeVolatility=\"True\" DividendType=\"dtNone\" "
      "ImpliedAverageType=\"iaAuto\" ImpliedVolatilityType=\"ivBidAsk\" PricingModel=\"pmBlackScholes\" "
      "PricingStyle=\"psEuropean\" VolatilityType=\"vtImpliedSkew\" ";
  EXPECT_EQ(OptionModelAttributes(settings), expected);
  // A process whose C locale writes decimal commas.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    EXPECT_EQ(OptionModelAttributes(settings), expected);
    std::setlocale(LC_NUMERIC, previous.c_str());
  }
  settings.VolatilityRate = 0.123456789012345678;
  settings.Steps = 1000;
  settings.CascadeVolatility = false;
  settings.PricingModel = pmBinomial;
  EXPECT_NE(OptionModelAttributes(settings).find("Steps=\"1000\" VolatilityRate=\"0.123456789012346\" "
                                                 "CascadeVolatility=\"False\""),
            std::string::npos);
}

TEST(OptionModelUnit, PricesStandardDeviationsAway) {
  EXPECT_NEAR(StdDevPriceUp(365, 1, 100, 0.2), 122.1319, 5e-5);
  EXPECT_DOUBLE_EQ(StdDevPriceUp(365, 1, 100, 0.2), 100 * std::exp(0.2 * std::sqrt(365 / 365.25)));
  // Under 30 days counts as 30.
  EXPECT_DOUBLE_EQ(StdDevPriceUp(0, 1, 100, 0.2), StdDevPriceUp(30, 1, 100, 0.2));
  EXPECT_DOUBLE_EQ(StdDevPriceUp(10, 1, 100, 0.2), StdDevPriceUp(30, 1, 100, 0.2));
  EXPECT_DOUBLE_EQ(StdDevPriceDown(365, 2, 100, 0.2), 100 * std::exp(-0.4 * std::sqrt(365 / 365.25)));
}

TEST(OptionModelUnit, ClearedResultIsInvalidAndZero) {
  TOptionPricingResult r;
  r.Valid = true;
  r.CallPrice = 3;
  r.PutTheta = -1;
  ClearPricingResult(r);
  EXPECT_FALSE(r.Valid);
  EXPECT_EQ(r.CallPrice, 0);
  EXPECT_EQ(r.PutTheta, 0);
}

}  // namespace
}  // namespace mivo
