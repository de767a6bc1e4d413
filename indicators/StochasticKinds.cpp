// The stochastic and Williams %R: where the close stands in the window's
// range of highs and lows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "indicators/IndicatorKinds.h"
#include "indicators/KindSupport.h"
#include "indicators/WideLoops.h"

namespace mivo {

using namespace kinds;

// --- stochastic -------------------------------------------------------------------------------

TStocBullishCross::TStocBullishCross() {
  SetSignal(*this, "Stochastic Bullish Cross", 1, skBullishEvent);
  Test = {kinds::TSignalTest::CrossAbove, 0, 1, 0, 4};
}
TSTOCOversoldBullCross::TSTOCOversoldBullCross() {
  Test = {kinds::TSignalTest::CrossAbove, 0, 3, 0, 3};
  SetSignal(*this, "Stochastic Oversold Bullish Cross", 2, skBullishEvent);
}
TStocBearishCross::TStocBearishCross() {
  SetSignal(*this, "Stochastic Bearish Cross", 4, skBearishEvent);
  Test = {kinds::TSignalTest::CrossBelow, 0, 1, 0, 3};
}
TStocOverboughtBearCross::TStocOverboughtBearCross() {
  Test = {kinds::TSignalTest::CrossBelow, 0, 2, 0, 3};
  SetSignal(*this, "Stochastic Overbought Bear Cross", 8, skBearishEvent);
}
TStocPercentKBullCross::TStocPercentKBullCross() {
  Test = {kinds::TSignalTest::CrossAbove, 0, 1, 0, 3};
  SetSignal(*this, "Stochastic %K Bullish Cross", 1, skBullishEvent);
}
TStocPercentKBearCross::TStocPercentKBearCross() {
  Test = {kinds::TSignalTest::CrossBelow, 0, 1, 0, 3};
  SetSignal(*this, "Stochastic %K Bearish Cross", 4, skBearishEvent);
}

void TIStochastic::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Stochastic", "Stochastic", 1712, true, kRed, true);
  AddStyledPlot("Stochastic %K", kRed, kBlue, psSolid, &CalculateStochasticK, 1);
  AddStyledPlot("Stochastic %D", kBlack, kBlue, psDots, &CalculateStochasticD, 1);
  AddStyledPlot("Upper Line", kBlue, kBlue, psSolid,
                [](TPlot& p, const TMIVOPriceDataRecordArray& r, int l) { LevelLine(p, r, l, "Upper Value", true); }, 1);
  AddStyledPlot("Lower Line", kBlue, kBlue, psSolid,
                [](TPlot& p, const TMIVOPriceDataRecordArray& r, int l) { LevelLine(p, r, l, "Lower Value", true); }, 1);
  AddNumericParameter("%K Periods", ptInteger, 17);
  AddNumericParameter("%K Smoothing", ptInteger, 8);
  AddNumericParameter("%D Periods", ptInteger, 9);
  AddNumericParameter("Upper Value", ptInteger, 75);
  AddNumericParameter("Lower Value", ptInteger, 25);
  FixScale(*this, 0, 100);
  Signals.Name = TypeName;
  Signals.RowCount = 2;
  Signals.IncludeClose = false;
  Signals.Signals.Add(std::make_unique<TStocBullishCross>());
  Signals.Signals.Add(std::make_unique<TSTOCOversoldBullCross>());
  Signals.Signals.Add(std::make_unique<TStocBearishCross>());
  Signals.Signals.Add(std::make_unique<TStocOverboughtBearCross>());
  Signals.Signals.Add(std::make_unique<TStocPercentKBullCross>());
  Signals.Signals.Add(std::make_unique<TStocPercentKBearCross>());
  ShowAllSignals(*this);
}

namespace {
// Highest High from 0 and lowest non-zero Low of records From..To, as the base's helpers answer them.
inline void Extremes(const TMIVOPriceDataRecord* r, int From, int To, double& hh, double& ll) {
  hh = 0;
  ll = 0;
  for (int j = From; j <= To; ++j) {
    hh = std::max(hh, r[j].High);
    const double low = r[j].Low;
    if (low < ll || (ll == 0 && low != 0)) ll = low;
  }
}

// The same extremes over the last N records, record by record. Over
// positive prices they are the plain highest High and lowest Low, kept in
// two monotonic queues; from the first other price on, the helpers' walk.
class TWindowExtremes {
public:
  TWindowExtremes(const TMIVOPriceDataRecord* r, int N) : R_(r), N_(N) {
    unsigned size = 1;
    while (size < static_cast<unsigned>(N) + 1) size <<= 1;
    Mask_ = size - 1;
    Max_.resize(size);
    Min_.resize(size);
  }
  // Record i, in order from 0.
  void At(int i, double& hh, double& ll) {
    const double high = R_[i].High, low = R_[i].Low;
    if (Sliding_ && !(low > 0 && high > 0)) Sliding_ = false;
    if (!Sliding_) {
      Extremes(R_, std::max(0, i - N_ + 1), i, hh, ll);
      return;
    }
    if (N_ <= kScan) {
      // A short window is read whole: no branches on the prices.
      double most = high, least = low;
      for (int j = std::max(0, i - N_ + 1); j < i; ++j) {
        const double h = R_[j].High, l = R_[j].Low;
        most = most < h ? h : most;
        least = l < least ? l : least;
      }
      hh = most;
      ll = least;
      return;
    }
    while (MaxTail_ != MaxHead_ && R_[Max_[(MaxTail_ - 1) & Mask_]].High <= high) --MaxTail_;
    Max_[MaxTail_++ & Mask_] = i;
    if (Max_[MaxHead_ & Mask_] <= i - N_) ++MaxHead_;
    while (MinTail_ != MinHead_ && R_[Min_[(MinTail_ - 1) & Mask_]].Low >= low) --MinTail_;
    Min_[MinTail_++ & Mask_] = i;
    if (Min_[MinHead_ & Mask_] <= i - N_) ++MinHead_;
    hh = R_[Max_[MaxHead_ & Mask_]].High;
    ll = R_[Min_[MinHead_ & Mask_]].Low;
  }

private:
  static constexpr int kScan = 24;
  const TMIVOPriceDataRecord* R_;
  int N_;
  bool Sliding_ = true;
  unsigned Mask_ = 0;
  std::vector<int> Max_, Min_;
  unsigned MaxHead_ = 0, MaxTail_ = 0, MinHead_ = 0, MinTail_ = 0;
};

// The sum of the last N values, added again from the values every 1024 so
// that rounding does not build up.
class TWindowSum {
public:
  explicit TWindowSum(int N) : N_(N) {
    unsigned size = 1;
    while (size < static_cast<unsigned>(std::max(N, 1))) size <<= 1;
    X_.assign(size, 0.0);
    Mask_ = size - 1;
  }
  // The sum with value i (values in order from 0).
  double Add(int i, double x) {
    if (i >= N_) Sum_ -= X_[static_cast<unsigned>(i - N_) & Mask_];
    X_[static_cast<unsigned>(i) & Mask_] = x;
    Sum_ += x;
    if ((i & 1023) == 1023) {
      Sum_ = 0;
      for (int j = std::max(0, i - N_ + 1); j <= i; ++j) Sum_ += X_[static_cast<unsigned>(j) & Mask_];
    }
    return Sum_;
  }
  double Sum() const { return Sum_; }

private:
  int N_;
  std::vector<double> X_;
  unsigned Mask_ = 0;
  double Sum_ = 0;
};

// The raw %K of each record smoothed over its last S values.
class TPercentK {
public:
  TPercentK(const TMIVOPriceDataRecord* r, int K, int S) : R_(r), S_(S), Extremes_(r, K), Raw_(S) {}
  double At(int i) { return Smooth(i, Raw(i)); }
  // The raw value of record i (records in order from 0).
  double Raw(int i) {
    double hh, ll;
    Extremes_.At(i, hh, ll);
    return Raw(R_[i].Close, hh, ll);
  }
  static double Raw(double Close, double hh, double ll) {
    const double range = hh - ll;
    double x = range != 0 ? (Close - ll) / range * 100 : 0;
    if (!std::isfinite(x)) x = 0;
    return x;
  }
  double Smooth(int i, double x) {
    const int count = std::min(i + 1, S_);
    const double sum = SmoothSum(i, x);
    // A window of equal raw values is that value, not the running sum's.
    return S_ > 0 && Run_.Add(x) >= count ? x : Mean(sum, count);
  }
  // The smoothed value from the sum of the last Count raw values.
  static double Mean(double Sum, int Count) {
    double v = Count > 0 ? Sum / Count : 0;
    if (!std::isfinite(v)) v = 0;
    return v;
  }
  // The sum of the last S raw values, with raw value i.
  double SmoothSum(int i, double x) { return S_ > 0 ? Raw_.Add(i, x) : Raw_.Sum(); }

private:
  const TMIVOPriceDataRecord* R_;
  int S_;
  TWindowExtremes Extremes_;
  TWindowSum Raw_;
  calc::TEqualRun Run_;
};

// %D: the mean of the last P values of %K (fewer at the start).
class TPercentD {
public:
  explicit TPercentD(int P) : P_(P), X_(P) {}
  double At(int i, double v) {
    const int count = std::min(i + 1, P_);
    const double sum = AtSum(i, v);
    return Run_.Add(v) >= count && std::isfinite(v) ? v : Mean(sum, count);
  }
  static double Mean(double Sum, int Count) {
    const double d = Sum / Count;
    return std::isfinite(d) ? d : 0;
  }
  // The sum of the last P values of %K, with value i.
  double AtSum(int i, double v) { return X_.Add(i, v); }

private:
  int P_;
  TWindowSum X_;
  calc::TEqualRun Run_;
};
}  // namespace

void TIStochastic::CalculateStochasticK(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int k = IntParam(Plot, 0), s = IntParam(Plot, 1);
  if (k <= 0) return;
  const TStore store(Plot, Records, Last);
  TPercentK percentK(Records.data(), k, s);
  for (int i = 0; i <= Last; ++i) store(i, percentK.At(i));
}

void TIStochastic::CalculateStochasticD(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int p = IntParam(Plot, 2);
  if (p <= 0) return;
  const TPlot* kPlot = Plot.Indicator->Plots.GetItem(0);
  if (!kPlot) return;
  const TSlotReader k(*kPlot);
  const TStore store(Plot, Records, Last);
  TPercentD percentD(p);
  for (int i = 0; i <= Last; ++i) store(i, percentD.At(i, k(store.Slot(i))));
}

namespace {
constexpr int kRun = 256;

// The greater (the smaller) of two, as the window helpers compare.
struct THighest {
  static double Of(double a, double b) { return a < b ? b : a; }
};
struct TLowest {
  static double Of(double a, double b) { return b < a ? b : a; }
};

// Out[i] = the greater (smaller) of A[i] and B[i]; the loops here are left
// plain for the compiler to vectorise, in each build as wide as it runs.
template <typename TWhich>
inline void Pairwise(const double* __restrict A, const double* __restrict B, double* __restrict Out, int Count) {
  for (int i = 0; i < Count; ++i) Out[i] = TWhich::Of(A[i], B[i]);
}

// Out[j] = the highest (TLowest: lowest) of X[j - N + 1] .. X[j], j < Count,
// X holding the N - 1 values before the run: windows of twice the width
// from two of the width before (between the two halves of Work, each N - 1
// + Count long), then the window of N from two overlapping ones; each value
// is one of the window's, so the answer is exact.
template <typename TWhich>
inline void WindowExtremes(const double* X, int N, int Count, double* const* Work, double* Out) {
  const int m = N - 1 + Count;
  const double* src = X - (N - 1);
  int w = 1;
  for (int b = 0; 2 * w <= N; w *= 2, b ^= 1) {
    Pairwise<TWhich>(src, src + w, Work[b], m - 2 * w + 1);
    src = Work[b];
  }
  Pairwise<TWhich>(src, src + (N - w), Out, Count);
}

// Sums[j]: the running sum of the last W values once X[j] is added (X holds
// the W values before the run, zeros before record 0), From the record of
// X[0]. Every 1024th record sums its window afresh, as the plot routines do.
inline double RunningSums(int From, int Count, int W, const double* X, double Sum, double* Sums) {
  for (int j = 0; j < Count;) {
    const int stop = std::min(Count, j + (1023 - ((From + j) & 1023)));
    for (; j < stop; ++j) Sums[j] = Sum = Sum - X[j - W] + X[j];
    if (j < Count) {
      const int i = From + j;
      Sum = 0;
      for (int q = std::max(0, i - W + 1); q <= i; ++q) Sum += X[q - From];
      Sums[j++] = Sum;
    }
  }
  return Sum;
}

// Out[j] = Sums[j] / the values averaged at record From + j (at most W),
// 0 for anything not finite (x - x is 0 for finite x alone).
inline void Means(int From, int Count, int W, const double* __restrict Sums, double* __restrict Out) {
  if (From + 1 >= W) {
    const double w = W;
    for (int j = 0; j < Count; ++j) {
      const double v = Sums[j] / w;
      Out[j] = v - v == 0 ? v : 0;
    }
    return;
  }
  for (int j = 0; j < Count; ++j) {
    const double v = Sums[j] / std::min(From + j + 1, W);
    Out[j] = v - v == 0 ? v : 0;
  }
}

// Out[j] = X[j] where the window of W values ending there (fewer at the
// start) holds that value alone: the exact mean, where the running sum kept
// rounding from values that have left.
inline void SettleEqualWindows(int From, int Count, int W, const double* X, double* Out, calc::TEqualRun& Run) {
  for (int j = 0; j < Count; ++j) {
    const double x = X[j];
    if (Run.Add(x) >= std::min(From + j + 1, W) && x - x == 0) Out[j] = x;
  }
}

// RunningSums() of the raw values (window S) into their means, %K, and of
// %K (window P) into Sums at once, so that the two chains of additions
// overlap; the same steps, so the same values.
inline void SmoothAndSum(int From, int Count, int S, int P, const double* Raw, double* PercentK, double* Sums,
                         double& KSum, double& DSum, calc::TEqualRun& Run) {
  double kSum = KSum, dSum = DSum;
  calc::TEqualRun run = Run;
  for (int j = 0; j < Count;) {
    const int stop = std::min(Count, j + (1023 - ((From + j) & 1023)));
    for (; j < stop; ++j) {
      const double x = Raw[j];
      kSum = kSum - Raw[j - S] + x;
      const int count = std::min(From + j + 1, S);
      const double k = kSum / count;
      PercentK[j] = run.Add(x) >= count ? x : std::isfinite(k) ? k : 0;
      Sums[j] = dSum = dSum - PercentK[j - P] + PercentK[j];
    }
    if (j < Count) {
      const int i = From + j;
      kSum = 0;
      for (int q = std::max(0, i - S + 1); q <= i; ++q) kSum += Raw[q - From];
      const int count = std::min(i + 1, S);
      const double k = kSum / count;
      PercentK[j] = run.Add(Raw[j]) >= count ? Raw[j] : std::isfinite(k) ? k : 0;
      dSum = 0;
      for (int q = std::max(0, i - P + 1); q <= i; ++q) dSum += PercentK[q - From];
      Sums[j++] = dSum;
    }
  }
  KSum = kSum;
  DSum = dSum;
  Run = run;
}

// The one pass's columns for a run of records, each after the values before
// the run it needs: the window's highs and lows, the raw values smoothed
// into %K, the %K values averaged into %D.
struct TStochasticPass {
  TStochasticPass(const TMIVOPriceDataRecord* r, int K, int S, int P)
      : R(r), K(K), S(std::max(S, 0)), P(std::max(P, 0)) {
    // Columns used side by side start at different offsets within a 4K page,
    // so that their loads and stores are not taken for the same address.
    const int lengths[] = {K - 1 + kRun, K - 1 + kRun, kRun,          kRun, kRun, K - 1 + kRun, K - 1 + kRun,
                           this->S + kRun, this->P + kRun, kRun, kRun};
    std::size_t at[11], size = 0;
    for (int c = 0; c < 11; ++c) {
      at[c] = size;
      size += (static_cast<std::size_t>(lengths[c]) + 7) / 8 * 8 + 24;
    }
    Store.assign(size, 0.0);
    double* base = Store.data();
    High = base + at[0] + K - 1;
    Low = base + at[1] + K - 1;
    Close = base + at[2];
    Highest = base + at[3];
    Lowest = base + at[4];
    Work[0] = base + at[5];
    Work[1] = base + at[6];
    Raw = base + at[7] + this->S;
    PercentK = base + at[8] + this->P;
    PercentD = base + at[9];
    Sums = base + at[10];
    // No window reaches before record 0: the history holds what loses every comparison.
    std::fill(High - (K - 1), High, -HUGE_VAL);
    std::fill(Low - (K - 1), Low, HUGE_VAL);
  }
  const TMIVOPriceDataRecord* R;
  int K, S, P;
  bool Sliding = true;
  double KSum = 0, DSum = 0;
  calc::TEqualRun RawRun, KRun;  // across runs, for the windows of equal values
  std::vector<double> Store;
  double *High, *Low, *Close, *Highest, *Lowest, *Work[2], *Raw, *PercentK, *PercentD, *Sums;
  const double* KOut = nullptr;  // the plots' values
  const double* DOut = nullptr;
  int Slot[kRun];
  // The signals' signs of %K less %D, less the upper and less the lower
  // level, as the sign writer takes them; only when WithSigns.
  bool WithSigns = false;
  double Upper = 0, Lower = 0;
  std::uint32_t Signs[kRun];
};

using TStochasticSigns = TSignalStream::TSignsWriter<3>;

// The pass's signs for Count values of %K and %D, four at a time.
inline void StochasticSigns(const double* K, const double* D, int Count, double Upper, double Lower,
                            std::uint32_t* Out) {
  int j = 0;
  for (; j + 4 <= Count; j += 4) {
    TDouble4 k, d;
    std::memcpy(&k, K + j, sizeof k);
    std::memcpy(&d, D + j, sizeof d);
    TStochasticSigns::Signs4(Out + j, k - d, k - Upper, k - Lower);
  }
  for (; j < Count; ++j) Out[j] = TStochasticSigns::Signs(K[j] - D[j], K[j] - Upper, K[j] - Lower);
}

// Records From .. From + Count - 1 (Count <= kRun, runs in order from 0)
// into the pass's %K and %D columns and slots; false for a slot that does
// not rise.
MIVO_WIDE_LOOPS bool RunStochastic(TStochasticPass& St, TRisingSlots& Slots, int From, int Count) {
  const TMIVOPriceDataRecord* r = St.R + From;
  const int K = St.K, S = St.S, P = St.P;
  double* const high = St.High;
  double* const low = St.Low;
  double* const close = St.Close;
  TRisingSlots slots = Slots;
  bool positive = true;
  for (int j = 0; j < Count; ++j) {
    // The records stream in from memory: asked for well before they are read.
    __builtin_prefetch(r + j + 128);
    if (!slots.Next(From + j, St.Slot[j])) return false;
    // The lines the values go to are fetched while the run is worked out;
    // four records span fewer slots than a line holds on daily bars.
    if ((j & 3) == 0) {
      __builtin_prefetch(St.KOut + St.Slot[j], 1);
      __builtin_prefetch(St.DOut + St.Slot[j], 1);
    }
    const double h = r[j].High, l = r[j].Low;
    high[j] = h;
    low[j] = l;
    close[j] = r[j].Close;
    positive &= (h > 0) & (l > 0);
  }
  Slots = slots;
  // Over positive prices the highest High and lowest Low are the helpers'
  // answers; from the first other price on, the helpers' walk.
  int walk = St.Sliding ? Count : 0;
  if (!positive && St.Sliding) {
    walk = 0;
    while (walk < Count && low[walk] > 0 && high[walk] > 0) ++walk;
  }
  if (walk > 0) {
    WindowExtremes<THighest>(high, K, Count, St.Work, St.Highest);
    WindowExtremes<TLowest>(low, K, Count, St.Work, St.Lowest);
  }
  for (int j = walk; j < Count; ++j) {
    const int i = From + j;
    Extremes(St.R, std::max(0, i - K + 1), i, St.Highest[j], St.Lowest[j]);
  }
  if (walk < Count) St.Sliding = false;
  if (St.Sliding) {
    std::memmove(high - (K - 1), high + Count - (K - 1), sizeof(double) * static_cast<std::size_t>(K - 1));
    std::memmove(low - (K - 1), low + Count - (K - 1), sizeof(double) * static_cast<std::size_t>(K - 1));
  }
  double* const percentK = St.PercentK;
  if (S > 0) {
    // Where the close stands in the window's range, 0 for a flat window or
    // anything not finite.
    double* __restrict const raw = St.Raw;
    const double* __restrict highest = St.Highest;
    const double* __restrict lowest = St.Lowest;
    for (int j = 0; j < Count; ++j) {
      const double ll = lowest[j], range = highest[j] - ll;
      double x = (close[j] - ll) / range * 100;
      x = range != 0 ? x : 0;
      raw[j] = x - x == 0 ? x : 0;
    }
    if (P > 0) {
      SmoothAndSum(From, Count, S, P, raw, percentK, St.Sums, St.KSum, St.DSum, St.RawRun);
    } else {
      St.KSum = RunningSums(From, Count, S, raw, St.KSum, St.Sums);
      Means(From, Count, S, St.Sums, percentK);
      SettleEqualWindows(From, Count, S, raw, percentK, St.RawRun);
    }
    std::memmove(raw - S, raw + Count - S, sizeof(double) * static_cast<std::size_t>(S));
  } else {
    std::fill(percentK, percentK + Count, 0.0);
    if (P > 0) St.DSum = RunningSums(From, Count, P, percentK, St.DSum, St.Sums);
  }
  if (P > 0) {
    Means(From, Count, P, St.Sums, St.PercentD);
    SettleEqualWindows(From, Count, P, percentK, St.PercentD, St.KRun);
  }
  if (St.WithSigns) StochasticSigns(percentK, St.PercentD, Count, St.Upper, St.Lower, St.Signs);
  return true;
}
}  // namespace

bool TIStochastic::OnePass(const TMIVOPriceDataRecordArray& Records, int High) {
  const int k = TruncatedParameter(*this, 0), s = TruncatedParameter(*this, 1), p = TruncatedParameter(*this, 2);
  if (Plots.Count() != 4 || k <= 0 || High < 0 || Records.empty()) return false;
  High = std::min(High, static_cast<int>(Records.size()) - 1);
  if (!BeginPlots(Plots, Records, High)) return false;
  TPlot& kPlot = *Plots.GetItem(0);
  const double upper = LevelOf(*this, "Upper Value", true), lower = LevelOf(*this, "Lower Value", true);
  TSignalStream stream(Signals, Plots);
  // %K above %D, or a level line, is their difference above 0: the signals
  // read the signs of the three differences.
  TStochasticSigns signs;
  const bool bySign = stream.SignWriter({{0, 1, 0}, {0, 2, 1}, {0, 3, 2}}, signs);
  // The slots rise and stay below the plots' count: the writer need not check them again.
  const bool risingSigns = bySign && signs.Days() >= kPlot.SlotCount();
  {
    // Every record gets every value (%D when it has periods).
    const TRisingValues kOut(kPlot), dOut(*Plots.GetItem(1));
    FillLevel(*Plots.GetItem(2), upper);
    FillLevel(*Plots.GetItem(3), lower);
    TPlot::TSlotBits* valued[4] = {kPlot.ValuedBits(), Plots.GetItem(2)->ValuedBits(), Plots.GetItem(3)->ValuedBits(),
                                   Plots.GetItem(1)->ValuedBits()};
    TRisingSlots slots{Records.data(), kPlot.FirstSlotDate, kPlot.SlotCount(), kPlot.DailySlots()};
    TStochasticPass pass(Records.data(), k, s, p);
    pass.KOut = kOut.Values;
    pass.DOut = p > 0 ? dOut.Values : kOut.Values;
    // Without periods %D is 0 throughout, as its column stays.
    pass.WithSigns = bySign;
    pass.Upper = upper;
    pass.Lower = lower;
    // The signals' rows: %K, %D (0 without periods) and the two levels.
    double uppers[kRun], lowers[kRun], zeros[kRun];
    std::fill(uppers, uppers + kRun, upper);
    std::fill(lowers, lowers + kRun, lower);
    std::fill(zeros, zeros + kRun, 0.0);
    const double* const columns[4] = {pass.PercentK, p > 0 ? pass.PercentD : zeros, uppers, lowers};
    for (int from = 0; from <= High; from += kRun) {
      const int n = std::min(kRun, High - from + 1);
      if (!RunStochastic(pass, slots, from, n)) return false;
      const int* const slot = pass.Slot;
      if (p > 0) {
        for (int j = 0; j < n; ++j) {
          kOut.Set(slot[j], pass.PercentK[j]);
          dOut.Set(slot[j], pass.PercentD[j]);
        }
      } else {
        for (int j = 0; j < n; ++j) kOut.Set(slot[j], pass.PercentK[j]);
      }
      SetValued(valued, p > 0 ? 4 : 3, slot, n);
      if (risingSigns) {
        signs.PushRising(slot, n, [&pass](int j) { return pass.Signs[j]; });
      } else if (bySign) {
        for (int j = 0; j < n; ++j) signs.Push(slot[j], pass.Signs[j]);
      } else {
        stream.PushColumns(slot, n, columns);
      }
      // The %K values of the run are those before the next one.
      if (p > 0)
        std::memmove(pass.PercentK - p, pass.PercentK + n - p, sizeof(double) * static_cast<std::size_t>(p));
    }
  }
  if (bySign) stream.Take(signs);
  EndPlots(Plots);
  if (!stream.Finish()) EvaluateSignals(Signals, Records, High, Plots);
  return true;
}

// --- Williams %R -----------------------------------------------------------------------------

TWilliamsPercentROversold::TWilliamsPercentROversold() {
  SetSignal(*this, "W%R Oversold", 1, skBullishCondition);
  Test = {kinds::TSignalTest::Below, 0, 0, -80, 1};
}
TWilliamsPercentROverbought::TWilliamsPercentROverbought() {
  Test = {kinds::TSignalTest::Above, 0, 0, -20, 1};
  SetSignal(*this, "W%R Overbought", 2, skBearishCondition);
}

void TIWilliamsPercentR::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Williams %R", "Larry Williams %R", 1725, true, kRed, true);
  AddStyledPlot("%R", kRed, kBlue, psSolid, &CalculateWilliamsR, 1);
  AddNumericParameter("Periods", ptInteger, 9);
  FixScale(*this, -100, 0);
  Signals.Name = TypeName;
  Signals.RowCount = 1;
  Signals.IncludeClose = false;
  Signals.Signals.Add(std::make_unique<TWilliamsPercentROversold>());
  Signals.Signals.Add(std::make_unique<TWilliamsPercentROverbought>());
  ShowAllSignals(*this);
}

void TIWilliamsPercentR::CalculateWilliamsR(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int n = IntParam(Plot, 0);
  if (n <= 0) return;
  const TStore store(Plot, Records, Last);
  const TMIVOPriceDataRecord* r = Records.data();
  TWindowExtremes extremes(r, n);
  for (int i = 0; i <= Last; ++i) {
    double hh, ll;
    extremes.At(i, hh, ll);
    const double range = hh - ll;
    const double x = range != 0 ? (hh - r[i].Close) / range : 0;
    store(i, -100 * x);
  }
}

}  // namespace mivo
