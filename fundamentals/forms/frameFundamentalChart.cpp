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
}

const TFundamentalChartFrame::TChartSeries* TFundamentalChartFrame::Series(const std::string& Name) const {
  return series_.Find(Name);
}

void TFundamentalChartFrame::AddSeries(const std::string& Name, const std::string& Title, TSeriesKind Kind,
                                       TColor Color, bool InLegend) {
  series_.Add(Name, Title, Kind, Color, InLegend);
}

void TFundamentalChartFrame::SetSeriesColor(const std::string& Name, TColor Color) {
  series_.SetColor(Name, Color);
  update();
}

void TFundamentalChartFrame::SetColors(const QColor& Top, const QColor& Bottom, const QColor& Text,
                                       const QColor& Grid) {
  top_ = Top;
  bottom_ = Bottom;
  text_ = Text;
  grid_ = Grid;
  QPalette p = palette();
  p.setColor(QPalette::Window, Top);
  setPalette(p);
  update();
}

void TFundamentalChartFrame::SetLeftAxisAutomatic() {
  axisAutomatic_ = true;
  update();
}

void TFundamentalChartFrame::SetLeftAxisRange(double Min, double Max) {
  if (!(Max > Min)) return;
  axisAutomatic_ = false;
  axisMin_ = Min;
  axisMax_ = Max;
  update();
}

void TFundamentalChartFrame::StretchLeftAxis(double Low, double High) {
  double lo = geometry_.Min, hi = geometry_.Max;
  if (StretchFundamentalChartRange(lo, hi, Low, High)) SetLeftAxisRange(lo, hi);
}

void TFundamentalChartFrame::ClearSeries() {
  series_.Clear();
  reason_.clear();
  update();
}

bool TFundamentalChartFrame::HasActiveSeries() const {
  return series_.HasActive();
}

void TFundamentalChartFrame::SetValues(const TMIVOChartValueList& Values, const std::string& Title) {
  view3D_ = KelvarnSettings()->GetFundCharts3D();
  series_.Assign(Values, view3D_);
  reason_.clear();
  title_ = Title;
  setToolTip(kHint);
  update();
}

// The press reaches the chart because the pointer was over it; when the
// press activates the chart's window, the window can be laid out anew before
// the chart sees it, and the press then falls outside the moved chart. Such a
// press is still the chart's, and its release completes the click wherever
// the moved chart now lies.
void TFundamentalChartFrame::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(e);
    return;
  }
  press_ = rect().contains(e->position().toPoint()) ? TPress::Inside : TPress::Moved;
  e->accept();
}

void TFundamentalChartFrame::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(e);
    return;
  }
  const TPress press = press_;
  press_ = TPress::None;
  if (press == TPress::Moved || (press == TPress::Inside && rect().contains(e->position().toPoint())))
    emit ChartClicked();
}

void TFundamentalChartFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (top_ != bottom_) {
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, top_);
    ground.setColorAt(1, bottom_);
    p.fillRect(rect(), ground);
  }
  p.setRenderHint(QPainter::Antialiasing, true);
  const QFontMetrics fm(font());
  drawnLabels_.clear();
  QRect area = rect().adjusted(4, 4, -4, -4);
  if (!title_.empty()) {
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(titleColor_);
    p.drawText(QRect(area.left(), area.top(), area.width(), fm.height() + 2), Qt::AlignHCenter | Qt::AlignVCenter,
               QString::fromStdString(title_));
    p.setFont(font());
    area.setTop(area.top() + fm.height() + 4);
  }
  if (!HasActiveSeries()) {
    p.setPen(text_);
    QString notice = kNoData;
    if (!reason_.empty()) notice += "\n" + QString::fromStdString(reason_);
    p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, notice);
    return;
  }

  // Each entry is the next point of its series, whatever its label (a price
  // line labels only the first day of a month, and the month of a year ago
  // comes back at the end).
  const std::vector<std::string> labels = series_.SlotLabels();
  double lo = 0, hi = 0;
  if (axisAutomatic_) series_.ValueRange(lo, hi);
  else {
    lo = axisMin_;
    hi = axisMax_;
  }
  const TFundamentalChartScale scale = FundamentalChartScale(lo, hi, axisAutomatic_, divisions_);
  lo = scale.Min;
  hi = scale.Max;
  const std::vector<double>& tickValues = scale.Ticks;

  // Legend along the top right, for the series shown in it.
  int legendX = area.right();
  for (auto it = series_.Items().rbegin(); it != series_.Items().rend(); ++it) {
    if (!legend_ || !it->Active || !it->InLegend || it->Title.empty()) continue;
    const QString t = QString::fromStdString(it->Title);
    const int w = fm.horizontalAdvance(t) + 18;
    legendX -= w;
    p.fillRect(QRect(legendX, area.top() + 3, 10, fm.height() - 6), Q(it->Color));
    p.setPen(text_);
    p.drawText(QPoint(legendX + 13, area.top() + fm.ascent()), t);
  }
  area.setTop(area.top() + fm.height() + 4);

  int axisWidth = 0;
  for (double v : tickValues)
    axisWidth = std::max(axisWidth, fm.horizontalAdvance(QString::fromStdString(FormatFloat(kValueFormat, v))));
  const int depth = view3D_ ? std::max(4, area.width() / std::max<int>(1, labels.size()) / 8) : 0;
  QRect plot(area.left() + (rightAxisOnly_ ? 2 : axisWidth + 6), area.top() + depth,
             area.width() - axisWidth - 10 - depth, area.height() - fm.height() - 6 - depth);
  if (plot.width() < 10 || plot.height() < 10) return;
  geometry_ = {plot, lo, hi, view3D_, labels.size()};
  auto y = [&](double v) { return geometry_.ValueToY(v); };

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
    p.setPen(grid_);
    p.drawLine(plot.left() + 1, ty, plot.right() - 1, ty);
    p.setPen(text_);
    const QString tick = QString::fromStdString(FormatFloat(kValueFormat, v));
    if (rightAxisOnly_)
      p.drawText(QRect(plot.right() + depth + 6, ty - fm.height() / 2, axisWidth, fm.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, tick);
    else
      p.drawText(QRect(area.left(), ty - fm.height() / 2, axisWidth, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                 tick);
  }
  if (lo < 0 && hi > 0) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Q(kZeroLineColor), 1));
    const int zy = static_cast<int>(std::lround(y(0)));
    p.drawLine(plot.left() + 1, zy, plot.right() - 1, zy);
    p.setRenderHint(QPainter::Antialiasing, true);
  }

  const double slot = geometry_.SlotWidth();
  p.setPen(text_);
  // Labels from the right, each kept inside the chart: a label that would
  // touch the one after it gives way (a month begun at the left edge, "Dec"
  // a day before "26", gives way to the year), so no two ever overlap.
  const double gap = fm.horizontalAdvance(' ');
  double labelStart = width() + gap;
  for (std::size_t i = labels.size(); i-- > 0;) {
    if (labels[i].empty()) continue;
    const QString text = QString::fromStdString(labels[i]);
    const double w = fm.horizontalAdvance(text);
    const double left = std::clamp(geometry_.SlotCentre(i) - w / 2, 0.0, std::max(0.0, width() - w));
    const QRectF at(left, plot.bottom() + 3, w, fm.height());
    if (at.right() + gap > labelStart) continue;
    p.drawText(at, Qt::AlignCenter | Qt::TextDontClip, text);
    drawnLabels_.insert(drawnLabels_.begin(), {labels[i], at});
    labelStart = at.left();
  }

  p.save();
  p.setClipRect(plot.adjusted(0, -depth, depth, 0));
  const std::vector<TChartSeries>& series = series_.Items();
  std::vector<std::size_t> bars;
  for (std::size_t si = 0; si < series.size(); ++si)
    if (series[si].Active && series[si].Kind == skBar) bars.push_back(si);
  const double barWidth = slot * kBarWidth;
  const double group = barWidth * bars.size();
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const TChartSeries& bs = series[bars[b]];
    for (std::size_t k = 0; k < bs.Points.size(); ++k) {
      const auto& pt = bs.Points[k];
      if (pt.Null) continue;
      const double x0 = plot.left() + slot * k + (slot - group) / 2 + barWidth * b;
      const double top = y(std::max(0.0, pt.Value)), bottom = y(std::min(0.0, pt.Value));
      const QRectF face(x0, top, barWidth, std::max(1.0, bottom - top));
      const QColor c = Q(pt.Color ? pt.Color : bs.Color);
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

  for (const TChartSeries& s : series) {
    if (!s.Active || s.Kind != skLine) continue;
    p.setPen(QPen(Q(s.Color), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    bool open = false;
    QPointF last;
    for (std::size_t k = 0; k < s.Points.size(); ++k) {
      const auto& pt = s.Points[k];
      if (pt.Null) {
        open = false;
        continue;
      }
      const QPointF here(geometry_.SlotCentre(k), y(pt.Value));
      if (open) p.drawLine(last, here);
      else p.drawPoint(here);  // a point between gaps still shows
      last = here;
      open = true;
    }
  }
  p.restore();
  if (OnAfterDraw) {
    p.setRenderHint(QPainter::Antialiasing, false);
    OnAfterDraw(p, geometry_);
  }
}

}  // namespace mivo
