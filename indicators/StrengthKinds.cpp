#include <algorithm>
#include <cmath>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "indicators/IndicatorKinds.h"
#include "indicators/KindSupport.h"

namespace mivo {

using namespace kinds;

namespace {
void FixScale(TIndicator& ind, double bottom, double top) {
  TPriceScale* scale = ind.PriceScale();
  scale->AutoTop = false;
  scale->AutoBottom = false;
  scale->SetMaximum(top);
  scale->SetMinimum(bottom);
}
void ShowAllSignals(TIndicator& ind) {
  for (int i = 0; i < ind.Signals.Signals.Count(); ++i)
    ind.Signals.Signals.GetItem(i)->Visible = ind.Signals.Signals.GetItem(i)->DefaultVisible = true;
}

double LevelOf(const TIndicator& ind, const char* parameter, bool truncate) {
  const TIndicatorParameter* p = ind.Parameters.Find(parameter);
  return p ? (truncate ? std::trunc(p->Value) : p->Value) : 0;
}

// A level parameter drawn as a flat line over every record.
void LevelLine(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, const char* parameter, bool truncate) {
  const double v = LevelOf(*Plot.Indicator, parameter, truncate);
  const TStore store(Plot, Records, Last);
  for (int i = 0; i <= Last; ++i) store(i, v);
}

// Wilder's RSI, one value at a time. Gains without losses are 100; a
// stretch with neither gives NaN (the last value stands).
struct TRSIRun {
  explicit TRSIRun(int N) : n(N), keep((N - 1.0) / N), inv(1.0 / N) {}
  // Moves the averages on by value i; false while starting up (the first N values).
  bool Advance(int i, double x) {
    if (i == 0) P = x;
    const double c = x - P;
    P = x;
    if (i < n) {
      // The start-up means are over the moves seen, not over N bars.
      if (c > 0) up += c, ++ups;
      if (c < 0) down -= c, ++downs;
      G = ups ? up / std::min(ups, n) : 0;
      L = downs ? down / std::min(downs, n) : 0;
      return false;
    }
#if defined(__SSE2__)
    // The gain and the loss without branches on the move's sign, which the
    // prices give no pattern to: maxsd(a, 0) is a > 0 ? a : 0.
    const __m128d move = _mm_set_sd(c), zero = _mm_setzero_pd();
    // Both averages in one vector. The step multiplies by the kept share
    // and a precomputed 1/N: no division waits on the bar before; a move of
    // nothing adds 0 and leaves exactly the kept share.
    const __m128d add = _mm_max_pd(_mm_unpacklo_pd(move, _mm_xor_pd(move, _mm_set_sd(-0.0))), zero);
    const __m128d r = _mm_add_pd(_mm_mul_pd(_mm_set_pd(L, G), _mm_set1_pd(keep)), _mm_mul_pd(add, _mm_set1_pd(inv)));
    G = _mm_cvtsd_f64(r);
    L = _mm_cvtsd_f64(_mm_unpackhi_pd(r, r));
#else
    const double gain = c > 0 ? c : 0.0, loss = c < 0 ? -c : 0.0;
    G = G * keep + gain * inv;
    L = L * keep + loss * inv;
#endif
    return true;
  }
  static double Of(double G, double L) {
    if (L != 0) return 100 - 100 / (1 + G / L);
    if (G != 0) return 100;
    return NAN;
  }
  // Of() for two pairs at once.
  static void Of2(const double* G, const double* L, double* Out) {
#if defined(__SSE2__)
    const __m128d g = _mm_loadu_pd(G), l = _mm_loadu_pd(L), hundred = _mm_set1_pd(100);
    const __m128d r = _mm_sub_pd(hundred, _mm_div_pd(hundred, _mm_add_pd(_mm_set1_pd(1), _mm_div_pd(g, l))));
    double q[2];
    _mm_storeu_pd(q, r);
    for (int k = 0; k < 2; ++k) Out[k] = L[k] != 0 ? q[k] : G[k] != 0 ? 100 : NAN;
#else
    for (int k = 0; k < 2; ++k) Out[k] = Of(G[k], L[k]);
#endif
  }
  // False while starting up; else the RSI of value i.
  bool Step(int i, double x, double& rsi) {
    if (!Advance(i, x)) return false;
    rsi = Of(G, L);
    return true;
  }
  int n;
  double keep, inv;
  double up = 0, down = 0, G = 0, L = 0, P = 0;
  int ups = 0, downs = 0;
};

// Each value goes to Emit(record, rsi, previous emitted), which answers what was stored.
template <typename TEmit>
void RunRSI(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, int n, int field, TEmit&& Emit) {
  if (n <= 0 || Last < 0) return;
  // The field as one column, shared by the RSI and its average.
  const double* column = Plot.Indicator->FieldColumn(Records, Last, field);
  TRSIRun run(n);
  double V = 0;
  for (int i = 0; i <= Last; ++i) {
    double rsi;
    if (run.Step(i, column[i], rsi)) V = Emit(i, rsi, V);
  }
}

// The mean of the last M values (fewer at the start), kept in a ring.
class TRingMean {
public:
  explicit TRingMean(int M) : m_(static_cast<std::size_t>(M)) {
    unsigned size = 1;
    while (size < static_cast<unsigned>(M)) size <<= 1;
    list_.assign(size, 0.0);
    mask_ = size - 1;
  }
  double Add(double x) {
    if (k_ >= m_) sum_ -= list_[(k_ - m_) & mask_];
    list_[k_ & mask_] = x;
    sum_ += x;
    ++k_;
    if ((k_ & 1023) == 0) {
      sum_ = 0;
      for (std::size_t j = k_ - std::min(k_, m_); j < k_; ++j) sum_ += list_[j & mask_];
    }
    return sum_ / static_cast<double>(std::min(k_, m_));
  }
  // Add() for the values of a block that are marked, each replaced by its
  // mean; the running state stays in registers for the block.
  __attribute__((noinline)) void AddMarked(double* Values, const bool* Marked, int Count) {
    double* const list = list_.data();
    const std::size_t m = m_;
    const unsigned mask = mask_;
    std::size_t k = k_;
    double sum = sum_;
    for (int j = 0; j < Count; ++j) {
      if (!Marked[j]) continue;
      const double x = Values[j];
      if (k >= m) sum -= list[(k - m) & mask];
      list[k & mask] = x;
      sum += x;
      ++k;
      if ((k & 1023) == 0) {
        sum = 0;
        for (std::size_t i = k - std::min(k, m); i < k; ++i) sum += list[i & mask];
      }
      Values[j] = sum / static_cast<double>(std::min(k, m));
    }
    k_ = k;
    sum_ = sum;
  }

private:
  std::size_t m_;
  std::vector<double> list_;
  unsigned mask_ = 0;
  std::size_t k_ = 0;
  double sum_ = 0;
};

}  // namespace

// --- RSI --------------------------------------------------------------------------------------

TRSIBearishOverBought::TRSIBearishOverBought() {
  SetSignal(*this, "RSI Bearish Overbought", 1, skBearishCondition);
  Test = {kinds::TSignalTest::AboveColumn, 0, 1, 0, 4};
}
TRSIBullishOverSold::TRSIBullishOverSold() {
  SetSignal(*this, "RSI Bullish Oversold", 2, skBullishCondition);
  Test = {kinds::TSignalTest::BelowColumn, 0, 2, 0, 4};
}

void TIRSI::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Relative Strength Index", "Relative Strength Index", 1715, false, kRed, true);
  AddStyledPlot("RSI", kRed, kBlue, psSolid, &CalculateRSI, 1);
  AddStyledPlot("Upper Line", kBlue, kBlue, psSolid,
                [](TPlot& p, const TMIVOPriceDataRecordArray& r, int l) { LevelLine(p, r, l, "Upper Line", true); }, 1);
  AddStyledPlot("Lower Line", kBlue, kBlue, psSolid,
                [](TPlot& p, const TMIVOPriceDataRecordArray& r, int l) { LevelLine(p, r, l, "Lower Line", true); }, 1);
  AddStyledPlot("Moving Average", kBlue, kRed, psSolid, &CalculateRSIAverage, 1);
  AddNumericParameter("Periods", ptInteger, 14);
  AddNumericParameter("Data Field", ptDataField, dfClose);
  AddNumericParameter("Upper Line", ptInteger, 70);
  AddNumericParameter("Lower Line", ptInteger, 30);
  AddNumericParameter("Periods MA", ptInteger, 14);
  FixScale(*this, 0, 100);
  Signals.Name = TypeName;
  Signals.RowCount = 1;
  Signals.IncludeClose = false;
  Signals.Signals.Add(std::make_unique<TRSIBearishOverBought>());
  Signals.Signals.Add(std::make_unique<TRSIBullishOverSold>());
  ShowAllSignals(*this);
}

void TIRSI::CalculateRSI(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const TStore store(Plot, Records, Last);
  RunRSI(Plot, Records, Last, IntParam(Plot, 0), IntParam(Plot, 1, dfClose), [&](int i, double rsi, double previous) {
    const double v = std::isnan(rsi) ? previous : rsi;
    store(i, v);
    return v;
  });
}

void TIRSI::CalculateRSIAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int m = IntParam(Plot, 4);
  if (m <= 0) return;
  const TStore store(Plot, Records, Last);
  TRingMean mean(m);
  RunRSI(Plot, Records, Last, m, IntParam(Plot, 1, dfClose), [&](int i, double rsi, double previous) {
    const double v = mean.Add(std::isnan(rsi) ? previous : rsi);
    store(i, v);
    return v;
  });
}

bool TIRSI::OnePass(const TMIVOPriceDataRecordArray& Records, int High) {
  const int n = TruncatedParameter(*this, 0), field = TruncatedParameter(*this, 1, dfClose),
            m = TruncatedParameter(*this, 4);
  if (Plots.Count() != 4 || n <= 0 || High < 0 || Records.empty()) return false;
  High = std::min(High, static_cast<int>(Records.size()) - 1);
  const std::size_t offset = DoubleFieldOffset(field);
  // A whole-number field is read from its column.
  const double* column = offset == 0 ? FieldColumn(Records, High, field) : nullptr;
  if (!BeginPlots(Plots, Records, High)) return false;
  TPlot& rsiPlot = *Plots.GetItem(0);
  const double upper = LevelOf(*this, "Upper Line", true), lower = LevelOf(*this, "Lower Line", true);
  TSignalStream stream(Signals, Plots);
  {
    TRisingWriter rsiOut(rsiPlot), averageOut(*Plots.GetItem(3));
    FillLevel(*Plots.GetItem(1), upper);
    FillLevel(*Plots.GetItem(2), lower);
    TRisingBits levels{Plots.GetItem(1), Plots.GetItem(2)};
    TRisingSlots slots{Records.data(), rsiPlot.FirstSlotDate, rsiPlot.SlotCount(), rsiPlot.DailySlots()};
    const TMIVOPriceDataRecord* r = Records.data();
    // The average runs an RSI of its own period; of the same period it is the plot's.
    TRSIRun run(n), averageRun(std::max(m, 1));
    const bool ownRun = m != n;
    TRingMean mean(std::max(m, 1));
    double V = 0, A = 0;
    // Block by block: the running averages first, then the RSI values of
    // the whole block, whose divisions overlap.
    constexpr int kBlock = 256;
    int slot[kBlock];
    double g[kBlock], l[kBlock], ga[kBlock], la[kBlock], uppers[kBlock], lowers[kBlock];
    std::fill(uppers, uppers + kBlock, upper);
    std::fill(lowers, lowers + kBlock, lower);
    bool valued[kBlock], averaged[kBlock];
    for (int from = 0; from <= High; from += kBlock) {
      const int count = std::min(kBlock, High - from + 1);
      for (int j = 0; j < count; ++j) {
        const int i = from + j;
        __builtin_prefetch(r + i + 64);
        if (!slots.Next(i, slot[j])) return false;
        const double x = column ? column[i] : *reinterpret_cast<const double*>(reinterpret_cast<const char*>(r + i) + offset);
        valued[j] = run.Advance(i, x);
        g[j] = run.G;
        l[j] = run.L;
        averaged[j] = ownRun && m > 0 && averageRun.Advance(i, x);
        ga[j] = averageRun.G;
        la[j] = averageRun.L;
      }
      double rsi[kBlock], average[kBlock];
      bool nan = false;
      int j = 0;
      for (; j + 1 < count; j += 2) TRSIRun::Of2(g + j, l + j, rsi + j);
      if (j < count) rsi[j] = TRSIRun::Of(g[j], l[j]);
      for (j = 0; j < count; ++j) {
        if (!valued[j]) rsi[j] = 0;
        average[j] = !ownRun ? rsi[j] : averaged[j] ? TRSIRun::Of(ga[j], la[j]) : 0;
        nan |= std::isnan(rsi[j]) || std::isnan(average[j]);
      }
      // A value of NaN repeats the value before it; without one in the block
      // each mean does not wait for the one before it.
      const bool* averagedHere = ownRun ? averaged : valued;
      if (nan) {
        for (int j = 0; j < count; ++j) {
          if (valued[j]) rsi[j] = V = std::isnan(rsi[j]) ? V : rsi[j];
          if (m > 0 && averagedHere[j]) average[j] = A = mean.Add(std::isnan(average[j]) ? A : average[j]);
        }
      } else {
        for (int j = count - 1; j >= 0; --j)
          if (valued[j]) {
            V = rsi[j];
            break;
          }
        if (m > 0) mean.AddMarked(average, averagedHere, count);
        for (int j = count - 1; j >= 0 && m > 0; --j)
          if (averagedHere[j]) {
            A = average[j];
            break;
          }
      }
      // Once every record is valued, the block's columns go to the signals as they are.
      const bool whole = valued[0] && valued[count - 1] && (m <= 0 || (averagedHere[0] && averagedHere[count - 1]));
      for (int j = 0; j < count; ++j) {
        double row[4] = {0, upper, lower, 0};
        if (valued[j]) rsiOut.Set(slot[j], row[0] = rsi[j]);
        levels.Set(slot[j]);
        if (m > 0 && averagedHere[j]) averageOut.Set(slot[j], row[3] = average[j]);
        if (valued[j] && !whole) stream.Push(slot[j], row);
      }
      if (whole) {
        if (m <= 0) std::fill(average, average + count, 0.0);
        const double* const columns[4] = {rsi, uppers, lowers, average};
        stream.PushColumns(slot, count, columns);
      }
    }
  }
  EndPlots(Plots);
  if (!stream.Finish()) EvaluateSignals(Signals, Records, High, Plots);
  return true;
}

// --- DMI ---------------------------------------------------------------------------------------

TDMIStrongTrend::TDMIStrongTrend() {
  SetSignal(*this, "DMI Strong Trend", 1, skBullishCondition);
  Test = {kinds::TSignalTest::Above, 2, 0, 40, 3};
}
TDMIWeakTrend::TDMIWeakTrend() {
  SetSignal(*this, "DMI Weak Trend", 2, skBearishCondition);
  Test = {kinds::TSignalTest::Below, 2, 0, 20, 3};
}
TDMIBullishCross::TDMIBullishCross() {
  SetSignal(*this, "DMI Bullish Cross", 4, skBullishEvent);
  Test = {kinds::TSignalTest::CrossAbove, 0, 1, 0, 3};
}
TDMIBearishCross::TDMIBearishCross() {
  SetSignal(*this, "DMI Bearish Cross", 8, skBearishEvent);
  Test = {kinds::TSignalTest::CrossBelow, 0, 1, 0, 3};
}
TDMIConsolidation::TDMIConsolidation() {
  SetSignal(*this, "DMI Consolidation", 16, skBullishCondition);
  Test = {kinds::TSignalTest::Below, 2, 0, 10, 3};
}

void TIDMI::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "DMI", "Directional Movement Index", 1720, true, kPurple, true);
  PriceScale()->DisplayFormat = dfDecimal;
  AddStyledPlot("+DI", kBlue, kBlue, psDots, &CalculatePlusDI, 1)->Description = "Plus Directional Indicator";
  AddStyledPlot("-DI", kNavy, kBlue, psDots, &CalculateMinusDI, 1)->Description = "Minus Directional Indicator";
  AddStyledPlot("ADX", kPurple, kBlue, psSolid, &CalculateADX, 1)->Description = "Average Directional Movement";
  AddStyledPlot("ADX Marker", kBlue, kBlue, psSolid,
                [](TPlot& p, const TMIVOPriceDataRecordArray& r, int l) { LevelLine(p, r, l, "ADX Marker", false); }, 1)
      ->Description = "ADX Marker";
  AddNumericParameter("Periods", ptInteger, 14);
  AddNumericParameter("ADX Marker", ptFloat, 20);
  Signals.Name = TypeName;
  Signals.RowCount = 2;
  Signals.IncludeClose = false;
  Signals.Signals.Add(std::make_unique<TDMIStrongTrend>());
  Signals.Signals.Add(std::make_unique<TDMIWeakTrend>());
  Signals.Signals.Add(std::make_unique<TDMIBullishCross>());
  Signals.Signals.Add(std::make_unique<TDMIBearishCross>());
  Signals.Signals.Add(std::make_unique<TDMIConsolidation>());
  ShowAllSignals(*this);
}

namespace {
void DirectionalIndicator(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, bool plus) {
  const int n = IntParam(Plot, 0);
  if (n <= 0) return;
  auto* dmi = dynamic_cast<TIDMI*>(Plot.Indicator);
  const TStore store(Plot, Records, Last);
  const std::size_t count = static_cast<std::size_t>(std::max(Last + 1, 0));
  if (!plus && dmi && dmi->MinusCalculation == dmi->CalculationNumber() && dmi->MinusValues.size() == count) {
    for (int k = n; k <= Last; ++k) store(k, dmi->MinusValues[static_cast<std::size_t>(k)]);
    return;
  }
  // Wilder's sums and the ADX multiply by a precomputed 1/N: no division
  // waits on the bar before.
  const double inv = 1.0 / n;
  double* other = nullptr;
  if (plus && dmi) {
    dmi->MinusValues.resize(count);
    dmi->MinusCalculation = dmi->CalculationNumber();
    other = dmi->MinusValues.data();
  }
  const TMIVOPriceDataRecord* r = Records.data();
  double sdm = 0, str = 0, sdm2 = 0;
  for (int k = 1; k <= Last; ++k) {
    const double u = std::max(r[k].High - r[k - 1].High, 0.0);
    const double d = r[k].Low - r[k - 1].Low <= 0 ? r[k - 1].Low - r[k].Low : 0.0;
    const double plusDM = u >= d ? u : 0, minusDM = d >= u ? d : 0;
    const double dm = plus ? plusDM : minusDM;
    const double tr = TrueRange(r[k], r[k - 1]);
    if (k <= n - 1) {
      sdm += dm;
      sdm2 += minusDM;
      str += tr;
      continue;
    }
    sdm = sdm - sdm * inv + dm;
    sdm2 = sdm2 - sdm2 * inv + minusDM;
    str = str - str * inv + tr;
    store(k, str != 0 ? sdm / str * 100 : 0);
    if (other) other[k] = str != 0 ? sdm2 / str * 100 : 0;
  }
}
}  // namespace

void TIDMI::CalculatePlusDI(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  DirectionalIndicator(Plot, Records, Last, true);
}
void TIDMI::CalculateMinusDI(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  DirectionalIndicator(Plot, Records, Last, false);
}

bool TIDMI::OnePass(const TMIVOPriceDataRecordArray& Records, int High) {
  const int n = TruncatedParameter(*this, 0);
  if (Plots.Count() != 4 || n <= 0 || High < 0 || Records.empty()) return false;
  High = std::min(High, static_cast<int>(Records.size()) - 1);
  if (!BeginPlots(Plots, Records, High)) return false;
  TPlot& plusPlot = *Plots.GetItem(0);
  const double marker = LevelOf(*this, "ADX Marker", false);
  TSignalStream stream(Signals, Plots);
  {
    const TRisingValues plusOut(plusPlot), minusOut(*Plots.GetItem(1));
    TRisingBits directions{&plusPlot, Plots.GetItem(1)};
    TRisingWriter adxOut(*Plots.GetItem(2));
    FillLevel(*Plots.GetItem(3), marker);
    TRisingBits markerValued{Plots.GetItem(3)};
    TRisingSlots slots{Records.data(), plusPlot.FirstSlotDate, plusPlot.SlotCount(), plusPlot.DailySlots()};
    const TMIVOPriceDataRecord* r = Records.data();
    double plusSum = 0, minusSum = 0, ranges = 0, sum = 0, a = 0;
    int seen = 0;
    // Wilder's sums and the ADX multiply by a precomputed 1/N: no division
    // waits on the bar before.
    const double inv = 1.0 / n, keep = (n - 1.0) / n;
    // Block by block: the running sums first, then the stores and the
    // signals, so that the sums' divisions overlap.
    constexpr int kBlock = 256;
    int slot[kBlock];
    double plus[kBlock], minus[kBlock], adx[kBlock];
    for (int from = 0; from <= High; from += kBlock) {
      const int count = std::min(kBlock, High - from + 1);
      for (int j = 0; j < count; ++j) {
        const int k = from + j;
        __builtin_prefetch(r + k + 64);
        if (!slots.Next(k, slot[j])) return false;
        if (k == 0 || k <= n - 1) {
          if (k == 0) continue;
          const double u = std::max(r[k].High - r[k - 1].High, 0.0);
          const double d = r[k].Low - r[k - 1].Low <= 0 ? r[k - 1].Low - r[k].Low : 0.0;
          plusSum += u >= d ? u : 0;
          minusSum += d >= u ? d : 0;
          ranges += TrueRange(r[k], r[k - 1]);
          continue;
        }
#if defined(__SSE2__)
        // The moves without branches on their signs, which the prices give
        // no pattern to; each select is the expression beside it exactly.
        const __m128d zero = _mm_setzero_pd();
        const __m128d up = _mm_max_sd(zero, _mm_set_sd(r[k].High - r[k - 1].High));  // std::max(x, 0.0)
        const __m128d fall = _mm_set_sd(r[k].Low - r[k - 1].Low);
        const __m128d down = _mm_and_pd(_mm_cmple_sd(fall, zero), _mm_set_sd(r[k - 1].Low - r[k].Low));
        const double plusDM = _mm_cvtsd_f64(_mm_and_pd(_mm_cmpge_sd(up, down), up));     // u >= d ? u : 0
        const double minusDM = _mm_cvtsd_f64(_mm_and_pd(_mm_cmpge_sd(down, up), down));  // d >= u ? d : 0
#else
        const double u = std::max(r[k].High - r[k - 1].High, 0.0);
        const double d = r[k].Low - r[k - 1].Low <= 0 ? r[k - 1].Low - r[k].Low : 0.0;
        const double plusDM = u >= d ? u : 0, minusDM = d >= u ? d : 0;
#endif
        const double tr = TrueRange(r[k], r[k - 1]);
#if defined(__SSE2__)
        // The two directions in one vector: one division for both.
        const __m128d sums = _mm_set_pd(minusSum, plusSum), dms = _mm_set_pd(minusDM, plusDM);
        const __m128d moved = _mm_add_pd(_mm_sub_pd(sums, _mm_mul_pd(sums, _mm_set1_pd(inv))), dms);
        plusSum = _mm_cvtsd_f64(moved);
        minusSum = _mm_cvtsd_f64(_mm_unpackhi_pd(moved, moved));
        ranges = ranges - ranges * inv + tr;
        double both[2];
        _mm_storeu_pd(both, _mm_mul_pd(_mm_div_pd(moved, _mm_set1_pd(ranges)), _mm_set1_pd(100)));
        plus[j] = ranges != 0 ? both[0] : 0;
        minus[j] = ranges != 0 ? both[1] : 0;
#else
        plusSum = plusSum - plusSum * inv + plusDM;
        minusSum = minusSum - minusSum * inv + minusDM;
        ranges = ranges - ranges * inv + tr;
        plus[j] = ranges != 0 ? plusSum / ranges * 100 : 0;
        minus[j] = ranges != 0 ? minusSum / ranges * 100 : 0;
#endif
        // The DX, in the ADX's place until the loop below.
        const double total = std::fabs(plus[j] + minus[j]);
        adx[j] = total != 0 ? std::fabs(plus[j] - minus[j]) / total * 100 : 0;
      }
      // The ADX from record N on, stored from record 2N on: a chain of its
      // own in a loop short enough to keep it in registers.
      for (int j = std::max(0, n - from); j < count; ++j) {
        const double dx = adx[j];
        if (from + j < 2 * n) {
          sum += dx;
          ++seen;
          a = sum / seen;
        } else {
          a = a * keep + dx * inv;
        }
        adx[j] = a;
      }
      for (int j = 0; j < count; ++j) {
        const int k = from + j;
        markerValued.Set(slot[j]);
        if (k == 0 || k <= n - 1) continue;
        double row[4] = {plus[j], minus[j], 0, marker};
        plusOut.Set(slot[j], row[0]);
        minusOut.Set(slot[j], row[1]);
        directions.Set(slot[j]);
        if (k >= 2 * n) adxOut.Set(slot[j], row[2] = adx[j]);
        stream.Push(slot[j], row);
      }
    }
  }
  EndPlots(Plots);
  if (!stream.Finish()) EvaluateSignals(Signals, Records, High, Plots);
  return true;
}

void TIDMI::CalculateADX(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int n = IntParam(Plot, 0);
  if (n <= 0) return;
  const TPlot* plusPlot = Plot.Indicator->Plots.GetItem(0);
  const TPlot* minusPlot = Plot.Indicator->Plots.GetItem(1);
  if (!plusPlot || !minusPlot) return;
  const TSlotReader plus(*plusPlot), minus(*minusPlot);
  const TStore store(Plot, Records, Last);
  double sum = 0, a = 0;
  int seen = 0;
  const double inv = 1.0 / n, keep = (n - 1.0) / n;  // as the one pass
  for (int i = n; i <= Last; ++i) {  // counter i + 1 above N
    const int slot = store.Slot(i);
    const double p = plus(slot), m = minus(slot);
    const double s = std::fabs(p + m);
    const double dx = s != 0 ? std::fabs(p - m) / s * 100 : 0;
    if (i < 2 * n) {
      sum += dx;
      ++seen;
      a = sum / seen;
    } else {
      a = a * keep + dx * inv;
      store(i, a);
    }
  }
}

}  // namespace mivo
