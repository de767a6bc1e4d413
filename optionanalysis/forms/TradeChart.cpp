#include "optionanalysis/forms/TradeChart.h"

#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "optionanalysis/TradeFrameGraphs.h"
#include "platform/qt/SystemColors.h"

namespace mivo {
using platform::ToQColor;
namespace {

// The blending scratch picture all charts share (drawing is never concurrent).
QImage& BlendBitmap() {
  static QImage bitmap(1, 1, QImage::Format_RGB888);
  return bitmap;
}

constexpr int kAxisMargin = 62, kEdge = 8, kBottomMargin = 34, kFooterHeight = 22;

// An increment keeps its labels only while they fit the axis' pixels.
double LabelStep(const TTradeChartAxis& a, int pixels, int labelPixels) {
  const double r = a.Maximum - a.Minimum;
  double step = a.Increment > 0 ? a.Increment : r / 10;
  if (step <= 0 || r <= 0) return 0;
  const double most = std::max(2.0, static_cast<double>(pixels) / labelPixels);
  while (r / step > most) step *= 2;
  return step;
}

}  // namespace

TTradeChart::TTradeChart(QWidget* parent, const QString& name) : QWidget(parent) {
  setObjectName(name);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  axes_[caBottom].Format = "#,##0.00";
}

TChartLineSeries& TTradeChart::AddLineSeries(const std::string& name) {
  series_.push_back(std::make_unique<TChartLineSeries>());
  series_.back()->Name = name;
  return *series_.back();
}

TChartLineSeries* TTradeChart::Series(const std::string& name) {
  for (auto& s : series_)
    if (s->Name == name) return s.get();
  return nullptr;
}

QRect TTradeChart::PlotRectFor(const QSize& size) const {
  const int left = axes_[caLeft].Visible ? kAxisMargin : kEdge;
  const int right = axes_[caRight].Visible ? kAxisMargin : kEdge;
  const int bottom = (axes_[caBottom].Visible ? kBottomMargin : kEdge) + (FooterVisible ? kFooterHeight : 0);
  return QRect(QPoint(left, kEdge), QPoint(size.width() - right - 1, size.height() - bottom - 1));
}

int TTradeChart::XPos(double value) const {
  const QRect plot = PlotRectFor(target_ ? drawSize_ : size());
  const TTradeChartAxis& a = axes_[caBottom];
  const double r = a.Maximum - a.Minimum;
  if (r == 0) return plot.left();
  return plot.left() + static_cast<int>(std::lround((value - a.Minimum) / r * plot.width()));
}

int TTradeChart::YPos(double value, TChartAxisKind axis) const {
  const QRect plot = PlotRectFor(target_ ? drawSize_ : size());
  const TTradeChartAxis& a = axes_[axis];
  const double r = a.Maximum - a.Minimum;
  if (r == 0) return plot.bottom();
  return plot.bottom() - static_cast<int>(std::lround((value - a.Minimum) / r * plot.height()));
}

double TTradeChart::XValue(int x) const {
  const QRect plot = PlotRect();
  const TTradeChartAxis& a = axes_[caBottom];
  return plot.width() == 0 ? a.Minimum : a.Minimum + (x - plot.left()) * (a.Maximum - a.Minimum) / plot.width();
}

double TTradeChart::YValue(int y, TChartAxisKind axis) const {
  const QRect plot = PlotRect();
  const TTradeChartAxis& a = axes_[axis];
  return plot.height() == 0 ? a.Minimum : a.Minimum + (plot.bottom() - y) * (a.Maximum - a.Minimum) / plot.height();
}

void TTradeChart::ZoomTo(const QRect& area) {
  const QRect r = area.normalized();
  if (!zoomed_) std::copy(std::begin(axes_), std::end(axes_), std::begin(saved_));
  const double x0 = XValue(r.left()), x1 = XValue(r.right());
  const double y0[2] = {YValue(r.bottom(), caLeft), YValue(r.bottom(), caRight)};
  const double y1[2] = {YValue(r.top(), caLeft), YValue(r.top(), caRight)};
  axes_[caBottom].Minimum = x0;
  axes_[caBottom].Maximum = x1;
  for (int k : {caLeft, caRight}) {
    axes_[k].Minimum = y0[k];
    axes_[k].Maximum = y1[k];
  }
  zoomed_ = true;
  update();
  if (OnZoom) OnZoom(*this);
}

void TTradeChart::UndoZoom() {
  if (zoomed_) std::copy(std::begin(saved_), std::end(saved_), std::begin(axes_));
  zoomed_ = false;
  update();
  if (OnUndoZoom) OnUndoZoom(*this);
}

TColor TTradeChart::OverlayColor() const { return (Color & 0xFFFFFF) ^ 0xFF0000; }

void TTradeChart::SetOverlay(std::vector<QLine> lines) {
  overlay_ = std::move(lines);
  update();
}

void TTradeChart::BlendRect(const QRect& area, TColor colour, int transparency) {
  if (!target_ || area.height() < 2) return;
  const QRect r = area.normalized().intersected(target_->rect());
  if (r.isEmpty()) return;
  QImage& scratch = BlendBitmap();
  scratch = target_->copy(r).convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < scratch.height(); ++y)
    BlendRgb(scratch.scanLine(y), static_cast<std::size_t>(scratch.width()), colour, transparency);
  const QImage back = scratch.convertToFormat(target_->format());
  for (int y = 0; y < back.height(); ++y)
    std::copy_n(back.constScanLine(y), static_cast<std::size_t>(back.bytesPerLine()),
                target_->scanLine(r.top() + y) + static_cast<std::size_t>(r.left()) * 4);
}

void TTradeChart::DrawAxis(QPainter& p, const QRect& plot, TChartAxisKind kind) {
  const TTradeChartAxis& a = axes_[kind];
  if (!a.Visible || !a.Labels) return;
  const QFontMetrics fm(p.font());
  const int widest = std::max(fm.horizontalAdvance(QString::fromStdString(FormatFloat(a.Format, a.Maximum))),
                              fm.horizontalAdvance(QString::fromStdString(FormatFloat(a.Format, a.Minimum))));
  const double step = kind == caBottom ? LabelStep(a, plot.width(), (a.Dates ? 60 : widest) + 12)
                                       : LabelStep(a, plot.height(), fm.height() + 6);
  p.setPen(Qt::black);
  // Like the price charts, a date axis labels only days that hold data: an
  // empty chart shows no date (day 0 would read 30/12/99).
  bool hasData = !Candles.empty();
  for (const auto& s : series_) hasData = hasData || (s->Visible && !s->Points.empty());
  if (step > 0 && (!a.Dates || hasData)) {
    const double first = std::ceil(a.Minimum / step - 1e-9) * step;
    for (double v = first; v <= a.Maximum + step * 1e-9; v += step) {
      const std::string text = a.Dates ? FormatDateTime("d/mm/yy", v) : FormatFloat(a.Format, v);
      const QString label = QString::fromStdString(text);
      if (kind == caBottom) {
        const int x = XPos(v);
        p.setPen(QColor(0xE0, 0xE0, 0xE0));
        p.drawLine(x, plot.top(), x, plot.bottom());
        p.setPen(Qt::black);
        p.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
        p.drawText(x - fm.horizontalAdvance(label) / 2, plot.bottom() + 5 + fm.ascent(), label);
      } else {
        const int y = YPos(v, kind);
        p.setPen(QColor(0xE0, 0xE0, 0xE0));
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(Qt::black);
        const int tick = kind == caLeft ? plot.left() - 4 : plot.right() + 4;
        p.drawLine(kind == caLeft ? plot.left() : plot.right(), y, tick, y);
        const int x = kind == caLeft ? tick - 2 - fm.horizontalAdvance(label) : tick + 2;
        p.drawText(x, y + fm.ascent() / 2 - 1, label);
      }
    }
    // Minor ticks between the labels.
    if (a.MinorTickCount > 0 && step == a.Increment) {
      const double minor = step / (a.MinorTickCount + 1);
      for (double v = std::ceil(a.Minimum / minor - 1e-9) * minor; v <= a.Maximum; v += minor) {
        if (kind == caBottom) {
          const int x = XPos(v);
          p.drawLine(x, plot.bottom(), x, plot.bottom() + 2);
        } else {
          const int y = YPos(v, kind);
          const int edge = kind == caLeft ? plot.left() : plot.right();
          p.drawLine(edge, y, kind == caLeft ? edge - 2 : edge + 2, y);
        }
      }
    }
  }
  if (a.Title.empty()) return;
  const QString title = QString::fromStdString(a.Title);
  if (kind == caBottom) {
    p.drawText(plot.center().x() - fm.horizontalAdvance(title) / 2, plot.bottom() + 5 + fm.height() + fm.ascent(), title);
  } else {
    p.save();
    const int x = kind == caLeft ? 12 : drawSize_.width() - 4;
    p.translate(x, plot.center().y() + fm.horizontalAdvance(title) / 2);
    p.rotate(270);
    p.drawText(0, 0, title);
    p.restore();
  }
}

void TTradeChart::Draw(QImage& image) {
  target_ = &image;
  drawSize_ = image.size();
  {
    QPainter p(&image);
    p.setFont(font());
    const QRect plot = PlotRectFor(drawSize_);
    p.fillRect(image.rect(), palette().color(QPalette::Window));
    p.fillRect(plot, ToQColor(Color));
    for (TChartAxisKind k : {caLeft, caRight, caBottom}) DrawAxis(p, plot, k);
    p.setClipRect(plot);
    for (const TChartCandle& c : Candles) {
      const QColor colour = ToQColor(c.Close >= c.Open ? CandleUpColor : CandleDownColor);
      const int x = XPos(c.X);
      p.setPen(colour);
      p.drawLine(x, YPos(c.High, caLeft), x, YPos(c.Low, caLeft));
      const int top = YPos(std::max(c.Open, c.Close), caLeft), bottom = YPos(std::min(c.Open, c.Close), caLeft);
      p.fillRect(QRect(x - CandleWidth / 2, top, CandleWidth, std::max(1, bottom - top)), colour);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& s : series_) {
      if (!s->Visible || s->Points.size() < 2) continue;
      QPen pen(ToQColor(s->Color), s->Width, s->Dotted ? Qt::DotLine : Qt::SolidLine);
      p.setPen(pen);
      QPolygon line;
      for (const QPointF& pt : s->Points) line << QPoint(XPos(pt.x()), YPos(pt.y(), s->VerticalAxis));
      p.drawPolyline(line);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipping(false);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    if (OnAfterDraw) {
      p.save();
      OnAfterDraw(*this, p);
      p.restore();
    }
    if (FooterVisible && !FooterText.empty() && !printing_) {
      p.setPen(Qt::black);
      const QString text = QString::fromStdString(FooterText);
      const QFontMetrics fm(p.font());
      p.drawText((drawSize_.width() - fm.horizontalAdvance(text)) / 2, drawSize_.height() - 6, text);
    }
  }
  target_ = nullptr;
}

QImage TTradeChart::Render(const QSize& size) {
  QImage image(size, QImage::Format_RGB32);
  Draw(image);
  return image;
}

void TTradeChart::PrintInto(QPainter& painter, const QRect& target) {
  const double scale = std::max(1.0, painter.device()->logicalDpiX() / 96.0);
  const QSize logical(static_cast<int>(target.width() / scale), static_cast<int>(target.height() / scale));
  printing_ = true;
  const QImage picture = Render(logical);
  printing_ = false;
  painter.drawImage(target, picture);
  // The footer as text of the page, under the plot.
  if (FooterVisible && !FooterText.empty()) {
    painter.save();
    painter.setPen(Qt::black);
    QFont f = font();
    f.setPointSize(9);
    painter.setFont(f);
    const int h = static_cast<int>(kFooterHeight * scale);
    painter.drawText(QRect(target.left(), target.bottom() - h, target.width(), h), Qt::AlignCenter,
                     QString::fromStdString(FooterText));
    painter.restore();
  }
}

void TTradeChart::paintEvent(QPaintEvent*) {
  QImage image = Render(size());
  QPainter p(this);
  p.drawImage(0, 0, image);
  if (!overlay_.empty()) {
    p.setPen(QPen(ToQColor(OverlayColor()), 1));
    for (const QLine& l : overlay_) p.drawLine(l);
  }
  if (dragging_ && !dragRect_.isNull()) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(dragRect_.normalized());
  }
}

void TTradeChart::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragFrom_ = e->position().toPoint();
  dragging_ = true;
  dragRect_ = QRect();
}

void TTradeChart::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (dragging_ && ZoomEnabled) {
    dragRect_ = QRect(dragFrom_, at);
    update();
  }
  if (OnMouseMove) OnMouseMove(*this, at);
}

void TTradeChart::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  const QPoint at = e->position().toPoint();
  const QPoint d = at - dragFrom_;
  dragRect_ = QRect();
  update();
  if (ZoomEnabled && std::abs(d.x()) >= 4 && std::abs(d.y()) >= 4) {
    if (d.x() > 0 && d.y() > 0)
      ZoomTo(QRect(dragFrom_, at));
    else if (d.x() < 0 && d.y() < 0)
      UndoZoom();
    return;
  }
  if (PlotRect().contains(at) && OnClickBackground) OnClickBackground(*this, at);
}

void TTradeChart::enterEvent(QEnterEvent*) {
  if (OnMouseEnter) OnMouseEnter(*this);
}

void TTradeChart::leaveEvent(QEvent*) {
  if (OnMouseLeave) OnMouseLeave(*this);
}

}  // namespace mivo
