#include <algorithm>
#include <cmath>
#include <vector>

#include "indicators/IndicatorKinds.h"
#include "indicators/KindSupport.h"

namespace mivo {

using namespace kinds;

void TIVolatility::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Volatility", "Volatility", 1721, false, kRed, true);
  AddStyledPlot("Volatility", kRed, kBlue, psSolid, &CalculateVolatility, 1);
  AddNumericParameter("Periods", ptInteger, 14);
}

void TIVolatility::CalculateVolatility(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int n = IntParam(Plot, 0);
  if (n <= 0) return;
  const TStore store(Plot, Records, Last);
  const TMIVOPriceDataRecord* r = Records.data();
  double sum = 0, a = 0;
  // Wilder's average multiplies by a precomputed 1/N, as the DMI's ADX: no
  // division waits on the bar before.
  const double inv = 1.0 / n, keep = (n - 1.0) / n;
  for (int i = 0; i <= Last; ++i) {
    // The records are asked for well ahead: the chain leaves the memory idle.
    __builtin_prefetch(r + i + 128);
    const double tr = i == 0 ? r[0].High - r[0].Low : TrueRange(r[i], r[i - 1]);
    if (i < n) {
      sum += tr;
      a = sum / (i + 1);  // the mean of the ranges seen so far
    } else {
      a = a * keep + tr * inv;
      store(i, a);
    }
  }
}

void TIHistoricalVolatility::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Statistical Volatility", "Statistical Volatility", 1748, false, kRed, true);
  AddStyledPlot("Statistical Volatility", kRed, kBlue, psSolid, &CalculateStatisticalVolatility, 1);
  AddNumericParameter("Periods", ptInteger, 20);
  AddNumericParameter("TradingDays", ptInteger, 252);
}

void TIHistoricalVolatility::CalculateStatisticalVolatility(TPlot& Plot, const TMIVOPriceDataRecordArray& Records,
                                                            int Last) {
  const int n = IntParam(Plot, 0);
  const double days = IntParam(Plot, 1);
  if (n < 2 || Last < 1) return;
  const TStore store(Plot, Records, Last);
  const TMIVOPriceDataRecord* r = Records.data();
  std::vector<double> returns(static_cast<std::size_t>(Last + 1), 0.0);
  const double root = std::sqrt(days);
  double s = 0, q = 0;
  calc::TEqualRun run;
  for (int i = 1; i <= Last; ++i) {
    const double c = r[i].Close, p = r[i - 1].Close;
    const double x = (c != 0 && p != 0) ? std::log(c / p) : 0;
    // A window of equal returns has no spread; the running sums would
    // still hold the rounding of the returns that left it.
    const bool equal = run.Add(x) >= n;
    returns[static_cast<std::size_t>(i)] = x;
    s += x;
    q += x * x;
    if (i > n) {
      const double old = returns[static_cast<std::size_t>(i - n)];
      s -= old;
      q -= old * old;
    }
    if ((i & 1023) == 0) {
      s = q = 0;
      for (int j = std::max(1, i - n + 1); j <= i; ++j) {
        s += returns[static_cast<std::size_t>(j)];
        q += returns[static_cast<std::size_t>(j)] * returns[static_cast<std::size_t>(j)];
      }
    }
    if (i >= n) {
      const double radicand = q / (n - 1) - s * s / (static_cast<double>(n) * (n - 1));
      // A window of equal returns can round a little below zero.
      store(i, radicand > 0 && !equal ? std::sqrt(radicand) * root : 0);
    }
  }
}

void TIThermometer::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Thermometer", "Thermometer", 1722, true, kRed, false);
  TPriceScale* scale = PriceScale();
  scale->AutoTop = false;
  scale->SetMaximum(6);
  scale->AutoBottom = false;
  scale->SetMinimum(-5);
  scale->AutoMaximumUnit = false;
  scale->MaximumUnit = 2.5;
  AddStyledPlot("Thermometer", kRed, kBlue, psSolid, &CalculateThermometer, 1);
}

void TIThermometer::CalculateThermometer(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const TStore store(Plot, Records, Last);
  const TMIVOPriceDataRecord* r = Records.data();
  auto sign = [](double a, double b) { return a > b ? 1 : a < b ? -1 : 0; };
  for (int i = 1; i <= Last; ++i) {
    const double p = r[i - 1].Close;
    const int gap = p < r[i].Low ? 1 : p > r[i].High ? -1 : 0;
    store(i, 2 * sign(r[i].Close, p) + 2 * sign(r[i].Close, r[i].Open) + gap);
  }
}

void TIAverageRange::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Average Range", "Average Range", 1732, false, kRed, false);
  LookbackFactor = 2;
  AddStyledPlot("AR", kRed, kBlue, psSolid, &CalculateAverageRange, 1);
  AddNumericParameter("Periods", ptInteger, 20);
}

void TIAverageRange::CalculateAverageRange(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  const int n = IntParam(Plot, 0);
  if (n <= 0) return;
  const TStore store(Plot, Records, Last);
  const TMIVOPriceDataRecord* r = Records.data();
  double sum = 0;
  for (int i = 0; i <= Last; ++i) {
    sum += r[i].High - r[i].Low;
    if (i >= n) sum -= r[i - n].High - r[i - n].Low;
    if ((i & 1023) == 1023) {
      sum = 0;
      for (int j = std::max(0, i - n + 1); j <= i; ++j) sum += r[j].High - r[j].Low;
    }
    store(i, sum / std::min(i + 1, n));
  }
}

// --- trailing stops ----------------------------------------------------------------------------

namespace {
void SetStopKind(TIndicator& ind, const char* name, int help) {
  SetWindowKind(ind, name, name, help, false, kRed, true);
  ind.OwnPane = false;
}
void AddPositionParameters(TIndicator& ind) {
  ind.AddNumericParameter("Initial Position", ptChoice, 0)->Items = {"Long", "Short"};
  ind.AddNumericParameter("Entry Date", ptDate, 0)->DateRule = drTodayWhenZero;
}

enum TStopKind { skATR, skPrice, skPercentage };

void TrailStop(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last, TStopKind kind) {
  if (Last < 0) return;
  const TIndicator& ind = *Plot.Indicator;
  const auto p = [&](const char* name, double d = 0) {
    const TIndicatorParameter* q = ind.Parameters.Find(name);
    return q ? q->Value : d;
  };
  const bool isLong = std::trunc(p("Initial Position")) == 0;
  const double entry = p("Entry Date");
  const int choice = static_cast<int>(std::trunc(p("Add/Subtract Using")));
  const int periods = kind == skATR ? std::max(0, static_cast<int>(std::trunc(p("Periods")))) : 0;
  const TMIVOPriceDataRecord* r = Records.data();
  int s = 0;
  for (int i = Last; i >= 0; --i)
    if (!(r[i].Date > entry)) {
      s = i;
      break;
    }
  const int start = kind == skATR ? std::max(0, s - periods) : s;
  const TStore store(Plot, Records, Last);
  std::vector<double> window;  // the last ranges, at most Periods
  double windowSum = 0;
  double stop = 0;
  for (int i = start; i <= Last; ++i) {
    if (kind == skATR && periods > 0) {
      const double tr = i == 0 ? r[0].High - r[0].Low : TrueRange(r[i], r[i - 1]);
      window.push_back(tr);
      windowSum += tr;
      if (static_cast<int>(window.size()) > periods) {
        windowSum -= window.front();
        window.erase(window.begin());
      }
    }
    if (r[i].Date < entry) continue;
    double reference;
    if (choice == 0) reference = isLong ? r[i].Low : r[i].High;
    else if (kind == skATR || choice == 2) reference = r[i].Close;
    else reference = r[i].Open;
    double distance;
    switch (kind) {
      case skATR: distance = (window.empty() ? 0 : windowSum / static_cast<double>(window.size())) * p("ATR Multiple", 1); break;
      case skPrice: distance = p("Points Distance") * p("Point Size"); break;
      default: distance = reference * p("Percentage") / 100; break;
    }
    double candidate = isLong ? reference - distance : reference + distance;
    const bool ratchet = kind != skPercentage || (r[i].Date != entry && stop != 0);
    if (ratchet) {
      if (isLong && stop > candidate) candidate = stop;
      if (!isLong && candidate > stop && stop != 0) candidate = stop;
    }
    double value;
    bool hit;
    if (isLong) {
      hit = !(r[i].Low > candidate);
      value = hit ? r[i].High : candidate;
    } else {
      hit = r[i].High >= candidate;
      value = hit ? r[i].Low : candidate;
    }
    if (!hit) stop = candidate;
    store(i, value);
    if (hit) break;
  }
}
}  // namespace

void TITrailingStop::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetStopKind(*this, "Trailing Stop", 1751);
  AddStyledPlot("Trailing Stop", kBlack, kBlue, psPoints, &CalculateATRTrailingStop, 3);
  AddNumericParameter("Periods", ptInteger, 3);
  AddPositionParameters(*this);
  AddNumericParameter("Add/Subtract Using", ptChoice, 0)->Items = {"High/Low", "Close"};
  AddNumericParameter("ATR Multiple", ptFloat, 1);
}
void TITrailingStop::CalculateATRTrailingStop(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  TrailStop(Plot, Records, Last, skATR);
}

void TIPriceTrailingStop::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetStopKind(*this, "Trailing Stop - Price", 1752);
  AddStyledPlot("Trailing Stop - Price", kBlack, kBlue, psPoints, &CalculatePriceTrailingStop, 3);
  AddPositionParameters(*this);
  AddNumericParameter("Add/Subtract Using", ptChoice, 0)->Items = {"High/Low", "Open", "Close"};
  AddNumericParameter("Point Size", ptFloat, 0.01);
  AddNumericParameter("Points Distance", ptFloat, 1);
}
void TIPriceTrailingStop::CalculatePriceTrailingStop(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  TrailStop(Plot, Records, Last, skPrice);
}

void TIPercentageTrailingStop::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  SetStopKind(*this, "Trailing Stop - Percentage", 1753);
  AddStyledPlot("Trailing Stop - Percentage", kBlack, kBlue, psPoints, &CalculatePercentageTrailingStop, 3);
  AddPositionParameters(*this);
  AddNumericParameter("Add/Subtract Using", ptChoice, 0)->Items = {"High/Low", "Open", "Close"};
  AddNumericParameter("Percentage", ptFloat, 4);
}
void TIPercentageTrailingStop::CalculatePercentageTrailingStop(TPlot& Plot, const TMIVOPriceDataRecordArray& Records,
                                                               int Last) {
  TrailStop(Plot, Records, Last, skPercentage);
}

}  // namespace mivo
