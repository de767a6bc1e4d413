#include "fundamentals/forms/frameFundamentalChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "platform/qt/SystemColors.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
constexpr TColor kZeroLineColor = 11495502;
constexpr double kBarWidth = 0.30;
constexpr double kDepth = 0.20;

QColor Q(TColor c) { return platform::ToQColor(c); }
}  // namespace

TFundamentalChartFrame::TFundamentalChartFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("TFundamentalChartFrame");
  setMinimumSize(160, 120);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  series_.push_back({"Standard", "Custom", skBar, 47872, false});
  series_.push_back({"Average", "", skBar, 11184895, true});
  series_.push_back({"Custom", "Average", skLine, 11184895, true});
}

const TFundamentalChartFrame::TChartSeries* TFundamentalChartFrame::Series(const std::string& Name) const {
  for (const TChartSeries& s : series_)
    if (s.Name == Name) return &s;
  return nullptr;
}

void TFundamentalChartFrame::ClearSeries() {
  for (TChartSeries& s : series_) {
    s.Points.clear();
    s.Active = false;
  }
  update();
}

bool TFundamentalChartFrame::HasActiveSeries() const {
  return std::any_of(series_.begin(), series_.end(), [](const TChartSeries& s) { return s.Active; });
}

void TFundamentalChartFrame::SetValues(const TMIVOChartValueList& Values, const std::string& Title) {
  view3D_ = KelvarnSettings()->GetFundCharts3D();
  ClearSeries();
  for (const TMIVOChartValue& v : Values) {
    // In 2-D the averages draw as the line.
    const std::string name = !view3D_ && v.SeriesName == "Average" ? std::string("Custom") : v.SeriesName;
    auto it = std::find_if(series_.begin(), series_.end(), [&](const TChartSeries& s) { return s.Name == name; });
    if (it == series_.end()) continue;
    it->Points.push_back({v.Label, v.NullPoint ? 0 : v.Value, static_cast<TColor>(v.Color), v.NullPoint});
    it->Active = true;
  }
  for (TChartSeries& s : series_) {
    if (!s.Active) continue;
    double lo = 0, hi = 0;
    bool any = false;
    for (const auto& p : s.Points) {
      if (p.Null) continue;
      lo = any ? std::min(lo, p.Value) : p.Value;
      hi = any ? std::max(hi, p.Value) : p.Value;
      any = true;
    }
    if (lo == 0 && hi == 0) s.Active = false;
  }
  title_ = Title;
  setToolTip(kHint);
  update();
}

void TFundamentalChartFrame::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->pos())) emit ChartClicked();
  QWidget::mouseReleaseEvent(e);
}

void TFundamentalChartFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QFontMetrics fm(font());
  QRect area = rect().adjusted(4, 4, -4, -4);
  if (!title_.empty()) {
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRect(area.left(), area.top(), area.width(), fm.height() + 2), Qt::AlignHCenter | Qt::AlignVCenter,
               QString::fromStdString(title_));
    p.setFont(font());
    area.setTop(area.top() + fm.height() + 4);
  }
  if (!HasActiveSeries()) {
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, kNoData);
    return;
  }

  // Categories in order of first appearance; the value range always holds 0.
  std::vector<std::string> labels;
  double lo = 0, hi = 0;
  for (const TChartSeries& s : series_) {
    if (!s.Active) continue;
    for (const auto& pt : s.Points) {
      if (std::find(labels.begin(), labels.end(), pt.Label) == labels.end()) labels.push_back(pt.Label);
      if (pt.Null) continue;
      lo = std::min(lo, pt.Value);
      hi = std::max(hi, pt.Value);
    }
  }
  if (hi == lo) hi = lo + 1;
  // Round steps (1, 2, 2.5 or 5 of a power of ten) over the whole range.
  const double raw = (hi - lo) / 4, magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude * 10;
  for (double m : {1.0, 2.0, 2.5, 5.0})
    if (raw <= m * magnitude) {
      step = m * magnitude;
      break;
    }
  lo = std::floor(lo / step - 1e-9) * step;
  hi = std::ceil(hi / step + 1e-9) * step;

  // Legend along the top right, for the series shown in it.
  int legendX = area.right();
  for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
    if (!it->Active || !it->InLegend || it->Title.empty()) continue;
    const QString t = QString::fromStdString(it->Title);
    const int w = fm.horizontalAdvance(t) + 18;
    legendX -= w;
    p.fillRect(QRect(legendX, area.top() + 3, 10, fm.height() - 6), Q(it->Color));
    p.setPen(Qt::black);
    p.drawText(QPoint(legendX + 13, area.top() + fm.ascent()), t);
  }
  area.setTop(area.top() + fm.height() + 4);

  int axisWidth = 0;
  std::vector<double> tickValues;
  for (double v = lo; v <= hi + step / 2; v += step) tickValues.push_back(std::fabs(v) < step / 1e6 ? 0 : v);
  for (double v : tickValues)
    axisWidth = std::max(axisWidth, fm.horizontalAdvance(QString::fromStdString(FormatFloat(kValueFormat, v))));
  const int depth = view3D_ ? std::max(4, area.width() / std::max<int>(1, labels.size()) / 8) : 0;
  QRect plot(area.left() + axisWidth + 6, area.top() + depth, area.width() - axisWidth - 10 - depth,
             area.height() - fm.height() - 6 - depth);
  if (plot.width() < 10 || plot.height() < 10) return;
  auto y = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };

  // Frame, back wall in 3-D, grid and axis texts.
  p.setPen(QColor(128, 128, 128));
  if (view3D_) {
    p.drawRect(plot.translated(depth, -depth));
    p.drawLine(plot.topLeft(), plot.topLeft() + QPoint(depth, -depth));
    p.drawLine(plot.bottomLeft(), plot.bottomLeft() + QPoint(depth, -depth));
  }
  p.drawRect(plot);
  for (double v : tickValues) {
    const int ty = static_cast<int>(std::lround(y(v)));
    p.setPen(QColor(220, 220, 220));
    p.drawLine(plot.left() + 1, ty, plot.right() - 1, ty);
    p.setPen(Qt::black);
    p.drawText(QRect(area.left(), ty - fm.height() / 2, axisWidth, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromStdString(FormatFloat(kValueFormat, v)));
  }
  if (lo < 0 && hi > 0) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Q(kZeroLineColor), 1));
    const int zy = static_cast<int>(std::lround(y(0)));
    p.drawLine(plot.left() + 1, zy, plot.right() - 1, zy);
    p.setRenderHint(QPainter::Antialiasing, true);
  }

  const double slot = static_cast<double>(plot.width()) / std::max<std::size_t>(1, labels.size());
  p.setPen(Qt::black);
  for (std::size_t i = 0; i < labels.size(); ++i)
    p.drawText(QRectF(plot.left() + slot * i, plot.bottom() + 3, slot, fm.height()), Qt::AlignCenter,
               QString::fromStdString(labels[i]));

  std::vector<const TChartSeries*> bars;
  for (const TChartSeries& s : series_)
    if (s.Active && s.Kind == skBar) bars.push_back(&s);
  const double barWidth = slot * kBarWidth;
  const double group = barWidth * bars.size();
  for (std::size_t b = 0; b < bars.size(); ++b) {
    for (const auto& pt : bars[b]->Points) {
      if (pt.Null) continue;
      const auto at = std::find(labels.begin(), labels.end(), pt.Label) - labels.begin();
      const double x0 = plot.left() + slot * at + (slot - group) / 2 + barWidth * b;
      const double top = y(std::max(0.0, pt.Value)), bottom = y(std::min(0.0, pt.Value));
      const QRectF face(x0, top, barWidth, std::max(1.0, bottom - top));
      const QColor c = Q(pt.Color ? pt.Color : bars[b]->Color);
      if (view3D_) {
        const double d = std::max(3.0, barWidth * kDepth * 2);
        QPainterPath side, cap;
        side.moveTo(face.topRight());
        side.lineTo(face.topRight() + QPointF(d, -d));
        side.lineTo(face.bottomRight() + QPointF(d, -d));
        side.lineTo(face.bottomRight());
        side.closeSubpath();
        cap.moveTo(face.topLeft());
        cap.lineTo(face.topLeft() + QPointF(d, -d));
        cap.lineTo(face.topRight() + QPointF(d, -d));
        cap.lineTo(face.topRight());
        cap.closeSubpath();
        p.fillPath(side, c.darker(140));
        p.fillPath(cap, c.lighter(115));
      }
      p.fillRect(face, c);
      p.setPen(c.darker(150));
      p.drawRect(face);
    }
  }

  for (const TChartSeries& s : series_) {
    if (!s.Active || s.Kind != skLine) continue;
    p.setPen(QPen(Q(s.Color), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    bool open = false;
    QPointF last;
    for (const auto& pt : s.Points) {
      if (pt.Null) {
        open = false;
        continue;
      }
      const auto at = std::find(labels.begin(), labels.end(), pt.Label) - labels.begin();
      const QPointF here(plot.left() + slot * (at + 0.5), y(pt.Value));
      if (open) p.drawLine(last, here);
      else p.drawPoint(here);  // a point between gaps still shows
      last = here;
      open = true;
    }
  }
}

}  // namespace mivo
