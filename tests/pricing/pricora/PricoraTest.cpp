#include "pricing/pricora/Pricora.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One call of the export with every output zeroed first, as the program calls it.
struct TCall {
  std::int32_t Days = 365;
  double Spot = 100, Strike = 100, Volatility = 0.2, Rate = 0.05, Yield = 0;
  std::int16_t DividendType = 0;
  std::vector<std::int32_t> DividendDays;
  std::vector<double> DividendAmounts;
  std::int16_t OptionType = 0, Style = 0;
  std::int32_t Steps = 50, Repetitions = 1;
  std::int16_t GreekSwitch = 1, Method = 0;

  double Price = 0, TimeValue = 0, Delta = 0, Gamma = 0, Rho = 0, Theta = 0, Vega = 0;
  std::int16_t ExerciseFlag = 0, Status = 0;
  char Message[kPricoraMessageSize + 8];

  TCall() { std::memset(Message, '#', sizeof Message); Message[0] = 0; }

  TCall& Run() {
    char* returned = pricora_C(Days, Spot, Strike, Volatility, Rate, Yield, DividendType,
                               static_cast<std::int32_t>(DividendDays.size()), DividendDays.data(),
                               DividendAmounts.data(), OptionType, Style, Steps, Repetitions, &Price, &TimeValue,
                               &ExerciseFlag, &Delta, &Gamma, &Rho, &Theta, &Vega, GreekSwitch, &Method, &Status,
                               Message);
    EXPECT_EQ(returned, Message);  // the caller's buffer, nothing allocated
    return *this;
  }
  std::string Text() const { return Message; }
};

TEST(Pricora, WorkedLattice) {
  TCall call;
  call.Run();
  ASSERT_EQ(call.Status, 0) << call.Text();
  EXPECT_NEAR(call.Price, 10.410692, 1e-6);
  EXPECT_NEAR(call.Delta, 0.636194, 1e-6);
  EXPECT_NEAR(call.Gamma, 0.019086, 1e-6);
  EXPECT_NEAR(call.Theta, -6.47724, 1e-5);
  EXPECT_NEAR(call.Vega, 37.3364, 1e-4);
  EXPECT_NEAR(call.Rho, 53.2094, 1e-4);
  EXPECT_EQ(call.Message[0], 0);  // left as passed on success

  TCall put;
  put.OptionType = 1;
  EXPECT_NEAR(put.Run().Price, 5.533634, 1e-6);
  TCall americanPut = put;
  americanPut.Style = 1;
  EXPECT_NEAR(americanPut.Run().Price, 6.073728, 1e-6);
  TCall americanCall;
  americanCall.Style = 1;
  EXPECT_DOUBLE_EQ(americanCall.Run().Price, call.Price);

  TCall fine;
  fine.Steps = 1000;
  EXPECT_NEAR(fine.Run().Price, 10.448584, 1e-6);
  TCall finePut = americanPut;
  finePut.Steps = 1000;
  EXPECT_NEAR(finePut.Run().Price, 6.089595, 1e-6);
}

TEST(Pricora, InputErrorsLastFailingCheckWins) {
  struct Case {
    void (*set)(TCall&);
    int status;
    const char* message;
  } cases[] = {
      {[](TCall& c) { c.Spot = -1; }, 1, "Spot should be positive."},
      {[](TCall& c) { c.Strike = -1; }, 2, "Strike should be positive."},
      {[](TCall& c) { c.Rate = -0.01; }, 3, "Interest rate should be positive."},
      {[](TCall& c) { c.Volatility = -0.2; }, 4, "Volatility should be positive."},
      {[](TCall& c) { c.Steps = 2; }, 5, "Number of time steps too small. Must be at least 3."},
      {[](TCall& c) { c.Repetitions = 0; }, 6, "Should be at least one repetition."},
      {[](TCall& c) { c.Yield = -0.01; }, 7, "Dividend yield should be positive."},
      {[](TCall& c) { c.DividendType = 1; c.DividendDays = {0}; c.DividendAmounts = {1}; }, 8,
       "0th dividend occurs before or at -1th."},
      {[](TCall& c) { c.DividendType = 1; c.DividendDays = {10, 10}; c.DividendAmounts = {1, 1}; }, 8,
       "1th dividend occurs before or at 0th."},
      {[](TCall& c) { c.DividendType = 1; c.DividendDays = {400}; c.DividendAmounts = {1}; }, 8,
       "0th dividend occurs after maturity."},
      {[](TCall& c) { c.DividendType = 1; c.DividendDays = {10}; c.DividendAmounts = {-1}; }, 8,
       "0th dividend should be positive."},
      {[](TCall& c) { c.DividendType = 2; }, 9, "Incorrect setting for dividend type switch (should be 0 or 1)."},
      {[](TCall& c) { c.OptionType = 2; }, 10, "Incorrect setting for option type switch (should be 0 or 1)."},
      {[](TCall& c) { c.Style = 2; }, 11, "Incorrect setting for option style switch (should be 0 or 1)."},
      {[](TCall& c) { c.GreekSwitch = 2; }, 12, "Incorrect setting for Greek calculation switch (should be 0 or 1)."},
      {[](TCall& c) { c.Method = 2; }, 13, "Incorrect setting for method type switch (should be 0 or 1)."},
      // Several failures: the last one is reported.
      {[](TCall& c) { c.Spot = -1; c.Steps = 2; c.OptionType = 5; }, 10,
       "Incorrect setting for option type switch (should be 0 or 1)."},
  };
  for (const Case& c : cases) {
    TCall call;
    call.Price = 42;
    c.set(call);
    call.Run();
    EXPECT_EQ(call.Status, c.status) << c.message;
    EXPECT_EQ(call.Text(), c.message);
    EXPECT_EQ(call.Price, 42);  // nothing else written
    for (std::size_t i = kPricoraMessageSize; i < sizeof call.Message; ++i) EXPECT_EQ(call.Message[i], '#');
  }
  // A zero passes the sign checks.
  TCall zero;
  zero.Spot = 0;
  zero.Strike = 0;
  EXPECT_LE(zero.Run().Status, 0);
}

TEST(Pricora, WarningsStillGiveResults) {
  TCall atExpiry;
  atExpiry.Days = 0;
  atExpiry.Spot = 110;
  atExpiry.Run();
  EXPECT_EQ(atExpiry.Status, -6);
  EXPECT_EQ(atExpiry.Text(), "Valuing option at maturity.");
  EXPECT_EQ(atExpiry.Price, 10);
  EXPECT_EQ(atExpiry.Delta, 1);

  TCall expired;
  expired.Days = -1;
  expired.Price = 3;
  expired.Run();
  EXPECT_EQ(expired.Status, -7);
  EXPECT_EQ(expired.Price, 0);

  // No volatility: the equal-probability lattice and a vega from the smallest bump.
  TCall flat;
  flat.Volatility = 0;
  flat.Run();
  EXPECT_EQ(flat.Method, 1);
  EXPECT_LT(flat.Status, 0);
  EXPECT_GT(flat.Vega, 0);
  TCall flatNoGreeks = flat;
  flatNoGreeks.Method = 0;
  flatNoGreeks.GreekSwitch = 0;
  flatNoGreeks.Run();
  EXPECT_EQ(flatNoGreeks.Method, 1);
  // The nodes of a step coincide, so the gamma warning comes last.
  EXPECT_EQ(flatNoGreeks.Status, -3);
  EXPECT_EQ(flatNoGreeks.Text(), "Market parameters too small for Gamma calculation.");
  // Low volatility with a drift the up/down lattice cannot follow falls back alone.
  TCall lowVolatility;
  lowVolatility.Volatility = 0.001;
  lowVolatility.GreekSwitch = 0;
  lowVolatility.Run();
  EXPECT_EQ(lowVolatility.Status, -1);
  EXPECT_EQ(lowVolatility.Text(), "Volatility too low to define up/down spot shifts - using equal prob. method.");
  EXPECT_NEAR(flatNoGreeks.Price, 100 - 100 * std::exp(-0.05 * 365 / 365.0), 1e-9);

  // A rate of 0 still gives a rho, from the 0.000001 bump.
  TCall noRate;
  noRate.Rate = 0;
  noRate.Run();
  EXPECT_GT(noRate.Rho, 0);

  // A dividend on the expiry day lowers the call by about its amount.
  TCall plain;
  plain.Run();
  TCall atMaturity;
  atMaturity.DividendType = 1;
  atMaturity.DividendDays = {365};
  atMaturity.DividendAmounts = {2};
  atMaturity.GreekSwitch = 0;
  atMaturity.Run();
  EXPECT_EQ(atMaturity.Status, -8);
  EXPECT_EQ(atMaturity.Text(), "Discrete dividend occurs at maturity date.");
  EXPECT_LT(atMaturity.Price, plain.Price - 0.8);

  // Two dividends within one step both lower the escrowed spot.
  TCall one, two;
  one.DividendType = two.DividendType = 1;
  one.DividendDays = {100};
  one.DividendAmounts = {1};
  two.DividendDays = {100, 101};
  two.DividendAmounts = {1, 1};
  one.Run();
  two.Run();
  EXPECT_LT(two.Price, one.Price - 0.3);
}

TEST(Pricora, DeepInTheMoneyAmericanPutIsExercised) {
  TCall put;
  put.OptionType = 1;
  put.Style = 1;
  put.Spot = 50;
  put.Run();
  EXPECT_EQ(put.ExerciseFlag, 1);
  EXPECT_NEAR(put.TimeValue, 0, 1e-12);
  EXPECT_NEAR(put.Price, 50, 1e-12);
}

TEST(Pricora, BadPointersNeverCrash) {
  std::int16_t status = 0, method = 0;
  double out = 0;
  char message[kPricoraMessageSize] = {};
  // Missing outputs are an input error, reported with its message.
  pricora_C(365, 100, 100, 0.2, 0.05, 0, 0, 0, nullptr, nullptr, 0, 0, 50, 1, nullptr, &out, nullptr, &out, &out,
            &out, &out, &out, 1, &method, &status, message);
  EXPECT_GT(status, 0);
  EXPECT_GT(std::strlen(message), 0u);
  // Discrete dividends whose arrays are missing.
  status = 0;
  std::int16_t flag = 0;
  pricora_C(365, 100, 100, 0.2, 0.05, 0, 1, 2, nullptr, nullptr, 0, 0, 50, 1, &out, &out, &flag, &out, &out, &out,
            &out, &out, 1, &method, &status, message);
  EXPECT_GT(status, 0);
  // No status or message to write into.
  EXPECT_EQ(pricora_C(365, 100, 100, 0.2, 0.05, 0, 0, 0, nullptr, nullptr, 0, 0, 50, 1, &out, &out, &flag, &out, &out,
                      &out, &out, &out, 1, &method, nullptr, nullptr),
            nullptr);
  // The debug entry computes nothing and answers the buffer.
  std::strcpy(message, "kept");
  out = 7;
  EXPECT_EQ(pricora_C_Debug(365, 100, 100, 0.2, 0.05, 0, 0, 0, nullptr, nullptr, 0, 0, 50, 1, &out, &out, &flag, &out,
                            &out, &out, &out, &out, 1, &method, &status, message),
            message);
  EXPECT_STREQ(message, "kept");
  EXPECT_EQ(out, 7);
}

}  // namespace
