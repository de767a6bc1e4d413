#pragma once
// Small helpers the calculated kinds share: storing a record's value, reading
// a plot's value at a record, parameters by position.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "indicators/MIVOIndicator.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "indicators/WideLoops.h"

namespace mivo::kinds {

inline constexpr TColor kRed = RGBColor(255, 0, 0), kBlue = RGBColor(0, 0, 255), kGreen = RGBColor(0, 128, 0),
                        kNavy = RGBColor(0, 0, 128), kPurple = RGBColor(128, 0, 128),
                        kFuchsia = RGBColor(255, 0, 255), kBlack = RGBColor(0, 0, 0);

// Stores values of the records of one calculation into one plot.
class TStore {
public:
  TStore(TPlot& Plot, const TMIVOPriceDataRecordArray& Records)
      : W_(Plot.Writer()), R_(Records.data()), First_(Plot.FirstSlotDate), Daily_(Plot.DailySlots()) {}
  // Through the indicator's slot column of the calculation's records (worked
  // out once for all its plots), so the records are not read again; a kind
  // of one plot reads the dates itself.
  TStore(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) : TStore(Plot, Records) {
    if (Plot.Indicator && Plot.Indicator->Plots.Count() > 1 && Last >= 0) Slots_ = Plot.Indicator->SlotColumn(Records, Last);
  }
  // -1 for a date outside the calendar (damaged data).
  int Slot(int i) const {
    if (Slots_) return Slots_[i];
    if (!Daily_) return i;
    const double d = R_[i].Date;
    return std::fabs(d) < 3000000 ? static_cast<int>(d) - First_ : -1;
  }
  void operator()(int i, double v) const { W_.Set(Slot(i), v); }

private:
  TPlot::TSlotWriter W_;
  const int* Slots_ = nullptr;
  const TMIVOPriceDataRecord* R_;
  int First_;
  bool Daily_;
};

// The value another plot of the same calculation holds at record i (0 when none).
inline double PlotValueAt(const TPlot* Plot, const TMIVOPriceDataRecordArray& Records, int i) {
  if (!Plot) return 0;
  const int slot = Plot->SlotOfRecord(Records, i);
  return slot < 0 ? 0 : Plot->SlotValue(slot);
}

// Set-up shared by the oscillators with fixed scales and level lines.
void FixScale(TIndicator& Indicator, double Bottom, double Top);
void ShowAllSignals(TIndicator& Indicator);
// A level parameter's value (0 when the indicator has none), whole when Truncate.
double LevelOf(const TIndicator& Indicator, const char* Parameter, bool Truncate);
// A level parameter drawn as a flat line over every record.
void LevelLine(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, const char* Parameter, bool Truncate);

// Reads a plot's day slots straight from its storage: a valued slot's value,
// else what the plot answers (a hidden value or 0).
class TSlotReader {
public:
  explicit TSlotReader(const TPlot& Plot) : Plot_(&Plot) {
    const TPlot::TSlotWriter w = const_cast<TPlot&>(Plot).Writer();
    Values_ = w.Values;
    Valued_ = w.Valued;
    Count_ = w.Count;
  }
  double operator()(int Slot) const {
    const unsigned s = static_cast<unsigned>(Slot);
    if (s >= Count_) return 0;
    if ((Valued_[s >> 6] >> (s & 63)) & 1) return Values_[s];
    return Plot_->SlotValue(Slot);
  }

private:
  const TPlot* Plot_;
  const double* Values_;
  const TPlot::TSlotBits* Valued_;
  unsigned Count_;
};

// A kind's signal as the test it makes on the evaluation rows, so that the
// kinds can run their signals without a call per signal and day.
struct TSignalTest {
  enum TKind : std::uint8_t {
    Above, Below, AboveColumn, BelowColumn, CrossAbove, CrossBelow, CrossAboveLevel, CrossBelowLevel
  };
  TKind Kind = Above;
  int A = 0;
  int B = 0;
  double Level = 0;
  int Columns = 1;  // the columns row 0 must have
};

// The test through the signals' own helpers.
bool RunSignalTest(const TSignalTest& Test, const TSignalRows& Rows);

// The same test over Rows x Columns values, row 0 first.
inline bool FastSignalTest(const TSignalTest& t, const double* v, int Rows, int Columns) {
  if (Rows <= 0 || Columns < t.Columns) return false;
  const bool hasA = t.A >= 0 && t.A < Columns, hasB = t.B >= 0 && t.B < Columns;
  switch (t.Kind) {
    case TSignalTest::Above: return hasA && v[t.A] > t.Level;
    case TSignalTest::Below: return hasA && v[t.A] < t.Level;
    case TSignalTest::AboveColumn: return hasA && hasB && v[t.A] > v[t.B];
    case TSignalTest::BelowColumn: return hasA && hasB && v[t.A] < v[t.B];
    case TSignalTest::CrossAbove:
      if (!(hasA && hasB && v[t.A] > v[t.B])) return false;
      for (int row = 1; row < Rows; ++row)
        if (v[row * Columns + t.A] < v[row * Columns + t.B]) return true;
      return false;
    case TSignalTest::CrossBelow:
      if (!(hasA && hasB && v[t.A] < v[t.B])) return false;
      for (int row = 1; row < Rows; ++row)
        if (v[row * Columns + t.A] > v[row * Columns + t.B]) return true;
      return false;
    case TSignalTest::CrossAboveLevel:
      if (!(hasA && v[t.A] > t.Level)) return false;
      for (int row = 1; row < Rows; ++row)
        if (v[row * Columns + t.A] < t.Level) return true;
      return false;
    case TSignalTest::CrossBelowLevel:
      if (!(hasA && v[t.A] < t.Level)) return false;
      for (int row = 1; row < Rows; ++row)
        if (v[row * Columns + t.A] > t.Level) return true;
      return false;
  }
  return false;
}

class IDescribedSignal {
public:
  virtual ~IDescribedSignal() = default;
  virtual const TSignalTest& Described() const = 0;
};

template <typename T>
class TKindSignal : public TSignalOf<T>, public IDescribedSignal {
public:
  bool Evaluate(const TSignalRows& Rows) const override { return RunSignalTest(Test, Rows); }
  const TSignalTest& Described() const override { return Test; }
  TSignalTest Test;
};

inline int IntParam(const TPlot& Plot, int Index, int Default = 0) {
  return TruncatedParameter(*Plot.Indicator, Index, Default);
}
inline double FloatParam(const TPlot& Plot, int Index, double Default = 0) {
  return ParameterValue(*Plot.Indicator, Index, Default);
}

// std::fmax without the library call: a NaN gives way to the other value.
inline double GreaterOf(double a, double b) { return (a >= b || b != b) ? a : b; }
// The true range against the previous record.
inline double TrueRange(const TMIVOPriceDataRecord& r, const TMIVOPriceDataRecord& prev) {
  return GreaterOf(GreaterOf(std::fabs(r.High - prev.Close), r.High - r.Low), std::fabs(r.Low - prev.Close));
}

}  // namespace mivo::kinds

namespace mivo::kinds {

// The signal bits of every day as the signal group's own evaluation gives
// them, fed one valued day at a time while the plots are computed (or read
// back from their slots afterwards): each valued day is evaluated once, and
// a day without a value repeats the bits of the valued day before it. Only
// daily slots without a Close column stream; Active() is false otherwise and
// the group evaluates itself.
class TSignalStream {
public:
  TSignalStream(TIndicatorSignalGroup& Group, const TPlotList& Plots);
  bool Active() const { return Active_; }
  // The plots' values (in plot order) at a slot where the first plot holds
  // a value; slots must rise, else the stream stops (Active() turns false).
  void Push(int Slot, const double* Row) {
    if (!Active_) return;
    if (Slot <= Pushed_ || Slot >= Days_) {
      Active_ = false;
      return;
    }
    Pushed_ = Slot;
    if (Zero_) return;
    if (!Inline_) {
      PushRows(Slot, Row);
      return;
    }
    // Buffered, so that each test runs over a block of days at a time.
    const int held = Held_;
    double* column = Columns_.data() + held;
    for (int p = 0; p < Plots_; ++p, column += kStride) *column = Row[p];
    Slots_[static_cast<std::size_t>(held)] = Slot;
    Held_ = held + 1;
    if (held + 1 == kBlock) EvaluateHeld();
  }
  // Push() for Count rows given a column per plot (Columns[p][j] is plot p
  // on row j). The tests read the columns where they are, so they must
  // stay as they are during the call only.
  void PushColumns(const int* Slot, int Count, const double* const* Columns);
  // Writes the days after the last valued one; false when the stream
  // stopped and the bits must be evaluated another way.
  bool Finish();

  // The tests of a kind whose every signal compares one of a few values
  // with 0 in its own way (above, below, crossed; a column against a column
  // or a level when the value is their difference, which has the sign of
  // the comparison for all doubles): the kind pushes the values' signs, the
  // bits come from a table per value, a row's bits the OR of its values'
  // entries. Per row inline, with no columns kept.
  struct TSignPair {
    int A, B;          // the columns compared, or A against Level when B < 0
    int Value = 0;     // the writer's value that is A less B (or A less Level)
    double Level = 0;
  };
  // What a writer carries from row to row and hands back to the stream.
  class TSignState {
  public:
    // The sign of a value: 1 above 0, 2 below, 0 neither (NaN too).
    static unsigned Sign(double Value) { return static_cast<unsigned>(Value > 0) | static_cast<unsigned>(Value < 0) << 1; }
    int Days() const { return Days_; }

  protected:
    friend class TSignalStream;
    // Per value the bits by its sign now and before (before 3: the first
    // row, which may have none); negative for an event.
    const std::int64_t* Table_ = nullptr;
    int* Out_ = nullptr;
    std::int64_t Last_ = 0;  // the last row's bits
    int Days_ = -1, Pushed_ = -1, Covered_ = -1, LastEvent_ = -1;
    unsigned Before_ = 3;  // the row before's signs
    void Write(int Slot, int Bits) {
      for (int d = Covered_ + 1; d < Slot; ++d) Out_[d] = static_cast<int>(Last_);
      const int to = std::min(Slot + 4, Days_);
      for (int d = Slot; d < to; ++d) Out_[d] = Bits;
      Covered_ = to - 1;
    }
  };
  // The writer of N values' signs, value k's sign in bits 4k and 4k + 1
  // (the sign before goes two bits above it, so that each value's entry is
  // its four bits).
  template <int N>
  class TSignsWriter : public TSignState {
    static_assert(N >= 1 && N <= 4);

  public:
    template <typename... T>
    static unsigned Signs(T... Values) {
      static_assert(sizeof...(T) == N);
      unsigned signs = 0, shift = 0;
      ((signs |= Sign(Values) << shift, shift += 4), ...);
      return signs;
    }
    // Signs() of four rows at once, each value a vector of the rows' four.
    template <typename... T>
    __attribute__((always_inline)) static void Signs4(std::uint32_t* Out, T... Values) {
      static_assert(sizeof...(T) == N);
      using TUnsigned4 = std::uint32_t __attribute__((vector_size(16)));
      TMask4 signs = {0, 0, 0, 0};
      long long shift = 0;
      ((signs |= ((Values > 0) & (1LL << shift)) | ((Values < 0) & (2LL << shift)), shift += 4), ...);
      const TUnsigned4 narrow = __builtin_convertvector(signs, TUnsigned4);
      std::memcpy(Out, &narrow, sizeof narrow);
    }
    void Push(int Slot, unsigned Signs) {
      // A stop shows as no days.
      if (Slot <= Pushed_ || Slot >= Days_) {
        Days_ = -1;
        return;
      }
      PushRising(Slot, Signs);
    }
    // Push() for a slot known to rise from the one before, below Days().
    void PushRising(int Slot, unsigned Signs) { Put(Slot, Signs, BitsOf(Signs, Before_)); }
    // PushRising() for Count rows, Signs(j) giving row j's: the writer
    // stays in registers meanwhile.
    template <typename TSigns>
    void PushRising(const int* Slot, int Count, TSigns&& Signs) {
      TSignsWriter w = *this;
      // Conditions hold for long stretches: a run of rows that only carries
      // the last bits on, without an event, has its days filled at once.
      constexpr int kRun = 16;
      int j = 0;
      for (; j + kRun <= Count; j += kRun) {
        unsigned signs[kRun];
        std::int64_t bits[kRun], changed = 0;
        unsigned before = w.Before_;
        for (int q = 0; q < kRun; ++q) {
          signs[q] = Signs(j + q);
          bits[q] = w.BitsOf(signs[q], before);
          changed |= bits[q] ^ w.Last_;
          before = signs[q];
        }
        if (changed == 0 && w.Last_ >= 0) {
          const int end = std::min(Slot[j + kRun - 1] + 3, w.Days_ - 1);
          std::fill(w.Out_ + w.Covered_ + 1, w.Out_ + end + 1, static_cast<int>(w.Last_));
          w.Covered_ = end;
          w.Before_ = before;
          w.Pushed_ = Slot[j + kRun - 1];
        } else {
          for (int q = 0; q < kRun; ++q) w.Put(Slot[j + q], signs[q], bits[q]);
        }
      }
      for (; j < Count; ++j) w.PushRising(Slot[j], Signs(j));
      *this = w;
    }

  private:
    // The bits of a row with Signs after a row with Before.
    std::int64_t BitsOf(unsigned Signs, unsigned Before) const {
      const unsigned code = Signs | Before << 2;
      std::int64_t t = Table_[code & 15];
      for (int k = 1; k < N; ++k) t |= Table_[16 * k + ((code >> 4 * k) & 15)];
      return t;
    }
    void Put(int Slot, unsigned Signs, std::int64_t t) {
      Before_ = Signs;
      const int b = static_cast<int>(t);
      // The days after the last valued one repeat its bits; it wrote four
      // of them, which covers weekends and a day off.
      if (Slot <= Covered_ + 1 && Slot <= Days_ - 4) {
        const std::int32_t four[4] = {b, b, b, b};
        std::memcpy(Out_ + Slot, four, sizeof four);
        Covered_ = Slot + 3;
      } else {
        Write(Slot, b);
      }
      // The days up to this one repeat an event too.
      LastEvent_ = Last_ < 0 ? Slot - 1 : LastEvent_;
      Last_ = t;
      Pushed_ = Slot;
    }
  };
  using TSignWriter = TSignsWriter<1>;
  // False (and the kind pushes its columns) when some test is not on one
  // of Pairs or the stream takes no pushes of this kind; the writer's rows
  // must be all the stream gets, and Take() hands them back before Finish().
  template <int N>
  bool SignWriter(std::initializer_list<TSignPair> Pairs, TSignsWriter<N>& Writer) {
    return StartSigns(Pairs, N, Writer);
  }
  void Take(const TSignState& Writer);

private:
  static constexpr int kBlock = 256;
  // A buffered column's place: the block and a little more, so that the
  // columns do not fall on the same cache sets.
  static constexpr int kStride = kBlock + 8;
  // The tests on one pair of columns (or a column and a level), run
  // together: the bits and events of "above", "below", "crossed above" and
  // "crossed below" A against B.
  struct TPair {
    int A, B;  // columns of the row; B is unused for a level
    bool Level;
    double Value;  // the level
    std::int64_t Bit[4];
    std::int64_t Event[4];  // all ones for an event
  };
  // Days after the last written one up to Slot (excluded) repeat its bits.
  void FillTo(int Slot) {
    for (int s = Written_ + 1; s < Slot; ++s) Out_[s] = Bits_;
    if (Slot > Written_ + 1 && Event_) LastEvent_ = Slot - 1;
    Written_ = std::max(Written_, Slot - 1);
  }
  void Write(int Slot, int Bits, bool Event) {
    FillTo(Slot);
    Out_[Slot] = Bits_ = Bits;
    Event_ = Event;
    if (Event) LastEvent_ = Slot;
    Written_ = Slot;
  }
  // The tests over n rising rows (at most a block) of the given columns,
  // the row before them kept from the last call.
  void Evaluate(const int* Slot, int n, const double* const* Columns);
  void EvaluateHeld();
  void PushRows(int Slot, const double* Row);  // any number of rows, through the signals' own tests

  TIndicatorSignalGroup& Group_;
  bool Active_ = false;
  bool Zero_ = false;  // a span from day 0: no bits at all
  bool Inline_ = true;
  int Plots_ = 0, Rows_ = 1, Days_ = 0, Pushed_ = -1, Written_ = -1, Valued_ = 0, Held_ = 0;
  int Bits_ = 0, LastEvent_ = -1;
  bool Event_ = false;
  int* Out_ = nullptr;
  std::vector<TPair> Pairs_;
  std::vector<double> Columns_;  // the rows pushed one at a time, per plot
  std::vector<double> Before_;   // per plot the row before the next one evaluated
  std::vector<int> Slots_;
  std::vector<const TSignal*> Signals_;
  TSignalRows SignalRows_;
  static constexpr int kMostSigns = 4;
  bool StartSigns(std::initializer_list<TSignPair> Pairs, int Values, TSignState& Writer);
  std::int64_t SignTable_[16 * kMostSigns] = {};
};

// The whole evaluation over the plots' day slots (the group's own for other data).
void EvaluateSignals(TIndicatorSignalGroup& Group, const TMIVOPriceDataRecordArray& Records, int Last,
                     const TPlotList& Plots);

// The slot of record i in a kind's one-pass calculation, checked to rise
// from the slot before it; false (and the kind takes its routines one plot
// after another) for anything else: damaged or repeated dates.
struct TRisingSlots {
  const TMIVOPriceDataRecord* Records;
  int First;
  int Count;
  bool Daily;
  int Previous = -1;
  bool Next(int i, int& Slot) {
    if (!Daily) {
      Slot = i;
    } else {
      const double d = Records[i].Date;
      if (!(std::fabs(d) < 3000000)) return false;
      Slot = static_cast<int>(d) - First;
    }
    if (Slot <= Previous || Slot >= Count) return false;
    Previous = Slot;
    return true;
  }
};

// A plot's stores in a one-pass calculation: the slots rise (and are
// checked), so the value bits of a word are gathered before it is written.
class TRisingWriter {
public:
  explicit TRisingWriter(TPlot& Plot) {
    const TPlot::TSlotWriter w = Plot.Writer();
    Values_ = w.Values;
    Valued_ = w.Valued;
  }
  ~TRisingWriter() { Flush(); }
  TRisingWriter(const TRisingWriter&) = delete;
  TRisingWriter& operator=(const TRisingWriter&) = delete;
  void Set(int Slot, double Value) {
    Values_[Slot] = Value;
    const unsigned w = static_cast<unsigned>(Slot) >> 6;
    if (w != Word_) {
      Flush();
      Word_ = w;
    }
    Bits_ |= TPlot::TSlotBits(1) << (static_cast<unsigned>(Slot) & 63);
  }
  void Flush() {
    if (Word_ != ~0u) Valued_[Word_] |= Bits_;
    Bits_ = 0;
  }

private:
  double* Values_;
  TPlot::TSlotBits* Valued_;
  unsigned Word_ = ~0u;
  TPlot::TSlotBits Bits_ = 0;
};

// The value bits alone of plots stored at the same rising slots, gathered
// once for all of them; their values go through TRisingValues.
class TRisingBits {
public:
  TRisingBits(std::initializer_list<TPlot*> Plots) {
    for (TPlot* p : Plots)
      if (p && Count_ < kMost) Valued_[Count_++] = p->ValuedBits();
  }
  ~TRisingBits() { Flush(); }
  TRisingBits(const TRisingBits&) = delete;
  TRisingBits& operator=(const TRisingBits&) = delete;
  void Set(int Slot) {
    const unsigned w = static_cast<unsigned>(Slot) >> 6;
    if (w != Word_) {
      Flush();
      Word_ = w;
    }
    Bits_ |= TPlot::TSlotBits(1) << (static_cast<unsigned>(Slot) & 63);
  }
  void Flush() {
    if (Word_ != ~0u)
      for (int p = 0; p < Count_; ++p) Valued_[p][Word_] |= Bits_;
    Bits_ = 0;
  }

private:
  static constexpr int kMost = 8;
  TPlot::TSlotBits* Valued_[kMost] = {};
  int Count_ = 0;
  unsigned Word_ = ~0u;
  TPlot::TSlotBits Bits_ = 0;
};
// A level line: the level in every slot of the span, kept once by the plot
// (a slot without its value bit shows nothing); the bits go through
// TRisingBits.
inline void FillLevel(TPlot& Plot, double Level) { Plot.SetLevel(Level); }
// Sets the value bits of Count rising slots in each of Plots' bit words,
// the bits of a word gathered in a register first.
inline void SetValued(TPlot::TSlotBits* const* Valued, int Plots, const int* Slot, int Count) {
  if (Count <= 0) return;
  unsigned word = static_cast<unsigned>(Slot[0]) >> 6;
  TPlot::TSlotBits bits = 0;
  for (int j = 0; j < Count; ++j) {
    const unsigned s = static_cast<unsigned>(Slot[j]);
    if (s >> 6 != word) {
      for (int p = 0; p < Plots; ++p) Valued[p][word] |= bits;
      bits = 0;
      word = s >> 6;
    }
    bits |= TPlot::TSlotBits(1) << (s & 63);
  }
  for (int p = 0; p < Plots; ++p) Valued[p][word] |= bits;
}
struct TRisingValues {
  explicit TRisingValues(TPlot& Plot) : Values(Plot.Writer().Values) {}
  void Set(int Slot, double Value) const { Values[Slot] = Value; }
  double* Values;
};

// Starts every plot of a one-pass calculation; false when the records give
// them no span (as each plot's own calculation would find).
bool BeginPlots(TPlotList& Plots, const TMIVOPriceDataRecordArray& Records, int Last);
void EndPlots(TPlotList& Plots);

}  // namespace mivo::kinds

// A calculation that ends with the evaluation above.
#define MIVO_FAST_SIGNAL_CALCULATION                                                   \
  void CalculateRange(const TMIVOPriceDataRecordArray& Records, int High) override {   \
    NextCalculation();                                                                 \
    PrepareCalculationData(Records, High);                                             \
    for (int i = 0; i < Plots.Count(); ++i) Plots.GetItem(i)->CalculateRange(Records, High); \
    kinds::EvaluateSignals(Signals, Records, High, Plots);                            \
    ReleaseCalculationData(Records, High);                                             \
  }

// A calculation of all plots and the signals in one pass over the records
// (OnePass), the routines one plot after another where it declines.
#define MIVO_ONE_PASS_CALCULATION                                                      \
  void CalculateRange(const TMIVOPriceDataRecordArray& Records, int High) override {   \
    NextCalculation();                                                                 \
    PrepareCalculationData(Records, High);                                             \
    if (!OnePass(Records, High)) {                                                     \
      for (int i = 0; i < Plots.Count(); ++i) Plots.GetItem(i)->CalculateRange(Records, High); \
      kinds::EvaluateSignals(Signals, Records, High, Plots);                          \
    }                                                                                  \
    ReleaseCalculationData(Records, High);                                             \
  }                                                                                    \
  bool OnePass(const TMIVOPriceDataRecordArray& Records, int High);
