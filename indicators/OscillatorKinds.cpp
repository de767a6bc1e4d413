#include <algorithm>
#include <cmath>
#include <vector>

#include "indicators/IndicatorKinds.h"
#include "indicators/KindSupport.h"

namespace mivo {

using namespace kinds;

void SetWindowKind(TIndicator& ind, const char* type, const char* description, int help, bool drawZero,
                   TColor colour, bool tick) {
  ind.SetTypeName(type);
  ind.Description = description;
  ind.HelpContext = help;
  ind.OwnPane = true;
  ind.DrawZeroValues = drawZero;
  ind.Color = ind.DefaultColor = colour;
  ind.LabelColor = colour;
  if (tick && !ind.AllowsCompression(dcTick))
    ind.AllowedCompressions.insert(ind.AllowedCompressions.begin(), dcTick);
  if (!tick) {
    auto& c = ind.AllowedCompressions;
    c.erase(std::remove(c.begin(), c.end(), dcTick), c.end());
  }
}

namespace {
// Running mean of the last Short and the last Long values of a window of Long
// (fewer while the window fills); the oscillators' shape.
template <typename TValue>
void ShortLessLong(const TMIVOPriceDataRecordArray& Records, int Last, int Short, int Long, TValue&& Value,
                   const TStore& store) {
  const int n = Last + 1;
  std::vector<double> x(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = Value(Records[static_cast<std::size_t>(i)]);
  // The window holds at most Long values; the short mean looks at no more than that.
  const int window = std::max(Long, 0);
  const int shortCount = std::min(std::max(Short, 0), window);
  double sumS = 0, sumL = 0;
  for (int i = 0; i < n; ++i) {
    const double v = x[static_cast<std::size_t>(i)];
    sumS += v;
    sumL += v;
    if (i >= shortCount) sumS -= x[static_cast<std::size_t>(i - shortCount)];
    if (i >= window) sumL -= x[static_cast<std::size_t>(i - window)];
    if (((i + 1) & 1023) == 0) {  // re-add now and then against rounding
      sumS = sumL = 0;
      for (int j = std::max(0, i - shortCount + 1); j <= i; ++j) sumS += x[static_cast<std::size_t>(j)];
      for (int j = std::max(0, i - window + 1); j <= i; ++j) sumL += x[static_cast<std::size_t>(j)];
    }
    const int cs = std::min(i + 1, shortCount), cl = std::min(i + 1, window);
    const double ms = cs > 0 ? sumS / cs : 0, ml = cl > 0 ? sumL / cl : 0;
    store(i, ms - ml);
  }
}
}  // namespace

// --- MACD ------------------------------------------------------------------------------

TMACDBullish::TMACDBullish() {
  Test = {kinds::TSignalTest::BelowColumn, 1, 0, 0, 3};
  SetSignal(*this, "MACD Bullish", 1, skBullishCondition);
}
TMACDBullishCross::TMACDBullishCross() {
  Test = {kinds::TSignalTest::CrossAbove, 0, 1, 0, 3};
  SetSignal(*this, "MACD Bullish Cross", 2, skBullishEvent);
}
TMACDBearish::TMACDBearish() {
  Test = {kinds::TSignalTest::AboveColumn, 1, 0, 0, 3};
  SetSignal(*this, "MACD Bearish", 4, skBearishCondition);
}
TMACDBearishCross::TMACDBearishCross() {
  Test = {kinds::TSignalTest::CrossBelow, 0, 1, 0, 3};
  SetSignal(*this, "MACD Bearish Cross", 8, skBearishEvent);
}
TMACDBaseLineBullishCross::TMACDBaseLineBullishCross() {
  Test = {kinds::TSignalTest::CrossAboveLevel, 2, 0, 0, 3};
  SetSignal(*this, "MACD BaseLine Bullish Cross", 16, skBullishEvent);
}
TMACDBaseLineBearishCross::TMACDBaseLineBearishCross() {
  Test = {kinds::TSignalTest::CrossBelowLevel, 2, 0, 0, 3};
  SetSignal(*this, "MACD BaseLine Bearish Cross", 32, skBearishEvent);
}

void TIMACDLine::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "MACD", "Moving Average Convergence-Divergence Line", 1717, true, kRed, true);
  AddStyledPlot("MACD Graph", kRed, kBlue, psSolid, &CalculateMACD, 1);
  AddStyledPlot("MACD Line", kRed, kBlue, psSolid, &CalculateMACDSignal, 1);
  AddStyledPlot("MACD Histogram", kRed, kBlue, psHistogram, &CalculateMACDHistogram, 1);
  AddNumericParameter("Short Periods", ptInteger, 12);
  AddNumericParameter("Long Periods", ptInteger, 26);
  AddNumericParameter("Signal Periods", ptInteger, 9);
  Signals.Name = TypeName;
  Signals.RowCount = 2;
  Signals.IncludeClose = false;
  Signals.Signals.Add(std::make_unique<TMACDBullish>());
  Signals.Signals.Add(std::make_unique<TMACDBullishCross>());
  Signals.Signals.Add(std::make_unique<TMACDBearish>());
  Signals.Signals.Add(std::make_unique<TMACDBearishCross>());
  Signals.Signals.Add(std::make_unique<TMACDBaseLineBullishCross>());
  Signals.Signals.Add(std::make_unique<TMACDBaseLineBearishCross>());
  ShowAllSignals(*this);
}

namespace {
// The two averages of the MACD graph, seeded with 0.
struct TMACDAverages {
  double bs, as, bl, al, S = 0, L = 0;
  TMACDAverages(int s, int l) : bs(2.0 / (s + 1)), as(1 - 2.0 / (s + 1)), bl(2.0 / (l + 1)), al(1 - 2.0 / (l + 1)) {}
  double Step(double c) {
    S = as * S + bs * c;
    L = al * L + bl * c;
    return S - L;
  }
};
}  // namespace

void TIMACDLine::CalculateMACD(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  TMACDAverages m(IntParam(Plot, 0), IntParam(Plot, 1));
  const TStore store(Plot, Records, Last);
  const TMIVOPriceDataRecord* r = Records.data();
  for (int i = 0; i <= Last; ++i) store(i, m.Step(r[i].Close));
}

void TIMACDLine::CalculateMACDSignal(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int g = IntParam(Plot, 2);
  const double b = 2.0 / (g + 1), a = 1 - b;
  const TPlot* graphPlot = Plot.Indicator->Plots.GetItem(0);
  if (!graphPlot) return;
  const TSlotReader graph(*graphPlot);
  const TStore store(Plot, Records, Last);
  double G = 0;
  for (int i = 0; i <= Last; ++i) {
    const double v = graph(store.Slot(i));
    G = v * b + a * G;
    store(i, G);
  }
}

void TIMACDLine::CalculateMACDHistogram(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  TMACDAverages m(IntParam(Plot, 0), IntParam(Plot, 1));
  const int g = IntParam(Plot, 2);
  const double b = 2.0 / (g + 1), a = 1 - b;
  const TStore store(Plot, Records, Last);
  const TMIVOPriceDataRecord* r = Records.data();
  double G = 0;
  for (int i = 0; i <= Last; ++i) {
    const double d = m.Step(r[i].Close);
    G = a * G + b * d;
    store(i, d - G);
  }
}

namespace {
// The MACD's pass over the records without signals or with signals that go
// by the histogram's sign, each record's slot checked to rise as
// TRisingSlots does: a function of its own, whose state stays in registers.
struct TMACDPass {
  double as, bs, al, bl, b, a;  // the averages' weights as TMACDAverages has them, the line's
  double* Graph;
  double* Line;
  double* Histogram;
  TPlot::TSlotBits* Valued[3];
  int First, Count;
  bool Daily;
};

template <bool Signs>
__attribute__((noinline)) bool RunMACD(const TMACDPass& Pass, const TMIVOPriceDataRecord* r, int High,
                                       TSignalStream::TSignWriter& Writer) {
  const TMACDPass p = Pass;
  TSignalStream::TSignWriter w = Writer;
  double S = 0, L = 0, G = 0;
  int previous = -1;
  unsigned word = ~0u;
  TPlot::TSlotBits bits = 0;
  auto flush = [&] {
    if (word != ~0u)
      for (TPlot::TSlotBits* v : p.Valued) v[word] |= bits;
    bits = 0;
  };
  bool ok = true;
  for (int i = 0; i <= High; ++i) {
    __builtin_prefetch(r + i + 128);
    int s = i;
    if (p.Daily) {
      const double day = r[i].Date;
      if (!(std::fabs(day) < 3000000)) {
        ok = false;
        break;
      }
      s = static_cast<int>(day) - p.First;
    }
    if (s <= previous || s >= p.Count) {
      ok = false;
      break;
    }
    previous = s;
    // The steps of TMACDAverages, and the line's average as its own routine takes it.
    const double c = r[i].Close;
    S = p.as * S + p.bs * c;
    L = p.al * L + p.bl * c;
    const double d = S - L;
    G = d * p.b + p.a * G;
    const double h = d - G;
    p.Graph[s] = d;
    p.Line[s] = G;
    p.Histogram[s] = h;
    const unsigned at = static_cast<unsigned>(s) >> 6;
    if (at != word) {
      flush();
      word = at;
    }
    bits |= TPlot::TSlotBits(1) << (static_cast<unsigned>(s) & 63);
    if (Signs) w.PushRising(s, w.Sign(h));
  }
  flush();
  Writer = w;
  return ok;
}
}  // namespace

bool TIMACDLine::OnePass(const TMIVOPriceDataRecordArray& Records, int High) {
  if (Plots.Count() != 3 || High < 0 || Records.empty()) return false;
  High = std::min(High, static_cast<int>(Records.size()) - 1);
  if (!BeginPlots(Plots, Records, High)) return false;
  TPlot& graphPlot = *Plots.GetItem(0);
  const TIndicator& ind = *this;
  TMACDAverages m(TruncatedParameter(ind, 0), TruncatedParameter(ind, 1));
  const int g = TruncatedParameter(ind, 2);
  const double b = 2.0 / (g + 1), a = 1 - b;
  TSignalStream stream(Signals, Plots);
  {
    // Every record gets all three values.
    const TRisingValues graph(graphPlot), line(*Plots.GetItem(1)), histogram(*Plots.GetItem(2));
    TRisingBits valued{&graphPlot, Plots.GetItem(1), Plots.GetItem(2)};
    TRisingSlots slots{Records.data(), graphPlot.FirstSlotDate, graphPlot.SlotCount(), graphPlot.DailySlots()};
    const TMIVOPriceDataRecord* r = Records.data();
    double G = 0;
    // The graph is above the line when the histogram, their difference, is
    // above 0, so every signal reads the histogram's sign.
    TSignalStream::TSignWriter signs;
    const bool bySign = stream.SignWriter({{0, 1}, {2, -1}}, signs);
    // One pass over the records; Row(i, slot, graph, line, histogram) takes each row's values.
    auto run = [&](int From, int To, auto&& Row) {
      for (int i = From; i < To; ++i) {
        __builtin_prefetch(r + i + 128);
        int s;
        if (!slots.Next(i, s)) return false;
        // The line's average as its own routine takes it from the graph.
        const double d = m.Step(r[i].Close);
        G = d * b + a * G;
        const double h = d - G;
        graph.Set(s, d);
        line.Set(s, G);
        histogram.Set(s, h);
        valued.Set(s);
        Row(i, s, d, G, h);
      }
      return true;
    };
    const TMACDPass pass{m.as, m.bs, m.al, m.bl, b, a, graph.Values, line.Values, histogram.Values,
                         {graphPlot.ValuedBits(), Plots.GetItem(1)->ValuedBits(), Plots.GetItem(2)->ValuedBits()},
                         graphPlot.FirstSlotDate, graphPlot.SlotCount(), graphPlot.DailySlots()};
    if (!stream.Active()) {
      if (!RunMACD<false>(pass, r, High, signs)) return false;
    } else if (bySign) {
      // A copy of its own stays in registers through the loop.
      TSignalStream::TSignWriter w = signs;
      bool done;
      // The slots rise and stay below the plots' count: the writer need not check them again.
      if (w.Days() >= graphPlot.SlotCount())
        done = RunMACD<true>(pass, r, High, w);
      else
        done = run(0, High + 1, [&w](int, int s, double, double, double h) { w.Push(s, w.Sign(h)); });
      if (!done) return false;
      stream.Take(w);
    } else {
      // A block at a time, whose columns go to the signals as they are.
      constexpr int kBlock = 256;
      int slot[kBlock];
      double graphValue[kBlock], lineValue[kBlock], histogramValue[kBlock];
      const double* const columns[3] = {graphValue, lineValue, histogramValue};
      for (int from = 0; from <= High; from += kBlock) {
        const int count = std::min(kBlock, High - from + 1);
        const bool done = run(from, from + count, [&](int i, int s, double d, double l, double h) {
          const int j = i - from;
          slot[j] = s;
          graphValue[j] = d;
          lineValue[j] = l;
          histogramValue[j] = h;
        });
        if (!done) return false;
        stream.PushColumns(slot, count, columns);
      }
    }
  }
  EndPlots(Plots);
  if (!stream.Finish()) EvaluateSignals(Signals, Records, High, Plots);
  return true;
}

// --- momentum and rate of change ------------------------------------------------------------

void TIMomentum::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Momentum", "Momentum", 1718, true, kRed, true);
  PriceScale()->DisplayFormat = dfDecimal;
  AddStyledPlot("Momentum", kRed, kBlue, psSolid, &CalculateMomentum, 1);
  AddNumericParameter("Periods", ptInteger, 12);
  AddNumericParameter("Data Field", ptDataField, dfClose);
}

void TIMomentum::CalculateMomentum(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int n = IntParam(Plot, 0), field = IntParam(Plot, 1, dfClose);
  const TStore store(Plot, Records, Last);
  for (int i = 0; i <= Last; ++i) {
    double v = 0;
    if (n >= 0 && i >= n) {
      const double old = RecordField(Records[static_cast<std::size_t>(i - n)], field);
      v = old != 0 ? RecordField(Records[static_cast<std::size_t>(i)], field) - old : 0;
    }
    store(i, v);
  }
}

double TIRateOfChange::Rate(double Value, double Old) {
  // The old value as five decimals would show it.
  if (!(std::fabs(Old) >= 0.000005)) return 0;
  const double r = std::nearbyint(Value / Old * 10000) / 10000;
  return std::isfinite(r) ? r : 0;
}

void TIRateOfChange::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Rate Of Change", "Rate Of Change", 1719, false, kRed, true);
  LookbackFactor = 1;
  PriceScale()->DisplayFormat = dfDecimal;
  AddStyledPlot("ROC", kRed, kBlue, psSolid, &CalculateRateOfChange, 1);
  AddStyledPlot("Moving Average", kBlue, kRed, psSolid, &CalculateRateOfChangeAverage, 1);
  AddNumericParameter("Periods", ptInteger, 10);
  AddNumericParameter("Data Field", ptDataField, dfClose);
  AddNumericParameter("Periods MA", ptInteger, 10);
}

void TIRateOfChange::CalculateRateOfChange(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int n = IntParam(Plot, 0), field = IntParam(Plot, 1, dfClose);
  const TStore store(Plot, Records, Last);
  for (int i = 0; i <= Last; ++i) {
    const double v = (n >= 0 && i >= n) ? Rate(RecordField(Records[static_cast<std::size_t>(i)], field),
                                                RecordField(Records[static_cast<std::size_t>(i - n)], field))
                                         : 0;
    store(i, v);
  }
}

void TIRateOfChange::CalculateRateOfChangeAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int m = IntParam(Plot, 2), field = IntParam(Plot, 1, dfClose);
  const TStore store(Plot, Records, Last);
  std::vector<double> rates(static_cast<std::size_t>(std::max(Last + 1, 0)));
  double sum = 0;
  for (int i = 0; i <= Last; ++i) {
    const double r = (m >= 0 && i >= m) ? Rate(RecordField(Records[static_cast<std::size_t>(i)], field),
                                                RecordField(Records[static_cast<std::size_t>(i - m)], field))
                                         : 0;
    rates[static_cast<std::size_t>(i)] = r;
    sum += r;
    if (m > 0 && i >= m) sum -= rates[static_cast<std::size_t>(i - m)];
    const int count = std::min(i + 1, std::max(m, 0));
    store(i, count > 0 ? sum / count : 0);
  }
}

// --- oscillator ------------------------------------------------------------------------------

void TIOscillator::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Oscillator", "Oscillator", 1710, true, kRed, true);
  AddStyledPlot("Oscillator1", kRed, kBlue, psHistogram, &CalculateOscillator, 1);
  TPlot* second = AddStyledPlot("Oscillator2", kBlue, kBlue, psSolid, &CalculateOscillator, 1);
  second->Visible = second->DefaultVisible = false;
  const int shorts[] = {5, 10}, longs[] = {35, 70};
  for (int n = 1; n <= 2; ++n) {
    const std::string k = std::to_string(n);
    AddNumericParameter("Short Periods (Plot " + k + ")", ptInteger, shorts[n - 1])->Caption = "Short Periods" + k;
    AddNumericParameter("Long Periods (Plot " + k + ")", ptInteger, longs[n - 1])->Caption = "Long Periods" + k;
    AddNumericParameter("Data Field (Plot " + k + ")", ptDataField, dfClose)->Caption = "Data Field" + k;
  }
}

std::string TIOscillator::GetTitle() const {
  std::string inner;
  for (int p = 0; p < Parameters.Count(); ++p) {
    const TPlot* plot = Plots.GetItem(p / 3);
    if (plot && !plot->Visible) continue;
    inner += ParameterTitleText(*Parameters.GetItem(p)) + ", ";
  }
  if (inner.empty()) return TypeName;
  inner.resize(inner.size() - 2);
  return TypeName + " [" + inner + "]";
}

void TIOscillator::CalculateOscillator(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const std::string number = Plot.Name.size() > 10 ? Plot.Name.substr(10) : std::string();
  const TIndicator& ind = *Plot.Indicator;
  auto byCaption = [&](const std::string& caption) {
    for (int i = 0; i < ind.Parameters.Count(); ++i)
      if (ind.Parameters.GetItem(i)->Caption == caption) return TruncatedParameter(ind, i);
    return 0;  // a missing parameter counts as 0
  };
  const int field = byCaption("Data Field" + number), s = byCaption("Short Periods" + number),
            l = byCaption("Long Periods" + number);
  ShortLessLong(Records, Last, s, l, [field](const TMIVOPriceDataRecord& r) { return RecordField(r, field); },
                TStore(Plot, Records, Last));
}

// --- volume and open interest ----------------------------------------------------------------

TVMMPositive::TVMMPositive() {
  Test = {kinds::TSignalTest::Above, 0, 0, 0, 1};
  Name = "VMM Positive";
  Bit = 1;
  Color = DefaultColor = 0;
}
TVMMNegitive::TVMMNegitive() {
  Test = {kinds::TSignalTest::Below, 0, 0, 0, 1};
  Name = "VMM Negitive";
  Bit = 2;
  Color = DefaultColor = 0;
}

void TIVolumeWithMA::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Volume", "Volume with Moving Average", 1707, true, kRed, true);
  PriceScale()->DisplayFormat = dfInteger;
  LookbackFactor = 1;
  AddStyledPlot("Volume", kRed, kBlue, psHistogram, &CalculateVolume, 1);
  AddStyledPlot("Moving Average", kBlue, kRed, psSolid, &CalculateVolumeAverage, 1);
  AddNumericParameter("MA Periods", ptInteger, 200);
}

void TIVolumeWithMA::CalculateVolume(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const TStore store(Plot, Records, Last);
  for (int i = 0; i <= Last; ++i) store(i, static_cast<double>(Records[static_cast<std::size_t>(i)].Volume));
}

void TIVolumeWithMA::CalculateVolumeAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int n = IntParam(Plot, 0);
  if (n <= 0) return;
  const TStore store(Plot, Records, Last);
  // Whole-number volumes: an exact running sum.
  long double sum = 0;
  for (int i = 0; i <= Last; ++i) {
    sum += static_cast<long double>(Records[static_cast<std::size_t>(i)].Volume);
    if (i >= n) sum -= static_cast<long double>(Records[static_cast<std::size_t>(i - n)].Volume);
    if (i >= n) store(i, static_cast<double>(sum / n));
  }
}

void TIOnBalanceVolume::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "On Balance Volume", "On Balance Volume", 1709, false, kRed, true);
  PriceScale()->DisplayFormat = dfInteger;
  AddStyledPlot("OBV", kRed, kBlue, psSolid, &CalculateOnBalanceVolume, 1);
}

void TIOnBalanceVolume::CalculateOnBalanceVolume(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const TStore store(Plot, Records, Last);
  const TMIVOPriceDataRecord* r = Records.data();
  std::int64_t total = 0;
  // The first record has nothing to compare with and adds nothing.
  double previous = Last >= 0 ? r[0].Close : 0;
  for (int i = 0; i <= Last; ++i) {
    const double c = r[i].Close;
    const std::int64_t direction = c > previous ? 1 : c < previous ? -1 : 0;
    std::int64_t value;
    if (__builtin_mul_overflow(direction, r[i].Volume, &value) || __builtin_add_overflow(value, total, &value)) {
      store(i, 0);  // the total carries on from where it was
    } else {
      store(i, static_cast<double>(value));
      total = value;
    }
    previous = c;
  }
}

void TIVolumeMomentum::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Volume Momentum", "Volume Momentum", 1735, true, kRed, true);
  AddStyledPlot("Vol Momentum", kRed, kBlue, psSolid, &CalculateVolumeMomentum, 1);
  Signals.Name = TypeName;
  Signals.RowCount = 1;
  Signals.IncludeClose = false;
  Signals.Signals.Add(std::make_unique<TVMMPositive>());
  Signals.Signals.Add(std::make_unique<TVMMNegitive>());
  ShowAllSignals(*this);
}

void TIVolumeMomentum::CalculateVolumeMomentum(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const TStore store(Plot, Records, Last);
  const TMIVOPriceDataRecord* r = Records.data();
  for (int i = 1; i <= Last; ++i) store(i, (r[i].Close - r[i - 1].Close) * static_cast<double>(r[i].Volume));
}

void TIVolumeOscillator::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Volume Oscillator", "Volume Oscillator", 1711, true, kRed, true);
  AddStyledPlot("Vol. Oscillator", kRed, kBlue, psHistogram, &CalculateVolumeOscillator, 1);
  AddNumericParameter("Short Periods", ptInteger, 5);
  AddNumericParameter("Long Periods", ptInteger, 35);
}

void TIVolumeOscillator::CalculateVolumeOscillator(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  ShortLessLong(Records, Last, IntParam(Plot, 0), IntParam(Plot, 1),
                [](const TMIVOPriceDataRecord& r) { return static_cast<double>(r.Volume); }, TStore(Plot, Records, Last));
}

void TIOpenInterest::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Open Interest", "Open Interest", 1708, false, kRed, false);
  PriceScale()->DisplayFormat = dfInteger;
  AddStyledPlot("Open Interest", kRed, kBlue, psSolid, &CalculateOpenInterest, 1);
}

void TIOpenInterest::CalculateOpenInterest(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const TStore store(Plot, Records, Last);
  for (int i = 0; i <= Last; ++i) store(i, static_cast<double>(Records[static_cast<std::size_t>(i)].OpenInterest));
}

}  // namespace mivo
