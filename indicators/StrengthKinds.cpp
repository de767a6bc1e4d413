#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "indicators/IndicatorKinds.h"
#include "indicators/KindSupport.h"
#include "indicators/WideLoops.h"

namespace mivo {

using namespace kinds;

namespace {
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
    Move(G, L, c, keep, inv);
    return true;
  }
#if defined(__SSE2__)
  // Both averages in one vector (G low, L high) moved on by the move c. The
  // step multiplies by the kept share and a precomputed 1/N: no division
  // waits on the bar before; a move of nothing adds 0 and leaves exactly
  // the kept share.
  static __m128d Move(__m128d GL, double c, __m128d Keep, __m128d Inv) {
    // The gain and the loss without branches on the move's sign, which the
    // prices give no pattern to: maxsd(a, 0) is a > 0 ? a : 0.
    const __m128d move = _mm_set_sd(c);
    const __m128d add = _mm_max_pd(_mm_unpacklo_pd(move, _mm_xor_pd(move, _mm_set_sd(-0.0))), _mm_setzero_pd());
    return _mm_add_pd(_mm_mul_pd(GL, Keep), _mm_mul_pd(add, Inv));
  }
#endif
  // Both averages moved on by the move c, once started.
  static void Move(double& G, double& L, double c, double keep, double inv) {
#if defined(__SSE2__)
    const __m128d r = Move(_mm_set_pd(L, G), c, _mm_set1_pd(keep), _mm_set1_pd(inv));
    G = _mm_cvtsd_f64(r);
    L = _mm_cvtsd_f64(_mm_unpackhi_pd(r, r));
#else
    const double gain = c > 0 ? c : 0.0, loss = c < 0 ? -c : 0.0;
    G = G * keep + gain * inv;
    L = L * keep + loss * inv;
#endif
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
  // True once every Add() divides by M.
  bool Full() const { return k_ >= m_; }
  // The running state of a full ring, to be held in registers for a block
  // of Add() and then kept.
  struct TState {
    double* List;
    std::size_t M;
    unsigned Mask;
    std::size_t K;
    double Sum;
    // Add() without its division: the running sum, the mean times M.
    double Add(double x) {
      Sum -= List[(K - M) & Mask];
      List[K & Mask] = x;
      Sum += x;
      ++K;
      if ((K & 1023) == 0) {
        Sum = 0;
        for (std::size_t i = K - M; i < K; ++i) Sum += List[i & Mask];
      }
      return Sum;
    }
  };
  TState State() { return {list_.data(), m_, mask_, k_, sum_}; }
  void Keep(const TState& State) {
    k_ = State.K;
    sum_ = State.Sum;
  }
  // Add() for Count values once Full(), the means into Out (which may be
  // Values): the running sums first, then their divisions.
  __attribute__((noinline)) void AddFull(const double* Values, int Count, double* Out) {
    TState state = State();
    for (int j = 0; j < Count; ++j) Out[j] = state.Add(Values[j]);
    Keep(state);
    Divide(Out, Count, static_cast<double>(m_));
  }
  // The sums of Add() without its division into their means.
  MIVO_WIDE_LOOPS_NOINLINE static void Divide(double* Values, int Count, double By) {
    for (int j = 0; j < Count; ++j) Values[j] /= By;
  }
  int M() const { return static_cast<int>(m_); }

private:
  std::size_t m_;
  std::vector<double> list_;
  unsigned mask_ = 0;
  std::size_t k_ = 0;
  double sum_ = 0;
};

// Of() for Count pairs, four at a time; true when any value is NaN.
__attribute__((always_inline)) inline bool RSIValues(const double* G, const double* L, int Count, double* Out) {
  TMask4 nan = {0, 0, 0, 0};
  const TMask4 hundred = (TMask4)(TDouble4{100, 100, 100, 100}), none = (TMask4)(TDouble4{NAN, NAN, NAN, NAN});
  int j = 0;
  for (; j + 4 <= Count; j += 4) {
    TDouble4 g, l;
    __builtin_memcpy(&g, G + j, sizeof g);
    __builtin_memcpy(&l, L + j, sizeof l);
    const TDouble4 q = 100 - 100 / (1 + g / l);
    const TMask4 losses = l != 0, gains = g != 0;
    const TMask4 without = (gains & hundred) | (~gains & none);
    const TDouble4 v = (TDouble4)((losses & (TMask4)q) | (~losses & without));
    __builtin_memcpy(Out + j, &v, sizeof v);
    nan |= v != v;
  }
  bool any = (nan[0] | nan[1] | nan[2] | nan[3]) != 0;
  for (; j < Count; ++j) {
    Out[j] = TRSIRun::Of(G[j], L[j]);
    any |= std::isnan(Out[j]);
  }
  return any;
}

// The signs of RSI values against the two level lines, as the signals'
// sign writer takes them: above 1, below 2, the lower line's four bits up.
struct TRSILevelSigns {
  double Upper, Lower;
  std::uint32_t* Signs;  // the block's, or nothing
  static unsigned Of(double v, double Upper, double Lower) {
    return TSignalStream::TSignsWriter<2>::Signs(v - Upper, v - Lower);
  }
};

// TRSILevelSigns::Of() for Count values, four at a time.
__attribute__((always_inline)) inline void LevelSigns(const double* V, int Count, const TRSILevelSigns& Levels) {
  const double upper = Levels.Upper, lower = Levels.Lower;
  std::uint32_t* const out = Levels.Signs;
  int j = 0;
  for (; j + 4 <= Count; j += 4) {
    TDouble4 v;
    __builtin_memcpy(&v, V + j, sizeof v);
    TSignalStream::TSignsWriter<2>::Signs4(out + j, v - upper, v - lower);
  }
  for (; j < Count; ++j) out[j] = TRSILevelSigns::Of(V[j], upper, lower);
}

// Where the values come from: a field of the records or a column of them.
struct TRSISource {
  const TMIVOPriceDataRecord* Records;
  const double* Values;  // value i at Values[i * Stride]
  std::size_t Stride;
};

// The steady block before, waiting for its mean: its ring takes MeanIn,
// and its values and means go into their slots as the next block's
// averages run beside them.
struct TRSIWaiting {
  TRingMean* Mean;
  const double* MeanIn;
  const int* Slot;
  const double* RSI;
  double* RSIValues;  // the plots' slot values
  double* AverageValues;
  double* Means;  // the block's means, for the signals
  TPlot::TSlotBits* const* Valued;  // the value bits of all four plots
  int SlotCount;
};

// A block of records once both runs are started: the slots (checked), the
// runs' steps and their RSI values, Own's into OwnRSI. False for a slot
// that does not rise (nothing of this block is stored then); Nan tells
// that a value needs the one before it. The block Waiting before it (as
// long as this one) is finished in the same loop: the running chains and
// the stores then wait on one another no longer.
template <bool WithWaiting>
__attribute__((always_inline)) inline bool SteadyRSIBlockOf(const TRSISource& Source, TRisingSlots& Slots, int From,
                                                             int Count, TRSIRun& Run, TRSIRun* Own, int* Slot,
                                                             double* RSI, double* OwnRSI, bool& Nan,
                                                             const TRSIWaiting* Waiting, const TRSILevelSigns* Levels) {
  constexpr int kMost = 256;
  double g[kMost], l[kMost], og[kMost], ol[kMost];
  const TMIVOPriceDataRecord* const r = Source.Records;
  const double* const values = Source.Values;
  const std::size_t stride = Source.Stride;
  const int first = Slots.First, slots = Slots.Count;
  const bool daily = Slots.Daily;
  int previous = Slots.Previous;
  bool rising = true;
  double P = Run.P;
  TRingMean::TState state{};
  const double* meanIn = nullptr;
  const int* waitingSlot = nullptr;
  const double* waitingRSI = nullptr;
  double *rsiValues = nullptr, *averageValues = nullptr, *means = nullptr;
  double by = 1;
  if (WithWaiting) {
    state = Waiting->Mean->State();
    by = static_cast<double>(Waiting->Mean->M());
    meanIn = Waiting->MeanIn;
    waitingSlot = Waiting->Slot;
    waitingRSI = Waiting->RSI;
    rsiValues = Waiting->RSIValues;
    averageValues = Waiting->AverageValues;
    means = Waiting->Means;
    // The bits' words a few blocks on, which the records have pushed out of the cache.
    if (Count > 0 && waitingSlot[Count - 1] + 1024 < Waiting->SlotCount)
      for (int p = 0; p < 4; ++p)
        __builtin_prefetch(Waiting->Valued[p] + (static_cast<unsigned>(waitingSlot[0]) >> 6) + 16, 1);
  }
  // The waiting block's value bits, a word at a time in a register.
  unsigned word = ~0u;
  TPlot::TSlotBits bits = 0;
  Count = std::min(Count, kMost);
#if defined(__SSE2__)
  __m128d GL = _mm_set_pd(Run.L, Run.G);
  const __m128d keep = _mm_set1_pd(Run.keep), inv = _mm_set1_pd(Run.inv);
#else
  double G = Run.G, L = Run.L;
  const double keep = Run.keep, inv = Run.inv;
#endif
  for (int j = 0; j < Count; ++j) {
    const int i = From + j;
    __builtin_prefetch(r + i + 64);
    const double d = r[i].Date;
    const int s = !daily ? i : std::fabs(d) < 3000000 ? static_cast<int>(d) - first : -1;
    rising &= s > previous && s < slots;
    previous = s;
    Slot[j] = s;
    const double x = values[static_cast<std::size_t>(i) * stride];
    const double c = x - P;
    P = x;
#if defined(__SSE2__)
    GL = TRSIRun::Move(GL, c, keep, inv);
    _mm_store_sd(g + j, GL);
    _mm_storeh_pd(l + j, GL);
#else
    TRSIRun::Move(G, L, c, keep, inv);
    g[j] = G;
    l[j] = L;
#endif
    if (WithWaiting) {
      // The division is off both chains, and the divider is idle here.
      const double mean = state.Add(meanIn[j]) / by;
      means[j] = mean;
      const int w = waitingSlot[j];
      rsiValues[w] = waitingRSI[j];
      averageValues[w] = mean;
      if ((static_cast<unsigned>(w) >> 6) != word) {
        if (word != ~0u)
          for (int p = 0; p < 4; ++p) Waiting->Valued[p][word] |= bits;
        word = static_cast<unsigned>(w) >> 6;
        bits = 0;
      }
      bits |= TPlot::TSlotBits(1) << (static_cast<unsigned>(w) & 63);
    }
  }
  if (WithWaiting) {
    Waiting->Mean->Keep(state);
    if (word != ~0u)
      for (int p = 0; p < 4; ++p) Waiting->Valued[p][word] |= bits;
  }
  if (!rising) return false;
  Slots.Previous = previous;
#if defined(__SSE2__)
  Run.G = _mm_cvtsd_f64(GL);
  Run.L = _mm_cvtsd_f64(_mm_unpackhi_pd(GL, GL));
#else
  Run.G = G;
  Run.L = L;
#endif
  Run.P = P;
  Nan = RSIValues(g, l, Count, RSI);
  // A block without NaN keeps these values: the signals' signs come from them while they are at hand.
  if (Levels && !Nan) LevelSigns(RSI, Count, *Levels);
  if (Own) {
    // The same moves, in a loop of their own so that each chain stays in registers.
    double oG = Own->G, oL = Own->L, oP = Own->P;
    for (int j = 0; j < Count; ++j) {
      const double x = values[static_cast<std::size_t>(From + j) * stride];
      const double c = x - oP;
      oP = x;
      TRSIRun::Move(oG, oL, c, Own->keep, Own->inv);
      og[j] = oG;
      ol[j] = oL;
    }
    Own->G = oG;
    Own->L = oL;
    Own->P = oP;
    Nan |= RSIValues(og, ol, Count, OwnRSI);
  }
  return true;
}

MIVO_WIDE_LOOPS_NOINLINE bool SteadyRSIBlock(const TRSISource& Source, TRisingSlots& Slots, int From,
                                                             int Count, TRSIRun& Run, TRSIRun* Own, int* Slot,
                                                             double* RSI, double* OwnRSI, bool& Nan,
                                                             const TRSIWaiting* Waiting, const TRSILevelSigns* Levels) {
  return Waiting ? SteadyRSIBlockOf<true>(Source, Slots, From, Count, Run, Own, Slot, RSI, OwnRSI, Nan, Waiting, Levels)
                 : SteadyRSIBlockOf<false>(Source, Slots, From, Count, Run, Own, Slot, RSI, OwnRSI, Nan, nullptr, Levels);
}

// The value bits of all the plots valued at a steady block's slots, a word
// at a time. The word being gathered stays in a register: the plots' words
// are of its type, so a member of an object would be stored and read back
// after every write to them.
__attribute__((noinline)) void SetSteadyBits(TPlot* RSIPlot, TPlot* Upper, TPlot* Lower, TPlot* AveragePlot,
                                             const int* Slot, int Count) {
  TPlot::TSlotBits* valued[4];
  int plots = 0;
  for (TPlot* p : {RSIPlot, Upper, Lower, AveragePlot})
    if (p) valued[plots++] = p->ValuedBits();
  // The words a few blocks on: by then the records have pushed them out of
  // the cache, and nothing else asks for them before they are written.
  if (Count > 0 && Slot[Count - 1] + 1024 < RSIPlot->SlotCount())
    for (int p = 0; p < plots; ++p) __builtin_prefetch(valued[p] + (static_cast<unsigned>(Slot[0]) >> 6) + 16, 1);
  SetValued(valued, plots, Slot, Count);
}

// A steady block's values into their slots, and the value bits of all the
// plots valued there.
__attribute__((noinline)) void StoreSteadyRSI(TPlot* RSIPlot, TPlot* Upper, TPlot* Lower, TPlot* AveragePlot,
                                              const int* Slot, const double* RSI, const double* Average, int Count) {
  double* const rsiValues = TRisingValues(*RSIPlot).Values;
  if (AveragePlot) {
    double* const averageValues = TRisingValues(*AveragePlot).Values;
    for (int j = 0; j < Count; ++j) {
      const int s = Slot[j];
      rsiValues[s] = RSI[j];
      averageValues[s] = Average[j];
    }
  } else {
    for (int j = 0; j < Count; ++j) rsiValues[Slot[j]] = RSI[j];
  }
  SetSteadyBits(RSIPlot, Upper, Lower, AveragePlot, Slot, Count);
}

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
  TPlot& averagePlot = *Plots.GetItem(3);
  const double upper = LevelOf(*this, "Upper Line", true), lower = LevelOf(*this, "Lower Line", true);
  TSignalStream stream(Signals, Plots);
  // The RSI is above a level line when the RSI less the level is above 0:
  // the signals read the signs of the two differences.
  using TRSISigns = TSignalStream::TSignsWriter<2>;
  TRSISigns signs;
  const bool bySign = stream.SignWriter({{0, 1, 0}, {0, 2, 1}}, signs);
  // The slots rise and stay below the plots' count: the writer need not check them again.
  const bool risingSigns = bySign && signs.Days() >= rsiPlot.SlotCount();
  auto signsOf = [upper, lower](double v) { return TRSILevelSigns::Of(v, upper, lower); };
  // A steady block's signs, worked out with its values.
  std::uint32_t signBuffer[2][256];
  auto pushSigns = [&](const int* slot, const std::uint32_t* sign, int count) {
    if (risingSigns) {
      signs.PushRising(slot, count, [sign](int j) { return sign[j]; });
    } else {
      for (int j = 0; j < count; ++j) signs.Push(slot[j], sign[j]);
    }
  };
  {
    TRisingWriter rsiOut(rsiPlot), averageOut(averagePlot);
    FillLevel(*Plots.GetItem(1), upper);
    FillLevel(*Plots.GetItem(2), lower);
    TRisingBits levels{Plots.GetItem(1), Plots.GetItem(2)};
    TRisingSlots slots{Records.data(), rsiPlot.FirstSlotDate, rsiPlot.SlotCount(), rsiPlot.DailySlots()};
    const TMIVOPriceDataRecord* r = Records.data();
    const TRSISource source{r,
                            column ? column : reinterpret_cast<const double*>(reinterpret_cast<const char*>(r) + offset),
                            column ? 1 : sizeof(TMIVOPriceDataRecord) / sizeof(double)};
    // The average runs an RSI of its own period; of the same period it is the plot's.
    TRSIRun run(n), averageRun(std::max(m, 1));
    const bool ownRun = m != n;
    TRingMean mean(std::max(m, 1));
    // Records from here on have every value of both runs.
    const int started = std::max(n, ownRun && m > 0 ? m : 0);
    double V = 0, A = 0;
    // Block by block: the running averages first, then the RSI values of
    // the whole block, whose divisions overlap.
    constexpr int kBlock = 256;
    double g[kBlock], l[kBlock], ga[kBlock], la[kBlock], uppers[kBlock], lowers[kBlock];
    std::fill(uppers, uppers + kBlock, upper);
    std::fill(lowers, lowers + kBlock, lower);
    bool valued[kBlock], averaged[kBlock];
    // A steady block (past the start-up, no value repeated, the mean
    // dividing by its period) waits for its mean until the next block's
    // averages run beside it; then it is stored and goes to the signals.
    int slotBuffer[2][kBlock];
    double rsiBuffer[2][kBlock], averageBuffer[2][kBlock], means[kBlock];
    int waiting = 0, held = 1;
    double* const rsiValues = TRisingValues(rsiPlot).Values;
    double* const averageValues = TRisingValues(averagePlot).Values;
    TPlot::TSlotBits* const valuedBits[4] = {rsiPlot.ValuedBits(), Plots.GetItem(1)->ValuedBits(),
                                             Plots.GetItem(2)->ValuedBits(), averagePlot.ValuedBits()};
    auto storeWaiting = [&](bool meanDone) {
      const int count = waiting;
      const int* slot = slotBuffer[held];
      const double* rsi = rsiBuffer[held];
      if (m > 0) {
        if (!meanDone) mean.AddFull(ownRun ? averageBuffer[held] : rsi, count, means);
        A = means[count - 1];
      } else {
        std::fill(means, means + count, 0.0);
      }
      V = rsi[count - 1];
      if (!meanDone)
        StoreSteadyRSI(&rsiPlot, Plots.GetItem(1), Plots.GetItem(2), m > 0 ? &averagePlot : nullptr, slot, rsi, means,
                       count);
      if (bySign) {
        pushSigns(slot, signBuffer[held], count);
      } else {
        const double* const columns[4] = {rsi, uppers, lowers, means};
        stream.PushColumns(slot, count, columns);
      }
      waiting = 0;
    };
    for (int from = 0; from <= High; from += kBlock) {
      const int count = std::min(kBlock, High - from + 1);
      const int here = held ^ 1;
      int* const slot = slotBuffer[here];
      double* const rsi = rsiBuffer[here];
      double* const average = averageBuffer[here];  // first the RSI of the average's own run
      bool nan = false;
      if (from >= started) {
        const bool beside = waiting == count && m > 0;
        const TRSIWaiting before{&mean,
                                 ownRun ? averageBuffer[held] : rsiBuffer[held],
                                 slotBuffer[held],
                                 rsiBuffer[held],
                                 rsiValues,
                                 averageValues,
                                 means,
                                 valuedBits,
                                 rsiPlot.SlotCount()};
        const TRSILevelSigns levelSigns{upper, lower, signBuffer[here]};
        if (!SteadyRSIBlock(source, slots, from, count, run, ownRun && m > 0 ? &averageRun : nullptr, slot, rsi,
                            average, nan, beside ? &before : nullptr, bySign ? &levelSigns : nullptr))
          return false;
        if (waiting) storeWaiting(beside);
        if (!nan && (m <= 0 || mean.Full())) {
          waiting = count;
          held = here;
          continue;
        }
        std::fill(valued, valued + count, true);
        std::fill(averaged, averaged + count, ownRun && m > 0);
        if (!ownRun) std::copy(rsi, rsi + count, average);
      } else {
        if (waiting) storeWaiting(false);
        for (int j = 0; j < count; ++j) {
          const int i = from + j;
          __builtin_prefetch(r + i + 64);
          if (!slots.Next(i, slot[j])) return false;
          const double x = source.Values[static_cast<std::size_t>(i) * source.Stride];
          valued[j] = run.Advance(i, x);
          g[j] = run.G;
          l[j] = run.L;
          averaged[j] = ownRun && m > 0 && averageRun.Advance(i, x);
          ga[j] = averageRun.G;
          la[j] = averageRun.L;
        }
        int j = 0;
        for (; j + 1 < count; j += 2) TRSIRun::Of2(g + j, l + j, rsi + j);
        if (j < count) rsi[j] = TRSIRun::Of(g[j], l[j]);
        for (j = 0; j < count; ++j) {
          if (!valued[j]) rsi[j] = 0;
          average[j] = !ownRun ? rsi[j] : averaged[j] ? TRSIRun::Of(ga[j], la[j]) : 0;
          nan |= std::isnan(rsi[j]) || std::isnan(average[j]);
        }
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
        if (valued[j] && bySign) signs.Push(slot[j], signsOf(row[0]));
        else if (valued[j] && !whole) stream.Push(slot[j], row);
      }
      if (whole && !bySign) {
        if (m <= 0) std::fill(average, average + count, 0.0);
        const double* const columns[4] = {rsi, uppers, lowers, average};
        stream.PushColumns(slot, count, columns);
      }
    }
    if (waiting) storeWaiting(false);
  }
  if (bySign) stream.Take(signs);
  EndPlots(Plots);
  if (!stream.Finish()) EvaluateSignals(Signals, Records, High, Plots);
  return true;
}

// --- DMI ---------------------------------------------------------------------------------------

namespace {
// The ADX levels of the trend signals.
constexpr double kStrongTrend = 40, kWeakTrend = 20, kConsolidation = 10;
}  // namespace

TDMIStrongTrend::TDMIStrongTrend() {
  SetSignal(*this, "DMI Strong Trend", 1, skBullishCondition);
  Test = {kinds::TSignalTest::Above, 2, 0, kStrongTrend, 3};
}
TDMIWeakTrend::TDMIWeakTrend() {
  SetSignal(*this, "DMI Weak Trend", 2, skBearishCondition);
  Test = {kinds::TSignalTest::Below, 2, 0, kWeakTrend, 3};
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
  Test = {kinds::TSignalTest::Below, 2, 0, kConsolidation, 3};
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

namespace {
constexpr int kDMIBlock = 256;

// The running state of a DMI pass and the columns of one block of records.
struct TDMIPass {
  const TMIVOPriceDataRecord* R;
  int N;
  // Wilder's sums and the ADX multiply by a precomputed 1/N: no division
  // waits on the bar before.
  double Inv, Keep;
  double PlusSum = 0, MinusSum = 0, Ranges = 0, Sum = 0, A = 0;
  int Seen = 0;
  bool WithSigns = false;
  int Last = 0;  // the pass's last record
  // The plots' slot values, stored as they are worked out.
  double *PlusOut = nullptr, *MinusOut = nullptr, *ADXOut = nullptr;
  // The prices, record From + j at j + 1 and the record before at 0.
  alignas(32) double High[kDMIBlock + 1], Low[kDMIBlock + 1], Close[kDMIBlock + 1];
  // The moves and true ranges.
  alignas(32) double PlusDM[kDMIBlock], MinusDM[kDMIBlock], Range[kDMIBlock];
  alignas(32) double Plus[kDMIBlock], Minus[kDMIBlock], ADX[kDMIBlock];
  int Slot[kDMIBlock];
  std::uint32_t Sign[kDMIBlock];
};

using TDMISigns = TSignalStream::TSignsWriter<4>;

// std::fabs() of four doubles clears their sign bits.
constexpr long long kMagnitude = 0x7fffffffffffffffLL;

// The directional moves and true ranges of Count records from the price
// columns, four at a time; each lane is the scalar expression beside it.
__attribute__((always_inline)) inline void DMIMoves(TDMIPass& P, int Count) {
  const double *high = P.High, *low = P.Low, *close = P.Close;
  int j = 0;
  for (; j + 4 <= Count; j += 4) {
    TDouble4 h, hp, l, lp, cp;
    __builtin_memcpy(&h, high + j + 1, sizeof h);
    __builtin_memcpy(&hp, high + j, sizeof hp);
    __builtin_memcpy(&l, low + j + 1, sizeof l);
    __builtin_memcpy(&lp, low + j, sizeof lp);
    __builtin_memcpy(&cp, close + j, sizeof cp);
    const TDouble4 rise = h - hp, fall = l - lp;
    const TDouble4 u = (TDouble4)(~(rise < 0) & (TMask4)rise);    // std::max(rise, 0.0)
    const TDouble4 d = (TDouble4)((fall <= 0) & (TMask4)(lp - l));  // fall <= 0 ? -fall : 0, as lp - l
    const TDouble4 plusDM = (TDouble4)((u >= d) & (TMask4)u);      // u >= d ? u : 0
    const TDouble4 minusDM = (TDouble4)((d >= u) & (TMask4)d);     // d >= u ? d : 0
    // TrueRange(): GreaterOf(GreaterOf(|h - c'|, h - l), |l - c'|).
    const TDouble4 a = (TDouble4)((TMask4)(h - cp) & kMagnitude), b = h - l;
    const TDouble4 c = (TDouble4)((TMask4)(l - cp) & kMagnitude);
    const TMask4 ab = (a >= b) | (b != b);
    const TDouble4 g = (TDouble4)((ab & (TMask4)a) | (~ab & (TMask4)b));
    const TMask4 gc = (g >= c) | (c != c);
    const TDouble4 tr = (TDouble4)((gc & (TMask4)g) | (~gc & (TMask4)c));
    __builtin_memcpy(P.PlusDM + j, &plusDM, sizeof plusDM);
    __builtin_memcpy(P.MinusDM + j, &minusDM, sizeof minusDM);
    __builtin_memcpy(P.Range + j, &tr, sizeof tr);
  }
  for (; j < Count; ++j) {
    const double u = std::max(high[j + 1] - high[j], 0.0);
    const double d = low[j + 1] - low[j] <= 0 ? low[j] - low[j + 1] : 0.0;
    P.PlusDM[j] = u >= d ? u : 0;
    P.MinusDM[j] = d >= u ? d : 0;
    P.Range[j] = GreaterOf(GreaterOf(std::fabs(high[j + 1] - close[j]), high[j + 1] - low[j + 1]),
                           std::fabs(low[j + 1] - close[j]));
  }
}

// The signals' signs of columns From .. Count - 1, four at a time; the ADX
// counts as 0 without A.
__attribute__((always_inline)) inline void DMISignsOf(TDMIPass& P, const double* A, int From, int Count) {
  int j = From;
  for (; j + 4 <= Count; j += 4) {
    TDouble4 plus, minus, a = {0, 0, 0, 0};
    __builtin_memcpy(&plus, P.Plus + j, sizeof plus);
    __builtin_memcpy(&minus, P.Minus + j, sizeof minus);
    if (A) __builtin_memcpy(&a, A + j, sizeof a);
    TDMISigns::Signs4(P.Sign + j, plus - minus, a - kStrongTrend, a - kWeakTrend, a - kConsolidation);
  }
  for (; j < Count; ++j) {
    const double a = A ? A[j] : 0;
    P.Sign[j] = TDMISigns::Signs(P.Plus[j] - P.Minus[j], a - kStrongTrend, a - kWeakTrend, a - kConsolidation);
  }
}

// Records From .. From + Count - 1 (Count <= kDMIBlock, blocks in order
// from 0) into the pass's slots, the plots' slot values, the +DI, -DI and
// ADX columns and their signs; false for a slot that does not rise. The
// slots and prices, the moves, the chains and the signs each in a loop of
// their own: the chains run without the per-record work, the moves and
// signs four records at a time.
MIVO_WIDE_LOOPS_NOINLINE bool RunDMI(TDMIPass& P, TRisingSlots& Slots, int From, int Count) {
  const TMIVOPriceDataRecord* const r = P.R + From;
  const int first = Slots.First, slots = Slots.Count;
  const bool daily = Slots.Daily;
  int previous = Slots.Previous;
  bool rising = true;
  if (From == 0) {
    // Record 0 has no moves: its own prices stand before it.
    P.High[0] = r[0].High;
    P.Low[0] = r[0].Low;
    P.Close[0] = r[0].Close;
  }
  for (int j = 0; j < Count; ++j) {
    const int i = From + j;
    const double date = r[j].Date;
    const int s = !daily ? i : std::fabs(date) < 3000000 ? static_cast<int>(date) - first : -1;
    rising &= s > previous && s < slots;
    previous = s;
    P.Slot[j] = s;
    P.High[j + 1] = r[j].High;
    P.Low[j + 1] = r[j].Low;
    P.Close[j + 1] = r[j].Close;
    // The lines the values go to are fetched while the block is worked out;
    // four records span fewer slots than a line holds on daily bars.
    if ((j & 3) == 0 && s >= 0 && s < slots) {
      __builtin_prefetch(P.PlusOut + s, 1);
      __builtin_prefetch(P.MinusOut + s, 1);
      __builtin_prefetch(P.ADXOut + s, 1);
    }
  }
  if (!rising) return false;
  Slots.Previous = previous;
  DMIMoves(P, Count);
  const int n = P.N;
  const double inv = P.Inv;
  // The first N - 1 moves are summed as they are, from record 1 on.
  const int chained = std::clamp(n - From, 0, Count);
  double plusSum = P.PlusSum, minusSum = P.MinusSum, ranges = P.Ranges;
  for (int j = From == 0 ? 1 : 0; j < chained; ++j) {
    plusSum += P.PlusDM[j];
    minusSum += P.MinusDM[j];
    ranges += P.Range[j];
  }
  // The chains leave the memory idle: the next block's records are asked for meanwhile.
  const char* const next = reinterpret_cast<const char*>(r + Count);
  const std::ptrdiff_t ahead = From + Count <= P.Last ? std::min(P.Last - From - Count + 1, Count) : 0;
  // The ADX from record N on, stored from record 2N on.
  const int averaged = std::clamp(2 * n - From, chained, Count);
  const double keep = P.Keep;
  double sum = P.Sum, a = P.A;
  int seen = P.Seen;
  // The four chains in one loop: the divisions between them lie off each
  // chain, so the processor runs them side by side.
  auto dx = [&](int j) __attribute__((always_inline)) {
    if (j < ahead) __builtin_prefetch(next + j * static_cast<std::ptrdiff_t>(sizeof(TMIVOPriceDataRecord)));
    plusSum = plusSum - plusSum * inv + P.PlusDM[j];
    minusSum = minusSum - minusSum * inv + P.MinusDM[j];
    ranges = ranges - ranges * inv + P.Range[j];
    const double plus = ranges != 0 ? plusSum / ranges * 100 : 0;
    const double minus = ranges != 0 ? minusSum / ranges * 100 : 0;
    P.Plus[j] = plus;
    P.Minus[j] = minus;
    // Stored here, where the chains leave room for the stores' misses.
    P.PlusOut[P.Slot[j]] = plus;
    P.MinusOut[P.Slot[j]] = minus;
    const double total = std::fabs(plus + minus);
    return total != 0 ? std::fabs(plus - minus) / total * 100 : 0;
  };
  for (int j = chained; j < averaged; ++j) {
    sum += dx(j);
    ++seen;
    a = sum / seen;
    P.ADX[j] = a;
  }
  for (int j = averaged; j < Count; ++j) {
    a = a * keep + dx(j) * inv;
    P.ADX[j] = a;
    P.ADXOut[P.Slot[j]] = a;
  }
  P.PlusSum = plusSum;
  P.MinusSum = minusSum;
  P.Ranges = ranges;
  P.Sum = sum;
  P.A = a;
  P.Seen = seen;
  if (P.WithSigns) {
    // The rows from record N on, the ADX 0 until it is stored.
    DMISignsOf(P, nullptr, chained, averaged);
    DMISignsOf(P, P.ADX, averaged, Count);
  }
  // The next block's record before.
  P.High[0] = P.High[Count];
  P.Low[0] = P.Low[Count];
  P.Close[0] = P.Close[Count];
  return true;
}
}  // namespace

bool TIDMI::OnePass(const TMIVOPriceDataRecordArray& Records, int High) {
  const int n = TruncatedParameter(*this, 0);
  if (Plots.Count() != 4 || n <= 0 || High < 0 || Records.empty()) return false;
  High = std::min(High, static_cast<int>(Records.size()) - 1);
  if (!BeginPlots(Plots, Records, High)) return false;
  TPlot& plusPlot = *Plots.GetItem(0);
  const double marker = LevelOf(*this, "ADX Marker", false);
  TSignalStream stream(Signals, Plots);
  // The signals compare +DI with -DI and the ADX with its levels: they read
  // the signs of the four differences.
  TDMISigns signs;
  const bool bySign = stream.SignWriter(
      {{0, 1, 0}, {2, -1, 1, kStrongTrend}, {2, -1, 2, kWeakTrend}, {2, -1, 3, kConsolidation}}, signs);
  // The slots rise and stay below the plots' count: the writer need not check them again.
  const bool risingSigns = bySign && signs.Days() >= plusPlot.SlotCount();
  {
    const TRisingValues plusOut(plusPlot), minusOut(*Plots.GetItem(1)), adxOut(*Plots.GetItem(2));
    FillLevel(*Plots.GetItem(3), marker);
    // The marker's bits, then +DI's and -DI's, then the ADX's.
    TPlot::TSlotBits* const valued[4] = {Plots.GetItem(3)->ValuedBits(), plusPlot.ValuedBits(),
                                         Plots.GetItem(1)->ValuedBits(), Plots.GetItem(2)->ValuedBits()};
    TRisingSlots slots{Records.data(), plusPlot.FirstSlotDate, plusPlot.SlotCount(), plusPlot.DailySlots()};
    TDMIPass pass;
    pass.R = Records.data();
    pass.N = n;
    pass.Inv = 1.0 / n;
    pass.Keep = (n - 1.0) / n;
    pass.WithSigns = bySign;
    pass.Last = High;
    pass.PlusOut = plusOut.Values;
    pass.MinusOut = minusOut.Values;
    pass.ADXOut = adxOut.Values;
    const int* const slot = pass.Slot;
    for (int from = 0; from <= High; from += kDMIBlock) {
      const int count = std::min(kDMIBlock, High - from + 1);
      if (!RunDMI(pass, slots, from, count)) return false;
      // The values are stored; their bits, the directions' from record N on
      // and the ADX's from record 2N on, here.
      const int first = std::clamp(n - from, 0, count), averaged = std::clamp(2 * n - from, first, count);
      SetValued(valued, 1, slot, first);
      SetValued(valued, 3, slot + first, averaged - first);
      SetValued(valued, 4, slot + averaged, count - averaged);
      if (risingSigns) {
        signs.PushRising(slot + first, count - first, [&pass, first](int j) { return pass.Sign[first + j]; });
      } else if (bySign) {
        for (int j = first; j < count; ++j) signs.Push(slot[j], pass.Sign[j]);
      } else {
        for (int j = first; j < count; ++j) {
          const double row[4] = {pass.Plus[j], pass.Minus[j], j >= averaged ? pass.ADX[j] : 0, marker};
          stream.Push(slot[j], row);
        }
      }
    }
  }
  if (bySign) stream.Take(signs);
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
