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

// The exact deviation of a short window, with the same-text test.
double ExactDeviation(const double* X, int Count, double K) {
  if (Count <= 1) return 0;
  double lo = X[0], hi = X[0];
  for (int j = 1; j < Count; ++j) {
    lo = std::min(lo, X[j]);
    hi = std::max(hi, X[j]);
  }
  // Rounding to 15 digits keeps order, so the extremes decide for all values.
  if (lo == hi || FloatToStr(lo) == FloatToStr(hi)) return 0;
  double mean = 0;
  for (int j = 0; j < Count; ++j) mean += X[j];
  mean /= Count;
  double squares = 0;
  for (int j = 0; j < Count; ++j) squares += (X[j] - mean) * (X[j] - mean);
  const double sd = K * std::sqrt(squares / (Count - 1));
  return std::isfinite(sd) ? sd : 0;
}
}  // namespace

void calc::ScaledDeviations(const double* X, int Count, int N, double K, double* Out) {
  if (N <= 0) {
    for (int i = 0; i < Count; ++i) Out[i] = 0;
    return;
  }
  // Sums of the values less a reference value near them, slid along the
  // records and re-added from the window now and then.
  double ref = Count > 0 ? X[0] : 0, s1 = 0, s2 = 0;
  for (int i = 0; i < Count; ++i) {
    const int count = std::min(i + 1, N);
    const int from = i - count + 1;
    if ((i & (kReseed - 1)) == 0) {
      ref = X[i];
      s1 = s2 = 0;
      for (int j = from; j <= i; ++j) {
        const double d = X[j] - ref;
        s1 += d;
        s2 += d * d;
      }
    } else {
      const double d = X[i] - ref;
      if (i >= N) {
        const double e = X[i - N] - ref;
        s1 += d - e;
        s2 += d * d - e * e;
      } else {
        s1 += d;
        s2 += d * d;
      }
    }
    if (count <= 1) {
      Out[i] = 0;
      continue;
    }
    const double mean = ref + s1 / count;
    const double variance = (s2 - s1 * s1 / count) / (count - 1);
    // A window that is flat, or nearly so, is settled exactly.
    if (!(variance > 1e-12 * mean * mean)) {
      Out[i] = ExactDeviation(X + from, count, K);
      continue;
    }
    const double sd = K * std::sqrt(variance);
    Out[i] = std::isfinite(sd) ? sd : 0;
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
  return ExactDeviation(Window.data(), static_cast<int>(Window.size()), Factor);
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
  Name = "Bullish Displaced MA";
  Bit = 4;
  Kind = skBullishCondition;
  Parameters = "Periods=6,\"Day Offset=4\",\"Data Field=1\"";
  Color = DefaultColor = kBullishSignalColor;
}
bool TMADisplacedBullish::Evaluate(const TSignalRows& r) const {
  return r.RowCount > 0 && r.ColumnCount >= 2 && IsAboveColumn(r, 1, 0);
}
TMADiplacedBullishCross::TMADiplacedBullishCross() {
  Name = "Bullish Displaced MA Cross";
  Bit = 1;
  Kind = skBullishEvent;
  Parameters = "Periods=6,\"Day Offset=4\",\"Data Field=1\"";
  Color = DefaultColor = kBullishSignalColor;
}
bool TMADiplacedBullishCross::Evaluate(const TSignalRows& r) const {
  return r.RowCount > 0 && r.ColumnCount >= 2 && CrossedAbove(r, 1, 0);
}
TMADisplacedBearish::TMADisplacedBearish() {
  Name = "Bearish Displaced MA";
  Bit = 8;
  Kind = skBearishCondition;
  Parameters = "Periods=6,\"Day Offset=4\",\"Data Field=2\"";
  Color = DefaultColor = kBearishSignalColor;
}
bool TMADisplacedBearish::Evaluate(const TSignalRows& r) const {
  return r.RowCount > 0 && r.ColumnCount >= 2 && IsBelowColumn(r, 1, 0);
}
TMADiplacedBearishCross::TMADiplacedBearishCross() {
  Name = "Bearish Displaced MA Cross";
  Bit = 2;
  Kind = skBearishEvent;
  Parameters = "Periods=6,\"Day Offset=4\",\"Data Field=2\"";
  Color = DefaultColor = kBearishSignalColor;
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
