#include "shell/kit/MIVOTreeBar.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/qt/SystemColors.h"

namespace mivo {

// ---- header button ----

TMIVOTreeBarGroupButton::TMIVOTreeBarGroupButton(TMIVOTreeBarGroup* Group) : QToolButton(Group) {
  setObjectName("GroupButton");
  setProperty("Tag", 99);
  setCursor(Qt::PointingHandCursor);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setAcceptDrops(true);
  HoverFont = font();
  HoverFont.setUnderline(true);
}

void TMIVOTreeBarGroupButton::enterEvent(QEnterEvent* event) {
  Hover = true;
  update();
  QToolButton::enterEvent(event);
}

void TMIVOTreeBarGroupButton::leaveEvent(QEvent* event) {
  Hover = false;
  update();
  QToolButton::leaveEvent(event);
}

void TMIVOTreeBarGroupButton::paintEvent(QPaintEvent* event) {
  if (ButtonStyle != tbsHyperLink) {
    QToolButton::paintEvent(event);
    return;
  }
  QPainter p(this);
  QLinearGradient g(0, 0, width(), 0);
  g.setColorAt(0, platform::ToQColor(15657699));
  g.setColorAt(1, Qt::white);
  p.fillRect(rect(), g);
  int x = 0;
  QPixmap glyph = icon().pixmap(iconSize());
  if (!glyph.isNull()) {
    // Silver is the glyph's transparent colour.
    QImage img = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb silver = qRgb(192, 192, 192);
    for (int yy = 0; yy < img.height(); ++yy)
      for (int xx = 0; xx < img.width(); ++xx)
        if ((img.pixel(xx, yy) & 0xFFFFFF) == (silver & 0xFFFFFF)) img.setPixel(xx, yy, 0);
    p.drawImage(0, (height() - img.height()) / 2, img);
    x = img.width();
  }
  p.setFont(Hover ? HoverFont : font());
  p.setPen(palette().color(QPalette::ButtonText));
  p.drawText(QRect(x + 5, 0, width() - x - 5, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// ---- group ----

TMIVOTreeBarGroup::TMIVOTreeBarGroup(TMIVOTreeBar* Bar) : QFrame(Bar), bar_(Bar) {
  setFrameShape(QFrame::NoFrame);
  QFont f("Tahoma");
  setFont(f);
  setAcceptDrops(true);
  button_ = new TMIVOTreeBarGroupButton(this);
  button_->installEventFilter(this);
  connect(button_, &QToolButton::clicked, this, [this] {
    if (bar_) bar_->SlideTo(this);
  });
}

TMIVOTreeBarGroup::~TMIVOTreeBarGroup() {
  if (bar_) bar_->GroupDestroyed(this);
}

void TMIVOTreeBarGroup::SetButtonCaption(const std::string& Caption) {
  caption_ = Caption;
  button_->setText(QString::fromStdString(Caption));
  button_->setFixedHeight(QFontMetrics(button_->font()).height() + 6);
}

void TMIVOTreeBarGroup::SetButtonPicture(const QPixmap& Picture) {
  picture_ = Picture;
  button_->setIcon(QIcon(picture_));
  if (!picture_.isNull()) button_->setIconSize(picture_.size());
}

void TMIVOTreeBarGroup::SetButtonStyle(TMIVOTreeBarButtonStyle Style) {
  button_->ButtonStyle = Style;
  button_->setAutoRaise(Style == tbsFlat);
  button_->update();
}

void TMIVOTreeBarGroup::SetColor(TColor Color) {
  color_ = Color;
  update();
}

void TMIVOTreeBarGroup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), platform::ToQColor(color_));
  p.setPen(Qt::black);
  p.drawLine(0, button_->geometry().bottom() + 1, 0, height() - 1);
}

void TMIVOTreeBarGroup::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  button_->setGeometry(0, 0, width(), button_->height());
  if (content_) {
    const int below = height() - button_->height();
    content_->setGeometry(0, button_->height(), width(), std::max(0, below));
    content_->setVisible(below > 0);
  }
}

void TMIVOTreeBarGroup::SetContent(QWidget* Content) {
  content_ = Content;
  if (!content_) return;
  content_->setParent(this);
  const int below = height() - button_->height();
  content_->setGeometry(0, button_->height(), width(), std::max(0, below));
  content_->setVisible(below > 0);
}

void TMIVOTreeBarGroup::OpenOnDrag() {
  if (dragging_ || !Collapsed || !bar_) return;
  dragging_ = true;
  bar_->SlideTo(this);
  dragging_ = false;
}

void TMIVOTreeBarGroup::dragEnterEvent(QDragEnterEvent* event) {
  OpenOnDrag();
  event->acceptProposedAction();
}

bool TMIVOTreeBarGroup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == button_ && event->type() == QEvent::DragEnter) {
    OpenOnDrag();
    static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

// ---- bar ----

TMIVOTreeBar::TMIVOTreeBar(QWidget* Owner) : QFrame(Owner) {
  setFrameShape(QFrame::NoFrame);
  setLineWidth(0);
  platform::SetWidgetColor(this, color_);
  hoverFont_ = buttonFont_;
  hoverFont_.setUnderline(true);
}

TMIVOTreeBar::~TMIVOTreeBar() {
  destroying_ = true;
  for (TMIVOTreeBarGroup* g : groups_) g->bar_ = nullptr;
}

int TMIVOTreeBar::OpenHeight() const { return height() - (GroupCount() - 1) * buttonHeight_ - 2; }

std::string TMIVOTreeBar::MakeGroupName() const {
  const std::string base = "MIVOTreeBarGroup";
  QWidget* owner = parentWidget();
  if (!owner) return base + "1";
  const QList<QObject*> components = owner->findChildren<QObject*>();
  for (int n = 1; n < 1000000; ++n) {
    const QString name = QString::fromStdString(base + std::to_string(n));
    bool used = std::any_of(components.begin(), components.end(), [&](QObject* o) {
      return o->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (!used) return name.toStdString();
  }
  throw ETreeBarError("Cannot create unique name for TMIVOTreeBarGroup.");
}

TMIVOTreeBarGroup* TMIVOTreeBar::AddGroup(const std::string& Caption) {
  const std::string name = MakeGroupName();
  auto* group = new TMIVOTreeBarGroup(this);
  group->setObjectName(QString::fromStdString(name));
  group->button_->setFont(buttonFont_);
  group->button_->HoverFont = hoverFont_;
  group->SetButtonCaption(Caption);
  group->SetButtonStyle(buttonStyle_);
  group->button_->setFixedHeight(buttonHeight_);
  RegisterGroup(group);
  group->show();
  return active_;
}

void TMIVOTreeBar::RegisterGroup(TMIVOTreeBarGroup* Group) {
  groups_.push_back(Group);
  Group->Index = GroupCount();
  for (TMIVOTreeBarGroup* g : groups_) {
    g->resize(width(), buttonHeight_);
    g->Collapsed = true;
  }
  Group->resize(width(), std::max(buttonHeight_, OpenHeight()));
  Group->Collapsed = false;
  active_ = Group;
  Stack();
}

TMIVOTreeBarGroup* TMIVOTreeBar::GetGroup(int Index) const {
  if (Index < 1 || Index > GroupCount()) return nullptr;
  return groups_[static_cast<std::size_t>(Index - 1)];
}

void TMIVOTreeBar::SetActiveGroup(TMIVOTreeBarGroup* Group) {
  if (sliding_ || !Group || Group == active_) return;
  SlideTo(Group);
}

void TMIVOTreeBar::SetButtonHeight(int Height) {
  if (Height == buttonHeight_) return;
  if (Height < 10) throw ETreeBarError("Minimum button height is 10");
  buttonHeight_ = Height;
  for (TMIVOTreeBarGroup* g : groups_) {
    g->button_->setFixedHeight(Height);
    g->resize(width(), g == active_ ? OpenHeight() : Height);
  }
  Stack();
}

void TMIVOTreeBar::SetSlideSpeed(int Speed) {
  if (Speed < 1 || Speed > 100) throw ETreeBarError("SlideSpeed must be between 1 an 100 !");
  slideSpeed_ = Speed;
}

void TMIVOTreeBar::SetButtonFont(const QFont& Font) {
  buttonFont_ = Font;
  for (TMIVOTreeBarGroup* g : groups_) g->button_->setFont(Font);
}

void TMIVOTreeBar::SetButtonHoverFont(const QFont& Font) {
  hoverFont_ = Font;
  for (TMIVOTreeBarGroup* g : groups_) g->button_->HoverFont = Font;
}

void TMIVOTreeBar::SetButtonStyle(TMIVOTreeBarButtonStyle Style) {
  buttonStyle_ = Style;
  for (TMIVOTreeBarGroup* g : groups_) g->SetButtonStyle(Style);
  update();
}

void TMIVOTreeBar::Stack() {
  int y = 0;
  for (TMIVOTreeBarGroup* g : groups_) {
    g->setGeometry(0, y, width(), g->height());
    y += g->height();
  }
}

void TMIVOTreeBar::SlideTo(TMIVOTreeBarGroup* Group) {
  LastSlideSteps = 0;
  if (!Group || !Group->Collapsed || sliding_) return;
  sliding_ = true;
  TMIVOTreeBarGroup* old = active_;
  const int targetButton = Group->button_->height();
  if (old) {
    const int H = old->height();
    for (int a = 1; a <= 200; a += slideSpeed_) {
      const int activeHeight = std::max(targetButton, H - static_cast<int>(std::lround(a / 200.0 * H)));
      Group->resize(width(), targetButton + H - activeHeight);
      old->resize(width(), activeHeight);
      Stack();
      ++LastSlideSteps;
      QApplication::processEvents();
    }
    Group->resize(width(), H);
    old->resize(width(), old->button_->height());
    old->Collapsed = true;
  } else {
    Group->resize(width(), OpenHeight());
  }
  Stack();
  active_ = Group;
  Group->Collapsed = false;
  sliding_ = false;
  if (OnGroupChange) OnGroupChange(this, Group);
}

void TMIVOTreeBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  for (TMIVOTreeBarGroup* g : groups_) g->resize(width(), g == active_ ? OpenHeight() : g->height());
  Stack();
}

void TMIVOTreeBar::GroupDestroyed(TMIVOTreeBarGroup* Group) {
  if (destroying_) return;
  auto it = std::find(groups_.begin(), groups_.end(), Group);
  if (it == groups_.end()) return;
  const bool wasLast = it + 1 == groups_.end();
  const bool wasActive = Group == active_;
  groups_.erase(it);
  for (std::size_t i = 0; i < groups_.size(); ++i) groups_[i]->Index = static_cast<int>(i) + 1;
  if (groups_.empty()) {
    active_ = nullptr;
    return;
  }
  TMIVOTreeBarGroup* last = groups_.back();
  if (wasLast || wasActive) {
    // The last group opens into the freed height.
    if (wasLast)
      for (TMIVOTreeBarGroup* g : groups_)
        if (g != last) {
          g->resize(width(), buttonHeight_);
          g->Collapsed = true;
        }
    int top = 0;
    for (TMIVOTreeBarGroup* g : groups_)
      if (g != last) top += g->height();
    last->resize(width(), height() - top - 1);
    last->Collapsed = false;
    active_ = last;
  } else {
    // The open group stays open and takes the height the removed header had.
    if (active_) active_->resize(width(), active_->height() + Group->height());
  }
  Stack();
}

}  // namespace mivo
