#pragma once
// The tests that decide whether a count of up to six points is an acceptable
// impulse, the score that ranks alternative counts, and the re-count of
// wave 2. They read the count's oscillator ("OscillatorValue") and
// higher-degree turning points ("Status", "Direction1", "Value1").
namespace mivo {

class TElliottWave;

// PriceRules, TurningPointRules, StatusRules and OscillatorRule in that
// order, stopping at the first that fails.
bool IsValidImpulse(TElliottWave& Wave);
bool PriceRules(const TElliottWave& Wave);
bool TurningPointRules(const TElliottWave& Wave);
bool StatusRules(const TElliottWave& Wave);
// False below five points; sets point 3's oscillator extremes and puts the
// oscillator back where it stood.
bool OscillatorRule(TElliottWave& Wave);
// Whether Price lies at least 20 per cent of wave 3 back from point 3; false
// when the price is exactly point 2's distance away and when wave 3 has no
// size.
bool Wave4Retraces20(const TElliottWave& Wave, double Price);
void ScoreCount(TElliottWave& Wave);
// Tries the higher-degree turning points between points 0 and 3 as points 1
// and 2 of a count of four or five points, and takes the best-scoring pair
// that beats the count and keeps wave 3 longer than wave 1. A four-point
// candidate is checked by the three rules that can judge it: the oscillator
// rule needs point 4.
void ReCountWave2(TElliottWave& Wave);

}  // namespace mivo
