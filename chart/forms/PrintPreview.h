#pragma once
// "Print Preview": shows the pages a recording printer collected, one at a
// time, with paging and zoom, and calls its owner back for page setup and
// printing. The pages stay owned by the caller's recording printer.
#include <QDialog>
#include <QImage>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include "chart/forms/WMFPrinter.h"
#include "platform/Geometry.h"

namespace mivo {

// Fits Rect's proportions into Area (right and bottom inclusive).
void FitRectangle(const TRect& Area, const TRect& Rect, bool Centre, TRect& Result);

// Draws a page stretched over the widget.
class TPreviewImage : public QWidget {
public:
  explicit TPreviewImage(QWidget* Parent) : QWidget(Parent) {}
  void SetPicture(const QPicture& Picture, int Width, int Height);
  bool HasPicture() const { return Width_ > 0; }
  int PictureWidth() const { return Width_; }
  int PictureHeight() const { return Height_; }

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  QPicture Picture_;
  QImage Shown_;
  int Width_ = 0, Height_ = 0;
};

class TfrmPrintPreview : public QDialog {
public:
  explicit TfrmPrintPreview(QWidget* Parent = nullptr);

  void SetPages(const TMetafilePages* Pages);
  void ShowPage(int Index);
  void SetZoom(int Zoom);
  int CurrentPage() const { return CurrentPage_; }
  int Zoom() const { return Zoom_; }
  std::function<void(TfrmPrintPreview*)> OnPageSetup;
  std::function<void(TfrmPrintPreview*)> OnPrint;

  // The tool-bar commands.
  void ZoomStep(int Tag);
  void PageWidth();
  void WholePage();
  void Relayout();

protected:
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  QToolButton* Button(const char* Name, const QString& Caption, int Tag);
  int PageCount() const { return Pages_ ? static_cast<int>(Pages_->size()) : 0; }
  const TMetafilePages* Pages_ = nullptr;
  int CurrentPage_ = -1;
  int Zoom_ = 100;
  QToolBar* Bar_;
  QToolButton *First_, *Prev_, *Next_, *Last_, *WholePage_, *PageWidth_, *ZoomIn_, *ZoomOut_, *PageSetup_, *Print_,
      *Close_;
  QLabel *CurPage_, *PageCount_;
  QScrollArea* Backgnd_;
  QWidget* Area_;
  QFrame* Paper_;
  TPreviewImage* Image_;
  QFrame *ShadowR_, *ShadowB_;
};

class TCharter;
// The chart's print preview: its one-page print recorded and shown modally;
// "Print" prints it on the real printer.
void ExecuteChartPrintPreview(TCharter& Chart, QWidget* Parent = nullptr);

}  // namespace mivo
