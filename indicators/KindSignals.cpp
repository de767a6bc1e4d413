#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "indicators/KindSupport.h"
#include "indicators/WideLoops.h"

namespace mivo::kinds {

// A pair's tests as the block loops take them.
struct TSignalStreamPair {
  const double* X;  // column A
  const double* Y;  // column B, or nothing for a level
  double BeforeX, BeforeY;  // the row before the block
  double Value;  // the level
  std::int64_t Bit[4];
  std::int64_t Event[4];
  bool Level, Cross, Events;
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
  g.Pending_ = nullptr;  // the stream writes the bits itself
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
    pair->Bit[op] |= static_cast<std::uint32_t>(signal->Bit);  // the sign is the event mark
    if (signal->IsEvent()) pair->Event[op] = -1;
  }
  if (Inline_) {
    Columns_.assign(static_cast<std::size_t>(Plots_) * kStride, 0.0);
    Before_.assign(static_cast<std::size_t>(Plots_), 0.0);
    Slots_.resize(kBlock);
  } else {
    for (int i = 0; i < g.Signals.Count(); ++i) Signals_.push_back(g.Signals.GetItem(i));
    SignalRows_.Resize(Rows_, Plots_);
  }
}

namespace {
// The tests of one pair over n rows, the first against the row before the
// block; a level is a Y that does not move. The masks are 64 bits wide like
// the values, four rows to a vector; a row's bits are negative when it holds
// an event.
template <bool Level, bool Cross, bool Events>
inline __attribute__((always_inline)) void RunPair(const TSignalStreamPair& t, int n, std::int64_t* Bits) {
  const double* const X = t.X;
  const double* const Y = t.Y;
  auto one = [&](double x0, double y0, double x1, double y1, int j) {
    const std::int64_t gt0 = -static_cast<std::int64_t>(x0 > y0), lt0 = -static_cast<std::int64_t>(x0 < y0);
    const std::int64_t gt1 = -static_cast<std::int64_t>(x1 > y1), lt1 = -static_cast<std::int64_t>(x1 < y1);
    const std::int64_t up = Cross ? gt0 & lt1 : 0, down = Cross ? lt0 & gt1 : 0;
    Bits[j] |= (gt0 & t.Bit[0]) | (lt0 & t.Bit[1]) | (up & t.Bit[2]) | (down & t.Bit[3]);
    if (Events) Bits[j] |= ((gt0 & t.Event[0]) | (lt0 & t.Event[1]) | (up & t.Event[2]) | (down & t.Event[3])) & INT64_MIN;
  };
  if (n <= 0) return;
  one(X[0], Level ? t.Value : Y[0], t.BeforeX, Level ? t.Value : t.BeforeY, 0);
  int j = 1;
  const TDouble4 level = {t.Value, t.Value, t.Value, t.Value};
  const TMask4 b0 = {t.Bit[0], t.Bit[0], t.Bit[0], t.Bit[0]}, b1 = {t.Bit[1], t.Bit[1], t.Bit[1], t.Bit[1]},
               b2 = {t.Bit[2], t.Bit[2], t.Bit[2], t.Bit[2]}, b3 = {t.Bit[3], t.Bit[3], t.Bit[3], t.Bit[3]};
  const TMask4 e0 = {t.Event[0], t.Event[0], t.Event[0], t.Event[0]},
               e1 = {t.Event[1], t.Event[1], t.Event[1], t.Event[1]},
               e2 = {t.Event[2], t.Event[2], t.Event[2], t.Event[2]},
               e3 = {t.Event[3], t.Event[3], t.Event[3], t.Event[3]};
  const TMask4 eventBit = {INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN};
  for (; j + 4 <= n; j += 4) {
    TDouble4 x0, y0 = level;
    std::memcpy(&x0, X + j, sizeof x0);
    if (!Level) std::memcpy(&y0, Y + j, sizeof y0);
    const TMask4 gt0 = reinterpret_cast<TMask4>(x0 > y0), lt0 = reinterpret_cast<TMask4>(x0 < y0);
    // Above now with below before is a cross above, and the other way round.
    TMask4 whenAbove = b0, whenBelow = b1, eventAbove = e0, eventBelow = e1;
    if (Cross) {
      TDouble4 x1, y1 = level;
      std::memcpy(&x1, X + j - 1, sizeof x1);
      if (!Level) std::memcpy(&y1, Y + j - 1, sizeof y1);
      const TMask4 gt1 = reinterpret_cast<TMask4>(x1 > y1), lt1 = reinterpret_cast<TMask4>(x1 < y1);
      whenAbove = b0 | (lt1 & b2);
      whenBelow = b1 | (gt1 & b3);
      if (Events) {
        eventAbove = e0 | (lt1 & e2);
        eventBelow = e1 | (gt1 & e3);
      }
    }
    TMask4 bits;
    std::memcpy(&bits, Bits + j, sizeof bits);
    bits |= (gt0 & whenAbove) | (lt0 & whenBelow);
    if (Events) bits |= ((gt0 & eventAbove) | (lt0 & eventBelow)) & eventBit;
    std::memcpy(Bits + j, &bits, sizeof bits);
  }
  for (; j < n; ++j) one(X[j], Level ? t.Value : Y[j], X[j - 1], Level ? t.Value : Y[j - 1], j);
}

template <bool Level, bool Cross>
inline __attribute__((always_inline)) void RunPair(const TSignalStreamPair& t, int n, std::int64_t* Bits) {
  if (t.Events) RunPair<Level, Cross, true>(t, n, Bits);
  else RunPair<Level, Cross, false>(t, n, Bits);
}

// Every pair's tests over the block; Bits start at 0.
MIVO_WIDE_LOOPS void RunPairs(const TSignalStreamPair* Pairs, int Count, int n, std::int64_t* Bits) {
  for (int p = 0; p < Count; ++p) {
    const TSignalStreamPair& t = Pairs[p];
    if (t.Level) {
      if (t.Cross) RunPair<true, true>(t, n, Bits);
      else RunPair<true, false>(t, n, Bits);
    } else {
      if (t.Cross) RunPair<false, true>(t, n, Bits);
      else RunPair<false, false>(t, n, Bits);
    }
  }
}

// Whether the slots rise from Previous and stay below Days.
MIVO_WIDE_LOOPS bool Rising(const int* Slot, int Count, int Previous, int Days) {
  if (Count <= 0) return true;
  bool bad = Slot[0] <= Previous || Slot[Count - 1] >= Days;
  using TInt8 = int __attribute__((vector_size(32)));
  TInt8 fall = {};
  int q = 1;
  for (; q + 8 <= Count; q += 8) {
    TInt8 now, before;
    std::memcpy(&now, Slot + q, sizeof now);
    std::memcpy(&before, Slot + q - 1, sizeof before);
    fall |= now <= before;
  }
  for (int k = 0; k < 8; ++k) bad |= fall[k] != 0;
  for (; q < Count; ++q) bad |= Slot[q] <= Slot[q - 1];
  return !bad;
}
}  // namespace

void TSignalStream::Evaluate(const int* Slot, int n, const double* const* Columns) {
  if (n <= 0) return;
  alignas(32) std::int64_t bits[kBlock];
  std::fill(bits, bits + n, 0);
  TSignalStreamPair pairs[16];
  for (std::size_t from = 0; from < Pairs_.size(); from += 16) {
    int count = 0;
    for (std::size_t q = from; q < Pairs_.size() && count < 16; ++q, ++count) {
      const TPair& t = Pairs_[q];
      const std::size_t a = static_cast<std::size_t>(t.A), b = static_cast<std::size_t>(t.B);
      pairs[count] = {Columns[a], t.Level ? nullptr : Columns[b], Before_[a], t.Level ? t.Value : Before_[b],
                      t.Value, {t.Bit[0], t.Bit[1], t.Bit[2], t.Bit[3]},
                      {t.Event[0], t.Event[1], t.Event[2], t.Event[3]}, t.Level,
                      (t.Bit[2] | t.Bit[3] | t.Event[2] | t.Event[3]) != 0,
                      (t.Event[0] | t.Event[1] | t.Event[2] | t.Event[3]) != 0};
    }
    RunPairs(pairs, count, n, bits);
  }
  // The first valued day of two rows has no day before it: no bits.
  if (Valued_ == 0 && Rows_ == 2) bits[0] = 0;
  // Each valued day's bits, and the days up to the next valued one repeat
  // them: four days at a time, which covers weekends and a day off.
  FillTo(Slot[0]);
  int* const out = Out_;
  const int lastFour = Days_ - 4;
  int eventRow = -1;
  for (int j = 0; j + 1 < n; ++j) {
    const int s = Slot[j], next = Slot[j + 1];
    const std::int64_t t = bits[j];
    const int b = static_cast<int>(t);
    if (next - s <= 4 && s <= lastFour) {
      const std::int32_t four[4] = {b, b, b, b};
      std::memcpy(out + s, four, sizeof four);
    } else {
      for (int d = s; d < next; ++d) out[d] = b;
    }
    eventRow = t < 0 ? j : eventRow;
  }
  if (eventRow >= 0) LastEvent_ = Slot[eventRow + 1] - 1;
  const int last = Slot[n - 1];
  out[last] = Bits_ = static_cast<int>(bits[n - 1]);
  Event_ = bits[n - 1] < 0;
  if (Event_) LastEvent_ = last;
  Written_ = last;
  for (int p = 0; p < Plots_; ++p) Before_[static_cast<std::size_t>(p)] = Columns[p][n - 1];
  Valued_ += n;
}

namespace {
// A row of column pointers: on the stack for the usual few plots.
class TColumnPointers {
public:
  explicit TColumnPointers(int Count) {
    if (Count > kFew) {
      More_.resize(static_cast<std::size_t>(Count));
      P_ = More_.data();
    }
  }
  TColumnPointers(const TColumnPointers&) = delete;
  TColumnPointers& operator=(const TColumnPointers&) = delete;
  const double** Get() { return P_; }

private:
  static constexpr int kFew = 64;
  const double* Few_[kFew];
  std::vector<const double*> More_;
  const double** P_ = Few_;
};
}  // namespace

void TSignalStream::EvaluateHeld() {
  TColumnPointers pointers(Plots_);
  const double** const c = pointers.Get();
  for (int p = 0; p < Plots_; ++p) c[p] = Columns_.data() + static_cast<std::size_t>(p) * kStride;
  Evaluate(Slots_.data(), Held_, c);
  Held_ = 0;
}

void TSignalStream::PushColumns(const int* Slot, int Count, const double* const* Columns) {
  if (!Active_ || Count <= 0) return;
  if (Zero_ || !Inline_ || !Rising(Slot, Count, Pushed_, Days_)) {
    // Row by row, so that a stop or a fall-back comes where it would.
    std::vector<double> row(static_cast<std::size_t>(Plots_));
    for (int q = 0; q < Count; ++q) {
      for (int p = 0; p < Plots_; ++p) row[static_cast<std::size_t>(p)] = Columns[p][q];
      Push(Slot[q], row.data());
    }
    return;
  }
  if (Held_ > 0) EvaluateHeld();
  TColumnPointers pointers(Plots_);
  const double** const c = pointers.Get();
  for (int j = 0; j < Count; j += kBlock) {
    const int take = std::min(Count - j, kBlock);
    for (int p = 0; p < Plots_; ++p) c[p] = Columns[p] + j;
    Evaluate(Slot + j, take, c);
  }
  Pushed_ = Slot[Count - 1];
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

bool TSignalStream::StartSigns(std::initializer_list<TSignPair> Pairs, int Values, TSignState& w) {
  if (!Active_ || Zero_ || !Inline_ || Held_ > 0 || Pushed_ >= 0 || Values < 1 || Values > kMostSigns) return false;
  // Each pair's tests go to the value that is its difference; B less A has
  // the opposite sign.
  std::vector<int> value(Pairs_.size());
  std::vector<bool> opposite(Pairs_.size());
  for (std::size_t q = 0; q < Pairs_.size(); ++q) {
    const TPair& t = Pairs_[q];
    const auto p = std::find_if(Pairs.begin(), Pairs.end(), [&](const TSignPair& p) {
      if (p.Value < 0 || p.Value >= Values) return false;
      if (t.Level) return p.B < 0 && p.A == t.A && t.Value == p.Level;
      return p.B >= 0 && std::min(p.A, p.B) == t.A && std::max(p.A, p.B) == t.B;
    });
    if (p == Pairs.end()) return false;
    value[q] = p->Value;
    opposite[q] = !t.Level && p->A > p->B;
  }
  // Sign 1 is above, 2 below: now in the low two bits, before in the next
  // two, and before 3 for the first row.
  for (int v = 0; v < Values; ++v) {
    for (unsigned code = 0; code < 16; ++code) {
      const unsigned now = code & 3, before = code >> 2 == 3 ? 0 : code >> 2;
      std::int64_t bits = 0, events = 0;
      for (std::size_t q = 0; q < Pairs_.size(); ++q) {
        if (value[q] != v) continue;
        const TPair& t = Pairs_[q];
        const unsigned above = opposite[q] ? 2 : 1, below = 3 - above;
        const std::int64_t gt0 = -static_cast<std::int64_t>(now == above), lt0 = -static_cast<std::int64_t>(now == below);
        const std::int64_t gt1 = -static_cast<std::int64_t>(before == above),
                           lt1 = -static_cast<std::int64_t>(before == below);
        bits |= (gt0 & t.Bit[0]) | (lt0 & t.Bit[1]) | (gt0 & lt1 & t.Bit[2]) | (lt0 & gt1 & t.Bit[3]);
        events |= (gt0 & t.Event[0]) | (lt0 & t.Event[1]) | (gt0 & lt1 & t.Event[2]) | (lt0 & gt1 & t.Event[3]);
      }
      // The first valued day of two rows has no day before it: no bits.
      if (code >> 2 == 3 && Rows_ == 2) bits = events = 0;
      SignTable_[16 * v + static_cast<int>(code)] =
          static_cast<std::int64_t>(static_cast<std::uint32_t>(bits)) | (events != 0 ? INT64_MIN : 0);
    }
  }
  w.Table_ = SignTable_;
  w.Out_ = Out_;
  w.Days_ = Days_;
  w.Pushed_ = w.Covered_ = Pushed_;
  w.Last_ = 0;
  w.LastEvent_ = LastEvent_;
  w.Before_ = 0;
  for (int v = 0; v < Values; ++v) w.Before_ |= 3u << (4 * v);
  return true;
}

void TSignalStream::Take(const TSignState& w) {
  if (w.Days_ < 0) {
    Active_ = false;
    return;
  }
  if (w.Pushed_ < 0) return;
  Pushed_ = Written_ = w.Pushed_;
  Bits_ = static_cast<int>(w.Last_);
  Event_ = w.Last_ < 0;
  LastEvent_ = Event_ ? w.Pushed_ : w.LastEvent_;
  Valued_ = 1;
}

bool TSignalStream::Finish() {
  if (!Active_) return false;
  if (Held_ > 0) EvaluateHeld();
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
  const int days = std::max(0, g.GetLastDate() - g.GetFirstDate() + 1);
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

void FixScale(TIndicator& Indicator, double Bottom, double Top) {
  TPriceScale* scale = Indicator.PriceScale();
  scale->AutoTop = false;
  scale->AutoBottom = false;
  scale->SetMaximum(Top);
  scale->SetMinimum(Bottom);
}

void ShowAllSignals(TIndicator& Indicator) {
  for (int i = 0; i < Indicator.Signals.Signals.Count(); ++i)
    Indicator.Signals.Signals.GetItem(i)->Visible = Indicator.Signals.Signals.GetItem(i)->DefaultVisible = true;
}

double LevelOf(const TIndicator& Indicator, const char* Parameter, bool Truncate) {
  const TIndicatorParameter* p = Indicator.Parameters.Find(Parameter);
  return p ? (Truncate ? std::trunc(p->Value) : p->Value) : 0;
}

void LevelLine(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, const char* Parameter, bool Truncate) {
  const double v = LevelOf(*Plot.Indicator, Parameter, Truncate);
  const TStore store(Plot, Records, Last);
  for (int i = 0; i <= Last; ++i) store(i, v);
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
