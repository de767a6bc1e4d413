#include "indicators/MIVOIndicatorCalculations.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/Formatting.h"
#include "indicators/MultipleMovingAverages.h"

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

void TIBollingerBands::CalculateRange(const TMIVOPriceDataRecordArray& Records, int High) {
  NextCalculation();
  PrepareCalculationData(Records, High);
  const int n = TruncatedParameter(*this, 0);
  const double k = ParameterValue(*this, 1);
  bool fused = Plots.Count() == 3 && n > 0 && High >= 0 && !Records.empty();
  if (fused) {
    TPlot* plots[3] = {Plots.GetItem(0), Plots.GetItem(1), Plots.GetItem(2)};
    for (TPlot* p : plots) p->BeginCalculation(Records, High);
    High = std::min(High, static_cast<int>(Records.size()) - 1);
    const TPlot::TSlotWriter ma = plots[0]->Writer(), up = plots[1]->Writer(), lo = plots[2]->Writer();
    const bool daily = plots[0]->DailySlots();
    const int first = static_cast<int>(Records.front().Date);
    double means[calc::kReseed], deviations[calc::kReseed];
    int slots[calc::kReseed];
    // The closes of a stretch and of the window before it, side by side.
    std::vector<double> closes(static_cast<std::size_t>(calc::kReseed) + static_cast<std::size_t>(n));
    int base = 0;  // the record of closes[0]
    const TMIVOPriceDataRecord* r = Records.data();
    for (int from = 0; from <= High; from += calc::kReseed) {
      const int to = std::min(High, from + calc::kReseed - 1);
      // The window before the stretch moves to the front.
      const int start = std::max(0, from - n + 1);
      if (start > base) std::copy(closes.begin() + (start - base), closes.begin() + (from - base), closes.begin());
      base = start;
      // The stretch's records come in once, for their slots and closes.
      for (int i = from; i <= to; ++i) {
        __builtin_prefetch(r + i + 64);
        slots[i - from] = daily ? static_cast<int>(r[i].Date) - first : i;
        closes[static_cast<std::size_t>(i - base)] = r[i].Close;
      }
      const TWindowColumn x{closes.data(), base};
      calc::BollingerStretch(x, from, to, High, n, k, means, deviations);
      // The three plots share their span, so one bounds test covers them,
      // and their slots rise with the records, so the value bits of a word
      // are gathered before it is written.
      double* const mv = ma.Values;
      double* const uv = up.Values;
      double* const lv = lo.Values;
      const unsigned count = std::min({ma.Count, up.Count, lo.Count});
      unsigned word = ~0u;
      TPlot::TSlotBits bits = 0;
      auto flush = [&] {
        if (word == ~0u) return;
        ma.Valued[word] |= bits;
        up.Valued[word] |= bits;
        lo.Valued[word] |= bits;
      };
      for (int i = from; i <= to; ++i) {
        const int slot = slots[i - from];
        if (static_cast<unsigned>(slot) >= count) continue;
        const double mean = means[i - from], d = deviations[i - from];
        mv[slot] = mean;
        uv[slot] = mean + d;
        lv[slot] = mean - d;
        const unsigned w = static_cast<unsigned>(slot) >> 6;
        if (w != word) {
          flush();
          word = w;
          bits = 0;
        }
        bits |= TPlot::TSlotBits(1) << (static_cast<unsigned>(slot) & 63);
      }
      flush();
    }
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
