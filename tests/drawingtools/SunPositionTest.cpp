// The sun's longitude at known equinox and solstice moments, and the moments
// it reaches angles from a start.
#include <gtest/gtest.h>

#include <cmath>

#include "drawingtools/SunPosition.h"

namespace mivo::test {
namespace {

double AngleBetween(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::fabs(d);
}

TEST(SunPosition, LongitudeAtTheEquinoxAndTheSolstice) {
  EXPECT_LT(AngleBetween(SunLongitude(EncodeDateTime(2010, 3, 20, 17, 32, 0, 0)), 0), 0.01);
  EXPECT_LT(AngleBetween(SunLongitude(EncodeDateTime(2010, 6, 21, 11, 28, 0, 0)), 90), 0.01);
  const double midday = SunLongitude(EncodeDateTime(2010, 6, 21, 12, 0, 0, 0));
  EXPECT_GT(midday, 90);  // the time of day counts
  EXPECT_LT(midday, 90.05);
}

TEST(SunPosition, TheMomentsOfAnglesFromAStart) {
  const TDateTime start = EncodeDate(2010, 1, 1);
  const double base = SunLongitude(start);
  const struct {
    double angle, minDays, maxDays;
  } cases[] = {{90, 89, 92}, {180, 181, 185}, {360, 365.2, 365.3}, {-90, -90, -87}, {30, 29, 32}};
  for (const auto& c : cases) {
    const TDateTime found = SunAngleDate(start, c.angle);
    EXPECT_GT(found - start, c.minDays) << c.angle;
    EXPECT_LT(found - start, c.maxDays) << c.angle;
    // The time of day is kept to the second: within a thousandth of a degree.
    EXPECT_LT(AngleBetween(SunLongitude(found), base + c.angle), 1e-3) << c.angle;
  }
  EXPECT_EQ(SunAngleDate(start, 0), start);
  EXPECT_NE(SunAngleDate(start, 90) - std::floor(SunAngleDate(start, 90)), 0);
}

}  // namespace
}  // namespace mivo::test
