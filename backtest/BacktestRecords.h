#pragma once
// The back-test's small value records: a day's price bar, an Elliott-wave
// point a trade carries from its entry criterion, and the state of one stop
// of one trade, with the stored forms the trades and triggers share.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/ObjectFilers.h"
#include "core/OwnedList.h"

namespace mivo {

// Raised when a stored trading system, trade or stop list cannot be read whole.
MIVO_DECLARE_EXCEPTION(EBacktestFileError, Exception);

// One day of one security as the back-test reads it.
struct TPriceBar {
  TDateTime Date = 0;
  double Open = 0, High = 0, Low = 0, Close = 0, Bid = 0, Ask = 0;
  std::int64_t Volume = 0, OpenInterest = 0;
};
// Oldest first.
using TPriceBarArray = std::vector<TPriceBar>;

// One turning point of an Elliott-wave count as the back-test keeps it. The
// stored fields come first; the rest the Elliott-wave criterion fills for the
// stops and the trade information and is not stored.
struct TWavePoint {
  TDateTime PointDate = 0;
  double Direction = -1;  // 1 up, 0 down; -1 unknown
  double Length = 0;
  double OscillatorMax = 0, OscillatorMin = 0, OscillatorValue = 0;
  double Value = 0;  // the price of the point

  std::int32_t WaveBars = 0;        // bars of the wave ending here, from the previous point
  std::int32_t BarsToLastDate = 0;  // bars from the point to the last date of the count
  double VolatilityValue = 0, AreaValue = 0, RetExtRatio = 0;
  std::int32_t ComplexCount = 0;
};
using TWavePoints = std::vector<TWavePoint>;

// "WavePointsCount" and the seven numbered keys per point.
void SaveWavePoints(TObjectFilerObject& Object, const TWavePoints& Points);
// Raises EBacktestFileError when the count is negative or larger than the
// object could hold.
void LoadWavePoints(const TObjectFilerObject& Object, TWavePoints& Points);

// Raises EBacktestFileError unless 0 <= Count <= the object's properties and
// children: a larger count no real file has.
void CheckStoredCount(const TObjectFilerObject& Object, std::int64_t Count, const char* What);

// The state of one stop of one trade: active or not, the stop's type code
// and the values the stop kind keeps (value 0 the level, 1 the activation
// date, 2 the last bar examined, then the kind's own).
class TStopData {
public:
  TStopData() = default;
  TStopData(std::uint8_t StopType, int ValueCount) : SystemStopType(StopType), Values(ValueCount > 0 ? ValueCount : 0) {}

  bool Active = false;
  std::uint8_t SystemStopType = 0;
  std::vector<double> Values;
};

class TStopDataList : public TOwnedList<TStopData> {
public:
  TStopDataList() = default;
  TStopDataList(const TStopDataList&) = delete;
  TStopDataList& operator=(const TStopDataList&) = delete;

  // One "StopDataList" child per item, "ValueCount" the index of the last value.
  void SaveToFiler(TObjectFilerObject& Object) const;
  // Appends one item per child.
  void LoadFromFiler(const TObjectFilerObject& Object);
  void Assign(const TStopDataList& Source);
};

}  // namespace mivo
