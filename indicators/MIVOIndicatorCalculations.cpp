#include "indicators/MIVOIndicatorCalculations.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/Formatting.h"
#include "indicators/MultipleMovingAverages.h"
#include "indicators/WideLoops.h"

namespace mivo {

namespace {
constexpr TColor kNavy = RGBColor(0, 0, 128), kBlue = RGBColor(0, 0, 255), kRed = RGBColor(255, 0, 0),
                 kFuchsia = RGBColor(255, 0, 255);

}  // namespace

std::string calc::ShortestText(double Value) { return FloatToStr(Value); }

void calc::ScaledDeviations(const double* X, int Count, int N, double K, double* Out) {
  if (N <= 0) {
    for (int i = 0; i < Count; ++i) Out[i] = 0;
    return;
  }
  double means[kReseed];
  for (int from = 0; from < Count; from += kReseed)
    BollingerStretch(X, from, std::min(Count - 1, from + kReseed - 1), Count - 1, N, K, means, Out + from);
}

void calc::SimpleAveragesIntoSlots(const double* X, int Records, const int* Periods, const TSlotStore* Stores,
                                   int Count) {
  // Up to four sums side by side: more would leave the registers.
  constexpr int kMost = 4;
  std::vector<int> waiting;
  for (int k = 0; k < Count; ++k) {
    if (Periods[k] > 0 && Records > Periods[k]) waiting.push_back(k);
    else SimpleAverage(X, Records, Periods[k], Stores[k]);
  }
  while (!waiting.empty()) {
    const TSlotStore& lead = Stores[waiting.front()];
    int n[kMost];
    TSlotStore store[kMost] = {lead, lead, lead, lead};
    int taken = 0;
    for (auto k = waiting.begin(); k != waiting.end() && taken < kMost;) {
      const TSlotStore& s = Stores[*k];
      if (s.Slot != lead.Slot || s.Slots.Count != lead.Slots.Count) {
        ++k;
        continue;
      }
      n[taken] = Periods[*k];
      store[taken++] = s;
      k = waiting.erase(k);
    }
    switch (taken) {
      case 4: SimpleAveragesOfSlots<4>(X, Records, n, store); break;
      case 3: SimpleAveragesOfSlots<3>(X, Records, n, store); break;
      case 2: SimpleAveragesOfSlots<2>(X, Records, n, store); break;
      default: SimpleAveragesOfSlots<1>(X, Records, n, store); break;
    }
  }
}

std::size_t DoubleFieldOffset(int Field) {
  switch (Field) {
    case dfOpen: return offsetof(TMIVOPriceDataRecord, Open);
    case dfHigh: return offsetof(TMIVOPriceDataRecord, High);
    case dfLow: return offsetof(TMIVOPriceDataRecord, Low);
    case dfBid: return offsetof(TMIVOPriceDataRecord, Bid);
    case dfAsk: return offsetof(TMIVOPriceDataRecord, Ask);
    case dfVolume:
    case dfOpenInterest: return 0;
    default: return offsetof(TMIVOPriceDataRecord, Close);
  }
}

double WeightedAverageOfLast(int Count, const std::vector<double>& Window) {
  const int n = std::min(Count, static_cast<int>(Window.size()));
  if (n <= 0) return 0;
  const std::size_t first = Window.size() - static_cast<std::size_t>(n);
  double weighted = 0, weights = 0;
  for (int p = 0; p < n; ++p) {
    weighted += (p + 1) * Window[first + static_cast<std::size_t>(p)];
    weights += p + 1;
  }
  return weights == 0 ? 0 : weighted / weights;
}

double ScaledDeviation(const std::vector<double>& Window, double Factor) {
  return calc::ExactDeviation(Window.data(), static_cast<int>(Window.size()) - 1, static_cast<int>(Window.size()),
                              Factor);
}

int TruncatedParameter(const TIndicator& Indicator, int Index, int Default) {
  const TIndicatorParameter* p = Indicator.Parameters.GetItem(Index);
  if (!p || !std::isfinite(p->Value)) return Default;
  const double v = std::trunc(p->Value);
  return v > 1e9 ? 1000000000 : v < -1e9 ? -1000000000 : static_cast<int>(v);
}

double ParameterValue(const TIndicator& Indicator, int Index, double Default) {
  const TIndicatorParameter* p = Indicator.Parameters.GetItem(Index);
  return p ? p->Value : Default;
}

namespace {
void SetOverlay(TIndicator& ind, const char* type, const char* description, int help, TColor colour) {
  ind.SetTypeName(type);
  ind.Description = description;
  ind.HelpContext = help;
  ind.OwnPane = false;
  ind.DrawZeroValues = false;
  ind.Color = ind.DefaultColor = colour;
  ind.LabelColor = colour;
  if (!ind.AllowsCompression(dcTick)) ind.AllowedCompressions.insert(ind.AllowedCompressions.begin(), dcTick);
}

}  // namespace

// --- displaced average -----------------------------------------------------------------

TMADisplacedBullish::TMADisplacedBullish() {
  SetSignal(*this, "Bullish Displaced MA", 4, skBullishCondition);
  Parameters = "Periods=6,\"Day Offset=4\",\"Data Field=1\"";
}
bool TMADisplacedBullish::Evaluate(const TSignalRows& r) const {
  return r.RowCount > 0 && r.ColumnCount >= 2 && IsAboveColumn(r, 1, 0);
}
TMADiplacedBullishCross::TMADiplacedBullishCross() {
  SetSignal(*this, "Bullish Displaced MA Cross", 1, skBullishEvent);
  Parameters = "Periods=6,\"Day Offset=4\",\"Data Field=1\"";
}
bool TMADiplacedBullishCross::Evaluate(const TSignalRows& r) const {
  return r.RowCount > 0 && r.ColumnCount >= 2 && CrossedAbove(r, 1, 0);
}
TMADisplacedBearish::TMADisplacedBearish() {
  SetSignal(*this, "Bearish Displaced MA", 8, skBearishCondition);
  Parameters = "Periods=6,\"Day Offset=4\",\"Data Field=2\"";
}
bool TMADisplacedBearish::Evaluate(const TSignalRows& r) const {
  return r.RowCount > 0 && r.ColumnCount >= 2 && IsBelowColumn(r, 1, 0);
}
TMADiplacedBearishCross::TMADiplacedBearishCross() {
  SetSignal(*this, "Bearish Displaced MA Cross", 2, skBearishEvent);
  Parameters = "Periods=6,\"Day Offset=4\",\"Data Field=2\"";
}
bool TMADiplacedBearishCross::Evaluate(const TSignalRows& r) const {
  return r.RowCount > 0 && r.ColumnCount >= 2 && CrossedBelow(r, 1, 0);
}

void TIMovingAverage::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetOverlay(*this, "Mov Avg - Displaced", "Displaced Moving Average", 1702, kNavy);
  LookbackFactor = 1;
  AddStyledPlot("Simple MA", kNavy, kBlue, psSolid, &CalculateDisplacedAverage, 1);
  AddNumericParameter("Periods", ptInteger, 21);
  AddNumericParameter("Data Field", ptDataField, dfClose);
  AddNumericParameter("Day Offset", ptInteger, 0)->ZeroAllowed = true;
  Signals.Name = TypeName;
  Signals.RowCount = 2;
  Signals.IncludeClose = true;
  Signals.SingleSelection = true;
  Signals.Signals.Add(std::make_unique<TMADisplacedBullish>());
  Signals.Signals.Add(std::make_unique<TMADiplacedBullishCross>());
  Signals.Signals.Add(std::make_unique<TMADisplacedBearish>());
  Signals.Signals.Add(std::make_unique<TMADiplacedBearishCross>());
  for (int i = 0; i < Signals.Signals.Count(); ++i)
    Signals.Signals.GetItem(i)->Visible = Signals.Signals.GetItem(i)->DefaultVisible = true;
}

void TIMovingAverage::CalculateDisplacedAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  TIndicator& ind = *Plot.Indicator;
  const int n = TruncatedParameter(ind, 0), field = TruncatedParameter(ind, 1, dfClose),
            offset = TruncatedParameter(ind, 2);
  WithPlotInput(Plot, Records, Last, field, [&](const auto& x, const auto& store) {
    calc::SimpleAverage(x, Last + 1, n, [&](int i, double v) {
      const long target = static_cast<long>(i) + offset;
      if (target < 0 || target > Last) return;  // moved beyond the records: dropped
      store(static_cast<int>(target), v);
    });
  });
}

// --- weighted average ------------------------------------------------------------------

void TIWeightedMA::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetOverlay(*this, "Mov Avg - Weighted", "Weighted Moving Average", 1736, kNavy);
  AddStyledPlot("Weighted MA", kBlue, kBlue, psSolid, &CalculateWeightedAverage, 1);
  AddNumericParameter("Periods", ptInteger, 21);
  AddNumericParameter("Data Field", ptDataField, dfClose);
}

void TIWeightedMA::CalculateWeightedAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  TIndicator& ind = *Plot.Indicator;
  const int n = TruncatedParameter(ind, 0);
  WithPlotInput(Plot, Records, Last, TruncatedParameter(ind, 1, dfClose),
                [&](const auto& x, const auto& store) { calc::WeightedAverage(x, Last + 1, n, store); });
}

// --- percentage bands ------------------------------------------------------------------

double TIMovingAverageBands::BandFactor(int Percent, bool Upper) {
  if (Percent == 0) return 1;
  return Upper ? 1 + Percent / 100.0 : 1 - Percent / 100.0;
}

void TIMovingAverageBands::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetOverlay(*this, "Mov Avg - Bands", "Mov Avg - Bands", 1705, kBlue);
  LookbackFactor = 1;
  AddStyledPlot("MA Upper Band", kBlue, kRed, psSolid, &CalculateUpperBand, 1);
  AddStyledPlot("MA Lower Band", kBlue, kRed, psSolid, &CalculateLowerBand, 1);
  AddNumericParameter("Periods", ptInteger, 21);
  AddNumericParameter("Data Field", ptDataField, dfClose);
  AddNumericParameter("Top Percent", ptInteger, 5);
  AddNumericParameter("Bottom Percent", ptInteger, 5);
}

namespace {
void BandRoutine(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, bool Upper) {
  TIndicator& ind = *Plot.Indicator;
  const double factor = TIMovingAverageBands::BandFactor(TruncatedParameter(ind, Upper ? 2 : 3), Upper);
  const int n = TruncatedParameter(ind, 0);
  WithPlotInput(Plot, Records, Last, TruncatedParameter(ind, 1, dfClose), [&](const auto& x, const auto& store) {
    calc::SimpleAverage(x, Last + 1, n, [&](int i, double v) { store(i, factor * v); });
  });
}
}  // namespace

void TIMovingAverageBands::CalculateUpperBand(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  BandRoutine(Plot, Records, Last, true);
}
void TIMovingAverageBands::CalculateLowerBand(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  BandRoutine(Plot, Records, Last, false);
}

// --- Bollinger bands -------------------------------------------------------------------

void TIBollingerBands::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetOverlay(*this, "Bollinger Bands", "Bollinger Bands", 1704, kFuchsia);
  AddStyledPlot("B.Bands MA", kFuchsia, kBlue, psSolid, &CalculateBollingerAverage, 1);
  AddStyledPlot("B.Bands Upper", kFuchsia, kBlue, psSolid, &CalculateBollingerUpper, 1);
  AddStyledPlot("B.Bands Lower", kFuchsia, kBlue, psSolid, &CalculateBollingerLower, 1);
  AddNumericParameter("Periods", ptInteger, 20);
  AddNumericParameter("Standard Deviations", ptFloat, 2);
}

namespace {
// Where the bands' one pass stores: the three plots share their span and
// slots.
struct TBandSlots {
  double* Values[3];  // average, upper, lower
  TPlot::TSlotBits* Valued[3];
  unsigned Count;
  bool Daily;
  int FirstDay;
};

// The three plots straight from the records, a block of records at a time:
// the running sums (the one chain that cannot be split) with the blocks'
// slots and value bits, then the divisions and roots four records at a time
// straight into the day slots; a block's sums stay in the first-level cache
// between the two. The values are those of the plot routines bit for bit:
// the same sums in the same order, re-added at the same records, the same
// formulas.
MIVO_WIDE_LOOPS void BollingerRecords(const TMIVOPriceDataRecord* r, int High, int N, double K, const TBandSlots& out) {
  const TRecordColumn x{r, offsetof(TMIVOPriceDataRecord, Close)};
  const double n = N, inverse = 1.0 / N, inverseLess = N > 1 ? 1.0 / (N - 1) : 0;
  double* const mv = out.Values[0];
  double* const uv = out.Values[1];
  double* const lv = out.Values[2];
  const unsigned count = out.Count;
  // Slots mostly rise with the records, so the value bits of a word are
  // gathered before it is written.
  unsigned word = ~0u;
  TPlot::TSlotBits bits = 0;
  auto flush = [&] {
    if (word == ~0u) return;
    for (TPlot::TSlotBits* v : out.Valued) v[word] |= bits;
  };
  auto mark = [&](unsigned slot) {
    const unsigned w = slot >> 6;
    if (w != word) {
      flush();
      word = w;
      bits = 0;
    }
    bits |= TPlot::TSlotBits(1) << (slot & 63);
  };
  const bool daily = out.Daily;
  const int firstDay = out.FirstDay;
  auto slotOf = [&](int i) { return daily ? static_cast<int>(r[i].Date) - firstDay : i; };
  // Stores a slot within the span.
  auto emit = [&](int slot, double mean, double upper, double lower) {
    mv[slot] = mean;
    uv[slot] = upper;
    lv[slot] = lower;
  };
  auto store = [&](int slot, double mean, double upper, double lower) {
    if (static_cast<unsigned>(slot) >= count) return;
    emit(slot, mean, upper, lower);
    mark(static_cast<unsigned>(slot));
  };
  // A window that is flat, or nearly so, is settled exactly.
  auto settle = [&](int i) { return N <= 1 ? 0.0 : calc::ExactDeviation(x, i, N, K); };
  // A full window's deviation from its sums.
  auto deviation = [&](int i, double ref, double s1, double s2) {
    const double variance = (s2 - s1 * s1 * inverse) * inverseLess;
    const double centre = ref + s1 * inverse;
    if (!(variance > 1e-12 * centre * centre)) return settle(i);
    const double sd = K * std::sqrt(variance);
    return std::isfinite(sd) ? sd : 0;
  };
  const TDouble4 vn = {n, n, n, n}, vinv = {inverse, inverse, inverse, inverse},
                 vless = {inverseLess, inverseLess, inverseLess, inverseLess}, vk = {K, K, K, K},
                 vtiny = {1e-12, 1e-12, 1e-12, 1e-12};
  const TMask4 vabs = {0x7fffffffffffffff, 0x7fffffffffffffff, 0x7fffffffffffffff, 0x7fffffffffffffff},
               vinf = {0x7ff0000000000000, 0x7ff0000000000000, 0x7ff0000000000000, 0x7ff0000000000000};
  constexpr int kBlock = 32;
  alignas(32) double totals[kBlock], sums[kBlock], squares[kBlock];
  int slots[kBlock];
  for (int from = 0; from <= High; from += calc::kReseed) {
    const int to = std::min(High, from + calc::kReseed - 1);
    // The sums are of the values less a reference value near them, so that
    // the squares do not swamp the deviation; they start afresh at every
    // stretch.
    const double ref = r[from].Close;
    double sum = 0, s1 = 0, s2 = 0;
    for (int j = from - std::min(from + 1, N) + 1; j <= from; ++j) {
      const double v = r[j].Close, d = v - ref;
      sum += v;
      s1 += d;
      s2 += d * d;
    }
    const TDouble4 vref = {ref, ref, ref, ref};
    int i = from;
    // The first records (windows not yet full) one at a time.
    for (; i <= to && (i == from || i < N); ++i) {
      if (i > from) {
        const double v = r[i].Close, d = v - ref;
        if (i >= N) {
          const double o = r[i - N].Close, e = o - ref;
          sum += v - o;
          s1 += d - e;
          s2 += d * d - e * e;
        } else {
          sum += v;
          s1 += d;
          s2 += d * d;
        }
      }
      const int c = std::min(i + 1, N);
      double mean, d = 0;
      if (c < N) {
        mean = sum / c;
        if (c > 1) {
          const double inv = 1.0 / c, invLess = 1.0 / (c - 1);
          const double centre = ref + s1 * inv;
          const double variance = (s2 - s1 * s1 * inv) * invLess;
          if (!(variance > 1e-12 * centre * centre)) {
            d = calc::ExactDeviation(x, i, c, K);
          } else {
            const double sd = K * std::sqrt(variance);
            d = std::isfinite(sd) ? sd : 0;
          }
        }
      } else {
        mean = sum / n;
        d = deviation(i, ref, s1, s2);
      }
      store(slotOf(i), mean, mean + d, mean - d);
    }
    // Full windows, a block at a time.
    while (i <= to) {
      const int length = std::min(kBlock, to - i + 1);
      bool outside = false;
      for (int j = 0; j < length; ++j) {
        const TMIVOPriceDataRecord& a = r[i + j];
        __builtin_prefetch(&a + 128);
        const double v = a.Close, o = r[i + j - N].Close, d = v - ref, e = o - ref;
        sum += v - o;
        s1 += d - e;
        s2 += d * d - e * e;
        totals[j] = sum;
        sums[j] = s1;
        squares[j] = s2;
        const int slot = daily ? static_cast<int>(a.Date) - firstDay : i + j;
        slots[j] = slot;
        if (static_cast<unsigned>(slot) < count) mark(static_cast<unsigned>(slot));
        else outside = true;
      }
      const int wide = length & ~3;
      int flat = 0;
      for (int j = 0; j < wide; j += 4) {
        TDouble4 t, s, q;
        __builtin_memcpy(&t, totals + j, sizeof t);
        __builtin_memcpy(&s, sums + j, sizeof s);
        __builtin_memcpy(&q, squares + j, sizeof q);
        const TDouble4 mean = t / vn;
        const TDouble4 variance = (q - s * s * vinv) * vless;
        const TDouble4 centre = vref + s * vinv;
        const TMask4 spread = variance > vtiny * centre * centre;
        TDouble4 root;
        for (int k = 0; k < 4; ++k) root[k] = std::sqrt(variance[k]);
        TDouble4 sd = vk * root;
        sd = reinterpret_cast<TDouble4>(reinterpret_cast<TMask4>(sd) & ((reinterpret_cast<TMask4>(sd) & vabs) < vinf));
        const TDouble4 upper = mean + sd, lower = mean - sd;
        flat |= !(spread[0] & spread[1] & spread[2] & spread[3]);
        if (!outside) {
          // The day slots rise steadily, so their lines are left to the
          // hardware's prefetch: asking for them ahead measured slower.
          for (int k = 0; k < 4; ++k) emit(slots[j + k], mean[k], upper[k], lower[k]);
        } else {
          for (int k = 0; k < 4; ++k)
            if (static_cast<unsigned>(slots[j + k]) < count) emit(slots[j + k], mean[k], upper[k], lower[k]);
        }
      }
      for (int j = wide; j < length; ++j) {
        if (static_cast<unsigned>(slots[j]) >= count) continue;
        const double mean = totals[j] / n, d = deviation(i + j, ref, sums[j], squares[j]);
        emit(slots[j], mean, mean + d, mean - d);
      }
      // The windows found flat take their exact deviation after.
      if (flat) {
        for (int j = 0; j < wide; ++j) {
          const int slot = slots[j];
          const double variance = (squares[j] - sums[j] * sums[j] * inverse) * inverseLess;
          const double centre = ref + sums[j] * inverse;
          if (variance > 1e-12 * centre * centre || static_cast<unsigned>(slot) >= count) continue;
          const double mean = totals[j] / n, d = settle(i + j);
          uv[slot] = mean + d;
          lv[slot] = mean - d;
        }
      }
      i += length;
    }
  }
  flush();
}
}  // namespace

void TIBollingerBands::CalculateRange(const TMIVOPriceDataRecordArray& Records, int High) {
  NextCalculation();
  PrepareCalculationData(Records, High);
  const int n = TruncatedParameter(*this, 0);
  const double k = ParameterValue(*this, 1);
  if (Plots.Count() == 3 && n > 0 && High >= 0 && !Records.empty()) {
    TPlot* plots[3] = {Plots.GetItem(0), Plots.GetItem(1), Plots.GetItem(2)};
    for (TPlot* p : plots) p->BeginCalculation(Records, High);
    High = std::min(High, static_cast<int>(Records.size()) - 1);
    TBandSlots out{};
    out.Count = ~0u;
    for (int j = 0; j < 3; ++j) {
      const TPlot::TSlotWriter w = plots[j]->Writer();
      out.Values[j] = w.Values;
      out.Valued[j] = w.Valued;
      out.Count = std::min(out.Count, w.Count);
    }
    out.Daily = plots[0]->DailySlots();
    out.FirstDay = static_cast<int>(Records.front().Date);
    BollingerRecords(Records.data(), High, n, k, out);
    for (TPlot* p : plots) p->EndCalculation();
  } else {
    // Unusual settings take the routines one plot after another.
    for (int i = 0; i < Plots.Count(); ++i) Plots.GetItem(i)->CalculateRange(Records, High);
  }
  Signals.Evaluate(Records, High, Plots);
  ReleaseCalculationData(Records, High);
}

void TIBollingerBands::CalculateBollingerAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  TIndicator& ind = *Plot.Indicator;
  const double* x = ind.FieldColumn(Records, Last, dfClose);
  calc::StartingAverage(x, Last + 1, TruncatedParameter(ind, 0), TSlotStore{Plot.Writer(), ind.SlotColumn(Records, Last)});
}

const double* TIBollingerBands::Deviations(const TMIVOPriceDataRecordArray& Records, int Last) {
  if (DeviationsOf_ != CalculationNumber() || Deviations_.size() != static_cast<std::size_t>(Last + 1)) {
    Deviations_.resize(static_cast<std::size_t>(Last + 1));
    calc::ScaledDeviations(FieldColumn(Records, Last, dfClose), Last + 1, TruncatedParameter(*this, 0),
                           ParameterValue(*this, 1), Deviations_.data());
    DeviationsOf_ = CalculationNumber();
  }
  return Deviations_.data();
}

namespace {
void BollingerBand(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, double Sign) {
  auto& ind = static_cast<TIBollingerBands&>(*Plot.Indicator);
  const TPlot& average = *ind.Plots.GetItem(0);
  const TPlot::TSlotWriter out = Plot.Writer();
  if (TruncatedParameter(ind, 0) < 0) return;
  const double* deviation = ind.Deviations(Records, Last);
  const int* slots = ind.SlotColumn(Records, Last);
  for (int i = 0; i <= Last; ++i) {
    const int slot = slots[i];
    if (slot < 0 || slot >= average.SlotCount()) continue;
    out.Set(slot, average.SlotValue(slot) + Sign * deviation[i]);
  }
}
}  // namespace

void TIBollingerBands::CalculateBollingerUpper(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  BollingerBand(Plot, Records, Last, 1);
}
void TIBollingerBands::CalculateBollingerLower(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  BollingerBand(Plot, Records, Last, -1);
}

// --- registration ----------------------------------------------------------------------

void RegisterMovingAverageIndicators() {
  OverlayIndicators().Add("Mov Avg - Simple", MakeIndicatorAgent<TIMultipleMA>());
  OverlayIndicators().Add("Mov Avg - Exponential", MakeIndicatorAgent<TIMultipleEMA>());
  OverlayIndicators().Add("Mov Avg - Displaced", MakeIndicatorAgent<TIMovingAverage>());
  OverlayIndicators().Add("Mov Avg - Weighted", MakeIndicatorAgent<TIWeightedMA>());
  OverlayIndicators().Add("Mov Avg - Bands", MakeIndicatorAgent<TIMovingAverageBands>());
  OverlayIndicators().Add("Bollinger Bands", MakeIndicatorAgent<TIBollingerBands>());
}

}  // namespace mivo
