#pragma once
// One bar at a time: whether the bar voids or reshapes a count, else whether
// it extends the last point or places the next one, with the deviation
// channels of waves 3 to 5. The state lives in the count; the bar is the
// current record of its price data and the oscillator stands on the same day.
#include <cstdint>

#include "elliottwave/ElliottWave.h"

namespace mivo {

// What a placement step did, for the count driver.
enum TPlacementState : int {
  psNone = 0,
  psMajorPoint = 1,     // a major point restarts the count
  psBeyondStart = 2,    // the bar went beyond point 0: the count is void
  psBeyondPoint2 = 4,   // point 2 moved to the bar, later points dropped
  psBeyondPoint4 = 5,   // a complete count broke beyond point 4: point 5 is point 3
  psBeyondPoint1 = 7,   // a complete count broke beyond point 1
  psExtendedWave3 = 8,  // the oscillator shows wave 5 was an extended wave 3
};

int PlacementStep(TElliottWave& Wave, double Date);
bool AddPoint(TElliottWave& Wave, int Index, double Date);
bool ExtendPoint(TElliottWave& Wave, int Index, double Date);
// The deviation channel of wave WaveNumber from point A to point B, kept in B.
void SetChannel(TElliottWave& Wave, int A, int B, int WaveNumber);
void ClearChannel(TElliottWave& Wave, int Index);
// Looks inside wave 1 for a smaller wave 1 and 2: may move P1 (also when it
// fails) and fills Q as the new point 2.
bool SplitFirstWave(TElliottWave& Wave, TElliottWavePoint& P0, TElliottWavePoint& P1, std::uint8_t Trend,
                    TElliottWavePoint& Q);
// The search behind it, also used for the first swing of an impulse search:
// with OnlyOfLevel only the turning points of the level being tried qualify.
bool SplitSwing(TElliottWave& Wave, TElliottWavePoint& P0, TElliottWavePoint& P1, bool Rising, TElliottWavePoint& Q,
                bool OnlyOfLevel);
// The major point that restarts the count on Date, -1 when none.
double MajorPointDate(TElliottWave& Wave, double Date);
bool BreaksStart(TElliottWave& Wave);
bool BreaksPoint1(TElliottWave& Wave);
bool BreaksPoint2(TElliottWave& Wave);
bool Wave5OscillatorExceeds(TElliottWave& Wave, double Date);
double LastPointDate(const TElliottWave& Wave);

}  // namespace mivo
