#pragma once
// The chart windows' floating palettes: the indicator palette, whose two
// lists (overlays and pane indicators) the user configures and the settings
// keep, and the drawing-tools palette, which puts tools on the chart it was
// handed and goes back to the standard cursor when a tool is drawn.
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "indicators/MIVOIndicator.h"
#include "shell/kit/forms/FloatingForm.h"

class QAbstractButton;
class QButtonGroup;
class QListWidget;
class QListWidgetItem;

namespace mivo {

class TChartControl;
class TCharter;
class TDrawingToolAgent;
class TFrameMivoChart;

// The settings value of an indicator list: the names joined by ";", or
// "none" for an empty list.
std::string JoinIndicatorNames(const std::vector<std::string>& Names);
// The names of a settings value; an empty value stands for Default.
std::vector<std::string> SplitIndicatorNames(const std::string& Value, const std::vector<std::string>& Default);

class TfrmFloatingStudies : public TFloatingFormBase {
  Q_OBJECT
public:
  explicit TfrmFloatingStudies(QWidget* Owner);
  ~TfrmFloatingStudies() override;

  // The chart frame whose studies the palette switches (may be nullptr).
  void SetFrame(TFrameMivoChart* Frame);
  TFrameMivoChart* Frame() const;
  // Reads the two lists from the settings and shows them, each entry
  // checked when the frame shows that study.
  void Refresh();
  // "Configure Indicator List" over the palette's two lists; after OK the
  // lists are stored and shown. False when cancelled.
  bool ConfigureIndicatorList();

  TIndicatorDetailList& TopDetails() { return TopDetails_; }
  TIndicatorDetailList& BottomDetails() { return BottomDetails_; }
  QListWidget* TopList() const { return lstTopIndicators; }
  QListWidget* BottomList() const { return lstBottomIndicators; }

private:
  void ItemClicked(QListWidgetItem* Item, bool Top);
  QListWidget* lstTopIndicators;
  QListWidget* lstBottomIndicators;
  TIndicatorDetailList TopDetails_;
  TIndicatorDetailList BottomDetails_;
  // Held as widgets so the header needs no complete types.
  QPointer<QWidget> Frame_;
};

class TfrmFloatingDrawingTools : public TFloatingFormBase {
  Q_OBJECT
public:
  static constexpr std::int32_t kClosedCode = 151;
  // The owner is the window that uses the palette; Observer, when given, is
  // attached and hears kClosedCode when the palette closes itself.
  TfrmFloatingDrawingTools(QWidget* Owner, IObserver* Observer);
  ~TfrmFloatingDrawingTools() override;

  // Makes the chart the palette's chart and takes over its end-of-drawing
  // event (the previous chart gets its own handler back).
  void SetChart(TChartControl* Chart);
  TChartControl* ChartControl() const;
  TCharter* Chart() const;

  // Presses and selects the standard-cursor button: no tool is placed.
  void SelectStandardCursor();
  bool StandardCursorSelected() const;
  QAbstractButton* StandardCursorButton() const { return btnStandardCursor; }
  // The button of a tool caption ("Text Tool" or a listed kind), or nullptr.
  QAbstractButton* ToolButton(const std::string& Caption) const;
  // Rebuilds the tool buttons from the registered kinds.
  void RefreshTools();

private:
  void ToolClicked(QAbstractButton* Button);
  void ChartEndedDrawing();
  void ReleaseChart();

  QWidget* pnlTools;
  QButtonGroup* Group_;
  QAbstractButton* btnStandardCursor;
  QAbstractButton* btnTextTool;
  std::vector<std::pair<QAbstractButton*, TDrawingToolAgent*>> ToolButtons_;
  QPointer<QWidget> Chart_;
  std::function<void(void*)> PreviousEndDrawing_;
};

}  // namespace mivo
