#pragma once
// What the fundamental chart shows, apart from how it is drawn: its series
// with their points, the slot labels, the value range and the axis steps.
#include <string>
#include <vector>

#include "base/Colors.h"
#include "fundamentals/FundamentalDataClassUnit.h"

namespace mivo {

struct TFundamentalChartSeries {
  enum TSeriesKind { skBar, skLine };
  struct TPoint {
    std::string Label;
    double Value = 0;
    TColor Color = 0;
    bool Null = false;
  };
  std::string Name;
  std::string Title;
  TSeriesKind Kind;
  TColor Color;
  bool InLegend;
  bool Active = false;
  std::vector<TPoint> Points;
};

class TFundamentalChartSeriesList {
public:
  // "Standard" and "Average" bars and the "Custom" line.
  TFundamentalChartSeriesList();

  void Add(const std::string& Name, const std::string& Title, TFundamentalChartSeries::TSeriesKind Kind, TColor Color,
           bool InLegend);
  void SetColor(const std::string& Name, TColor Color);
  // Every series empty and inactive.
  void Clear();
  // Each entry becomes the next point of the series it names (unknown names
  // are dropped); in 2-D the averages draw as the line. A series whose
  // values are all zero stays inactive.
  void Assign(const TMIVOChartValueList& Values, bool View3D);

  const std::vector<TFundamentalChartSeries>& Items() const { return series_; }
  const TFundamentalChartSeries* Find(const std::string& Name) const;
  bool HasActive() const;
  bool HasActiveBars() const;
  // Point k of every active series stands in slot k, labelled by the first
  // series that labels it.
  std::vector<std::string> SlotLabels() const;
  // The lowest and highest value of the active series (0 and 0 without
  // any); bars always reach from zero.
  void ValueRange(double& Low, double& High) const;

private:
  std::vector<TFundamentalChartSeries> series_;
};

// The left axis of the chart: its ends, its step and the ticks from the
// first to the last.
struct TFundamentalChartScale {
  double Min = 0, Max = 1, Step = 1;
  std::vector<double> Ticks;
};
// Automatic without divisions: round steps (1, 2, 2.5 or 5 of a power of
// ten) with the ends widened to whole steps around Low..High. Automatic
// with divisions: Low..High exactly in that many equal steps. Not
// automatic: Low..High as set, ticked at round steps inside them.
TFundamentalChartScale FundamentalChartScale(double Low, double High, bool Automatic, int Divisions);

// Widens Min..Max to cover Low..High: the lower end moves only to a positive
// value below it, the upper end only above it. True when either end moved.
bool StretchFundamentalChartRange(double& Min, double& Max, double Low, double High);

}  // namespace mivo
