#pragma once
// Reading a count's inputs: its oscillator on a day and the records of its
// turning-point data ("Status", "Direction1", "Value1").
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "elliottwave/ElliottWave.h"

namespace mivo::wavedata {

// A field's name as a template argument, so each name keeps its own index.
template <std::size_t N>
struct TFieldName {
  char Text[N];
  constexpr TFieldName(const char (&Name)[N]) { std::copy_n(Name, N, Text); }
  constexpr std::string_view View() const { return {Text, N - 1}; }
};

// GetValueByName with the index found last tried first: the counts read
// the same few fields of the same few data sets bar after bar.
template <TFieldName Name>
double ByName(const TSeriesData& Data) {
  thread_local int index = -1;
  const std::vector<std::string>& names = Data.FieldNames();
  // The name compared as bytes of a known length, which compiles to a few
  // instructions: this runs several times a bar.
  constexpr std::size_t length = Name.View().size();
  auto same = [&](const std::string& Text) {
    return Text.size() == length && std::memcmp(Text.data(), Name.Text, length) == 0;
  };
  if (!(static_cast<unsigned>(index) < names.size() && same(names[static_cast<std::size_t>(index)])))
    index = Data.IndexOfField(Name.View());
  return Data.GetValue(index);
}

// A field of the data's current record through the count's spot for it:
// the name is looked up only when the spot was last filled for other data.
template <TFieldName Name>
double Read(const TSeriesData& Data, TFieldSpot& Spot) {
  const std::size_t names = Data.FieldNames().size();
  for (const TFieldSpot::TWay& way : Spot.Ways)
    if (way.Of == &Data && way.Names == names) return Data.GetValue(way.Index);
  Spot.Ways[1] = Spot.Ways[0];
  Spot.Ways[0] = {&Data, names, Data.IndexOfField(Name.View())};
  return Data.GetValue(Spot.Ways[0].Index);
}
inline double High(const TElliottWave& w, const TSeriesData& Data) { return Read<"High">(Data, w.Spots.High); }
inline double Low(const TElliottWave& w, const TSeriesData& Data) { return Read<"Low">(Data, w.Spots.Low); }
inline double OscillatorValue(const TElliottWave& w, const TSeriesData& Data) {
  return Read<"OscillatorValue">(Data, w.Spots.Oscillator);
}

// The oscillator on a day, the data put back; false when it has no record.
inline bool OscillatorOn(const TElliottWave& w, double Day, double& Value) {
  if (!w.Oscillator || w.Oscillator->RecordCount() == 0) return false;
  TSeriesPositionKeeper keep(*w.Oscillator);
  if (!w.Oscillator->Locate(Day)) return false;
  Value = OscillatorValue(w, *w.Oscillator);
  return true;
}

struct TTurnRecord {
  double Date = 0, Status = 0, Direction = 0, Value = 0;
};

inline TTurnRecord ReadTurn(const TSeriesData& d) {
  return {CurrentDay(d), ByName<"Status">(d), ByName<"Direction1">(d), ByName<"Value1">(d)};
}

}  // namespace mivo::wavedata
