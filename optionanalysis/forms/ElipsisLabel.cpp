#include "optionanalysis/forms/ElipsisLabel.h"

#include <QImage>
#include <QPainter>

#include "platform/qt/Canvas.h"
#include "platform/qt/DrawingUtils.h"

namespace mivo {

namespace {
// The label's font as the drawing surface's font.
void TakeFont(platform::TCanvas& canvas, const QFont& font) {
  canvas.Font.SetName(font.family().toStdString());
  if (font.pointSize() > 0)
    canvas.Font.SetSize(font.pointSize());
  else
    canvas.Font.SetHeight(font.pixelSize());
  platform::TFontStyles style = 0;
  if (font.bold()) style |= platform::fsBold;
  if (font.italic()) style |= platform::fsItalic;
  if (font.underline()) style |= platform::fsUnderline;
  if (font.strikeOut()) style |= platform::fsStrikeOut;
  canvas.Font.SetStyle(style);
}
}  // namespace

TElipsisLabel::TElipsisLabel(QWidget* parent) : TElipsisLabel(QString(), parent) {}

TElipsisLabel::TElipsisLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setWordWrap(false);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

std::string TElipsisLabel::GetLabelText() const {
  // Measured against a screen-like image so that it answers outside painting too.
  QImage scratch(1, 1, QImage::Format_RGB32);
  platform::TCanvas canvas(&scratch);
  TakeFont(canvas, font());
  const QRect area = contentsRect();
  const int width = area.width() - 2 * margin() - (indent() > 0 ? indent() : 0);
  return platform::EllipsizeText(canvas, text().toStdString(), width);
}

QSize TElipsisLabel::sizeHint() const { return {width(), QLabel::sizeHint().height()}; }

QSize TElipsisLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void TElipsisLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine,
                   QString::fromStdString(GetLabelText()));
}

}  // namespace mivo
