#pragma once
// Small given inputs for the Elliott-wave tests: a daily price series, data
// sets with named columns, hand-built counts and a fake owner that hands
// them to a wave.
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "chart/MIVOCharterLineSeries.h"
#include "core/SeriesData.h"
#include "elliottwave/ElliottWave.h"

namespace mivo::test {

// Day i of the fixtures' calendar (consecutive calendar days).
inline double Day(int i) { return static_cast<double>(DayNumber(EncodeDate(2024, 1, 1))) + i; }

struct TBarRow {
  double Open, High, Low, Close;
};

// Bars on days 0, 1, 2, ...
inline std::unique_ptr<TSeriesData> PriceSeries(const std::vector<TBarRow>& Bars, int FirstDay = 0) {
  auto d = std::make_unique<TSeriesData>();
  d->AddFieldNames({"Open", "High", "Low", "Close"});
  for (std::size_t i = 0; i < Bars.size(); ++i)
    d->AddValues({Bars[i].Open, Bars[i].High, Bars[i].Low, Bars[i].Close}, Day(FirstDay + static_cast<int>(i)));
  d->First();
  return d;
}

// Bars whose closes are given; high and low one either side.
inline std::unique_ptr<TSeriesData> CloseSeries(const std::vector<double>& Closes) {
  std::vector<TBarRow> bars;
  for (double c : Closes) bars.push_back({c, c + 1, c - 1, c});
  return PriceSeries(bars);
}

// A data set with the given columns and rows by day.
inline std::unique_ptr<TSeriesData> Table(const std::vector<std::string>& Columns,
                                          const std::vector<std::pair<int, TValueArray>>& Rows) {
  auto d = std::make_unique<TSeriesData>();
  d->AddFieldNames(Columns);
  for (const auto& [day, values] : Rows) d->AddValues(values, Day(day));
  d->First();
  return d;
}

// Higher-degree turning points: day, status, direction, value.
struct TTurn {
  int DayIndex;
  double Status, Direction, Value;
};
inline std::unique_ptr<TSeriesData> Turns(const std::vector<TTurn>& Rows) {
  std::vector<std::pair<int, TValueArray>> rows;
  for (const TTurn& t : Rows)
    rows.push_back({t.DayIndex, {t.Status, t.Direction, t.Value, t.Direction, 0, t.Direction, 0, t.Direction, 0, 0}});
  return Table({"Status", "Direction1", "Value1", "Direction2", "Value2", "Direction3", "Value3", "Direction4",
                "Value4", "Type"},
               rows);
}

// One oscillator value per day from day 0.
inline std::unique_ptr<TSeriesData> Oscillator(const std::vector<double>& Values) {
  std::vector<std::pair<int, TValueArray>> rows;
  for (std::size_t i = 0; i < Values.size(); ++i) rows.push_back({static_cast<int>(i), {Values[i]}});
  return Table({"OscillatorValue"}, rows);
}

struct TPointAt {
  int DayIndex;
  double Value;
};

// A count of the given points; directions alternate from point 0 (a trough
// in an up count), lengths from the previous point.
inline void SetPoints(TElliottWave& Wave, std::uint8_t Trend, const std::vector<TPointAt>& Points) {
  Wave.Points.Clear();
  Wave.Trend = Trend;
  int i = 0;
  for (const TPointAt& p : Points) {
    auto point = std::make_unique<TElliottWavePoint>(Day(p.DayIndex));
    point->Value = p.Value;
    const bool peak = (i % 2 == 1) == (Trend == 1);
    point->Direction = peak ? 1 : 0;
    if (i > 0) point->Length = std::fabs(p.Value - Wave.Point(i - 1)->Value);
    Wave.Points.Add(std::move(point));
    ++i;
  }
}

class TFakeOwner : public IElliottWaveOwner {
public:
  TSeriesData* GetPriceData() const override { return Price; }
  TSeriesData* GetHigherTurningPoints() const override { return Higher; }
  TSeriesData* GetTurningPoints() const override { return Same; }
  TSeriesData* GetOscillatorData() const override { return Osc; }
  TMajorPointHiLite6040* GetMajorPointHiLite() const override { return Major; }
  TTurningPointHiLite* GetTurningPointHiLite() const override { return TurningHiLite; }
  THiLitemode GetHiLiteMode() const override { return Mode; }
  void SetWaveDataWindowText(int DayNumber_, const std::string& Text) override { Texts[DayNumber_] = Text; }
  TSeriesData* GetVolatilityData() const override { return VolData; }
  bool VolatilityHasValue(int D) const override { return Volatility.count(D) > 0; }
  double VolatilityValue(int D) const override {
    auto it = Volatility.find(D);
    return it == Volatility.end() ? 0 : it->second;
  }
  double DeviationLevel(int Wave, int Level) const override {
    auto it = Deviation.find({Wave, Level});
    return it == Deviation.end() ? 0 : it->second;
  }
  bool LongRangeCount() const override { return LongRange; }

  bool LongRange = false;
  TSeriesData* Price = nullptr;
  TSeriesData* Higher = nullptr;
  TSeriesData* Same = nullptr;
  TSeriesData* Osc = nullptr;
  TMajorPointHiLite6040* Major = nullptr;
  TTurningPointHiLite* TurningHiLite = nullptr;
  THiLitemode Mode = hmHiLite;
  TSeriesData* VolData = nullptr;
  std::map<int, double> Volatility;
  std::map<int, std::string> Texts;
  std::map<std::pair<int, int>, double> Deviation;  // (wave, level) -> width

  // A chart series over the price data: its regression and deviation are
  // what the count's channels are checked against.
  TSeries& PriceSeries() const {
    if (!Series_) Series_ = std::make_unique<TLineSeries>();
    Series_->SetSeriesData(Price);
    return *Series_;
  }

private:
  mutable std::unique_ptr<TLineSeries> Series_;
};

}  // namespace mivo::test
