#include "portfolio/forms/AllocationPie.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <numbers>

#include "base/Formatting.h"
#include "platform/qt/SystemColors.h"

namespace mivo {

namespace {

// What the series paints a slice in when it has no colour of its own.
constexpr TColor kSeriesColours[] = {0x0000FF, 0x008000, 0x00FFFF, 0xFF0000, 0xFFFFFF, 0x808080, 0xFF00FF,
                                     0x808000, 0x800000, 0x000080, 0x00FF00, 0x008080, 0x800080, 0xC0C0C0};

std::string Percent(double share) { return FormatFloat("0.00", share * 100) + " %"; }

}  // namespace

const std::vector<TColor>& PiePalette() {
  static const std::vector<TColor> palette = {clInfoBk, 0xAABC43, 0x8080FF, 0x80FFFF, 0x80FF80, 0xFFFF80,
                                              0xFF8000, 0xC080FF, 0xC08080, 0x4080FF, 0xFF8080, 0x800080};
  return palette;
}

TAllocationPie::TAllocationPie(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
  setMinimumSize(200, 160);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void TAllocationPie::Clear() {
  slices_.clear();
  update();
}

void TAllocationPie::Add(double value, const std::string& label, TColor colour) {
  slices_.push_back({value, label, colour});
  update();
}

TColor TAllocationPie::PaintColour(const Slice& s, int index) {
  if (s.Colour != clDefault) return s.Colour;
  return kSeriesColours[index % std::size(kSeriesColours)];
}

double TAllocationPie::Share(int index) const {
  // A negative value has no room in a pie: it counts as nothing.
  double sum = 0;
  for (const Slice& s : slices_) sum += std::max(s.Value, 0.0);
  return sum > 0 ? std::max(slices_[index].Value, 0.0) / sum : 0;
}

std::string TAllocationPie::MarkText(int index) const {
  const Slice& s = slices_[index];
  const std::string value = FormatFloat("#,##0.00#", s.Value), percent = Percent(Share(index));
  double total = 0;
  for (const Slice& t : slices_) total += std::max(t.Value, 0.0);
  const std::string ofTotal = percent + " of " + FormatFloat("#,##0.00#", total);
  switch (MarksStyle) {
    case msValue: return value;
    case msPercent: return percent;
    case msLabel: return s.Label;
    case msLabelPercent: return s.Label + " " + percent;
    case msLabelValue: return s.Label + " " + value;
    case msPercentTotal: return ofTotal;
    case msLabelPercentTotal: return s.Label + " " + ofTotal;
  }
  return s.Label;
}

std::string TAllocationPie::LegendText(int index) const {
  const Slice& s = slices_[index];
  const std::string value = FormatFloat("#,##0.00#", s.Value), percent = Percent(Share(index));
  switch (LegendStyle) {
    case lsPlain: return s.Label;
    case lsLeftValue: return value + " " + s.Label;
    case lsRightValue: return s.Label + " " + value;
    case lsLeftPercent: return percent + " " + s.Label;
    case lsRightPercent: return s.Label + " " + percent;
  }
  return s.Label;
}

int TAllocationPie::SliceAt(const QPoint& at) const {
  if (circle_.isEmpty()) return -1;
  const QPointF c = circle_.center();
  const double dx = at.x() - c.x(), dy = c.y() - at.y();
  if (dx * dx + dy * dy > circle_.width() * circle_.width() / 4) return -1;
  // Clockwise from the top, as the slices are drawn.
  double a = 90 - std::atan2(dy, dx) * 180 / std::numbers::pi;
  if (a < 0) a += 360;
  double from = 0;
  for (int i = 0; i < static_cast<int>(angles_.size()); ++i) {
    const double sweep = angles_[i].second;
    if (sweep > 0 && a >= from && a < from + sweep) return i;
    from += sweep;
  }
  return -1;
}

void TAllocationPie::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm = fontMetrics();
  const int line = fm.height() + 2;
  QRect area = rect().adjusted(6, 4, -6, -4);
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.drawText(area, Qt::AlignTop | Qt::AlignHCenter, title_);
  p.setFont(font());
  area.setTop(area.top() + line + 4);

  // The legend in columns at the bottom.
  if (LegendVisible && !slices_.empty()) {
    int widest = 0;
    for (int i = 0; i < static_cast<int>(slices_.size()); ++i)
      widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(LegendText(i))));
    const int cell = widest + 24;
    const int columns = std::max(1, area.width() / std::max(cell, 1));
    const int rows = (static_cast<int>(slices_.size()) + columns - 1) / columns;
    const int height = std::min(rows * line, area.height() / 2);
    const int top = area.bottom() - height;
    const int left = area.left() + std::max(0, (area.width() - columns * cell) / 2);
    for (int i = 0; i < static_cast<int>(slices_.size()); ++i) {
      const int y = top + (i / columns) * line;
      if (y + line > area.bottom() + 2) break;
      const int x = left + (i % columns) * cell;
      p.fillRect(QRect(x, y + 3, 12, line - 6), platform::ToQColor(PaintColour(slices_[i], i)));
      p.setPen(Qt::black);
      p.drawRect(QRect(x, y + 3, 12, line - 6));
      p.drawText(QRect(x + 16, y, cell - 16, line), Qt::AlignVCenter | Qt::AlignLeft,
                 QString::fromStdString(LegendText(i)));
    }
    area.setBottom(top - 4);
  }

  circle_ = QRectF();
  angles_.assign(slices_.size(), {0, 0});
  const int marksRoom = MarksVisible ? line * 2 : 0;
  const int d = std::max(0, std::min(area.width() - 2 * marksRoom, area.height() - marksRoom));
  if (d < 8) return;
  const QRectF circle(area.center().x() - d / 2.0, area.center().y() - d / 2.0, d, d);
  circle_ = circle;
  double start = 90;  // from the top, clockwise
  for (int i = 0; i < static_cast<int>(slices_.size()); ++i) {
    const double sweep = Share(i) * 360;
    angles_[i] = {start, sweep};
    if (sweep <= 0) continue;
    p.setBrush(platform::ToQColor(PaintColour(slices_[i], i)));
    p.setPen(QPen(Qt::black, 0.5));
    p.drawPie(circle, static_cast<int>(std::lround(start * 16)), -static_cast<int>(std::lround(sweep * 16)));
    if (MarksVisible) {
      const double middle = (start - sweep / 2) * std::numbers::pi / 180;
      const QPointF at(circle.center().x() + std::cos(middle) * (d / 2.0 + line),
                       circle.center().y() - std::sin(middle) * (d / 2.0 + line));
      const QString text = QString::fromStdString(MarkText(i));
      const QRectF box(at.x() - fm.horizontalAdvance(text) / 2.0 - 3, at.y() - line / 2.0,
                       fm.horizontalAdvance(text) + 6, line);
      p.setBrush(QColor(0xFF, 0xFF, 0xE1));
      p.drawRect(box);
      p.drawText(box, Qt::AlignCenter, text);
    }
    start -= sweep;
  }
}

}  // namespace mivo
