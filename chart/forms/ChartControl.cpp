#include "chart/forms/ChartControl.h"

#include "chart/forms/ChartPrintQt.h"
#include "chart/forms/InformationFrame.h"
#include "base/Dialogs.h"
#include "base/Exception.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QRegion>
#include <QImage>
#include <QPixmap>
#include <QPolygon>

#include <algorithm>

namespace mivo {
namespace {

std::uint32_t ShiftOf(Qt::KeyboardModifiers m) {
  std::uint32_t s = 0;
  if (m & Qt::ShiftModifier) s |= TCharter::kShiftKey;
  if (m & Qt::ControlModifier) s |= TCharter::kCtrlKey;
  if (m & Qt::AltModifier) s |= TCharter::kAltKey;
  return s;
}

TCharter::TChartMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return TCharter::mbRightButton;
  if (b == Qt::MiddleButton) return TCharter::mbMiddleButton;
  return TCharter::mbLeftButton;
}

// The control whose popup is opening: series, tools, axes and text items
// pop their menus up through the program-wide handler, which shows them on it.
TChartControl* g_menuHost = nullptr;

void FillMenu(QMenu* Menu, TChartMenu& Items, QObject* Context) {
  for (TChartMenuItem& item : Items.Items) {
    if (!item.Visible) continue;
    if (item.Caption == "-") {
      Menu->addSeparator();
      continue;
    }
    if (!item.SubItems.empty()) {
      QMenu* sub = Menu->addMenu(QString::fromStdString(item.Caption));
      sub->setStatusTip(QString::fromStdString(item.Hint));
      for (TChartMenuItem& child : item.SubItems) {
        if (!child.Visible) continue;
        QAction* a = sub->addAction(QString::fromStdString(child.Caption));
        a->setStatusTip(QString::fromStdString(child.Hint));
        a->setEnabled(child.Enabled);
        auto click = child.OnClick;
        QObject::connect(a, &QAction::triggered, Context, [click] {
          if (click) click();
        });
      }
      continue;
    }
    QAction* a = Menu->addAction(QString::fromStdString(item.Caption));
    a->setStatusTip(QString::fromStdString(item.Hint));
    a->setEnabled(item.Enabled);
    if (item.Checked) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    if (item.Default) {
      QFont bold = a->font();
      bold.setBold(true);
      a->setFont(bold);
    }
    auto click = item.OnClick;
    QObject::connect(a, &QAction::triggered, Context, [click] {
      if (click) click();
    });
  }
}

// Plain text, or bytes under a registered format name.
void PutOnClipboard(const std::string& Format, const std::string& Data) {
  auto* mime = new QMimeData;
  if (Format == "text/plain")
    mime->setText(QString::fromStdString(Data));
  else
    mime->setData(QString::fromStdString(Format), QByteArray(Data.data(), static_cast<qsizetype>(Data.size())));
  QApplication::clipboard()->setMimeData(mime);
}

void InstallProgramHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetChartMenuPopupHandler([](TChartMenu& Menu, TPoint At) {
    if (g_menuHost) {
      g_menuHost->ShowMenu(Menu, QPoint(At.X, At.Y));
      return;
    }
    auto* menu = new QMenu;
    menu->setObjectName("ChartPopupMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FillMenu(menu, Menu, menu);
    menu->popup(QPoint(At.X, At.Y));
  });
  SetChartClipboardTextHandler([](const std::string& Text) {
    QApplication::clipboard()->setText(QString::fromStdString(Text));
  });
  SetChartClipboardDataHandler(PutOnClipboard);
}

}  // namespace

TChartControl::TChartControl(QWidget* Parent) : QWidget(Parent), Chart_(std::make_unique<TCharter>()) {
  InstallChartTextMeasure();
  setObjectName("Charter");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);  // the buffer covers everything; nothing is erased
  ScrollBar_ = new QScrollBar(Qt::Horizontal, this);
  ScrollBar_->setObjectName("ScrollBar");
  Chart_->SetScrollBarHeight(ScrollBar_->sizeHint().height());
  Buffer_.PaintsOnWindow = true;
  Chart_->SetChartBuffer(&Buffer_);
  Buffer_.OnShow = [this] {
    SyncScrollBar();
    update();
  };
  InstallInteraction();
  connect(ScrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
    if (!Syncing_) Chart_->ScrollBarScroll(value);
  });
}

// What the chart holds as its information frame: makes the frame when the
// chart first needs it (a hidden frame that was never made stays unmade).
class TChartControl::TInformationFrameHost : public IChartInformationFrame {
public:
  explicit TInformationFrameHost(TChartControl& Owner) : Owner_(Owner) {}
  void SetFrameVisible(bool Visible) override {
    if (Visible || Owner_.InformationFrame_) Owner_.InformationFrame()->SetFrameVisible(Visible);
  }
  void SetFrameTop(int Top) override { Owner_.InformationFrame()->SetFrameTop(Top); }
  int FrameHeight() const override { return Owner_.InformationFrame()->FrameHeight(); }
  void SetFrameSymbol(const std::string& Symbol, const std::string& Exchange, int Occurrence) override {
    Owner_.InformationFrame()->SetFrameSymbol(Symbol, Exchange, Occurrence);
  }
  void SetCompanyEvents(const TEventItemListList& Events) override { Owner_.InformationFrame()->SetCompanyEvents(Events); }
  void ShowEventText(const std::string& Text, TDateTime Date) override {
    Owner_.InformationFrame()->ShowEventText(Text, Date);
  }
  void ConnectFrame(const THandlers& Handlers) override { Owner_.InformationFrame()->ConnectFrame(Handlers); }
  bool AnyPageShown() const override { return Owner_.InformationFrame_ && Owner_.InformationFrame_->AnyPageShown(); }
  std::vector<std::string> ListedHiLites() const override {
    return Owner_.InformationFrame_ ? Owner_.InformationFrame_->ListedHiLites() : std::vector<std::string>{};
  }

private:
  TChartControl& Owner_;
};

TInformationFrame* TChartControl::InformationFrame() {
  if (!InformationFrame_) {
    InformationFrame_ = new TInformationFrame(this);
    InformationFrame_->OnResized = [this](TInformationFrame*) {
      Chart_->InformationFrameResized();
      update();
    };
  }
  return InformationFrame_;
}

TChartControl::~TChartControl() {
  Chart_->InformationFrame = nullptr;
  Chart_->SetChartBuffer(nullptr);
  Buffer_.OnShow = nullptr;
}

void TChartControl::SyncScrollBar() {
  const TChartScrollBar& s = Chart_->ScrollBar();
  Syncing_ = true;
  ScrollBar_->setVisible(s.Visible);
  ScrollBar_->setEnabled(s.Enabled);
  ScrollBar_->setRange(s.Min, s.Max);
  ScrollBar_->setPageStep(s.LargeChange);
  ScrollBar_->setSingleStep(s.SmallChange);
  ScrollBar_->setValue(s.Position);
  ScrollBar_->setGeometry(s.Left, s.Top, s.Width, s.Height);
  Syncing_ = false;
}

void TChartControl::paintEvent(QPaintEvent* Event) {
  if (!Buffer_.HasPicture()) Chart_->RenderBuffer();
  QPainter p(this);
  Buffer_.PaintOn(p, Event->region());
  // Nothing is erased for this control: the scroll bar's row beside a
  // shortened bar would keep whatever stood there before (a larger chart's axis).
  const QRegion rest = QRegion(rect()) - QRect(QPoint(0, 0), Buffer_.Size());
  for (const QRect& r : rest) p.fillRect(r, palette().window());
}

void TChartControl::resizeEvent(QResizeEvent*) {
  Chart_->SetChartSize(height(), width());
  SyncScrollBar();
  update();
}

void TChartControl::mouseMoveEvent(QMouseEvent* Event) {
  Buffer_.Settle();
  const QPoint at = Event->position().toPoint();
  const bool crosshair = Chart_->CrosshairVisible() || Chart_->DisplayTimePriceOfCursor;
  // The highlight redraws bars; the inverted lines come off first and go back on top.
  if (crosshair) Chart_->EraseCrosshair();
  bool changed = Chart_->HighlightCurrentBar(at.x());
  if (crosshair) {
    Chart_->DrawCrosshair(0, at.x(), at.y());
    changed = true;
  }
  if (changed) update();
  // The chart holds the pointer inside a pane while it needs it there.
  if (Chart_->ClipActive) {
    const TPoint held = Chart_->ClampToClip({at.x(), at.y()});
    if (held.X != at.x() || held.Y != at.y()) QCursor::setPos(mapToGlobal(QPoint(held.X, held.Y)));
  }
  Chart_->MouseMove(ShiftOf(Event->modifiers()), at.x(), at.y());
  ApplyCursor();
}

}  // namespace mivo

namespace mivo {

void TChartControl::InstallInteraction() {
  setFocusPolicy(Qt::StrongFocus);
  TCharter& c = *Chart_;
  c.HostDrawsCrosshair = true;
  InformationHost_ = std::make_unique<TInformationFrameHost>(*this);
  c.InformationFrame = InformationHost_.get();
  c.OnMovePointer = [](int dx, int dy) { QCursor::setPos(QCursor::pos() + QPoint(dx, dy)); };
  c.OnCursorChanged = [this] { ApplyCursor(); };
  c.OnTakeFocus = [this] {
    if (isEnabled() && !hasFocus() && !TextEditor_) setFocus();
  };
  c.OnSetClipboard = PutOnClipboard;
  c.OnGetClipboard = [](std::string& format, std::string& data) {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime) return false;
    for (const char* f : {"CF_CHART_SERIES", "CF_CHART_DRAWING_TOOL"})
      if (mime->hasFormat(f)) {
        const QByteArray bytes = mime->data(f);
        format = f;
        data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return true;
      }
    if (mime->hasText()) {
      format = "text/plain";
      data = mime->text().toStdString();
      return true;
    }
    return false;
  };
  c.OnCanPaste = [] {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return mime && (mime->hasFormat("CF_CHART_SERIES") || mime->hasFormat("CF_CHART_DRAWING_TOOL") || mime->hasText());
  };
  InstallProgramHandlers();
  c.OnCopyPicture = [](TCharter* chart) { CopyChartToClipboard(*chart); };
  c.OnSaveAsGIF = [](TCharter* chart) {
    try {
      SaveAsGIFCommand(*chart);
    } catch (const std::exception& e) {
      MessageBoxText(std::string("The chart could not be saved: ") + e.what(), "Save as GIF", mtError, {mbOK});
    }
  };
  c.OnPrint = [](TCharter* chart) { ExecutePrintDialog(*chart); };
  c.OnHelp = [](int Context) { ShowChartHelp(Context); };
  c.OnShowPopup = [this](void* object, int kind, TPoint at) {
    const QPoint global = mapToGlobal(QPoint(at.X, at.Y));
    g_menuHost = this;
    struct TReset {
      ~TReset() { g_menuHost = nullptr; }
    } reset;
    switch (kind) {
      case TCharter::hkPriceAxis:
        static_cast<TPriceAxis*>(object)->UpdatePopupMenu({global.x(), global.y()});
        break;
      case TCharter::hkDateAxis:
        static_cast<TDateAxis*>(object)->UpdatePopupMenu({global.x(), global.y()});
        break;
      case TCharter::hkTextItem:
        static_cast<TMIVOTextItem*>(object)->UpdatePopupMenu({global.x(), global.y()});
        break;
      case TCharter::hkSeries:
        static_cast<TSeries*>(object)->UpdatePopupMenu({global.x(), global.y()});
        break;
      case TCharter::hkDrawingTool:
        static_cast<TDrawingTool*>(object)->UpdatePopupMenu({global.x(), global.y()});
        break;
      case TCharter::hkChart:
        Chart_->UpdateChartMenu();
        ShowMenu(Chart_->PopupMenu(), global);
        break;
      default: break;
    }
  };
  c.OnBeginTextEdit = [this](TMIVOTextItem* item, int x, int y) {
    if (TextEditor_) EndTextEdit();
    TextEditor_ = new QLineEdit(this);
    TextEditor_->setObjectName("TextEdit");
    TextEditor_->setGeometry(x, y, 70, 21);
    TextEditor_->setFrame(false);
    QFont f(QString::fromStdString(item->Font.Name));
    f.setPointSize(item->Font.Size);
    TextEditor_->setFont(f);
    TextEditor_->installEventFilter(this);
    TextEditor_->show();
    TextEditor_->setFocus();
  };
}

void TChartControl::EndTextEdit() {
  if (!TextEditor_) return;
  QLineEdit* editor = TextEditor_;
  TextEditor_ = nullptr;
  editor->removeEventFilter(this);
  Chart_->EndTextEdit(editor->text().toStdString());
  editor->hide();
  editor->deleteLater();
  update();
}

bool TChartControl::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == TextEditor_) {
    if (Event->type() == QEvent::FocusOut) {
      EndTextEdit();
      return false;
    }
    if (Event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(Event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        setFocus();  // the editor loses the focus, which ends the edit
        EndTextEdit();
        return true;
      }
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TChartControl::ShowMenu(TChartMenu& Menu, QPoint Global) {
  if (PopupMenu_) PopupMenu_->deleteLater();
  PopupMenu_ = new QMenu(this);
  PopupMenu_->setObjectName("ChartPopupMenu");
  FillMenu(PopupMenu_, Menu, this);
  PopupMenu_->popup(Global);
}

void TChartControl::ApplyCursor() {
  switch (Chart_->Cursor) {
    case TCharter::ccHandPoint: setCursor(Qt::PointingHandCursor); break;
    case TCharter::ccVSplit: setCursor(Qt::SplitVCursor); break;
    case TCharter::ccNo: setCursor(Qt::ForbiddenCursor); break;
    case TCharter::ccText: setCursor(Qt::IBeamCursor); break;
    case TCharter::ccTool: setCursor(Qt::CrossCursor); break;
    case TCharter::ccOptionScanner: setCursor(OptionScannerCursor(QString::fromStdString(Chart_->OptionScannerCursorText))); break;
    default: unsetCursor(); break;
  }
}

QCursor TChartControl::OptionScannerCursor(const QString& Text) const {
  // The arrow picture, widened by the text, which is written beside it.
  constexpr int kArrow = 16;
  QFont f = font();
  f.setPointSize(8);
  const QFontMetrics metrics(f);
  const int width = kArrow + metrics.horizontalAdvance(Text) + 1;
  const int height = std::max(kArrow, metrics.height() + 4);
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QPolygon arrow({{0, 0}, {0, 12}, {3, 9}, {6, 14}, {8, 13}, {5, 8}, {9, 8}});
  p.setPen(Qt::white);
  p.setBrush(Qt::black);
  p.drawPolygon(arrow);
  p.setFont(f);
  const QRect box(kArrow - 2, 1, width - kArrow + 1, metrics.height() + 2);
  p.fillRect(box, QColor(255, 255, 225));
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.drawText(box, Qt::AlignCenter, Text);
  p.end();
  return QCursor(QPixmap::fromImage(picture), 0, 0);
}

void TChartControl::mousePressEvent(QMouseEvent* Event) {
  Buffer_.Settle();
  const QPoint at = Event->position().toPoint();
  Chart_->MouseDown(ButtonOf(Event->button()), ShiftOf(Event->modifiers()), at.x(), at.y());
  if (Chart_->FocusWanted && !hasFocus() && isEnabled() && !TextEditor_) setFocus();
  ApplyCursor();
  update();
}

void TChartControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  Buffer_.Settle();
  const QPoint at = Event->position().toPoint();
  Chart_->MouseDown(ButtonOf(Event->button()), ShiftOf(Event->modifiers()), at.x(), at.y(),
                    Event->button() == Qt::LeftButton);
  update();
}

void TChartControl::mouseReleaseEvent(QMouseEvent* Event) {
  Buffer_.Settle();
  const QPoint at = Event->position().toPoint();
  Chart_->MouseUp(ButtonOf(Event->button()), ShiftOf(Event->modifiers()), at.x(), at.y());
  ApplyCursor();
  update();
}

void TChartControl::wheelEvent(QWheelEvent* Event) {
  Buffer_.Settle();
  const bool handled = Event->angleDelta().y() < 0 ? Chart_->DoMouseWheelDown() : Chart_->DoMouseWheelUp();
  Event->setAccepted(handled);
  update();
}

void TChartControl::keyPressEvent(QKeyEvent* Event) {
  Buffer_.Settle();
  static const std::pair<int, int> keys[] = {
      {Qt::Key_Escape, TCharter::ckEscape}, {Qt::Key_End, TCharter::ckEnd},     {Qt::Key_Home, TCharter::ckHome},
      {Qt::Key_Left, TCharter::ckLeft},     {Qt::Key_Right, TCharter::ckRight}, {Qt::Key_Up, TCharter::ckUp},
      {Qt::Key_Down, TCharter::ckDown},     {Qt::Key_Delete, TCharter::ckDelete}, {Qt::Key_C, TCharter::ckC},
      {Qt::Key_X, TCharter::ckX},           {Qt::Key_Menu, TCharter::ckApps},   {Qt::Key_F3, TCharter::ckF3},
      {Qt::Key_F4, TCharter::ckF4},         {Qt::Key_F5, TCharter::ckF5},       {Qt::Key_F6, TCharter::ckF6},
      {Qt::Key_F7, TCharter::ckF7},         {Qt::Key_F8, TCharter::ckF8}};
  for (auto [qt, code] : keys)
    if (Event->key() == qt) {
      Chart_->KeyDown(code, ShiftOf(Event->modifiers()));
      ApplyCursor();
      update();
      return;
    }
  QWidget::keyPressEvent(Event);
}

}  // namespace mivo
