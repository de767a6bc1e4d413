#pragma once
// The chart widget: hosts a TCharter, paints its picture on the window (or
// its image, when the chart has drawn over it), passes size changes, the
// scroll bar and mouse movement (crosshair, bar highlight) on to it.
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QWidget>

#include <memory>

#include "chart/MIVOCharter.h"
#include "chart/forms/ChartCanvasQt.h"

namespace mivo {

class TInformationFrame;

class TChartControl : public QWidget {
  Q_OBJECT
public:
  explicit TChartControl(QWidget* Parent = nullptr);
  ~TChartControl() override;

  TCharter& Chart() { return *Chart_; }
  TChartImageBuffer& Buffer() { return Buffer_; }
  QScrollBar* ScrollBar() const { return ScrollBar_; }
  // Puts the chart's scroll bar state on the widget's scroll bar.
  void SyncScrollBar();

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

public:
  // The in-place text editor while a text item is typed (nullptr otherwise).
  QLineEdit* TextEditor() const { return TextEditor_; }
  // The popup menu last opened (kept for its commands until the next one).
  QMenu* LastPopupMenu() const { return PopupMenu_; }
  // Made when first asked for (by the chart when it shows the frame): most
  // charts never show it, and its pages of tables cost more to make than a
  // chart's first paint can spare.
  TInformationFrame* InformationFrame();
  // The frame when it has been made (it is made when first asked for above).
  TInformationFrame* ExistingInformationFrame() const { return InformationFrame_; }
  bool IsEditingText() const { return TextEditor_ && TextEditor_->hasFocus(); }
  // Opens a chart menu at a screen point (kept as LastPopupMenu).
  void ShowMenu(TChartMenu& Menu, QPoint Global);

private:
  void InstallInteraction();
  void ApplyCursor();
  // The option-scanner cursor: an arrow with the text beside it, hot spot at its tip.
  QCursor OptionScannerCursor(const QString& Text) const;
  void EndTextEdit();
  QLineEdit* TextEditor_ = nullptr;
  TInformationFrame* InformationFrame_ = nullptr;
  class TInformationFrameHost;
  std::unique_ptr<TInformationFrameHost> InformationHost_;
  QMenu* PopupMenu_ = nullptr;

private:
  std::unique_ptr<TCharter> Chart_;
  TChartImageBuffer Buffer_;
  QScrollBar* ScrollBar_;
  bool Syncing_ = false;
};

}  // namespace mivo
