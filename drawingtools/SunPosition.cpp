#include "drawingtools/SunPosition.h"

#include <swephexp.h>

#include <cmath>

#include "base/Exception.h"

namespace mivo {

namespace {

double JulianDay(TDateTime moment) {
  int year = 0, month = 0, day = 0;
  DecodeDate(moment, year, month, day);
  const double hours = (moment - std::floor(moment)) * 24.0;
  return swe_julday(year, month, day, hours, SE_GREG_CAL);
}

TDateTime FromJulianDay(double jd) {
  int year = 0, month = 0, day = 0;
  double hours = 0;
  swe_revjul(jd, SE_GREG_CAL, &year, &month, &day, &hours);
  // Whole seconds, as a time of day is kept; a second rounded up to the
  // next minute carries over.
  long seconds = std::lround(hours * 3600.0);
  return EncodeDate(year, month, day) + static_cast<double>(seconds) / 86400.0;
}

double LongitudeAt(double jd) {
  double position[6] = {};
  char error[AS_MAXCH] = {};
  if (swe_calc_ut(jd, SE_SUN, SEFLG_MOSEPH, position, error) < 0)
    throw Exception(std::string("The sun's position could not be computed: ") + error);
  return position[0];
}

double Wrapped(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

double SunLongitude(TDateTime Moment) { return LongitudeAt(JulianDay(Moment)); }

TDateTime SunAngleDate(TDateTime Start, double Angle) {
  if (Angle == 0) return Start;
  const double start = JulianDay(Start);
  double target = std::fmod(LongitudeAt(start) + Angle, 360.0);
  if (target < 0) target += 360;
  const double spread = std::fabs(Angle) / 10;
  double low = start + Angle - spread, high = start + Angle + spread;
  while (high - low > 1e-6) {
    const double middle = (low + high) / 2;
    const double difference = Wrapped(LongitudeAt(middle) - target);
    if (std::fabs(difference) <= 1e-6) return FromJulianDay(middle);
    if (difference > 0) high = middle;
    else low = middle;
  }
  return FromJulianDay(high);
}

}  // namespace mivo
