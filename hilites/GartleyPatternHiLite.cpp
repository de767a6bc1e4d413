#include "hilites/GartleyPatternHiLite.h"

#include <algorithm>
#include <cmath>

#include "chart/ChartRegistries.h"
#include "chart/SwingFunctions.h"
#include "core/ExtRegistry.h"

namespace mivo {

const char* const TGartleyPatternHiLite::CompressionNames[5] = {"Daily", "Weekly", "Monthly", "Quarterly", "Yearly"};

namespace {

struct TTurn {
  TDateTime Date;
  double Price;
  bool High;
};

// Within Tolerance per cent of the span Low..High aimed at.
bool Within(double Ratio, double Low, double High, int Tolerance) {
  const double t = std::max(0, Tolerance) / 100.0;
  return Ratio >= Low * (1 - t) && Ratio <= High * (1 + t);
}

TDataCompression CompressionAt(int Position) {
  switch (Position) {
    case 1: return dcWeekly;
    case 2: return dcMonthly;
    case 3: return dcQuarterly;
    case 4: return dcYearly;
    default: return dcDaily;
  }
}

std::vector<TTurn> Turns(TSeriesData& Prices, int Periods, int Compression, int MaxBars) {
  // The last MaxBars bars only.
  std::vector<std::pair<TDateTime, TValueArray>> records;
  Prices.WalkRecords([&](TDateTime d, const double* v, int n) { records.push_back({d, TValueArray(v, v + n)}); });
  const std::size_t first =
      MaxBars > 0 && records.size() > static_cast<std::size_t>(MaxBars) ? records.size() - MaxBars : 0;
  TSeriesData work;
  work.AddFieldNames(Prices.FieldNames());
  if (first < records.size()) work.SetDateRange(records[first].first, records.back().first);
  for (std::size_t i = first; i < records.size(); ++i) work.AddValues(records[i].second, records[i].first);
  if (Compression > 0) work.SetCompression(CompressionAt(Compression), 1);
  TSeriesData swings;
  swings.AddFieldNames({"Direction", "Low", "High", "Periods"});
  TSwingFunctions::CalculateSwings(std::max(1, Periods), &work, &swings, false, false, 0);
  std::vector<TTurn> turns;
  swings.WalkRecords([&](TDateTime date, const double* v, int n) {
    if (n < 3) return;
    const bool high = v[0] == 1;
    const TTurn t{date, high ? v[2] : v[1], high};
    if (!turns.empty() && turns.back().High == t.High) turns.back() = t;
    else turns.push_back(t);
  });
  return turns;
}

}  // namespace

TGartleyPatternHiLite::TGartleyPatternHiLite() {
  InitialiseHiLite();
  LoadDefaultSettings();
}

TGartleyPatternHiLite::~TGartleyPatternHiLite() = default;

std::string TGartleyPatternHiLite::SeriesDefinition() const { return "\"SeriesName=" + GetTypeName() + "\""; }

void TGartleyPatternHiLite::LoadSettings(TExtRegistry& r) {
  MaxDataBars = r.ReadIntegerDef("MaxDataBars", MaxDataBars);
  SwingPeriods = r.ReadIntegerDef("SwingPeriods", SwingPeriods);
  SwingCompression = std::clamp(static_cast<int>(r.ReadIntegerDef("SwingCompression", SwingCompression)), 0, 4);
  SwingCompressionText = CompressionNames[SwingCompression];
  ToleranceAB = r.ReadIntegerDef("ToleranceAB", ToleranceAB);
  ToleranceBC = r.ReadIntegerDef("ToleranceBC", ToleranceBC);
  ToleranceCD = r.ReadIntegerDef("ToleranceCD", ToleranceCD);
  ToleranceAD = r.ReadIntegerDef("ToleranceAD", ToleranceAD);
  ToleranceABEqualCD = r.ReadIntegerDef("ToleranceABEqualCD", ToleranceABEqualCD);
  MaxXATurns = r.ReadIntegerDef("MaxXATurns", MaxXATurns);
  DisplayIncomplete = r.ReadBoolDef("DisplayIncomplete", DisplayIncomplete);
}

void TGartleyPatternHiLite::LoadDefaultSettings() {
  THiLite::LoadDefaultSettings();
  TExtRegistry registry(ChartRegistryHive());
  if (registry.OpenKeyReadOnly("\\" + RegistryKey())) LoadSettings(registry);
}

void TGartleyPatternHiLite::AssignFrom(const THiLite& Source) {
  THiLite::AssignFrom(Source);
  const auto* s = dynamic_cast<const TGartleyPatternHiLite*>(&Source);
  if (!s || s == this) return;
  MaxDataBars = s->MaxDataBars;
  SwingPeriods = s->SwingPeriods;
  SwingCompression = s->SwingCompression;
  SwingCompressionText = s->SwingCompressionText;
  ToleranceAB = s->ToleranceAB;
  ToleranceBC = s->ToleranceBC;
  ToleranceCD = s->ToleranceCD;
  ToleranceAD = s->ToleranceAD;
  ToleranceABEqualCD = s->ToleranceABEqualCD;
  MaxXATurns = s->MaxXATurns;
  DisplayIncomplete = s->DisplayIncomplete;
}

void TGartleyPatternHiLite::SetSeriesData(TSeriesData* Data) {
  THiLite::SetSeriesData(Data);
  Recalculate();
}

void TGartleyPatternHiLite::Recalculate() {
  Bullish_.clear();
  Bearish_.clear();
  TSeriesData* data = GetSeriesData();
  if (!data) return;
  if (ResultFinder) {
    ResultFinder(*data, Bullish_, Bearish_);
    return;
  }
  const std::vector<TTurn> t = Turns(*data, SwingPeriods, SwingCompression, MaxDataBars);
  const int n = static_cast<int>(t.size());
  for (int d = 4; d < n; ++d) {
    const TTurn &D = t[static_cast<std::size_t>(d)], &C = t[static_cast<std::size_t>(d - 1)],
                &B = t[static_cast<std::size_t>(d - 2)];
    const bool bullish = !D.High;
    // X lies 1 + 2k points before A, k up to MaxXATurns, with X and A the
    // extremes of the points between them.
    for (int k = 0; k <= std::max(0, MaxXATurns); ++k) {
      const int a = d - 3, x = a - 1 - 2 * k;
      if (x < 0) break;
      const TTurn &A = t[static_cast<std::size_t>(a)], &X = t[static_cast<std::size_t>(x)];
      bool extremes = true;
      for (int j = x + 1; j < a; ++j) {
        const double p = t[static_cast<std::size_t>(j)].Price;
        if (bullish ? (p < X.Price || p > A.Price) : (p > X.Price || p < A.Price)) extremes = false;
      }
      if (!extremes) continue;
      const double xa = std::fabs(X.Price - A.Price), ab = std::fabs(A.Price - B.Price),
                   bc = std::fabs(B.Price - C.Price), cd = std::fabs(C.Price - D.Price),
                   ad = std::fabs(A.Price - D.Price);
      if (xa <= 0 || ab <= 0 || bc <= 0) continue;
      const bool between = bullish ? (B.Price > X.Price && B.Price < A.Price && C.Price < A.Price && D.Price > X.Price)
                                   : (B.Price < X.Price && B.Price > A.Price && C.Price > A.Price && D.Price < X.Price);
      if (!between) continue;
      if (!Within(ab / xa, 0.618, 0.618, ToleranceAB) || !Within(bc / ab, 0.618, 0.786, ToleranceBC)) continue;
      const bool complete = Within(cd / bc, 1.27, 1.618, ToleranceCD) && Within(ad / xa, 0.786, 0.786, ToleranceAD) &&
                            Within(cd / ab, 1, 1, ToleranceABEqualCD);
      (bullish ? Bullish_ : Bearish_).push_back({D.Date, complete, X.Price, A.Price, B.Price, C.Price, D.Price});
      break;
    }
  }
}

}  // namespace mivo
