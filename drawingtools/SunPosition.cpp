#include "drawingtools/SunPosition.h"

#include <dlfcn.h>
#include <swephexp.h>

#include <cmath>

#include "base/Exception.h"

namespace mivo {

namespace {

// Debian's libswe names no libm among its needs, so a program linked to it
// resolves its sincos before libm is ready and crashes at start-up. Opened
// here, once the program runs, libm is long in place.
struct TSwissEphemeris {
  decltype(&swe_julday) julday = nullptr;
  decltype(&swe_calc_ut) calc_ut = nullptr;
  decltype(&swe_revjul) revjul = nullptr;
};

const TSwissEphemeris& Ephemeris() {
  static const TSwissEphemeris functions = [] {
    TSwissEphemeris f;
    void* library = dlopen("libswe.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) library = dlopen("libswe.so", RTLD_NOW | RTLD_LOCAL);
    if (library) {
      f.julday = reinterpret_cast<decltype(f.julday)>(dlsym(library, "swe_julday"));
      f.calc_ut = reinterpret_cast<decltype(f.calc_ut)>(dlsym(library, "swe_calc_ut"));
      f.revjul = reinterpret_cast<decltype(f.revjul)>(dlsym(library, "swe_revjul"));
    }
    return f;
  }();
  if (!functions.julday || !functions.calc_ut || !functions.revjul)
    throw Exception("The Swiss Ephemeris library (libswe) is not installed.");
  return functions;
}

double JulianDay(TDateTime moment) {
  int year = 0, month = 0, day = 0;
  DecodeDate(moment, year, month, day);
  const double hours = (moment - std::floor(moment)) * 24.0;
  return Ephemeris().julday(year, month, day, hours, SE_GREG_CAL);
}

TDateTime FromJulianDay(double jd) {
  int year = 0, month = 0, day = 0;
  double hours = 0;
  Ephemeris().revjul(jd, SE_GREG_CAL, &year, &month, &day, &hours);
  // Whole seconds, as a time of day is kept; a second rounded up to the
  // next minute carries over.
  long seconds = std::lround(hours * 3600.0);
  return EncodeDate(year, month, day) + static_cast<double>(seconds) / 86400.0;
}

double LongitudeAt(double jd) {
  double position[6] = {};
  char error[AS_MAXCH] = {};
  if (Ephemeris().calc_ut(jd, SE_SUN, SEFLG_MOSEPH, position, error) < 0)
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
