#pragma once
// Moving averages and bands drawn over the prices, and the calculation
// routines they share with the other calculated kinds. Every routine makes
// one pass over the price records, keeps at most its window of values and
// allocates nothing per bar; windows and running values start empty on every
// calculation.
//
// Conventions: a value window of size N holds the last N values; values are
// stored from record index N on (records 0 to N - 1 get none), except the
// Bollinger bands, which start at record 0 with the values seen so far.
// Period and level parameters are truncated toward zero; factors are not.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "indicators/MIVOIndicator.h"

namespace mivo {

// --- routines over one column of values ------------------------------------------------
// Each reads X[i], the value of record i (a column or the records
// themselves), and calls Store(record index, value) for every value it
// produces, in record order (the displaced average may store at another
// index).

namespace calc {

// Mean of the window of N ending at each record, from record index N on.
// N = 0 keeps no value: the mean is 0 from record 0 on. N < 0 stores nothing.
template <typename TX, typename TStore>
void SimpleAverage(const TX& X, int Count, int N, TStore&& Store);
// Weights 1..N from the oldest to the newest value of the window.
template <typename TX, typename TStore>
void WeightedAverage(const TX& X, int Count, int N, TStore&& Store);
// (1 - 2/(N+1)) x previous + 2/(N+1) x value, starting from the first value;
// stored from record index N on.
template <typename TX, typename TStore>
void ExponentialAverage(const TX& X, int Count, int N, TStore&& Store);
// Mean of the values seen so far, at most N, from record 0 on.
template <typename TX, typename TStore>
void StartingAverage(const TX& X, int Count, int N, TStore&& Store);
// K times the sample standard deviation of the window (at most N values) at
// every record; 0 for one value and for a window whose values all give the
// same 15-digit text.
void ScaledDeviations(const double* X, int Count, int N, double K, double* Out);
// The deviation of the window of Count values ending at X[Last], settled
// exactly (with the same-text test).
template <typename TX>
double ExactDeviation(const TX& X, int Last, int Count, double K);
// The Bollinger window of records From to To (one stretch between two
// re-additions: From a multiple of kReseed, To - From < kReseed), N > 0:
// Mean[j] the mean of the values seen so far (at most N) and Deviation[j]
// K x their sample deviation, for record From + j.
// Last is the last record of all (the next stretch is asked for meanwhile).
template <typename TX>
void BollingerStretch(const TX& X, int From, int To, int Last, int N, double K, double* Mean, double* Deviation);

}  // namespace calc

// The window helpers of the base's conventions, on a plain list.
double WeightedAverageOfLast(int Count, const std::vector<double>& Window);
double ScaledDeviation(const std::vector<double>& Window, double Factor);

// Parameter values as the routines read them.
int TruncatedParameter(const TIndicator& Indicator, int Index, int Default = 0);
double ParameterValue(const TIndicator& Indicator, int Index, double Default = 0);

// --- the kinds -------------------------------------------------------------------------

class TIMovingAverage : public TIndicatorOf<TIMovingAverage> {
public:
  TIMovingAverage() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateDisplacedAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIWeightedMA : public TIndicatorOf<TIWeightedMA> {
public:
  TIWeightedMA() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateWeightedAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
};

class TIMovingAverageBands : public TIndicatorOf<TIMovingAverageBands> {
public:
  TIMovingAverageBands() { Initialise(); }
  void InitialiseIndicator() override;
  static void CalculateUpperBand(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  static void CalculateLowerBand(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  // 1 + or - percent / 100; a percentage of 0 gives 1 (the band is the average).
  static double BandFactor(int Percent, bool Upper);
};

class TIBollingerBands : public TIndicatorOf<TIBollingerBands> {
public:
  TIBollingerBands() { Initialise(); }
  void InitialiseIndicator() override;
  // The three plots in one pass over the records (the same values as the
  // three routines one after another).
  void CalculateRange(const TMIVOPriceDataRecordArray& Records, int High) override;
  static void CalculateBollingerAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  static void CalculateBollingerUpper(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  static void CalculateBollingerLower(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);
  // The scaled deviations of one calculation, shared by the two bands.
  const double* Deviations(const TMIVOPriceDataRecordArray& Records, int Last);

private:
  std::vector<double> Deviations_;
  std::uint64_t DeviationsOf_ = 0;
};

// The displaced average's signals.
class TMADisplacedBullish : public TSignalOf<TMADisplacedBullish> {
public:
  TMADisplacedBullish();
  bool Evaluate(const TSignalRows& Rows) const override;
};
class TMADiplacedBullishCross : public TSignalOf<TMADiplacedBullishCross> {
public:
  TMADiplacedBullishCross();
  bool Evaluate(const TSignalRows& Rows) const override;
};
class TMADisplacedBearish : public TSignalOf<TMADisplacedBearish> {
public:
  TMADisplacedBearish();
  bool Evaluate(const TSignalRows& Rows) const override;
};
class TMADiplacedBearishCross : public TSignalOf<TMADiplacedBearishCross> {
public:
  TMADiplacedBearishCross();
  bool Evaluate(const TSignalRows& Rows) const override;
};

// Where a routine reads its values and stores its results: straight from
// the records when its plot is the indicator's only one (one pass over the
// records), else through the indicator's shared column and slots.
struct TRecordColumn {
  const TMIVOPriceDataRecord* Records;
  std::size_t Offset;  // of a double field
  double operator[](int i) const {
    return *reinterpret_cast<const double*>(reinterpret_cast<const char*>(Records + i) + Offset);
  }
};
struct TRecordStore {
  TPlot::TSlotWriter Slots;
  const TMIVOPriceDataRecord* Records;
  int FirstDay;
  bool Daily;
  void operator()(int i, double v) const { Slots.Set(Daily ? static_cast<int>(Records[i].Date) - FirstDay : i, v); }
};
struct TSlotStore {
  TPlot::TSlotWriter Slots;
  const int* Slot;
  void operator()(int i, double v) const { Slots.Set(Slot[i], v); }
};
// The values of a run of records kept side by side: record i at Values[i - First].
struct TWindowColumn {
  const double* Values;
  int First;
  double operator[](int i) const { return Values[i - First]; }
};
// Asks for the records well ahead of a loop reading them with a stride the
// hardware does not always follow far enough.
inline void ReadAhead(const double*, int) {}
inline void ReadAhead(const TWindowColumn&, int) {}
inline void ReadAhead(const TRecordColumn& X, int i) { __builtin_prefetch(X.Records + i + 64); }
// Asks for record i itself (a later stretch, while this one computes).
inline void ReadAt(const double*, int) {}
inline void ReadAt(const TWindowColumn&, int) {}
inline void ReadAt(const TRecordColumn& X, int i) { __builtin_prefetch(X.Records + i); }
// Calls Run(values, store) with the fastest source for the plot and field.
template <typename TRun>
void WithPlotInput(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, int Field, TRun&& Run);

// Registers the kinds of this unit and the multiple averages in the overlay list.
void RegisterMovingAverageIndicators();

// ---------------------------------------------------------------------------------------
// Running sums are re-added from the window every kReseed records, so that
// rounding cannot build up over long series.

namespace calc {

inline constexpr int kReseed = 1024;

// How many of the latest values equal the newest one. A window no longer
// than that holds a single value, whose mean is exactly that value, while a
// running sum still carries the rounding of the values that left it; so
// equal averages stay equal and fire no cross.
struct TEqualRun {
  double Value = NAN;
  int Length = 0;
  int Add(double x) {
    Length = x == Value ? Length + 1 : 1;
    Value = x;
    return Length;
  }
};

template <typename TX>
inline double WindowSum(const TX& X, int From, int To) {
  double s = 0;
  for (int j = From; j <= To; ++j) s += X[j];
  return s;
}

// SimpleAverage of K periods at once into plot slots from a column: the
// same values, with the column, the slots and the run of equal values read
// once for all of them, the K running sums side by side (each stays its
// own chain of additions) and the slot flags of a word gathered before they
// are stored. Every N[k] > 0 and below Count; the stores share their slot
// column and slot count.
template <int K>
void SimpleAveragesOfSlots(const double* X, int Count, const int* N, const TSlotStore* Store) {
  using TBits = TPlot::TSlotBits;
  const unsigned slotCount = Store[0].Slots.Count;
  const int* const slotOf = Store[0].Slot;
  double* values[K];
  TBits* valued[K];
  double sum[K], n[K];
  int first = Count, start = 0;
  for (int k = 0; k < K; ++k) {
    values[k] = Store[k].Slots.Values;
    valued[k] = Store[k].Slots.Valued;
    n[k] = N[k];
    sum[k] = WindowSum(X, 0, N[k] - 1);
    first = std::min(first, N[k]);
    start = std::max(start, N[k]);
  }
  // The run of equal values ending at record i (TEqualRun) is i - change + 1
  // long: change is the last record that differs from the one before it.
  int change = 0;
  for (int j = 1; j < first; ++j)
    if (!(X[j] == X[j - 1])) change = j;
  double previous = X[first - 1];
  auto next = [&](int i, double x) {
    change = x == previous ? change : i;
    previous = x;
    return i - change + 1;
  };
  // Until every window is full, each average on its own from its N.
  for (int i = first; i < start; ++i) {
    const double x = X[i];
    const int run = next(i, x);
    for (int k = 0; k < K; ++k) {
      if (i < N[k]) continue;
      if ((i & (kReseed - 1)) == 0) sum[k] = WindowSum(X, i - N[k] + 1, i);
      else sum[k] += x - X[i - N[k]];
      Store[k].Slots.Set(slotOf[i], run >= N[k] ? x : sum[k] / n[k]);
    }
  }
  unsigned word = 0;
  TBits bits = 0;
  auto store = [&](int i, double x, int run) {
    const unsigned s = static_cast<unsigned>(slotOf[i]);
    if (s >= slotCount) return;
    for (int k = 0; k < K; ++k) values[k][s] = run >= N[k] ? x : sum[k] / n[k];
    if ((s >> 6) != word) {
      for (int k = 0; k < K; ++k) valued[k][word] |= bits;
      word = s >> 6;
      bits = 0;
    }
    bits |= TBits(1) << (s & 63);
  };
  // Then all together, a stretch between two re-additions at a time.
  for (int i = start; i < Count;) {
    if ((i & (kReseed - 1)) == 0) {
      const double x = X[i];
      const int run = next(i, x);
      for (int k = 0; k < K; ++k) sum[k] = WindowSum(X, i - N[k] + 1, i);
      store(i, x, run);
      ++i;
    }
    const int end = std::min(Count, (i | (kReseed - 1)) + 1);
    for (; i < end; ++i) {
      const double x = X[i];
      const int run = next(i, x);
      for (int k = 0; k < K; ++k) sum[k] += x - X[i - N[k]];
      store(i, x, run);
    }
  }
  if (bits != 0)
    for (int k = 0; k < K; ++k) valued[k][word] |= bits;
}

inline void SimpleAverageIntoSlots(const double* X, int Count, int N, const TSlotStore& Store) {
  SimpleAveragesOfSlots<1>(X, Count, &N, &Store);
}

// SimpleAverage of Periods[k] into Stores[k] for k below Count, over one
// column: those that share their slots in passes of up to four averages.
void SimpleAveragesIntoSlots(const double* X, int Records, const int* Periods, const TSlotStore* Stores, int Count);

template <typename TX, typename TStore>
void SimpleAverage(const TX& X, int Count, int N, TStore&& Store) {
  if constexpr (std::is_same_v<std::decay_t<TStore>, TSlotStore> && std::is_convertible_v<TX, const double*>) {
    if (N > 0 && Count > N) {
      SimpleAverageIntoSlots(X, Count, N, Store);
      return;
    }
  }
  if (N < 0) return;
  if (N == 0) {
    for (int i = 0; i < Count; ++i) Store(i, 0.0);
    return;
  }
  if (Count <= N) return;
  double sum = WindowSum(X, 0, N - 1);
  TEqualRun run;
  for (int j = 0; j < N; ++j) run.Add(X[j]);
  const double n = N;
  for (int i = N; i < Count; ++i) {
    ReadAhead(X, i);
    const double x = X[i];
    if ((i & (kReseed - 1)) == 0) sum = WindowSum(X, i - N + 1, i);
    else sum += x - X[i - N];
    Store(i, run.Add(x) >= N ? x : sum / n);
  }
}

template <typename TX, typename TStore>
void WeightedAverage(const TX& X, int Count, int N, TStore&& Store) {
  if (N < 0) return;
  if (N == 0) {
    for (int i = 0; i < Count; ++i) Store(i, 0.0);
    return;
  }
  if (Count <= N) return;
  auto seed = [&](int last, double& sum, double& weighted) {
    sum = weighted = 0;
    for (int j = 0; j < N; ++j) {
      const double v = X[last - N + 1 + j];
      sum += v;
      weighted += (j + 1) * v;
    }
  };
  double sum, weighted;
  seed(N - 1, sum, weighted);
  TEqualRun run;
  for (int j = 0; j < N; ++j) run.Add(X[j]);
  const double n = N, weights = n * (n + 1) / 2;
  for (int i = N; i < Count; ++i) {
    ReadAhead(X, i);
    const double x = X[i];
    if ((i & (kReseed - 1)) == 0) {
      seed(i, sum, weighted);
    } else {
      // Every value loses one weight step and the new one comes in at N.
      weighted += n * x - sum;
      sum += x - X[i - N];
    }
    Store(i, run.Add(x) >= N ? x : weighted / weights);
  }
}

template <typename TX, typename TStore>
void ExponentialAverage(const TX& X, int Count, int N, TStore&& Store) {
  if (N < 0 || Count <= 0) return;
  const double b = 2.0 / (N + 1.0), a = 1.0 - b;
  double average = X[0];
  if (N == 0) Store(0, average);
  for (int i = 1; i < Count; ++i) {
    ReadAhead(X, i);
    average = a * average + b * X[i];
    if (i >= N) Store(i, average);
  }
}

template <typename TX, typename TStore>
void StartingAverage(const TX& X, int Count, int N, TStore&& Store) {
  if (N < 0) return;
  if (N == 0) {
    for (int i = 0; i < Count; ++i) Store(i, 0.0);
    return;
  }
  double sum = 0;
  const int warm = std::min(N, Count);
  for (int i = 0; i < warm; ++i) {
    sum += X[i];
    Store(i, sum / (i + 1));
  }
  const double n = N;
  for (int i = N; i < Count; ++i) {
    if ((i & (kReseed - 1)) == 0) sum = WindowSum(X, i - N + 1, i);
    else sum += X[i] - X[i - N];
    Store(i, sum / n);
  }
}

std::string ShortestText(double Value);

template <typename TX>
double ExactDeviation(const TX& X, int Last, int Count, double K) {
  if (Count <= 1) return 0;
  const int from = Last - Count + 1;
  double lo = X[from], hi = X[from];
  for (int j = from + 1; j <= Last; ++j) {
    lo = std::min(lo, X[j]);
    hi = std::max(hi, X[j]);
  }
  // Rounding to 15 digits keeps order, so the extremes decide for all values.
  if (lo == hi || ShortestText(lo) == ShortestText(hi)) return 0;
  double mean = 0;
  for (int j = from; j <= Last; ++j) mean += X[j];
  mean /= Count;
  double squares = 0;
  for (int j = from; j <= Last; ++j) squares += (X[j] - mean) * (X[j] - mean);
  const double sd = K * std::sqrt(squares / (Count - 1));
  return std::isfinite(sd) ? sd : 0;
}

template <typename TX>
void BollingerStretch(const TX& X, int From, int To, int Last, int N, double K, double* Mean, double* Deviation) {
  // The sums are of the values less a reference value near them, so that
  // the squares do not swamp the deviation; they slide along the records
  // and start afresh at every stretch.
  const double ref = X[From];
  double sum = 0, s1 = 0, s2 = 0;
  for (int j = From - std::min(From + 1, N) + 1; j <= From; ++j) {
    sum += X[j];
    const double d = X[j] - ref;
    s1 += d;
    s2 += d * d;
  }
  double totals[kReseed], sums[kReseed], squares[kReseed];
  for (int i = From; i <= To; ++i) {
    ReadAhead(X, i);
    if (i > From) {
      const double x = X[i], d = x - ref;
      if (i >= N) {
        const double o = X[i - N], e = o - ref;
        sum += x - o;
        s1 += d - e;
        s2 += d * d - e * e;
      } else {
        sum += x;
        s1 += d;
        s2 += d * d;
      }
    }
    totals[i - From] = sum;
    sums[i - From] = s1;
    squares[i - From] = s2;
  }
  // The divisions and roots apart from the running sums, so that they
  // overlap; the records of a full window (most of them) take a loop of
  // their own without branches, and the windows found flat are settled after.
  const double inverse = 1.0 / N, inverseLess = N > 1 ? 1.0 / (N - 1) : 0;
  const int span = To - From + 1;
  for (int i = From; i <= To; ++i)
    if (i + span <= Last) ReadAt(X, i + span);
  const int full = std::max(From, N - 1);  // the first record of a full window
  for (int i = From; i < std::min(full, To + 1); ++i) {
    const int j = i - From, count = i + 1;
    Mean[j] = totals[j] / count;
    if (count <= 1) {
      Deviation[j] = 0;
      continue;
    }
    const double inv = 1.0 / count, invLess = 1.0 / (count - 1);
    const double mean = ref + sums[j] * inv;
    const double variance = (squares[j] - sums[j] * sums[j] * inv) * invLess;
    if (!(variance > 1e-12 * mean * mean)) {
      Deviation[j] = ExactDeviation(X, i, count, K);
      continue;
    }
    const double sd = K * std::sqrt(variance);
    Deviation[j] = std::isfinite(sd) ? sd : 0;
  }
  if (full > To) return;
  const double n = N;
  const int j1 = To - From + 1;
  int j = full - From;
  // Settles the windows found flat (and any deviation of one value).
  auto settle = [&](int j) { Deviation[j] = N <= 1 ? 0 : ExactDeviation(X, From + j, N, K); };
#if defined(__SSE2__)
  // Two records at a time: the divisions and roots of a pair cost one.
  const __m128d vn = _mm_set1_pd(n), vinv = _mm_set1_pd(inverse), vless = _mm_set1_pd(inverseLess),
                vk = _mm_set1_pd(K), vref = _mm_set1_pd(ref), vtiny = _mm_set1_pd(1e-12),
                vinf = _mm_set1_pd(HUGE_VAL), vabs = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  for (; j + 1 < j1; j += 2) {
    const __m128d t = _mm_loadu_pd(totals + j), s = _mm_loadu_pd(sums + j), q = _mm_loadu_pd(squares + j);
    _mm_storeu_pd(Mean + j, _mm_div_pd(t, vn));
    const __m128d variance = _mm_mul_pd(_mm_sub_pd(q, _mm_mul_pd(_mm_mul_pd(s, s), vinv)), vless);
    const __m128d mean = _mm_add_pd(vref, _mm_mul_pd(s, vinv));
    const __m128d spread = _mm_cmpgt_pd(variance, _mm_mul_pd(_mm_mul_pd(vtiny, mean), mean));
    const __m128d sd = _mm_mul_pd(vk, _mm_sqrt_pd(variance));
    _mm_storeu_pd(Deviation + j, _mm_and_pd(sd, _mm_cmplt_pd(_mm_and_pd(sd, vabs), vinf)));
    // A window that is flat, or nearly so, is settled exactly.
    const int flat = _mm_movemask_pd(spread) ^ 3;
    if (flat & 1) settle(j);
    if (flat & 2) settle(j + 1);
  }
#endif
  for (; j < j1; ++j) {
    Mean[j] = totals[j] / n;
    const double variance = (squares[j] - sums[j] * sums[j] * inverse) * inverseLess;
    const double mean = ref + sums[j] * inverse;
    if (!(variance > 1e-12 * mean * mean)) {
      settle(j);
      continue;
    }
    const double sd = K * std::sqrt(variance);
    Deviation[j] = std::isfinite(sd) ? sd : 0;
  }
}

}  // namespace calc

std::size_t DoubleFieldOffset(int Field);  // 0 for the whole-number fields

template <typename TRun>
void WithPlotInput(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, int Field, TRun&& Run) {
  TIndicator& ind = *Plot.Indicator;
  const std::size_t offset = DoubleFieldOffset(Field);
  if (ind.Plots.Count() == 1 && offset != 0 && Last >= 0) {
    Run(TRecordColumn{Records.data(), offset},
        TRecordStore{Plot.Writer(), Records.data(), static_cast<int>(Records.front().Date), Plot.DailySlots()});
  } else {
    const double* column = ind.FieldColumn(Records, Last, Field);
    Run(column, TSlotStore{Plot.Writer(), ind.SlotColumn(Records, Last)});
  }
}

}  // namespace mivo
