#pragma once
// The sun's place on the ecliptic, for the Gann tools that lay dates on a
// circle: its longitude at a moment, and the moment it has moved on by an
// angle. Swiss Ephemeris with its built-in analytic ephemeris, so no data
// files are needed. Moments are date-times in UT.
#include "base/DateTime.h"

namespace mivo {

// Geocentric ecliptic longitude in degrees, 0 to 360.
double SunLongitude(TDateTime Moment);

// The moment after Start (before it for a negative Angle) at which the
// sun's longitude is that at Start plus Angle, reduced into 0 to 360;
// Start itself for an angle of 0. Found by halving a window of a tenth of
// the angle (in days) around Start + Angle to within 1e-6 degree or 1e-6 day.
TDateTime SunAngleDate(TDateTime Start, double Angle);

}  // namespace mivo
