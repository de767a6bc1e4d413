#include "chart/forms/PrintPreview.h"

#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "chart/ChartPrinting.h"
#include "chart/forms/ChartPrintQt.h"
#include <cstdlib>

namespace mivo {

void FitRectangle(const TRect& Area, const TRect& Rect, bool Centre, TRect& Result) {
  const int AW = std::abs(Area.Right - Area.Left + 1), AH = std::abs(Area.Bottom - Area.Top + 1);
  const int RW = std::abs(Rect.Right - Rect.Left + 1), RH = std::abs(Rect.Bottom - Rect.Top + 1);
  const double X = static_cast<double>(RW) / std::max(1, RH);
  int dx = 0, dy = 0;
  if (AH > 0 && static_cast<double>(AW) / AH >= X) {
    const int w = static_cast<int>(std::ceil(AH * X));
    Result = {0, 0, w - 1, AH - 1};
    dx = (AW - w) / 2;
  } else {
    const int h = static_cast<int>(std::ceil(AW / X));
    Result = {0, 0, AW - 1, h - 1};
    dy = (AH - h) / 2;
  }
  if (!Centre) dx = dy = 0;
  Result.Left += Area.Left + dx;
  Result.Right += Area.Left + dx;
  Result.Top += Area.Top + dy;
  Result.Bottom += Area.Top + dy;
}

void TPreviewImage::SetPicture(const QPicture& Picture, int Width, int Height) {
  Picture_ = Picture;
  Shown_ = QImage();
  Width_ = Width;
  Height_ = Height;
  update();
}

void TPreviewImage::paintEvent(QPaintEvent*) {
  if (Width_ <= 0 || Height_ <= 0 || width() <= 0 || height() <= 0) return;
  // The page is played onto white paper of the shown size, then shown.
  if (Shown_.size() != size()) {
    Shown_ = QImage(size(), QImage::Format_RGB32);
    Shown_.fill(Qt::white);
    QPainter page(&Shown_);
    page.setRenderHint(QPainter::Antialiasing);
    page.scale(static_cast<double>(width()) / Width_, static_cast<double>(height()) / Height_);
    page.drawPicture(0, 0, Picture_);
  }
  QPainter p(this);
  p.drawImage(0, 0, Shown_);
}

QToolButton* TfrmPrintPreview::Button(const char* Name, const QString& Caption, int Tag) {
  auto* b = new QToolButton(Bar_);
  b->setObjectName(Name);
  b->setText(Caption);
  b->setProperty("Tag", Tag);
  Bar_->addWidget(b);
  return b;
}

TfrmPrintPreview::TfrmPrintPreview(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmPrintPreview");
  setWindowTitle("Print Preview");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
  setProperty("HelpContext", 7137);
  resize(800, 600);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Bar_ = new QToolBar(this);
  Bar_->setObjectName("dxBarChart");
  layout->addWidget(Bar_);
  First_ = Button("btnFirstPage", "First Page", 0);
  Prev_ = Button("btnPreviousPage", "Previous Page", -1);
  Next_ = Button("btnNextPage", "Next Page", 1);
  Last_ = Button("btnLastPage", "Last Page", 0);
  Bar_->addSeparator();
  WholePage_ = Button("btnWholePage", "Whole Page", 0);
  PageWidth_ = Button("btnPageWidth", "Page Width", 0);
  Bar_->addSeparator();
  ZoomIn_ = Button("btnZoomIn", "Zoom In", 1);
  ZoomOut_ = Button("btnZoomOut", "Zoom Out", -1);
  Bar_->addSeparator();
  PageSetup_ = Button("btnPageSetup", "Page Setup", 0);
  Print_ = Button("btnPrint", "Print", 0);
  Bar_->addSeparator();
  Close_ = Button("btnClose", "Close", 0);
  Bar_->addSeparator();
  // "Page: 1 of 1": each word keeps a little room on both sides.
  auto word = [this](const char* Name, const QString& Text) {
    auto* l = new QLabel(Text, Bar_);
    l->setObjectName(Name);
    l->setContentsMargins(3, 0, 3, 0);
    Bar_->addWidget(l);
    return l;
  };
  word("lblPage", "Page:");
  CurPage_ = word("lblCurPage", "N/A");
  word("lblOf", "of");
  PageCount_ = word("lblPageCount", "N/A");
  // Wide enough that no command of the bar hides in its overflow.
  resize(std::max(width(), Bar_->sizeHint().width() + 16), height());

  Backgnd_ = new QScrollArea(this);
  Backgnd_->setObjectName("scBackgnd");
  Backgnd_->setWidgetResizable(false);
  Backgnd_->setBackgroundRole(QPalette::Dark);
  Area_ = new QWidget;
  Area_->setAutoFillBackground(false);
  Backgnd_->setWidget(Area_);
  layout->addWidget(Backgnd_, 1);
  Paper_ = new QFrame(Area_);
  Paper_->setObjectName("pnPaper");
  Paper_->setFrameShape(QFrame::Box);
  Paper_->setAutoFillBackground(true);
  QPalette white = Paper_->palette();
  white.setColor(QPalette::Window, Qt::white);
  Paper_->setPalette(white);
  Image_ = new TPreviewImage(Paper_);
  Image_->setObjectName("imgPreview");
  ShadowR_ = new QFrame(Area_);
  ShadowR_->setObjectName("shShadowR");
  ShadowB_ = new QFrame(Area_);
  ShadowB_->setObjectName("shShadowB");
  for (QFrame* s : {ShadowR_, ShadowB_}) {
    s->setAutoFillBackground(true);
    QPalette grey = s->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    s->setPalette(grey);
  }
  for (QToolButton* b : {First_, Prev_, Next_, Last_}) b->setEnabled(false);

  connect(First_, &QToolButton::clicked, this, [this] { ShowPage(0); });
  connect(Prev_, &QToolButton::clicked, this, [this] { ShowPage(CurrentPage_ + Prev_->property("Tag").toInt()); });
  connect(Next_, &QToolButton::clicked, this, [this] { ShowPage(CurrentPage_ + Next_->property("Tag").toInt()); });
  connect(Last_, &QToolButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
  connect(WholePage_, &QToolButton::clicked, this, [this] { WholePage(); });
  connect(PageWidth_, &QToolButton::clicked, this, [this] { PageWidth(); });
  connect(ZoomIn_, &QToolButton::clicked, this, [this] { ZoomStep(ZoomIn_->property("Tag").toInt()); });
  connect(ZoomOut_, &QToolButton::clicked, this, [this] { ZoomStep(ZoomOut_->property("Tag").toInt()); });
  connect(PageSetup_, &QToolButton::clicked, this, [this] {
    if (OnPageSetup) OnPageSetup(this);
  });
  connect(Print_, &QToolButton::clicked, this, [this] {
    if (OnPrint) OnPrint(this);
  });
  connect(Close_, &QToolButton::clicked, this, &QDialog::close);
}

void TfrmPrintPreview::SetPages(const TMetafilePages* Pages) {
  Pages_ = Pages;
  CurrentPage_ = -1;
  if (!Pages_) return;
  PageCount_->setText(QString::number(PageCount()));
  setUpdatesEnabled(false);
  ShowPage(0);
  Relayout();
  setUpdatesEnabled(true);
}

void TfrmPrintPreview::ShowPage(int I) {
  const int count = PageCount();
  if (count == 0) {
    for (QToolButton* b : {First_, Prev_, Next_, Last_}) b->setEnabled(false);
    return;
  }
  I = std::clamp(I, 0, count - 1);
  if (I == CurrentPage_) return;
  CurrentPage_ = I;
  const TMetafilePage& page = *(*Pages_)[static_cast<std::size_t>(I)];
  Image_->SetPicture(page, page.PageWidth(), page.PageHeight());
  CurPage_->setText(QString::number(I + 1));
  Paper_->update();
  First_->setEnabled(I > 0);
  Prev_->setEnabled(I > 0);
  Next_->setEnabled(I < count - 1);
  Last_->setEnabled(I < count - 1);
}

void TfrmPrintPreview::SetZoom(int Z) {
  if (Z == Zoom_) return;
  Zoom_ = Z;
  if (!Image_->HasPicture()) return;
  Backgnd_->horizontalScrollBar()->setValue(0);
  Backgnd_->verticalScrollBar()->setValue(0);
  const int W = Image_->PictureWidth() * Z / 500 + 16;
  const int H = Image_->PictureHeight() * Z / 500 + 16;
  const QSize client = Backgnd_->viewport()->size();
  const int left = W <= client.width() ? (client.width() - W) / 2 : 0;
  const int top = H <= client.height() ? (client.height() - H) / 2 : 0;
  Area_->resize(std::max(client.width(), left + W + 8), std::max(client.height(), top + H + 8));
  Paper_->setGeometry(left, top, W, H);
  Image_->setGeometry(8, 8, W - 16, H - 16);
  ShadowR_->setGeometry(left + W, top + 8, 8, H);
  ShadowB_->setGeometry(left + 8, top + H, W, 8);
}

void TfrmPrintPreview::Relayout() {
  const int old = Zoom_;
  Zoom_ = 1;
  SetZoom(old);
}

void TfrmPrintPreview::ZoomStep(int Tag) {
  const int z = std::clamp(Zoom_ + 10 * Tag, 10, 400);
  ZoomOut_->setEnabled(z != 10);
  ZoomIn_->setEnabled(z != 400);
  SetZoom(z);
}

void TfrmPrintPreview::PageWidth() {
  if (!Image_->HasPicture()) return;
  SetZoom((Backgnd_->viewport()->width() - 80) * 500 / Image_->PictureWidth());
}

void TfrmPrintPreview::WholePage() {
  if (!Image_->HasPicture()) return;
  const QSize client = Backgnd_->viewport()->size();
  TRect fitted;
  FitRectangle({0, 0, client.width() - 10, client.height() - 20},
               {0, 0, Image_->PictureWidth() + 16, Image_->PictureHeight() + 16}, true, fitted);
  SetZoom((fitted.Right - fitted.Left + 1 - 16) * 500 / Image_->PictureWidth());
}

void TfrmPrintPreview::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (PageCount() > 0) {
    CurrentPage_ = -1;
    ShowPage(0);
  }
  WholePage();
  Relayout();
}

void TfrmPrintPreview::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  Relayout();
}

void ExecuteChartPrintPreview(TCharter& Chart, QWidget* Parent) {
  TfrmPrintPreview preview(Parent);
  auto recorder = std::make_unique<TWMFPrinter>();
  auto render = [&Chart] {
    TExtPrinterChartTarget target;
    PrintToPrinter(Chart, target, false);
  };
  RecordPrintout(*recorder, render);
  preview.SetPages(&recorder->Pages());
  preview.OnPrint = [&Chart](TfrmPrintPreview*) {
    if (ChartIsPrinting(Chart)) return;
    TExtPrinterChartTarget target;
    PrintToPrinter(Chart, target, false);
  };
  preview.exec();
}

}  // namespace mivo
