#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Extended.h"

using namespace mivo;

TEST(Extended, KnownBitPatterns) {
  // 1.0 = exponent 0x3FFF, mantissa 0x8000000000000000
  Extended80 one = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(DoubleToExtended(1.0), one);
  EXPECT_EQ(ExtendedToDouble(one), 1.0);
  Extended80 minusTwoPointFive = {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0};
  EXPECT_EQ(DoubleToExtended(-2.5), minusTwoPointFive);
  EXPECT_EQ(ExtendedToDouble(minusTwoPointFive), -2.5);
}

TEST(Extended, RoundTripsDoubles) {
  const double values[] = {0.0, -0.0, 10.17, 1e-300, -1e300, 4.9406564584124654e-324, 123456789.123456789,
                           std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max()};
  for (double v : values) {
    double back = ExtendedToDouble(DoubleToExtended(v));
    EXPECT_EQ(back, v);
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
  EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
}

TEST(Extended, OutOfDoubleRangeSaturates) {
  // 2^2000 overflows a double; 2^-2000 underflows to zero.
  Extended80 huge = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xCF, 0x47};  // exponent 16383+2000 = 0x47CF
  EXPECT_TRUE(std::isinf(ExtendedToDouble(huge)));
  Extended80 tiny = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x2F, 0x38};
  EXPECT_EQ(ExtendedToDouble(tiny), 0.0);
}
