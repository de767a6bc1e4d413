#include <algorithm>
#include <cmath>
#include <vector>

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

// A level parameter drawn as a flat line over every record.
void LevelLine(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, const char* parameter, bool truncate) {
  const TIndicatorParameter* p = Plot.Indicator->Parameters.Find(parameter);
  const double v = p ? (truncate ? std::trunc(p->Value) : p->Value) : 0;
  const TStore store(Plot, Records, Last);
  for (int i = 0; i <= Last; ++i) store(i, v);
}

// Wilder's RSI. Each value goes to Emit(record, rsi, previous emitted) which
// answers what was stored. Gains without losses are 100; a stretch with
// neither repeats the last value.
template <typename TEmit>
void RunRSI(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, int n, int field, TEmit&& Emit) {
  if (n <= 0 || Last < 0) return;
  // The field as one column, shared by the RSI and its average.
  const double* column = Plot.Indicator->FieldColumn(Records, Last, field);
  double up = 0, down = 0, G = 0, L = 0, P = 0, V = 0;
  int ups = 0, downs = 0;
  const double keep = (n - 1.0) / n;
  for (int i = 0; i <= Last; ++i) {
    const double x = column[i];
    if (i == 0) P = x;
    const double c = x - P;
    if (i < n) {
      // The start-up means are over the moves seen, not over N bars.
      if (c > 0) up += c, ++ups;
      if (c < 0) down -= c, ++downs;
      G = ups ? up / std::min(ups, n) : 0;
      L = downs ? down / std::min(downs, n) : 0;
      P = x;
      continue;
    }
    if (c > 0) {
      G = ((n - 1) * G + c) / n;
      L = (n - 1) * L / n;
    } else if (c < 0) {
      G = (n - 1) * G / n;
      L = ((n - 1) * L - c) / n;
    } else {
      G *= keep;
      L *= keep;
    }
    double rsi;
    if (L != 0) rsi = 100 - 100 / (1 + G / L);
    else if (G != 0) rsi = 100;
    else rsi = NAN;  // neither: the last value stands
    V = Emit(i, rsi, V);
    P = x;
  }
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
  // The last M values in a ring.
  unsigned size = 1;
  while (size < static_cast<unsigned>(m)) size <<= 1;
  std::vector<double> list(size, 0.0);
  const unsigned mask = size - 1;
  std::size_t k = 0;
  double sum = 0;
  RunRSI(Plot, Records, Last, m, IntParam(Plot, 1, dfClose), [&](int i, double rsi, double previous) {
    const double x = std::isnan(rsi) ? previous : rsi;
    if (k >= static_cast<std::size_t>(m)) sum -= list[(k - static_cast<std::size_t>(m)) & mask];
    list[k & mask] = x;
    sum += x;
    ++k;
    if ((k & 1023) == 0) {
      sum = 0;
      for (std::size_t j = k - std::min<std::size_t>(k, static_cast<std::size_t>(m)); j < k; ++j) sum += list[j & mask];
    }
    const double v = sum / static_cast<double>(std::min<std::size_t>(k, static_cast<std::size_t>(m)));
    store(i, v);
    return v;
  });
}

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
// two monotonic queues; other prices take the helpers' walk.
class TWindowExtremes {
public:
  TWindowExtremes(const TMIVOPriceDataRecord* r, int Count, int N) : R_(r), N_(N) {
    for (int i = 0; i < Count && Sliding_; ++i) Sliding_ = r[i].Low > 0 && r[i].High > 0;
    unsigned size = 1;
    while (size < static_cast<unsigned>(N) + 1) size <<= 1;
    Mask_ = size - 1;
    if (Sliding_) {
      Max_.resize(size);
      Min_.resize(size);
    }
  }
  // Record i, in order from 0.
  void At(int i, double& hh, double& ll) {
    if (!Sliding_) {
      Extremes(R_, std::max(0, i - N_ + 1), i, hh, ll);
      return;
    }
    const double high = R_[i].High, low = R_[i].Low;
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
  const TMIVOPriceDataRecord* R_;
  int N_;
  bool Sliding_ = true;
  unsigned Mask_ = 0;
  std::vector<int> Max_, Min_;
  unsigned MaxHead_ = 0, MaxTail_ = 0, MinHead_ = 0, MinTail_ = 0;
};
}  // namespace

void TIStochastic::CalculateStochasticK(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int k = IntParam(Plot, 0), s = IntParam(Plot, 1);
  if (k <= 0) return;
  const TStore store(Plot, Records, Last);
  const TMIVOPriceDataRecord* r = Records.data();
  TWindowExtremes extremes(r, Last + 1, k);
  // The last S raw values in a ring.
  unsigned size = 1;
  while (size < static_cast<unsigned>(std::max(s, 1))) size <<= 1;
  std::vector<double> raw(size, 0.0);
  const unsigned mask = size - 1;
  double sum = 0;
  for (int i = 0; i <= Last; ++i) {
    double hh, ll;
    extremes.At(i, hh, ll);
    const double range = hh - ll;
    double x = range != 0 ? (r[i].Close - ll) / range * 100 : 0;
    if (!std::isfinite(x)) x = 0;
    if (s > 0) {
      if (i >= s) sum -= raw[static_cast<unsigned>(i - s) & mask];
      raw[static_cast<unsigned>(i) & mask] = x;
      sum += x;
      if ((i & 1023) == 1023) {
        sum = 0;
        for (int j = std::max(0, i - s + 1); j <= i; ++j) sum += raw[static_cast<unsigned>(j) & mask];
      }
    }
    const int count = std::min(i + 1, s);
    double v = count > 0 ? sum / count : 0;
    if (!std::isfinite(v)) v = 0;
    store(i, v);
  }
}

void TIStochastic::CalculateStochasticD(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int p = IntParam(Plot, 2);
  if (p <= 0) return;
  const TPlot* kPlot = Plot.Indicator->Plots.GetItem(0);
  if (!kPlot) return;
  const TSlotReader k(*kPlot);
  const TStore store(Plot, Records, Last);
  unsigned size = 1;
  while (size < static_cast<unsigned>(p)) size <<= 1;
  std::vector<double> x(size, 0.0);
  const unsigned mask = size - 1;
  double sum = 0;
  for (int i = 0; i <= Last; ++i) {
    const double v = k(store.Slot(i));
    if (i >= p) sum -= x[static_cast<unsigned>(i - p) & mask];
    x[static_cast<unsigned>(i) & mask] = v;
    sum += v;
    if ((i & 1023) == 1023) {
      sum = 0;
      for (int j = std::max(0, i - p + 1); j <= i; ++j) sum += x[static_cast<unsigned>(j) & mask];
    }
    const double d = sum / std::min(i + 1, p);
    store(i, std::isfinite(d) ? d : 0);
  }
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
  TWindowExtremes extremes(r, Last + 1, n);
  for (int i = 0; i <= Last; ++i) {
    double hh, ll;
    extremes.At(i, hh, ll);
    const double range = hh - ll;
    const double x = range != 0 ? (hh - r[i].Close) / range : 0;
    store(i, -100 * x);
  }
}

// --- DMI ---------------------------------------------------------------------------------------

TDMIStrongTrend::TDMIStrongTrend() {
  SetSignal(*this, "DMI Strong Trend", 1, skBullishCondition);
  Test = {kinds::TSignalTest::Above, 2, 0, 40, 3};
}
TDMIWeakTrend::TDMIWeakTrend() {
  SetSignal(*this, "DMI Weak Trend", 2, skBearishCondition);
  Test = {kinds::TSignalTest::Below, 2, 0, 20, 3};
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
  Test = {kinds::TSignalTest::Below, 2, 0, 10, 3};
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
    sdm = sdm - sdm / n + dm;
    sdm2 = sdm2 - sdm2 / n + minusDM;
    str = str - str / n + tr;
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
      a = ((n - 1) * a + dx) / n;
      store(i, a);
    }
  }
}

}  // namespace mivo
