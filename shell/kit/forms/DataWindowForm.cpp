#include "shell/kit/forms/DataWindowForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

#include "core/ExtRegistry.h"
#include "platform/qt/SystemColors.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/kit/forms/FloatingForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

std::function<bool(TfrmDataWindow&)> TfrmDataWindow::PropertiesDialog;
std::function<void(int)> TfrmDataWindow::ShowHelp;

int DataWindowHeight(int Lines, int ItemHeight, const TDataWindowMetrics& m) {
  const int frame = m.CaptionHeight + m.FrameHeight + 2 * m.BorderHeight - 2;
  if (Lines <= 0) return 6 * ItemHeight + frame;
  return Lines * ItemHeight + 3 * Lines + frame;
}

namespace {
// Lines of the list: 13 pixels high, columns at every 72 pixels.
class TTabbedLineDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    p->setFont(option.font);
    p->setPen(option.palette.color(QPalette::Text));
    QTextOption to(Qt::AlignLeft | Qt::AlignVCenter);
    to.setTabStopDistance(TfrmDataWindow::kTabWidth);
    to.setWrapMode(QTextOption::NoWrap);
    p->drawText(QRectF(option.rect.adjusted(2, 0, 0, 0)), index.data().toString(), to);
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(TfrmDataWindow::kTabWidth * 2, TfrmDataWindow::kItemHeight);
  }
};
}  // namespace

TfrmDataWindow::TfrmDataWindow(QWidget* Owner) : TSimpleSubjectForm(Owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("frmDataWindow");
  setWindowTitle("Data");
  setProperty("HelpContext", kHelpContext);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lstDataValues = new QListWidget(this);
  lstDataValues->setObjectName("lstDataValues");
  lstDataValues->setItemDelegate(new TTabbedLineDelegate(lstDataValues));
  lstDataValues->setUniformItemSizes(true);
  lstDataValues->setFrameShape(QFrame::NoFrame);
  lstDataValues->setSpacing(0);
  lstDataValues->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lstDataValues->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lstDataValues->setFocusPolicy(Qt::NoFocus);
  QFont font("Tahoma");
  font.setPixelSize(11);
  lstDataValues->setFont(font);
  layout->addWidget(lstDataValues);

  popupMenu_ = new QMenu(this);
  popupMenu_->setObjectName("pmDataWindow");
  QAction* properties = popupMenu_->addAction("Properties");
  properties->setObjectName("mitmProperties");
  QAction* help = popupMenu_->addAction("Help");
  help->setObjectName("mitmHelp");
  connect(properties, &QAction::triggered, this, [this] {
    if (PropertiesDialog && PropertiesDialog(*this)) ApplyColours();
  });
  connect(help, &QAction::triggered, this, [] {
    if (ShowHelp) ShowHelp(kHelpContext);
  });
  TGlobalForms::StylePopupMenu(popupMenu_);

  resize(180, 100);
  AutoSizeHeight();
  SettingsKey = GlobalProperties()->RegistryBaseKey + "DataWindow";
  LoadSettings();
  ApplyColours();
}

TfrmDataWindow::~TfrmDataWindow() { Clients.clear(); }

TDataWindowMetrics TfrmDataWindow::Metrics() const {
  // The list fills the client area, so only its lines count inside; the
  // window frame is the window system's, outside the client height.
  TDataWindowMetrics m;
  m.CaptionHeight = 0;
  m.FrameHeight = 0;
  m.BorderHeight = 1;
  return m;
}

void TfrmDataWindow::AutoSizeHeight() {
  if (!AutoResize) return;
  // Wider too when a line would be cut: an indicator's value ends its line.
  resize(std::max(width(), LinesWidth()), DataWindowHeight(lstDataValues->count(), kItemHeight, Metrics()));
}

int TfrmDataWindow::LinesWidth() const {
  const QFontMetrics metrics(lstDataValues->font());
  int widest = 0;
  for (int i = 0; i < lstDataValues->count(); ++i)
    widest = std::max(widest, metrics.boundingRect(QRect(), Qt::TextExpandTabs, lstDataValues->item(i)->text(),
                                                   kTabWidth).width());
  // The line's left indent and the list's frame.
  return widest + 2 + 2 * lstDataValues->frameWidth() + 4;
}

void TfrmDataWindow::LoadSettings() {
  TExtRegistry reg;
  if (!reg.OpenKey(SettingsKey, true)) return;
  AutoResize = reg.ReadBoolDef("AutoResize", true);
  BackgroundColour = reg.ReadColorDef("BgndColor", clGray);
  FontColour = reg.ReadColorDef("FontColor", clWhite);
}

void TfrmDataWindow::ApplyColours() {
  QPalette pal = lstDataValues->palette();
  pal.setColor(QPalette::Base, platform::ToQColor(BackgroundColour));
  pal.setColor(QPalette::Window, platform::ToQColor(BackgroundColour));
  pal.setColor(QPalette::Text, platform::ToQColor(FontColour));
  lstDataValues->setPalette(pal);
  lstDataValues->viewport()->update();
}

void TfrmDataWindow::SetLines(const std::vector<std::string>& Lines) {
  lstDataValues->clear();
  for (const std::string& line : Lines) lstDataValues->addItem(QString::fromStdString(line));
  AutoSizeHeight();
}

void TfrmDataWindow::AddClient(QWidget* Window) { Clients.push_back(Window); }

void TfrmDataWindow::RemoveClient(QWidget* Window) {
  try {
    if (Clients.empty()) return;
    auto it = std::find(Clients.begin(), Clients.end(), Window);
    if (it != Clients.end()) Clients.erase(it);
    if (Clients.empty()) hide();
  } catch (...) {
    // A client that cannot be removed does not disturb the closing window.
  }
}

void TfrmDataWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  Notify(kNotifyDataWindowHidden, std::string());
  hide();
}

void TfrmDataWindow::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    move(DefaultPalettePosition(size()));
  }
  TSimpleSubjectForm::showEvent(event);
  AutoSizeHeight();
}

void TfrmDataWindow::keyPressEvent(QKeyEvent* event) {
  // Keys belong to the active chart window.
  if (IMainFrame* frame = MainForm(); frame && frame->CurrentWindow && frame->CurrentWindow->FormType == tabChart) {
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    QApplication::sendEvent(frame->CurrentWindow, &copy);
    return;
  }
  TSimpleSubjectForm::keyPressEvent(event);
}

void TfrmDataWindow::contextMenuEvent(QContextMenuEvent* event) { popupMenu_->popup(event->globalPos()); }

}  // namespace mivo
