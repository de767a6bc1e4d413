#pragma once
// Small series kinds and price data for the chart tests.
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartRegistries.h"
#include "chart/MIVOCharter.h"
#include "base/DateTime.h"
#include "core/SeriesData.h"

namespace mivo::test {

// A plain kind: draws nothing, answers its close as the row of a date.
class TTestBar : public TSeries {
public:
  std::string GetTypeName() const override { return "Test Bar"; }
  void DrawRange(IChartCanvas&, int, int) override {}
  int GetYAtDate(TDateTime) const override { return 0; }
  bool HitTest(int, int) override { return false; }
  TSeriesList* AttachedHiLites() override { return &HiLites; }
  TSeriesList HiLites;
};

class TTestLine : public TTestBar {
public:
  std::string GetTypeName() const override { return "Test Line"; }
};

class TTestOverlay : public TTestBar, public IChartIndicator {
public:
  std::string GetTypeName() const override { return "Test Overlay"; }
  void Recalculate() override { ++Recalculations; }
  int Recalculations = 0;
};

// A kind no registry knows.
class TUnknownKind : public TTestBar {
public:
  std::string GetTypeName() const override { return "Unknown Kind"; }
};

// Registers the test kinds for the life of the object.
struct TTestKinds {
  TTestKinds() {
    ChartSeriesTypes().Add("Test Bar", MakeSeriesAgent<TTestBar>());
    ChartSeriesTypes().Add("Test Line", MakeSeriesAgent<TTestLine>());
    OverlayIndicators().Add("Test Overlay", MakeSeriesAgent<TTestOverlay>());
  }
  ~TTestKinds() { FreeChartRegistries(); }
};

// A daily series with Open, High, Low, Close; record i closes at Base + i.
inline std::unique_ptr<TSeriesData> MakeDailyData(const std::vector<TDateTime>& Dates, double Base = 10) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close"});
  data->InitCompression(dcDaily, 1);
  data->SetSymbol("BHP");
  data->SetExchange("ASX");
  data->SetOccurrence(1);
  data->SetDescription("BHP Group");
  if (!Dates.empty()) data->SetDateRange(Dates.front(), Dates.back());
  for (std::size_t i = 0; i < Dates.size(); ++i) {
    const double c = Base + static_cast<double>(i);
    data->AddValues({c, c + 1, c - 1, c}, Dates[i]);
  }
  return data;
}

// Weekdays from a start date (inclusive), Count of them.
inline std::vector<TDateTime> Weekdays(TDateTime From, int Count) {
  std::vector<TDateTime> out;
  for (TDateTime d = From; static_cast<int>(out.size()) < Count; d += 1)
    if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) out.push_back(d);
  return out;
}

// A chart of a given size whose base series shows the data.
inline TSeries* SetUpBase(TCharter& Chart, TSeriesData* Data, int Width = 600, int Height = 400) {
  Chart.SetChartSize(Height, Width);
  TSeries* base = Chart.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TTestBar>());
  base->SetSeriesData(Data);
  Chart.SetBaseSeries(base);
  return base;
}

}  // namespace mivo::test
