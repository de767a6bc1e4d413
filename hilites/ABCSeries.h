#pragma once
// The "ABC Points" highlighter: formations of three swing points A, B and C
// found on the swings of the price series (time swings of SwingPeriod bars,
// or point swings of SwingPoints x PointSize). Swing ends alternate lows and
// highs; the swing still in progress counts, so the newest low can be a C
// that waits for its entry.
//
// A long formation is a swing low A, the next swing high B and the next
// swing low C with A < C < B (a higher low). Short formations mirror it:
// high A, low B, high C with B < C < A. Then:
// - Overbalance of price: with IncludeOverBalanceOfPrice a C at or beyond A
//   still counts when the A-to-B range is at least OverBalanceTimes times the
//   previous swing range in the same direction.
// - Abnormal ranges: with ExcludeAbnormalRanges a formation whose A-to-B
//   range exceeds AbnormalRangesTimes times the average range of the
//   AbnormalRangesPeriods swings before B is dropped.
// - Expanding markets: with IncludeExpandingRanges a formation whose A-to-B
//   range exceeds the previous same-direction swing's takes
//   ExpandingEntryLimit instead of EntryLimit for its limit price.
// A formation's derived prices: the initial stop one point beyond the C bar's
// extreme, the entry one point beyond the C bar's other extreme, and the
// limit C + limit% x (B - A).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hilites/ABCFormation.h"
#include "hilites/MIVOCharterHiLites.h"

namespace mivo {

// The built-in defaults of the ABC settings.
struct TABCSettings {
  double EntryLimit = 25;
  bool IncludeOverBalanceOfPrice = true;
  double OverBalanceTimes = 3;
  bool IncludeExpandingRanges = true;
  double ExpandingEntryLimit = 33;
  bool ExcludeAbnormalRanges = false;
  int AbnormalRangesPeriods = 50;
  double AbnormalRangesTimes = 1.5;
  bool IncludeOpenOutsideLimitTrades = false;
  bool AutoPointSize = true;
  double PointSize = 1;
  int SwingPeriod = 1;
  double SwingPoints = 1;
  bool UseTimeSwing = true;
  bool UseGannException = false;
};

// Point kinds in the display data.
enum TABCPointKind : int { apkA = 0, apkB = 1, apkC = 2, apkCAndA = 3 };

struct TABCPoint {
  TDateTime Date = 0;
  double Price = 0;
  int Kind = apkA;
  double SecondValue = 0;
  double LimitPercent = 0;  // of a C point: its entry limit; 0 takes EntryLimit
};

// Asks which way to read a point that is the C of one formation and the A of
// the next: 0 as the C, 1 as the A, -1 cancelled. The window layer installs it.
using TABCPointChoice = std::function<int(const TABCFormation& AsC, const TABCFormation& AsA)>;
void SetABCPointChoice(TABCPointChoice Choice);

// The settings are the defaults record's fields, kept by the series itself.
class TABCSeries : public THiLite, public TABCSettings {
public:
  TABCSeries();
  ~TABCSeries() override;
  std::string GetTypeName() const override { return Long ? "ABC Points - Long" : "ABC Points - Short"; }
  // The settings as quoted Name=Value pairs after the series name.
  std::string GetShortName() const override;
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TABCSeries>(); }
  void AssignFrom(const THiLite& Source) override;
  using THiLite::AssignFrom;
  // Takes the security's point size when AutoPointSize is set, then finds the points.
  void SetSeriesData(TSeriesData* Data) override;
  void Recalculate() override;
  void SetUseSecurityDetails(bool Value) { AutoPointSize = Value; }

  // One record per point: "Price", "Kind" (TABCPointKind), "SecondValue".
  TSeriesData* GetDisplayData() const override { return DisplayData_.get(); }
  const std::vector<TABCPoint>& Points() const { return Points_; }
  // False when the date holds no point or the formation cannot be completed;
  // a point read two ways asks (on the main thread), and cancelling is false.
  bool GetFormationAt(TDateTime Date, TABCFormation& Formation) const;
  // The stops of the formation ending at the C point Points()[CIndex]: the
  // exit stop is its initial stop (one point beyond the C bar's extreme,
  // against the trade), the entry stop one point beyond the C bar's other
  // extreme, and the stop date C's date. False when that point is no C.
  bool CalculateStops(int CIndex, double& EntryStop, double& ExitStop, TDateTime& StopDate) const;

  bool Long = true;
  // Off when the base series is a time-swing chart rather than prices.
  bool OrdinaryPriceBase = true;
  // The latest C point of the last calculation; -1 when none.
  TDateTime LastCPointDate = -1;
  // Replaces the point finding (given the prices, answers the points); for
  // callers that bring their own points.
  std::function<std::vector<TABCPoint>(TSeriesData& Prices)> PointFinder;

  void ApplySettings(const TABCSettings& Settings);

private:
  std::vector<TABCPoint> FindPoints(TSeriesData& Prices) const;
  bool FormationFrom(int AIndex, TABCFormation& Formation) const;
  void FillDerived(TABCFormation& Formation) const;
  std::vector<TABCPoint> Points_;
  std::unique_ptr<TSeriesData> DisplayData_;
};

}  // namespace mivo
