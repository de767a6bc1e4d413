#pragma once
// Walks a turning-point display series ("HighOrLow", "PrimaryValue",
// "SecondaryValue", "TertiaryValue"): Visit(high, level 0-2, value) for every
// level value that is not 0. The series' position is put back.
#include "core/SeriesData.h"

namespace mivo {

template <class TVisit>
void ForEachTurningPoint(TSeriesData* TurningPoints, TVisit&& Visit) {
  if (!TurningPoints) return;
  static const char* const levels[3] = {"PrimaryValue", "SecondaryValue", "TertiaryValue"};
  const bool hadPosition = !TurningPoints->Eof();
  const TDateTime kept = TurningPoints->CurrentDate();
  for (TurningPoints->First(); !TurningPoints->Eof(); TurningPoints->Next()) {
    const bool high = TurningPoints->GetValueByName("HighOrLow") == 1;
    for (int level = 0; level < 3; ++level) {
      const double v = TurningPoints->GetValueByName(levels[level]);
      if (v != 0) Visit(high, level, v);
    }
  }
  if (hadPosition) TurningPoints->Locate(kept);
}

}  // namespace mivo
