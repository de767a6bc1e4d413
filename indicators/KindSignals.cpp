#include <algorithm>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "indicators/KindSupport.h"

namespace mivo::kinds {

struct TSignalStreamPair {
  bool Level;
  double Value;
  std::int64_t Bit[4];
  std::int64_t Event[4];
};

bool RunSignalTest(const TSignalTest& t, const TSignalRows& r) {
  if (r.RowCount <= 0 || r.ColumnCount < t.Columns) return false;
  switch (t.Kind) {
    case TSignalTest::Above: return TSignal::IsAbove(r, t.A, t.Level);
    case TSignalTest::Below: return TSignal::IsBelow(r, t.A, t.Level);
    case TSignalTest::AboveColumn: return TSignal::IsAboveColumn(r, t.A, t.B);
    case TSignalTest::BelowColumn: return TSignal::IsBelowColumn(r, t.A, t.B);
    case TSignalTest::CrossAbove: return TSignal::CrossedAbove(r, t.A, t.B);
    case TSignalTest::CrossBelow: return TSignal::CrossedBelow(r, t.A, t.B);
    case TSignalTest::CrossAboveLevel: return TSignal::CrossedAboveLevel(r, t.A, t.Level);
    case TSignalTest::CrossBelowLevel: return TSignal::CrossedBelowLevel(r, t.A, t.Level);
  }
  return false;
}

TSignalStream::TSignalStream(TIndicatorSignalGroup& g, const TPlotList& Plots) : Group_(g) {
  if (Plots.Count() == 0 || g.Signals.Count() == 0 || g.IncludeClose) return;
  const TPlot& first = *Plots.GetItem(0);
  for (int p = 0; p < Plots.Count(); ++p)
    if (!Plots.GetItem(p)->DailySlots() || Plots.GetItem(p)->FirstSlotDate != first.FirstSlotDate) return;
  Active_ = true;
  Plots_ = Plots.Count();
  Rows_ = std::max(1, g.RowCount);
  g.LastEventDate = 0;
  g.FirstDate = static_cast<int>(first.GetStartDate());
  g.LastDate = static_cast<int>(first.GetEndDate());
  Days_ = std::max(0, g.LastDate - g.FirstDate + 1);
  // Every day is written once, by a push or by the fill after it.
  g.Bits.resize(static_cast<std::size_t>(Days_));
  Out_ = g.Bits.data();
  Zero_ = g.FirstDate == 0;

  // When every signal describes its test and at most two rows are
  // compared, the tests run over blocks of days without branches on the values.
  Inline_ = Rows_ <= 2;
  for (int i = 0; i < g.Signals.Count() && Inline_; ++i) {
    const TSignal* signal = g.Signals.GetItem(i);
    const auto* d = dynamic_cast<const IDescribedSignal*>(signal);
    if (!d) {
      Inline_ = false;
      break;
    }
    const TSignalTest& t = d->Described();
    const bool level = t.Kind == TSignalTest::Above || t.Kind == TSignalTest::Below ||
                       t.Kind == TSignalTest::CrossAboveLevel || t.Kind == TSignalTest::CrossBelowLevel;
    const bool cross = t.Kind >= TSignalTest::CrossAbove;
    // A test on a missing column, or a cross without an earlier row, never holds.
    if (Plots_ < t.Columns || t.A < 0 || t.A >= Plots_ || (!level && (t.B < 0 || t.B >= Plots_)) ||
        (cross && Rows_ < 2))
      continue;
    const bool above = t.Kind == TSignalTest::Above || t.Kind == TSignalTest::AboveColumn ||
                       t.Kind == TSignalTest::CrossAbove || t.Kind == TSignalTest::CrossAboveLevel;
    int a = t.A, b = level ? 0 : t.B, op = (cross ? 2 : 0) + (above ? 0 : 1);
    // B against A is A against B the other way round.
    if (!level && b < a) {
      std::swap(a, b);
      op ^= 1;
    }
    auto pair = std::find_if(Pairs_.begin(), Pairs_.end(), [&](const TPair& p) {
      return p.Level == level && p.A == a && (level ? p.Value == t.Level : p.B == b);
    });
    if (pair == Pairs_.end()) pair = Pairs_.insert(Pairs_.end(), TPair{a, b, level, t.Level, {0, 0, 0, 0}, {0, 0, 0, 0}});
    pair->Bit[op] |= signal->Bit;
    if (signal->IsEvent()) pair->Event[op] = -1;
  }
  if (Inline_) {
    Columns_.assign(static_cast<std::size_t>(Plots_) * (kStride), 0.0);
    Slots_.resize(kBlock);
  } else {
    for (int i = 0; i < g.Signals.Count(); ++i) Signals_.push_back(g.Signals.GetItem(i));
    SignalRows_.Resize(Rows_, Plots_);
  }
}

namespace {
// The tests of one pair over n rows: X and Y the rows' values after the row
// before them (X[0], Y[0]); a level is a Y that does not move. The masks are
// 64 bits wide like the values, two rows to a vector.
template <bool Level, bool Cross, bool Events>
void RunPair(const TSignalStreamPair& t, const double* X, const double* Y, int n, std::int64_t* Bits,
             std::int64_t* EventsOut) {
  int j = 0;
#if defined(__SSE2__)
  const __m128d level = _mm_set1_pd(t.Value);
  const __m128i b0 = _mm_set1_epi64x(t.Bit[0]), b1 = _mm_set1_epi64x(t.Bit[1]), b2 = _mm_set1_epi64x(t.Bit[2]),
                b3 = _mm_set1_epi64x(t.Bit[3]);
  const __m128i e0 = _mm_set1_epi64x(t.Event[0]), e1 = _mm_set1_epi64x(t.Event[1]),
                e2 = _mm_set1_epi64x(t.Event[2]), e3 = _mm_set1_epi64x(t.Event[3]);
  for (; j + 1 < n; j += 2) {
    const __m128d x0 = _mm_loadu_pd(X + j + 1);
    const __m128d y0 = Level ? level : _mm_loadu_pd(Y + j + 1);
    const __m128i gt0 = _mm_castpd_si128(_mm_cmpgt_pd(x0, y0)), lt0 = _mm_castpd_si128(_mm_cmplt_pd(x0, y0));
    // Above now with below before is a cross above, and the other way round.
    __m128i whenAbove = b0, whenBelow = b1, eventAbove = e0, eventBelow = e1;
    if (Cross) {
      const __m128d x1 = _mm_loadu_pd(X + j);
      const __m128d y1 = Level ? level : _mm_loadu_pd(Y + j);
      const __m128i gt1 = _mm_castpd_si128(_mm_cmpgt_pd(x1, y1)), lt1 = _mm_castpd_si128(_mm_cmplt_pd(x1, y1));
      whenAbove = _mm_or_si128(b0, _mm_and_si128(lt1, b2));
      whenBelow = _mm_or_si128(b1, _mm_and_si128(gt1, b3));
      if (Events) {
        eventAbove = _mm_or_si128(e0, _mm_and_si128(lt1, e2));
        eventBelow = _mm_or_si128(e1, _mm_and_si128(gt1, e3));
      }
    }
    auto* bits = reinterpret_cast<__m128i*>(Bits + j);
    const __m128i held = _mm_or_si128(_mm_and_si128(gt0, whenAbove), _mm_and_si128(lt0, whenBelow));
    _mm_storeu_si128(bits, _mm_or_si128(_mm_loadu_si128(bits), held));
    if (Events) {
      auto* events = reinterpret_cast<__m128i*>(EventsOut + j);
      const __m128i happened = _mm_or_si128(_mm_and_si128(gt0, eventAbove), _mm_and_si128(lt0, eventBelow));
      _mm_storeu_si128(events, _mm_or_si128(_mm_loadu_si128(events), happened));
    }
  }
#endif
  for (; j < n; ++j) {
    const double x0 = X[j + 1], x1 = X[j];
    const double y0 = Level ? t.Value : Y[j + 1], y1 = Level ? t.Value : Y[j];
    const std::int64_t gt0 = -static_cast<std::int64_t>(x0 > y0), lt0 = -static_cast<std::int64_t>(x0 < y0);
    const std::int64_t gt1 = -static_cast<std::int64_t>(x1 > y1), lt1 = -static_cast<std::int64_t>(x1 < y1);
    const std::int64_t up = gt0 & lt1, down = lt0 & gt1;
    Bits[j] |= (gt0 & t.Bit[0]) | (lt0 & t.Bit[1]) | (up & t.Bit[2]) | (down & t.Bit[3]);
    if (Events) EventsOut[j] |= (gt0 & t.Event[0]) | (lt0 & t.Event[1]) | (up & t.Event[2]) | (down & t.Event[3]);
  }
}
template <bool Level, bool Cross>
void RunPair(const TSignalStreamPair& t, bool Events, const double* X, const double* Y, int n, std::int64_t* Bits,
             std::int64_t* EventsOut) {
  if (Events) RunPair<Level, Cross, true>(t, X, Y, n, Bits, EventsOut);
  else RunPair<Level, Cross, false>(t, X, Y, n, Bits, EventsOut);
}
}  // namespace

void TSignalStream::EvaluateBlock() {
  const int n = Held_;
  std::int64_t bits[kBlock];
  std::int64_t events[kBlock];
  std::fill(bits, bits + n, 0);
  std::fill(events, events + n, 0);
  const double* columns = Columns_.data();
  for (const TPair& t : Pairs_) {
    const double* x = columns + static_cast<std::size_t>(t.A) * (kStride);
    const double* y = columns + static_cast<std::size_t>(t.B) * (kStride);
    const TSignalStreamPair pair{t.Level, t.Value, {t.Bit[0], t.Bit[1], t.Bit[2], t.Bit[3]},
                                 {t.Event[0], t.Event[1], t.Event[2], t.Event[3]}};
    const bool anyEvent = (t.Event[0] | t.Event[1] | t.Event[2] | t.Event[3]) != 0;
    const bool cross = (t.Bit[2] | t.Bit[3] | t.Event[2] | t.Event[3]) != 0;
    if (t.Level) {
      if (cross) RunPair<true, true>(pair, anyEvent, x, y, n, bits, events);
      else RunPair<true, false>(pair, anyEvent, x, y, n, bits, events);
    } else {
      if (cross) RunPair<false, true>(pair, anyEvent, x, y, n, bits, events);
      else RunPair<false, false>(pair, anyEvent, x, y, n, bits, events);
    }
  }
  // The first valued day of two rows has no day before it: no bits.
  if (Valued_ == 0 && Rows_ == 2) bits[0] = events[0] = 0;
  // Each valued day's bits, and the days up to the next valued one repeat them.
  int* const out = Out_;
  int written = Written_, last = Bits_, lastEvent = LastEvent_;
  bool event = Event_;
  for (int j = 0; j < n; ++j) {
    const int slot = static_cast<int>(Slots_[static_cast<std::size_t>(j)]);
    for (int s = written + 1; s < slot; ++s) out[s] = last;
    if (event && slot > written + 1) lastEvent = slot - 1;
    out[slot] = last = static_cast<int>(bits[j]);
    event = events[j] != 0;
    if (event) lastEvent = slot;
    written = slot;
  }
  Written_ = written;
  Bits_ = last;
  Event_ = event;
  LastEvent_ = lastEvent;
  // The block's last row is the row before the next block.
  double* column = Columns_.data();
  for (int p = 0; p < Plots_; ++p, column += kStride) column[0] = column[n];
  Valued_ += n;
  Held_ = 0;
}

void TSignalStream::PushRows(int Slot, const double* Row) {
  // Row k of a valued day is row k - 1 of the valued day before it.
  double* values = &SignalRows_.At(0, 0);
  const std::size_t moved = static_cast<std::size_t>(Rows_ - 1) * static_cast<std::size_t>(Plots_);
  if (moved) std::copy_backward(values, values + moved, values + moved + Plots_);
  std::copy(Row, Row + Plots_, values);
  if (++Valued_ < Rows_) {
    Write(Slot, 0, false);
    return;
  }
  int bits = 0;
  bool event = false;
  for (const TSignal* signal : Signals_) {
    if (!signal->Evaluate(SignalRows_)) continue;
    bits |= signal->Bit;
    event = event || signal->IsEvent();
  }
  Write(Slot, bits, event);
}

bool TSignalStream::Finish() {
  if (!Active_) return false;
  if (Held_ > 0) EvaluateBlock();
  FillTo(Days_);
  Group_.LastEventDate = LastEvent_ >= 0 ? static_cast<TDateTime>(Group_.FirstDate + LastEvent_) : 0;
  return true;
}

void EvaluateSignals(TIndicatorSignalGroup& g, const TMIVOPriceDataRecordArray& Records, int Last,
                     const TPlotList& Plots) {
  if (Plots.Count() == 0 || g.Signals.Count() == 0) return;
  TSignalStream stream(g, Plots);
  if (!stream.Active()) {
    g.Evaluate(Records, Last, Plots);
    return;
  }
  const int plots = Plots.Count();
  std::vector<TSlotReader> plot;
  for (int p = 0; p < plots; ++p) plot.emplace_back(*Plots.GetItem(p));
  std::vector<double> row(static_cast<std::size_t>(plots));
  const TPlot& first = *Plots.GetItem(0);
  const TPlot::TSlotBits* valued = const_cast<TPlot&>(first).Writer().Valued;
  const int days = std::max(0, g.LastDate - g.FirstDate + 1);
  const int words = std::min((days + 63) / 64, (first.SlotCount() + 63) / 64);
  // The valued days of the first plot, a word of them at a time.
  for (int w = 0; w < words; ++w) {
    for (TPlot::TSlotBits bits = valued[w]; bits != 0; bits &= bits - 1) {
      const int s = w * 64 + __builtin_ctzll(bits);
      if (s >= days) break;
      for (int p = 0; p < plots; ++p) row[static_cast<std::size_t>(p)] = plot[static_cast<std::size_t>(p)](s);
      stream.Push(s, row.data());
    }
  }
  stream.Finish();
}

bool BeginPlots(TPlotList& Plots, const TMIVOPriceDataRecordArray& Records, int Last) {
  bool begun = true;
  for (int i = 0; i < Plots.Count(); ++i) begun = Plots.GetItem(i)->BeginCalculation(Records, Last) && begun;
  return begun;
}

void EndPlots(TPlotList& Plots) {
  for (int i = 0; i < Plots.Count(); ++i) Plots.GetItem(i)->EndCalculation();
}

}  // namespace mivo::kinds
