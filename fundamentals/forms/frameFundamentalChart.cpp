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
  series_.push_back({"Standard", "Custom", skBar, 47872, false, false, {}});
  series_.push_back({"Average", "", skBar, 11184895, true, false, {}});
  series_.push_back({"Custom", "Average", skLine, 11184895, true, false, {}});
}

const TFundamentalChartFrame::TChartSeries* TFundamentalChartFrame::Series(const std::string& Name) const {
  for (const TChartSeries& s : series_)
    if (s.Name == Name) return &s;
  return nullptr;
}

void TFundamentalChartFrame::AddSeries(const std::string& Name, const std::string& Title, TSeriesKind Kind,
                                       TColor Color, bool InLegend) {
  series_.push_back({Name, Title, Kind, Color, InLegend, false, {}});
}

void TFundamentalChartFrame::SetSeriesColor(const std::string& Name, TColor Color) {
  for (TChartSeries& s : series_)
    if (s.Name == Name) s.Color = Color;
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
  if (Low > 0 && Low < lo) lo = Low;
  if (High > hi) hi = High;
  if (lo != geometry_.Min || hi != geometry_.Max) SetLeftAxisRange(lo, hi);
}

void TFundamentalChartFrame::ClearSeries() {
  for (TChartSeries& s : series_) {
    s.Points.clear();
    s.Active = false;
  }
  reason_.clear();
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

  // Each entry is the next point of its series, whatever its label: point k
  // of every series stands in slot k, labelled by the first series that
  // labels it (a price line labels only the first day of a month, and the
  // month of a year ago comes back at the end).
  std::vector<std::string> labels;
  double lo = 0, hi = 0;
  const bool withBars =
      std::any_of(series_.begin(), series_.end(), [](const TChartSeries& s) { return s.Active && s.Kind == skBar; });
  bool any = false;
  for (const TChartSeries& s : series_) {
    if (!s.Active) continue;
    if (labels.size() < s.Points.size()) labels.resize(s.Points.size());
    for (std::size_t k = 0; k < s.Points.size(); ++k) {
      const auto& pt = s.Points[k];
      if (labels[k].empty()) labels[k] = pt.Label;
      if (pt.Null) continue;
      lo = any ? std::min(lo, pt.Value) : withBars ? std::min(0.0, pt.Value) : pt.Value;
      hi = any ? std::max(hi, pt.Value) : withBars ? std::max(0.0, pt.Value) : pt.Value;
      any = true;
    }
  }
  if (!axisAutomatic_) {
    lo = axisMin_;
    hi = axisMax_;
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
  if (axisAutomatic_ && divisions_ > 0) step = (hi - lo) / divisions_;
  if (axisAutomatic_ && divisions_ <= 0) {
    lo = std::floor(lo / step - 1e-9) * step;
    hi = std::ceil(hi / step + 1e-9) * step;
  }

  // Legend along the top right, for the series shown in it.
  int legendX = area.right();
  for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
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
  std::vector<double> tickValues;
  const double first = axisAutomatic_ && divisions_ > 0 ? lo : std::ceil(lo / step - 1e-9) * step;
  for (double v = first; v <= hi + step / 1e6; v += step)
    tickValues.push_back(std::fabs(v) < step / 1e6 ? 0 : v);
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
  std::vector<std::size_t> bars;
  for (std::size_t si = 0; si < series_.size(); ++si)
    if (series_[si].Active && series_[si].Kind == skBar) bars.push_back(si);
  const double barWidth = slot * kBarWidth;
  const double group = barWidth * bars.size();
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const TChartSeries& bs = series_[bars[b]];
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

  for (std::size_t si = 0; si < series_.size(); ++si) {
    const TChartSeries& s = series_[si];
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
