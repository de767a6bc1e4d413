#include "backtest/BacktestRecords.h"

#include "base/Formatting.h"

namespace mivo {

namespace {

std::string Numbered(const char* key, int index) { return key + IntToStr(index); }

const char* const kWaveKeys[] = {"PointDate", "Direction", "Length", "OscillatorMax",
                                 "OscillatorMin", "OscillatorValue", "Value"};

}  // namespace

void CheckStoredCount(const TObjectFilerObject& Object, std::int64_t Count, const char* What) {
  // Missing keys read as defaults, so only the object's size bounds a count:
  // a larger one would only make empty items until memory runs out.
  const std::int64_t room = static_cast<std::int64_t>(Object.Properties().Count()) + Object.Objects().Count();
  if (Count < 0 || Count > room)
    throw EBacktestFileError(Format("The stored count of %s (%lld) does not match the data.", What,
                                    static_cast<long long>(Count)));
}

void SaveWavePoints(TObjectFilerObject& Object, const TWavePoints& Points) {
  Object.WriteInteger("WavePointsCount", static_cast<std::int32_t>(Points.size()));
  for (std::size_t i = 0; i < Points.size(); ++i) {
    const TWavePoint& p = Points[i];
    const double values[] = {p.PointDate, p.Direction, p.Length, p.OscillatorMax,
                             p.OscillatorMin, p.OscillatorValue, p.Value};
    for (std::size_t k = 0; k < std::size(kWaveKeys); ++k)
      Object.WriteFloat(Numbered(kWaveKeys[k], static_cast<int>(i)), values[k]);
  }
}

void LoadWavePoints(const TObjectFilerObject& Object, TWavePoints& Points) {
  const std::int32_t count = Object.ReadInteger("WavePointsCount", 0);
  CheckStoredCount(Object, count, "wave points");
  Points.assign(static_cast<std::size_t>(count), TWavePoint{});
  for (int i = 0; i < count; ++i) {
    TWavePoint& p = Points[static_cast<std::size_t>(i)];
    p.PointDate = Object.ReadFloat(Numbered("PointDate", i), 0);
    p.Direction = Object.ReadFloat(Numbered("Direction", i), -1);
    p.Length = Object.ReadFloat(Numbered("Length", i), 0);
    p.OscillatorMax = Object.ReadFloat(Numbered("OscillatorMax", i), 0);
    p.OscillatorMin = Object.ReadFloat(Numbered("OscillatorMin", i), 0);
    p.OscillatorValue = Object.ReadFloat(Numbered("OscillatorValue", i), 0);
    p.Value = Object.ReadFloat(Numbered("Value", i), 0);
  }
}

void TStopDataList::SaveToFiler(TObjectFilerObject& Object) const {
  for (int i = 0; i < Count(); ++i) {
    const TStopData& d = *GetItem(i);
    auto child = std::make_unique<TObjectFilerObject>("StopDataList");
    child->WriteBoolean("Active", d.Active);
    child->WriteInteger("SystemStopType", d.SystemStopType);
    child->WriteInteger("ValueCount", static_cast<std::int32_t>(d.Values.size()) - 1);
    for (std::size_t k = 0; k < d.Values.size(); ++k) child->WriteFloat(Numbered("Value", static_cast<int>(k)), d.Values[k]);
    Object.Objects().Add(std::move(child));
  }
}

void TStopDataList::LoadFromFiler(const TObjectFilerObject& Object) {
  for (int i = 0; i < Object.Objects().Count(); ++i) {
    const TObjectFilerObject& child = *Object.Objects().GetItem(i);
    auto d = std::make_unique<TStopData>();
    d->Active = child.ReadBoolean("Active", false);
    d->SystemStopType = static_cast<std::uint8_t>(child.ReadInteger("SystemStopType", 0));
    const std::int64_t count = static_cast<std::int64_t>(child.ReadInteger("ValueCount", -1)) + 1;
    CheckStoredCount(child, count, "stop values");
    d->Values.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) d->Values[static_cast<std::size_t>(k)] = child.ReadFloat(Numbered("Value", k), 0);
    Add(std::move(d));
  }
}

void TStopDataList::Assign(const TStopDataList& Source) {
  if (&Source == this) return;
  Clear();
  for (int i = 0; i < Source.Count(); ++i) Add(std::make_unique<TStopData>(*Source.GetItem(i)));
}

}  // namespace mivo
