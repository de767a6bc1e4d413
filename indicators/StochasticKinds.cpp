// The stochastic and Williams %R: where the close stands in the window's
// range of highs and lows.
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
}  // namespace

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

// The same extremes for a run of records at a time. Over positive prices
// each window spans at most two N-record blocks (counted from record 0), so
// its extremes are those of the end of one block and the start of the next,
// kept as running values from either end of every block: no branches on the
// prices. From the first other price on, the helpers' walk.
class TBlockExtremes {
public:
  TBlockExtremes(const TMIVOPriceDataRecord* r, int N, int Run) : R_(r), N_(N) {
    const std::size_t size = static_cast<std::size_t>(Run) + static_cast<std::size_t>(N);
    PrefixHigh_.resize(size);
    PrefixLow_.resize(size);
    SuffixHigh_.resize(size);
    SuffixLow_.resize(size);
  }
  // High[j] and Low[j] of the windows ending at records From + j, j < Count;
  // the runs follow each other from record 0.
  void Run(int From, int Count, double* High, double* Low) {
    int start = 0;
    if (Sliding_) {
      int q = 0;
      while (q < Count && R_[From + q].Low > 0 && R_[From + q].High > 0) ++q;
      if (q > 0) Blocks(From, q, High, Low);
      Sliding_ = q == Count;
      start = q;
    }
    for (int j = start; j < Count; ++j) {
      const int i = From + j;
      Extremes(R_, std::max(0, i - N_ + 1), i, High[j], Low[j]);
    }
  }

private:
  static double Max(double a, double b) { return a < b ? b : a; }
  static double Min(double a, double b) { return b < a ? b : a; }
  void Blocks(int From, int Count, double* High, double* Low) {
    const int to = From + Count - 1, base = std::max(0, From - N_ + 1);
    double* ph = PrefixHigh_.data() - base;
    double* pl = PrefixLow_.data() - base;
    double* sh = SuffixHigh_.data() - base;
    double* sl = SuffixLow_.data() - base;
    int position = base % N_;
    for (int j = base; j <= to; ++j) {
      const double h = R_[j].High, l = R_[j].Low;
      const bool first = position == 0 || j == base;
      ph[j] = first ? h : Max(ph[j - 1], h);
      pl[j] = first ? l : Min(pl[j - 1], l);
      if (++position == N_) position = 0;
    }
    position = to % N_;
    for (int j = to; j >= base; --j) {
      const double h = R_[j].High, l = R_[j].Low;
      const bool last = position == N_ - 1 || j == to;
      sh[j] = last ? h : Max(sh[j + 1], h);
      sl[j] = last ? l : Min(sl[j + 1], l);
      if (--position < 0) position = N_ - 1;
    }
    // A window starting on a block's first record is that block's prefix.
    position = From % N_;
    for (int j = 0; j < Count; ++j) {
      const int i = From + j, lo = i - N_ + 1;
      if (lo <= 0 || position == N_ - 1) {
        High[j] = ph[i];
        Low[j] = pl[i];
      } else {
        High[j] = Max(sh[lo], ph[i]);
        Low[j] = Min(sl[lo], pl[i]);
      }
      if (++position == N_) position = 0;
    }
  }

  const TMIVOPriceDataRecord* R_;
  int N_;
  bool Sliding_ = true;
  std::vector<double> PrefixHigh_, PrefixLow_, SuffixHigh_, SuffixLow_;
};

// The raw %K of each record smoothed over its last S values.
class TPercentK {
public:
  TPercentK(const TMIVOPriceDataRecord* r, int K, int S) : R_(r), S_(S), Extremes_(r, K) {
    unsigned size = 1;
    while (size < static_cast<unsigned>(std::max(S, 1))) size <<= 1;
    Raw_.assign(size, 0.0);
    Mask_ = size - 1;
  }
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
  double Smooth(int i, double x) { return Mean(SmoothSum(i, x), std::min(i + 1, S_)); }
  // The smoothed value from the sum of the last Count raw values.
  static double Mean(double Sum, int Count) {
    double v = Count > 0 ? Sum / Count : 0;
    if (!std::isfinite(v)) v = 0;
    return v;
  }
  // The sum of the last S raw values, with raw value i.
  double SmoothSum(int i, double x) {
    if (S_ > 0) {
      if (i >= S_) Sum_ -= Raw_[static_cast<unsigned>(i - S_) & Mask_];
      Raw_[static_cast<unsigned>(i) & Mask_] = x;
      Sum_ += x;
      if ((i & 1023) == 1023) {
        Sum_ = 0;
        for (int j = std::max(0, i - S_ + 1); j <= i; ++j) Sum_ += Raw_[static_cast<unsigned>(j) & Mask_];
      }
    }
    return Sum_;
  }
  // SmoothSum() of the raw values of records From to From + Count - 1, the
  // running sum held in a register for the block.
  void SmoothSums(int From, const double* X, int Count, double* Sums) {
    if (S_ <= 0) {
      for (int j = 0; j < Count; ++j) Sums[j] = Sum_;
      return;
    }
    double* const raw = Raw_.data();
    const unsigned mask = Mask_;
    const int s = S_;
    double sum = Sum_;
    for (int j = 0; j < Count; ++j) {
      const int i = From + j;
      if (i >= s) sum -= raw[static_cast<unsigned>(i - s) & mask];
      raw[static_cast<unsigned>(i) & mask] = X[j];
      sum += X[j];
      if ((i & 1023) == 1023) {
        sum = 0;
        for (int q = std::max(0, i - s + 1); q <= i; ++q) sum += raw[static_cast<unsigned>(q) & mask];
      }
      Sums[j] = sum;
    }
    Sum_ = sum;
  }
  int Periods() const { return S_; }

private:
  const TMIVOPriceDataRecord* R_;
  int S_;
  TWindowExtremes Extremes_;
  std::vector<double> Raw_;
  unsigned Mask_ = 0;
  double Sum_ = 0;
};

// %D: the mean of the last P values of %K (fewer at the start).
class TPercentD {
public:
  explicit TPercentD(int P) : P_(P) {
    unsigned size = 1;
    while (size < static_cast<unsigned>(P)) size <<= 1;
    X_.assign(size, 0.0);
    Mask_ = size - 1;
  }
  double At(int i, double v) { return Mean(AtSum(i, v), std::min(i + 1, P_)); }
  static double Mean(double Sum, int Count) {
    const double d = Sum / Count;
    return std::isfinite(d) ? d : 0;
  }
  // The sum of the last P values of %K, with value i.
  double AtSum(int i, double v) {
    if (i >= P_) Sum_ -= X_[static_cast<unsigned>(i - P_) & Mask_];
    X_[static_cast<unsigned>(i) & Mask_] = v;
    Sum_ += v;
    if ((i & 1023) == 1023) {
      Sum_ = 0;
      for (int j = std::max(0, i - P_ + 1); j <= i; ++j) Sum_ += X_[static_cast<unsigned>(j) & Mask_];
    }
    return Sum_;
  }
  // AtSum() of the values of records From to From + Count - 1, the running
  // sum held in a register for the block.
  void AtSums(int From, const double* V, int Count, double* Sums) {
    double* const x = X_.data();
    const unsigned mask = Mask_;
    const int p = P_;
    double sum = Sum_;
    for (int j = 0; j < Count; ++j) {
      const int i = From + j;
      if (i >= p) sum -= x[static_cast<unsigned>(i - p) & mask];
      x[static_cast<unsigned>(i) & mask] = V[j];
      sum += V[j];
      if ((i & 1023) == 1023) {
        sum = 0;
        for (int q = std::max(0, i - p + 1); q <= i; ++q) sum += x[static_cast<unsigned>(q) & mask];
      }
      Sums[j] = sum;
    }
    Sum_ = sum;
  }
  int Periods() const { return P_; }

private:
  int P_;
  std::vector<double> X_;
  unsigned Mask_ = 0;
  double Sum_ = 0;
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
// Out[j] = (A[j] - B[j]) / (C[j] - D[j]) x Scale, two at a time.
void Quotients(const double* A, const double* B, const double* C, const double* D, int n, double Scale, double* Out) {
  int j = 0;
#if defined(__SSE2__)
  const __m128d scale = _mm_set1_pd(Scale);
  for (; j + 1 < n; j += 2) {
    const __m128d top = _mm_sub_pd(_mm_loadu_pd(A + j), _mm_loadu_pd(B + j));
    const __m128d bottom = _mm_sub_pd(_mm_loadu_pd(C + j), _mm_loadu_pd(D + j));
    _mm_storeu_pd(Out + j, _mm_mul_pd(_mm_div_pd(top, bottom), scale));
  }
#endif
  for (; j < n; ++j) Out[j] = (A[j] - B[j]) / (C[j] - D[j]) * Scale;
}
// Out[j] = Sum[j] / Count[j], two at a time.
void Means(const double* Sum, const int* Count, int n, double* Out) {
  int j = 0;
#if defined(__SSE2__)
  for (; j + 1 < n; j += 2)
    _mm_storeu_pd(Out + j, _mm_div_pd(_mm_loadu_pd(Sum + j), _mm_set_pd(Count[j + 1], Count[j])));
#endif
  for (; j < n; ++j) Out[j] = Sum[j] / Count[j];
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
  {
    // Every record gets every value (%D when it has periods).
    const TRisingValues kOut(kPlot), dOut(*Plots.GetItem(1));
    FillLevel(*Plots.GetItem(2), upper);
    FillLevel(*Plots.GetItem(3), lower);
    TRisingBits valued{&kPlot, p > 0 ? Plots.GetItem(1) : nullptr, Plots.GetItem(2), Plots.GetItem(3)};
    TRisingSlots slots{Records.data(), kPlot.FirstSlotDate, kPlot.SlotCount(), kPlot.DailySlots()};
    const TMIVOPriceDataRecord* r = Records.data();
    TPercentK percentK(r, k, s);
    TPercentD percentD(std::max(p, 1));
    // Block by block, each step over the whole block, so that the long
    // chains of one record (extremes, divisions) overlap with the next.
    constexpr int kBlock = 256;
    int slot[kBlock];
    double raw[kBlock], high[kBlock], low[kBlock], close[kBlock], sums[kBlock], kValue[kBlock], dValue[kBlock];
    int counts[kBlock];
    TBlockExtremes extremes(r, k, kBlock);
    for (int from = 0; from <= High; from += kBlock) {
      const int n = std::min(kBlock, High - from + 1);
      for (int j = 0; j < n; ++j) {
        __builtin_prefetch(r + from + j + 64);
        if (!slots.Next(from + j, slot[j])) return false;
      }
      extremes.Run(from, n, high, low);
      for (int j = 0; j < n; ++j) close[j] = r[from + j].Close;
      // Each step's divisions two records at a time.
      Quotients(close, low, high, low, n, 100, raw);
      for (int j = 0; j < n; ++j) {
        raw[j] = high[j] - low[j] != 0 ? raw[j] : 0;
        if (!std::isfinite(raw[j])) raw[j] = 0;
      }
      percentK.SmoothSums(from, raw, n, sums);
      for (int j = 0; j < n; ++j) counts[j] = std::min(from + j + 1, percentK.Periods());
      Means(sums, counts, n, kValue);
      for (int j = 0; j < n; ++j) kValue[j] = counts[j] > 0 ? kValue[j] : 0;
      for (int j = 0; j < n; ++j) kValue[j] = std::isfinite(kValue[j]) ? kValue[j] : 0;
      if (p > 0) {
        percentD.AtSums(from, kValue, n, sums);
        for (int j = 0; j < n; ++j) counts[j] = std::min(from + j + 1, p);
        Means(sums, counts, n, dValue);
        for (int j = 0; j < n; ++j) dValue[j] = std::isfinite(dValue[j]) ? dValue[j] : 0;
      }
      for (int j = 0; j < n; ++j) {
        double row[4] = {kValue[j], 0, upper, lower};
        kOut.Set(slot[j], row[0]);
        if (p > 0) dOut.Set(slot[j], row[1] = dValue[j]);
        valued.Set(slot[j]);
        stream.Push(slot[j], row);
      }
    }
  }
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
