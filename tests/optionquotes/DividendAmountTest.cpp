// The dividend entry's amount: "$" ignored, anything but a plain decimal is 0.
#include <gtest/gtest.h>

#include "optionquotes/DividendEntry.h"

namespace mivo {
namespace {

TEST(DividendAmount, IsReadWithoutDollarsAndNonNumbersAreZero) {
  const struct {
    const char* text;
    double amount;
  } rows[] = {{"$0.45", 0.45}, {"1.5", 1.5},  {"$$2", 2},    {"-0.3", -0.3}, {"0.1-", 0}, {"1.2.3", 0},
              {"abc", 0},      {"", 0},       {"$", 0},      {".", 0},       {"1e3", 0},  {" 1", 0}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(DividendAmountOfText(r.text), r.amount) << r.text;
  EXPECT_EQ(DividendAmountText(0.5), "$0.50");
  EXPECT_EQ(DividendAmountText(0.123456), "$0.123456");
  EXPECT_EQ(DividendAmountText(0.1234567), "$0.123457");
}

}  // namespace
}  // namespace mivo
