#include "shell/kit/MIVOControls.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include <cmath>

#include "base/Dialogs.h"
#include "platform/qt/SystemColors.h"
#include "platform/qt/WindowUtils.h"

namespace mivo {

using namespace platform;

// ---- TCompass

TCompass::TCompass(QWidget* parent) : QWidget(parent) { resize(184, 184); }

#define MIVO_SETTER(Name, field) \
  void TCompass::Set##Name(decltype(field) v) { \
    field = v;                                  \
    update();                                   \
  }
MIVO_SETTER(Heading, heading_)
MIVO_SETTER(NeedleLength, needleLength_)
MIVO_SETTER(NeedleWidth, needleWidth_)
MIVO_SETTER(OuterCircleWidth, outerCircleWidth_)
MIVO_SETTER(CenterCircleWidth, centerCircleWidth_)
MIVO_SETTER(DrawNeedle, drawNeedle_)
MIVO_SETTER(Color, color_)
MIVO_SETTER(NeedleColor, needleColor_)
MIVO_SETTER(CenterCircleColor, centerCircleColor_)
#undef MIVO_SETTER

void TCompass::SetSize(int v) {
  resize(v, v);
  update();
}

void TCompass::Paint(TCanvas& c) {
  const int w = width(), h = height();
  const int r = 4 + (w - centerCircleWidth_ - 8) / 2;
  c.Pen.Mode = pmCopy;
  c.Pen.Style = psSolid;
  c.Pen.Width = outerCircleWidth_;
  c.Pen.Color = centerCircleColor_;
  c.Brush.Style = bsSolid;
  c.Brush.Color = color_;
  c.Ellipse(r, r, h - r, w - r);
  if (drawNeedle_) {
    c.Pen.Color = needleColor_;
    c.Brush.Color = needleColor_;
    c.Pen.Width = needleWidth_;
    double theta = heading_ * M_PI / 180.0;
    int x = static_cast<int>(std::trunc(h / 2.0 + std::trunc(std::sin(theta) * needleLength_)));
    int y = h - static_cast<int>(std::trunc(w / 2.0 + std::trunc(std::cos(theta) * needleLength_)));
    c.MoveTo(static_cast<int>(std::trunc(w / 2.0)), static_cast<int>(std::trunc(h / 2.0)));
    c.LineTo(x, y);
  }
}

void TCompass::paintEvent(QPaintEvent*) {
  QPainter p(this);
  TCanvas canvas(&p);
  Paint(canvas);
}

void TCompass::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
  QWidget::mouseReleaseEvent(e);
}

// ---- TWebLabel

TWebLabel::TWebLabel(QWidget* parent) : QLabel(parent) {
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  SetWidgetFontColor(this, clBlue);
  normalColor_ = WidgetFontColor(this);
  setCursor(Qt::PointingHandCursor);
  menu_ = new QMenu(this);
  QAction* item = menu_->addAction(QString());
  item->setObjectName("MenuItem");
  connect(menu_, &QMenu::aboutToShow, this, [this] {
    mouseOver_ = false;
    pressed_ = false;
    UpdateColor();
  });
}

void TWebLabel::SetColorMouseOver(TColor c) {
  colorMouseOver_ = c;
  UpdateColor();
}

void TWebLabel::SetColorActive(TColor c) {
  colorActive_ = c;
  UpdateColor();
}

void TWebLabel::SetPopupString(const std::string& text) {
  popupString_ = text;
  menu_->actions().value(0)->setText(QString::fromStdString(text));
}

TColor TWebLabel::FontColor() const { return WidgetFontColor(this); }

void TWebLabel::UpdateColor() {
  TColor c = !mouseOver_ ? normalColor_ : pressed_ ? colorActive_ : colorMouseOver_;
  SetWidgetFontColor(this, c);
}

void TWebLabel::enterEvent(QEnterEvent* e) {
  mouseOver_ = true;
  UpdateColor();
  QLabel::enterEvent(e);
}

void TWebLabel::leaveEvent(QEvent* e) {
  mouseOver_ = false;
  UpdateColor();
  QLabel::leaveEvent(e);
}

void TWebLabel::mousePressEvent(QMouseEvent* e) {
  mouseOver_ = true;
  if (e->button() == Qt::LeftButton) pressed_ = true;
  UpdateColor();
  QLabel::mousePressEvent(e);
}

void TWebLabel::mouseReleaseEvent(QMouseEvent* e) {
  // Pressed stays set until the pop-up menu opens.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(e);
}

void TWebLabel::contextMenuEvent(QContextMenuEvent* e) { menu_->popup(e->globalPos()); }

// ---- TCheckedPanel

TCheckedPanel::TCheckedPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  savedColor_ = WidgetColor(this);
}

TColor TCheckedPanel::Color() const { return WidgetColor(this); }

void TCheckedPanel::SetColor(TColor c) { SetWidgetColor(this, c); }

void TCheckedPanel::UncheckGroup() {
  QWidget* owner = window();
  if (!owner) return;
  for (TCheckedPanel* other : owner->findChildren<TCheckedPanel*>()) {
    if (other == this || !other->checked_ || other->groupIndex_ != groupIndex_) continue;
    other->SetChecked(false);
    other->mouseEnabled_ = true;
  }
}

void TCheckedPanel::SetChecked(bool v) {
  if (v == checked_ || !isEnabled()) return;
  checked_ = v;
  if (v) {
    savedColor_ = Color();
    SetColor(clBlue);
    if (groupIndex_ > 0 && window() != this) {
      UncheckGroup();
      mouseEnabled_ = false;
    }
  } else {
    SetColor(savedColor_);
  }
  update();
}

void TCheckedPanel::Click() {
  if (!isEnabled() || !mouseEnabled_) return;
  SetChecked(!checked_);
  emit clicked();
}

void TCheckedPanel::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Click();
  QFrame::mouseReleaseEvent(e);
}

// ---- helpers

bool ValidateEdit(bool valid, QLineEdit* edit, const std::string& message) {
  if (!valid) {
    MessageDlg(message, mtInformation, {mbOK});
    edit->setFocus();
    edit->selectAll();
  }
  return valid;
}

bool SelectComboItem(const std::string& text, QComboBox* combo) { return SelectComboText(text, combo); }

}  // namespace mivo
