#pragma once
// The small fundamental chart embedded by the calculators, frames and
// windows: labelled values as bars ("Standard", "Average") or a line
// ("Custom"), each entry going to the series it names.
#include <QColor>
#include <QRectF>
#include <QWidget>

#include <algorithm>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/FundamentalChartSeries.h"
#include "fundamentals/FundamentalDataClassUnit.h"

namespace mivo {

class TFundamentalChartFrame : public QWidget, public IFundamentalChartTarget {
  Q_OBJECT
public:
  static constexpr const char* kHint = "Click this chart to see the technical detail chart";
  static constexpr const char* kNoData = "<No data to display>";
  static constexpr const char* kValueFormat = "#,##0.00;(#,##0.00)";

  using TChartSeries = TFundamentalChartSeries;
  using TSeriesKind = TFundamentalChartSeries::TSeriesKind;
  static constexpr TSeriesKind skBar = TFundamentalChartSeries::skBar;
  static constexpr TSeriesKind skLine = TFundamentalChartSeries::skLine;

  // Where the last paint put the plot: the area inside the axes and the
  // left axis range, for drawing over the chart after it drew itself.
  struct TPlotGeometry {
    QRect Plot;
    double Min = 0, Max = 1;
    bool View3D = false;
    // One slot per point index across the plot's width.
    std::size_t Slots = 0;
    double ValueToY(double Value) const { return Plot.bottom() - (Value - Min) / (Max - Min) * Plot.height(); }
    double SlotWidth() const { return static_cast<double>(Plot.width()) / static_cast<double>(std::max<std::size_t>(1, Slots)); }
    double SlotCentre(std::size_t Index) const { return Plot.left() + SlotWidth() * (static_cast<double>(Index) + 0.5); }
  };

  explicit TFundamentalChartFrame(QWidget* Parent = nullptr);

  // A further series that SetValues entries can name (the calculators' charts).
  void AddSeries(const std::string& Name, const std::string& Title, TSeriesKind Kind, TColor Color, bool InLegend);
  // The left axis: automatic (round steps around the values) or as set.
  void SetLeftAxisAutomatic();
  void SetLeftAxisRange(double Min, double Max);
  bool LeftAxisAutomatic() const { return axisAutomatic_; }
  // Widens the left axis to cover Low..High: the lower end moves only to a
  // positive value below the current minimum, the upper only above the
  // current maximum. Repaints when the range changed.
  void StretchLeftAxis(double Low, double High);
  void SetLegendVisible(bool Value) { legend_ = Value; }
  // The value axis on the right of the plot only (the key charts).
  void SetRightAxisOnly(bool Value) { rightAxisOnly_ = Value; update(); }
  bool RightAxisOnly() const { return rightAxisOnly_; }
  void SetSeriesColor(const std::string& Name, TColor Color);
  // The ground (top to bottom), the texts and the grid; white and black by default.
  void SetColors(const QColor& Top, const QColor& Bottom, const QColor& Text, const QColor& Grid);
  void SetTitle(const std::string& Title) { title_ = Title; update(); }
  void SetTitleColor(const QColor& Color) { titleColor_ = Color; update(); }
  // Why there is nothing to display, shown under the notice; SetValues and
  // ClearSeries empty it.
  void SetNoDataReason(const std::string& Reason) { reason_ = Reason; update(); }
  const std::string& NoDataReason() const { return reason_; }
  // The notice shown in place of the series: kNoData without an active one.
  std::string Notice() const { return HasActiveSeries() ? std::string() : std::string(kNoData); }
  // The x-axis labels the last paint drew, left to right, with their places:
  // a label that would touch the one after it is left out.
  const std::vector<std::pair<std::string, QRectF>>& DrawnLabels() const { return drawnLabels_; }
  // Above 0: the automatic axis spans the values exactly, in that many equal
  // steps (0: round steps around the values).
  void SetAxisDivisions(int Value) { divisions_ = Value; }
  int AxisDivisions() const { return divisions_; }
  const TPlotGeometry& Geometry() const { return geometry_; }
  // Runs at the end of every paint with data.
  std::function<void(QPainter&, const TPlotGeometry&)> OnAfterDraw;

  void SetValues(const TMIVOChartValueList& Values, const std::string& Title) override;
  void ClearSeries();
  bool HasActiveSeries() const;
  bool View3D() const { return view3D_; }
  const std::string& Title() const { return title_; }
  const TChartSeries* Series(const std::string& Name) const;

signals:
  void ChartClicked();

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

private:
  TFundamentalChartSeriesList series_;
  std::string title_;
  bool view3D_ = false;
  bool axisAutomatic_ = true;
  bool legend_ = true;
  int divisions_ = 0;
  double axisMin_ = 0, axisMax_ = 1;
  TPlotGeometry geometry_;
  bool rightAxisOnly_ = false;
  QColor top_ = Qt::white, bottom_ = Qt::white, text_ = Qt::black, grid_ = QColor(220, 220, 220);
  QColor titleColor_ = Qt::black;
  std::string reason_;
  std::vector<std::pair<std::string, QRectF>> drawnLabels_;
  // A left press on the chart: none, inside it, or outside it because the
  // chart moved while the press was delivered.
  enum class TPress { None, Inside, Moved };
  TPress press_ = TPress::None;
};

}  // namespace mivo
