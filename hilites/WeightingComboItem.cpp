#include "hilites/WeightingComboItem.h"

#include <QPainter>
#include <QPen>
#include <QRect>

namespace mivo {

void DrawWeightingComboItem(QPainter& Canvas, const QRect& Rect, int Width, bool Selected) {
  Canvas.save();
  Canvas.fillRect(Rect, Selected ? QColor(0, 0, 128) : QColor(Qt::white));
  Canvas.setPen(QPen(Selected ? QColor(Qt::white) : QColor(Qt::black), Width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  const int mid = Rect.center().y();
  Canvas.drawLine(Rect.left() + 5, mid, Rect.right() - 5, mid);
  Canvas.restore();
}

}  // namespace mivo
