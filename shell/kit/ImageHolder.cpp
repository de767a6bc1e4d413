#include "shell/kit/ImageHolder.h"

#include <QPainter>
#include <QPainterPath>

namespace mivo {
namespace {

// A calm colour per picture number, so unknown numbers still look distinct.
QColor Tint(int index) { return QColor::fromHsv((index * 47) % 360, 150, 190); }

void DrawMagnifier(QPainter& p, bool plus) {
  p.setPen(QPen(QColor(40, 60, 110), 1.6));
  p.setBrush(QColor(220, 235, 250));
  p.drawEllipse(QRectF(2, 2, 9, 9));
  p.drawLine(QPointF(10, 10), QPointF(14, 14));
  p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
  if (plus) p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

void DrawPicture(QPainter& p, int index) {
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(50, 60, 80);
  switch (index) {
    case 0:  // bar chart
      p.setPen(QPen(QColor(30, 90, 170), 1.5));
      for (int i = 0; i < 4; ++i) {
        int x = 3 + i * 3, top = 4 + (i % 2) * 3, bottom = 12 - (i % 3);
        p.drawLine(x, top, x, bottom);
        p.drawLine(x - 1, top + 2, x, top + 2);
        p.drawLine(x, bottom - 2, x + 1, bottom - 2);
      }
      return;
    case 1:
      DrawMagnifier(p, true);
      return;
    case 2:
      DrawMagnifier(p, false);
      return;
    case 3: {  // refresh: a circular arrow
      p.setPen(QPen(QColor(30, 130, 60), 1.8));
      p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 280 * 16);
      QPolygonF head;
      head << QPointF(11, 1.5) << QPointF(14, 5.5) << QPointF(9.5, 6);
      p.setBrush(QColor(30, 130, 60));
      p.drawPolygon(head);
      return;
    }
    case 7:  // printer
      p.setPen(ink);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(150, 160, 175));
      p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 10.5, 7, 4));
      return;
    case 9:
    case 10:  // floppy disk (save, save as)
      p.setPen(ink);
      p.setBrush(QColor(60, 90, 160));
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 2.5, 7, 4));
      p.fillRect(QRectF(5, 9, 6, 4.5), QColor(200, 200, 200));
      if (index == 10) {
        p.setPen(QPen(QColor(220, 140, 20), 1.5));
        p.drawLine(QPointF(10, 14), QPointF(15, 9));
      }
      return;
    case 12: {  // help
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(40, 110, 200));
      p.drawEllipse(QRectF(1, 1, 14, 14));
      p.setPen(Qt::white);
      QFont f = p.font();
      f.setBold(true);
      f.setPixelSize(11);
      p.setFont(f);
      p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "?");
      return;
    }
    case 36:  // data window: a small table
      p.setPen(ink);
      p.setBrush(QColor(255, 255, 230));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      for (int y = 5; y < 13; y += 3) p.drawLine(QPointF(2, y + 0.5), QPointF(14, y + 0.5));
      p.drawLine(QPointF(6.5, 3), QPointF(6.5, 13));
      return;
    case 39: {  // drawing tools: a pencil
      p.setPen(ink);
      p.setBrush(QColor(240, 190, 60));
      QPolygonF pencil;
      pencil << QPointF(11, 1.5) << QPointF(14.5, 5) << QPointF(5, 14.5) << QPointF(1.5, 14.5) << QPointF(1.5, 11);
      p.drawPolygon(pencil);
      return;
    }
    case 41: {  // indicators: a wavy line over an axis
      p.setPen(QPen(QColor(170, 40, 40), 1.5));
      QPainterPath path(QPointF(1, 11));
      path.cubicTo(QPointF(5, 1), QPointF(9, 15), QPointF(15, 4));
      p.drawPath(path);
      p.setPen(ink);
      p.drawLine(1, 14, 15, 14);
      return;
    }
    default:
      break;
  }
  // Any other number: a tinted tile with a few strokes that depend on the number.
  p.setPen(Tint(index).darker(160));
  p.setBrush(Tint(index));
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
  p.setPen(QPen(Qt::white, 1.4));
  int strokes = 1 + index % 3;
  for (int i = 0; i < strokes; ++i) {
    qreal y = 5 + i * 3;
    p.drawLine(QPointF(4, y), QPointF(12 - (index + i) % 4, y));
  }
}

QPixmap Blank(int w, int h) {
  QPixmap pm(w, h);
  pm.fill(Qt::transparent);
  return pm;
}

}  // namespace

QPixmap TImageHolder::ContextMenuImage(int Index) {
  if (Index < 0) return QPixmap();
  QPixmap pm = Blank(16, 16);
  QPainter p(&pm);
  DrawPicture(p, Index);
  return pm;
}

QPixmap TImageHolder::TwoStateImage(int Index) {
  if (Index < 0) return QPixmap();
  QPixmap pm = Blank(32, 16);
  QPainter p(&pm);
  DrawPicture(p, Index);
  // The pressed picture sits one pixel lower on a sunken tile.
  p.translate(16, 0);
  p.fillRect(QRect(0, 0, 16, 16), QColor(0, 0, 0, 40));
  p.translate(1, 1);
  DrawPicture(p, Index);
  return pm;
}

QPixmap TImageHolder::NamedImage(const std::string& Name) {
  if (Name == "INFO" || Name == "ERROR" || Name == "WARNING") {
    QPixmap pm = Blank(32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    if (Name == "WARNING") {
      QPolygonF tri;
      tri << QPointF(16, 2) << QPointF(30, 29) << QPointF(2, 29);
      p.setPen(QPen(QColor(120, 80, 0), 1.5));
      p.setBrush(QColor(250, 200, 40));
      p.drawPolygon(tri);
      p.setPen(Qt::black);
      p.drawText(QRect(0, 6, 32, 24), Qt::AlignCenter, "!");
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(Name == "ERROR" ? QColor(200, 40, 40) : QColor(40, 100, 200));
      p.drawEllipse(QRectF(2, 2, 28, 28));
      p.setPen(QPen(Qt::white, 3));
      if (Name == "ERROR") {
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
      } else {
        p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, "i");
      }
    }
    return pm;
  }
  if (Name == "RollUp" || Name == "RollDown" || Name == "Close") {
    QPixmap pm = Blank(13, 13);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.6));
    if (Name == "Close") {
      p.drawLine(QPointF(3, 3), QPointF(10, 10));
      p.drawLine(QPointF(10, 3), QPointF(3, 10));
    } else {
      p.setBrush(Qt::white);
      QPolygonF tri;
      if (Name == "RollUp")
        tri << QPointF(2.5, 9) << QPointF(10.5, 9) << QPointF(6.5, 4);
      else
        tri << QPointF(2.5, 4) << QPointF(10.5, 4) << QPointF(6.5, 9);
      p.drawPolygon(tri);
    }
    return pm;
  }
  return QPixmap();
}

}  // namespace mivo
