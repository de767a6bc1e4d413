#pragma once
// Reading a count's inputs: its oscillator on a day and the records of its
// turning-point data ("Status", "Direction1", "Value1").
#include "elliottwave/ElliottWave.h"

namespace mivo::wavedata {

// The oscillator on a day, the data put back; false when it has no record.
inline bool OscillatorOn(const TElliottWave& w, double Day, double& Value) {
  if (!w.Oscillator || w.Oscillator->RecordCount() == 0) return false;
  TSeriesPositionKeeper keep(*w.Oscillator);
  if (!w.Oscillator->Locate(Day)) return false;
  Value = w.Oscillator->GetValueByName("OscillatorValue");
  return true;
}

struct TTurnRecord {
  double Date = 0, Status = 0, Direction = 0, Value = 0;
};

inline TTurnRecord ReadTurn(const TSeriesData& d) {
  return {CurrentDay(d), d.GetValueByName("Status"), d.GetValueByName("Direction1"), d.GetValueByName("Value1")};
}

}  // namespace mivo::wavedata
