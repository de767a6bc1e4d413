#include "shell/kit/forms/FloatingForm.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFrame>
#include <QMdiArea>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "core/ObjectFilers.h"
#include "platform/Folders.h"
#include "platform/qt/SystemColors.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "settings/FormSettings.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/ImageHolder.h"
#include "shell/kit/MIVOSkinPanel.h"
#include "shell/kit/dmStyleControllerUnit.h"

namespace mivo {

TBorderZone BorderZoneAt(int X, int Y, int W, int H) {
  const bool left = X <= 3, right = X > W - 4, bottom = Y > H - 4;
  if (bottom) return left ? bzBottomLeft : right ? bzBottomRight : bzBottom;
  if (left) return bzLeft;
  if (right) return bzRight;
  return bzNone;
}

int BorderZoneCommand(TBorderZone Zone) {
  switch (Zone) {
    case bzLeft: return 61441;
    case bzRight: return 61442;
    case bzBottomLeft: return 61447;
    case bzBottomRight: return 61448;
    case bzBottom: return 61446;
    default: return 0;
  }
}

Qt::CursorShape BorderZoneCursor(TBorderZone Zone) {
  switch (Zone) {
    case bzLeft:
    case bzRight: return Qt::SizeHorCursor;
    case bzBottomLeft: return Qt::SizeBDiagCursor;
    case bzBottomRight: return Qt::SizeFDiagCursor;
    case bzBottom: return Qt::SizeVerCursor;
    default: return Qt::ArrowCursor;
  }
}

namespace {
Qt::Edges ZoneEdges(TBorderZone zone) {
  switch (zone) {
    case bzLeft: return Qt::LeftEdge;
    case bzRight: return Qt::RightEdge;
    case bzBottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case bzBottomRight: return Qt::BottomEdge | Qt::RightEdge;
    case bzBottom: return Qt::BottomEdge;
    default: return {};
  }
}

QToolButton* TitleButton(QWidget* parent, const char* name, const QPixmap& picture) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setFixedSize(13, 13);
  b->setIcon(QIcon(picture));
  b->setIconSize(QSize(13, 13));
  b->setStyleSheet("QToolButton { border: none; background: transparent; }"
                   "QToolButton:hover { background: rgba(255,255,255,60); }");
  return b;
}
}  // namespace

TFloatingFormBase::TFloatingFormBase(QWidget* Owner, const std::string& Name, const std::string& Caption)
    : TSimpleSubjectForm(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QString::fromStdString(Name));
  setProperty("HelpContext", kHelpContext);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FTitleBar = new TMIVOSkinPanel(this);
  FTitleBar->setObjectName("FTitleBar");
  FTitleBar->SetStyle(psCustom);
  FTitleBar->SetStartColor(15525859);
  FTitleBar->SetEndColor(7693911);
  FTitleBar->SetGradientDirection(gdTopToBottom);
  FTitleBar->SetBorderColor(12168354);
  FTitleBar->SetIndent(6);
  FTitleBar->Font().SetColor(clWhite);
  FTitleBar->setFixedHeight(kTitleBarHeight);
  FTitleBar->installEventFilter(this);
  layout->addWidget(FTitleBar);

  btnClose = TitleButton(FTitleBar, "btnClose", TImageHolder::NamedImage("Close"));
  btnRoll = TitleButton(FTitleBar, "btnRoll", TImageHolder::NamedImage("RollUp"));
  btnRoll->setProperty("Picture", "imgUp");
  connect(btnClose, &QToolButton::clicked, this, [this] { close(); });
  connect(btnRoll, &QToolButton::clicked, this, [this] { SetRolledUp(!RolledUp); });

  pnlMainBorder = new QFrame(this);
  pnlMainBorder->setObjectName("pnlMainBorder");
  pnlMainBorder->setStyleSheet(
      QString("#pnlMainBorder { border: 1px solid %1; }").arg(platform::ToQColor(5755391).name()));
  auto* mainLayout = new QVBoxLayout(pnlMainBorder);
  mainLayout->setContentsMargins(1, 1, 1, 1);
  pnlBorder = new QWidget(pnlMainBorder);
  pnlBorder->setObjectName("pnlBorder");
  pnlBorder->setMouseTracking(true);
  pnlBorder->installEventFilter(this);
  auto* borderLayout = new QVBoxLayout(pnlBorder);
  borderLayout->setContentsMargins(5, 5, 5, 5);
  mainLayout->addWidget(pnlBorder);
  layout->addWidget(pnlMainBorder, 1);

  SetCaption(Caption);
  setMinimumWidth(100);
  setMinimumHeight(kTitleBarHeight + 6);
  LoadSettings();
  if (dmStyleController) dmStyleController->ApplyStyle({pnlMainBorder}, 0, 3);
}

TFloatingFormBase::~TFloatingFormBase() {
  try {
    SaveSettings();
  } catch (...) {
    // A settings file that cannot be written costs only the layout.
  }
}

void TFloatingFormBase::SetCaption(const std::string& Caption) {
  setWindowTitle(QString::fromStdString(Caption));
  FTitleBar->SetCaption(Caption);
}

std::string TFloatingFormBase::SettingsFolder() const {
  if (IMainFrame* frame = mivo::MainForm()) return frame->ProgramFolder();
  std::string folder = platform::DataFolder().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

void TFloatingFormBase::SetRolledUp(bool Value) {
  if (Value) {
    if (!RolledUp) OldHeight = height();
    pnlMainBorder->hide();
    setMinimumHeight(kTitleBarHeight);
    resize(width(), kTitleBarHeight);
    setMaximumSize(width(), kTitleBarHeight);
    btnRoll->setIcon(QIcon(TImageHolder::NamedImage("RollDown")));
    btnRoll->setProperty("Picture", "imgDown");
  } else {
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMinimumHeight(kTitleBarHeight + 6);
    pnlMainBorder->show();
    resize(width(), OldHeight);
    FTitleBar->update();
    btnRoll->setIcon(QIcon(TImageHolder::NamedImage("RollUp")));
    btnRoll->setProperty("Picture", "imgUp");
  }
  RolledUp = Value;
}

QPoint DefaultPalettePosition(const QSize& Size) {
  IMainFrame* frame = MainForm();
  QMdiArea* area = frame ? frame->ClientArea() : nullptr;
  if (!area || !area->isVisible()) return QPoint(16, 115);
  const QRect inside(area->mapToGlobal(QPoint(0, 0)), area->size());
  return QPoint(std::max(inside.left(), inside.right() - Size.width() - 16), inside.top() + 16);
}


void TFloatingFormBase::LoadSettings() {
  std::unique_ptr<TObjectFilerObject> entry;
  try {
    entry = TFormSettings::GetSettings(objectName().toStdString(), SettingsFolder());
  } catch (const std::exception&) {
    entry.reset();  // an unreadable settings file gives the default geometry
  }
  if (!entry || (entry->Properties().Count() == 0 && entry->Objects().Count() == 0)) {
    setGeometry(kDefaultLeft, kDefaultTop, kDefaultWidth, kDefaultHeight);
    return;
  }
  const int top = entry->ReadInteger("Top", kDefaultTop), left = entry->ReadInteger("Left", kDefaultLeft);
  const int h = entry->ReadInteger("Height", kDefaultHeight), w = entry->ReadInteger("Width", kDefaultWidth);
  const bool up = entry->ReadBoolean("Up", false);
  OldHeight = entry->ReadInteger("OldHeight", kDefaultHeight);
  // Unroll first so the stored height is not clipped by a rolled-up maximum.
  if (RolledUp) SetRolledUp(false);
  setGeometry(left, top, w, up ? OldHeight : h);
  LoadCustomSettings(*entry);
  // Unrolling would put back OldHeight, which dates from the last roll-up;
  // an unrolled palette keeps the height it was saved with.
  if (up) SetRolledUp(true);
  TGlobalForms::KeepFormOnScreen(this);
}

void TFloatingFormBase::SaveSettings() {
  // Starts from the stored entry: the base destructor saves again after a
  // descendant saved its own values, and must not drop them.
  std::unique_ptr<TObjectFilerObject> kept;
  try {
    kept = TFormSettings::GetSettings(objectName().toStdString(), SettingsFolder());
  } catch (const std::exception&) {
    kept.reset();
  }
  TObjectFilerObject fresh(objectName().toStdString());
  TObjectFilerObject& entry = kept ? *kept : fresh;
  entry.WriteInteger("Top", y());
  entry.WriteInteger("Left", x());
  entry.WriteInteger("Height", height());
  entry.WriteInteger("Width", width());
  entry.WriteInteger("OldHeight", OldHeight);
  entry.WriteBoolean("Up", RolledUp);
  SaveCustomSettings(entry);
  TFormSettings::SaveSettings(objectName().toStdString(), entry, SettingsFolder());
}

void TFloatingFormBase::closeEvent(QCloseEvent* event) {
  // Palettes are not destroyed by closing: they hide and say so.
  event->ignore();
  Notify(CloseCode, std::string());
  hide();
}

void TFloatingFormBase::PlaceButtons() {
  const int top = (FTitleBar->height() - 13) / 2;
  btnClose->move(FTitleBar->width() - 3 - btnClose->width(), top);
  btnRoll->move(btnClose->x() - 3 - btnRoll->width(), top);
}

void TFloatingFormBase::resizeEvent(QResizeEvent* event) {
  TSimpleSubjectForm::resizeEvent(event);
  PlaceButtons();
}

void TFloatingFormBase::StartDrag(QMouseEvent* event) {
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  dragging_ = true;
  dragOffset_ = event->globalPosition().toPoint() - pos();
}

void TFloatingFormBase::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) StartDrag(event);
  TSimpleSubjectForm::mousePressEvent(event);
}

void TFloatingFormBase::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) move(event->globalPosition().toPoint() - dragOffset_);
  TSimpleSubjectForm::mouseMoveEvent(event);
}

void TFloatingFormBase::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  TSimpleSubjectForm::mouseReleaseEvent(event);
}

bool TFloatingFormBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FTitleBar) {
    if (event->type() == QEvent::Resize) PlaceButtons();
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      StartDrag(static_cast<QMouseEvent*>(event));
      return true;
    }
    if (event->type() == QEvent::MouseMove && dragging_) {
      move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
  } else if (watched == pnlBorder) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
      auto* me = static_cast<QMouseEvent*>(event);
      const QPoint p = me->position().toPoint();
      const TBorderZone zone = BorderZoneAt(p.x(), p.y(), pnlBorder->width(), pnlBorder->height());
      pnlBorder->setCursor(BorderZoneCursor(zone));
      if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton && zone != bzNone &&
          windowHandle()) {
        windowHandle()->startSystemResize(ZoneEdges(zone));
        return true;
      }
    }
  }
  return TSimpleSubjectForm::eventFilter(watched, event);
}

}  // namespace mivo
