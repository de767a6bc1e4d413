#include "fundamentals/FundamentalChartSeries.h"

#include <algorithm>
#include <cmath>

namespace mivo {

TFundamentalChartSeriesList::TFundamentalChartSeriesList() {
  series_.push_back({"Standard", "Custom", TFundamentalChartSeries::skBar, 47872, false, false, {}});
  series_.push_back({"Average", "", TFundamentalChartSeries::skBar, 11184895, true, false, {}});
  series_.push_back({"Custom", "Average", TFundamentalChartSeries::skLine, 11184895, true, false, {}});
}

void TFundamentalChartSeriesList::Add(const std::string& Name, const std::string& Title,
                                      TFundamentalChartSeries::TSeriesKind Kind, TColor Color, bool InLegend) {
  series_.push_back({Name, Title, Kind, Color, InLegend, false, {}});
}

void TFundamentalChartSeriesList::SetColor(const std::string& Name, TColor Color) {
  for (TFundamentalChartSeries& s : series_)
    if (s.Name == Name) s.Color = Color;
}

void TFundamentalChartSeriesList::Clear() {
  for (TFundamentalChartSeries& s : series_) {
    s.Points.clear();
    s.Active = false;
  }
}

const TFundamentalChartSeries* TFundamentalChartSeriesList::Find(const std::string& Name) const {
  for (const TFundamentalChartSeries& s : series_)
    if (s.Name == Name) return &s;
  return nullptr;
}

bool TFundamentalChartSeriesList::HasActive() const {
  return std::any_of(series_.begin(), series_.end(), [](const TFundamentalChartSeries& s) { return s.Active; });
}

bool TFundamentalChartSeriesList::HasActiveBars() const {
  return std::any_of(series_.begin(), series_.end(), [](const TFundamentalChartSeries& s) {
    return s.Active && s.Kind == TFundamentalChartSeries::skBar;
  });
}

void TFundamentalChartSeriesList::Assign(const TMIVOChartValueList& Values, bool View3D) {
  Clear();
  for (const TMIVOChartValue& v : Values) {
    const std::string name = !View3D && v.SeriesName == "Average" ? std::string("Custom") : v.SeriesName;
    auto it = std::find_if(series_.begin(), series_.end(),
                           [&](const TFundamentalChartSeries& s) { return s.Name == name; });
    if (it == series_.end()) continue;
    it->Points.push_back({v.Label, v.NullPoint ? 0 : v.Value, static_cast<TColor>(v.Color), v.NullPoint});
    it->Active = true;
  }
  for (TFundamentalChartSeries& s : series_) {
    if (!s.Active) continue;
    const bool allZero = std::all_of(s.Points.begin(), s.Points.end(),
                                     [](const TFundamentalChartSeries::TPoint& p) { return p.Null || p.Value == 0; });
    if (allZero) s.Active = false;
  }
}

std::vector<std::string> TFundamentalChartSeriesList::SlotLabels() const {
  std::vector<std::string> labels;
  for (const TFundamentalChartSeries& s : series_) {
    if (!s.Active) continue;
    if (labels.size() < s.Points.size()) labels.resize(s.Points.size());
    for (std::size_t k = 0; k < s.Points.size(); ++k)
      if (labels[k].empty()) labels[k] = s.Points[k].Label;
  }
  return labels;
}

void TFundamentalChartSeriesList::ValueRange(double& Low, double& High) const {
  Low = High = 0;
  const bool withBars = HasActiveBars();
  bool any = false;
  for (const TFundamentalChartSeries& s : series_) {
    if (!s.Active) continue;
    for (const TFundamentalChartSeries::TPoint& pt : s.Points) {
      if (pt.Null) continue;
      Low = any ? std::min(Low, pt.Value) : withBars ? std::min(0.0, pt.Value) : pt.Value;
      High = any ? std::max(High, pt.Value) : withBars ? std::max(0.0, pt.Value) : pt.Value;
      any = true;
    }
  }
}

TFundamentalChartScale FundamentalChartScale(double Low, double High, bool Automatic, int Divisions) {
  TFundamentalChartScale scale;
  double lo = Low, hi = High;
  if (hi == lo) hi = lo + 1;
  const double raw = (hi - lo) / 4, magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude * 10;
  for (double m : {1.0, 2.0, 2.5, 5.0})
    if (raw <= m * magnitude) {
      step = m * magnitude;
      break;
    }
  const bool exact = Automatic && Divisions > 0;
  if (exact) step = (hi - lo) / Divisions;
  if (Automatic && !exact) {
    lo = std::floor(lo / step - 1e-9) * step;
    hi = std::ceil(hi / step + 1e-9) * step;
  }
  const double first = exact ? lo : std::ceil(lo / step - 1e-9) * step;
  for (double v = first; v <= hi + step / 1e6; v += step) scale.Ticks.push_back(std::fabs(v) < step / 1e6 ? 0 : v);
  scale.Min = lo;
  scale.Max = hi;
  scale.Step = step;
  return scale;
}

bool StretchFundamentalChartRange(double& Min, double& Max, double Low, double High) {
  double lo = Min, hi = Max;
  if (Low > 0 && Low < lo) lo = Low;
  if (High > hi) hi = High;
  if (lo == Min && hi == Max) return false;
  Min = lo;
  Max = hi;
  return true;
}

}  // namespace mivo
