#pragma once
// The trade frame's chart: line and candle series on a left, right and
// bottom axis, each with its own range, increment and minor ticks; zooming
// by dragging (down-right zooms, up-left undoes), an after-draw hook that
// may blend areas of the picture, an overlay of crosshair lines, and
// printing into a rectangle with a footer line.
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "optionanalysis/TradeFrameGraphs.h"

namespace mivo {

enum TChartAxisKind { caLeft = 0, caRight = 1, caBottom = 2 };

struct TTradeChartAxis {
  bool Visible = true;
  double Minimum = 0, Maximum = 1, Increment = 0;
  int MinorTickCount = 0;
  std::string Title;
  std::string Format = "#,##0.00";
  bool Dates = false;  // values are day numbers
  bool Labels = true;  // a visible axis without labels keeps its room
};

struct TChartLineSeries {
  std::string Name;
  TColor Color = clBlack;
  int Width = 1;
  bool Dotted = false;
  bool Visible = true;
  TChartAxisKind VerticalAxis = caRight;
  std::vector<QPointF> Points;  // kept in the order added
};

using TChartCandle = TCandle;

class TTradeChart : public QWidget {
  Q_OBJECT
public:
  explicit TTradeChart(QWidget* parent = nullptr, const QString& name = QString());

  TTradeChartAxis& Axis(TChartAxisKind kind) { return axes_[kind]; }
  const TTradeChartAxis& Axis(TChartAxisKind kind) const { return axes_[kind]; }
  TChartLineSeries& AddLineSeries(const std::string& name);
  TChartLineSeries* Series(const std::string& name);
  const std::vector<std::unique_ptr<TChartLineSeries>>& AllSeries() const { return series_; }

  std::vector<TChartCandle> Candles;
  TColor CandleUpColor = clGreen, CandleDownColor = clRed;
  int CandleWidth = 3;
  TColor Color = clWhite;
  std::string FooterText;
  bool FooterVisible = false;

  // The plot area and the mapping of values to pixels, in widget pixels.
  QRect PlotRect() const { return PlotRectFor(size()); }
  int XPos(double value) const;
  int YPos(double value, TChartAxisKind axis) const;
  double XValue(int x) const;
  double YValue(int y, TChartAxisKind axis) const;

  // Mouse zooming; ZoomTo and UndoZoom act as the mouse does.
  bool ZoomEnabled = false;
  bool Zoomed() const { return zoomed_; }
  void ZoomTo(const QRect& area);
  void UndoZoom();

  std::function<void(TTradeChart&)> OnZoom, OnUndoZoom, OnMouseEnter, OnMouseLeave;
  std::function<void(TTradeChart&, QPoint)> OnMouseMove, OnClickBackground;
  // After the series: Painter draws on the picture being made.
  std::function<void(TTradeChart&, QPainter&)> OnAfterDraw;
  // Inside OnAfterDraw: each pixel of the area mixed with the colour.
  void BlendRect(const QRect& area, TColor colour, int transparency);

  // Crosshair lines over the drawing, in the background's XOR colour.
  void SetOverlay(std::vector<QLine> lines);
  void ClearOverlay() { SetOverlay({}); }
  const std::vector<QLine>& Overlay() const { return overlay_; }
  TColor OverlayColor() const;

  // Draws the chart (footer included when visible) into the rectangle,
  // at the scale of the screen.
  void PrintInto(QPainter& painter, const QRect& target);
  QImage Render(const QSize& size);

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

private:
  QRect PlotRectFor(const QSize& size) const;
  void Draw(QImage& image);
  void DrawAxis(QPainter& p, const QRect& plot, TChartAxisKind kind);

  TTradeChartAxis axes_[3];
  std::vector<std::unique_ptr<TChartLineSeries>> series_;
  std::vector<QLine> overlay_;
  bool zoomed_ = false;
  TTradeChartAxis saved_[3];
  QPoint dragFrom_;
  bool dragging_ = false;
  QRect dragRect_;
  QImage* target_ = nullptr;  // the picture being drawn
  bool printing_ = false;
  QSize drawSize_;
};

}  // namespace mivo
