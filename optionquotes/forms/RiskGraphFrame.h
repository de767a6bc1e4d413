#pragma once
// The option risk graph frame: the profit of an option strategy against the
// price of its underlying, one line for each of five valuation dates, on a
// Qt chart with drag zoom, nudging, a scale in standard deviations, a
// clicked price marker and its own graph properties dialog (risk-graph
// mode). Owners hand it a strategy with ShowStrategy (PlotStrategy) and may
// set the lines and switches directly, followed by Redraw.
#include <QWidget>

#include <array>
#include <string>

#include "optionquotes/RiskGraph.h"

class QAction;
class QDoubleSpinBox;
class QMenu;
class QToolBar;

namespace mivo {

class TfrmOptionAnalysisProperties;
class TRiskGraphChartView;

class TOptionRiskGraphFrame : public QWidget {
  Q_OBJECT
public:
  explicit TOptionRiskGraphFrame(QWidget* Owner = nullptr);
  ~TOptionRiskGraphFrame() override;

  // Plots the strategy over its underlying; nothing while the frame is
  // hidden or either is missing. A valuation that fails is reported and
  // leaves the strategy as it was.
  void PlotStrategy(TOptionTradeDetail* Detail, TUnderlyingAssetBase* Underlying);
  void ShowStrategy(TOptionTradeDetail* Detail, TUnderlyingAssetBase* Underlying) { PlotStrategy(Detail, Underlying); }
  // The last strategy again; nothing before the first.
  void Redraw();
  // 0.5 to 6 standard deviations (others ignored): undoes the zoom, redraws.
  void SetScale(double StdDevs);
  // Takes the three switches from the dialog; with TakeLines the five lines
  // too, else hands the frame's lines to the dialog; then restyles, redraws.
  void ApplyGraphProperties(bool TakeLines);
  // 1: the lines from the dialog, 0: to it.
  void SyncProperties(int Flag) { ApplyGraphProperties(Flag == 1); }
  void SetProfitOnX(bool OnX);
  void SetLinesOnProfitChart(bool On);
  void SetNaturalIV(bool On);
  void HideToolbar();
  void SetPopupMenuEnabled(bool Enabled);
  void SetZoomMode(bool Zoom);
  // Pens, colours and visibility of the five series from the lines.
  void ApplyLineStyles();

  // Line 0 to 4; raises "Line %d has not been found!" otherwise.
  TRiskGraphLine& Line(int Index) { return graph_.Line(Index); }
  std::array<TRiskGraphLine, kRiskGraphLineCount>& Lines() { return graph_.Lines; }
  const TRiskGraph& Graph() const { return graph_; }
  TOptionTradeDetail* Detail() const { return graph_.Detail; }
  TUnderlyingAssetBase* Underlying() const { return graph_.Underlying; }
  bool ProfitOnX() const { return graph_.ProfitOnX; }
  bool LinesOnProfitChart() const { return graph_.LinesOnProfitChart; }
  bool NaturalIV() const { return graph_.NaturalIV; }
  bool ZoomMode() const { return zoomMode_; }
  double MarkerPrice() const { return graph_.MarkerPrice; }
  TfrmOptionAnalysisProperties* Properties() const { return properties_; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  friend class TRiskGraphChartView;
  void Build();
  void Nudge(int Steps, bool Relative);
  void UserZoomed();
  void BackgroundClicked(const QPointF& ScenePos);
  void ShowProperties();
  void ShowAxes();
  void FillSeries();

  TRiskGraph graph_;
  bool zoomMode_ = false;
  bool popupEnabled_ = true;
  TfrmOptionAnalysisProperties* properties_ = nullptr;
  QWidget* pnlTop_ = nullptr;
  QToolBar* bar_ = nullptr;
  TRiskGraphChartView* chart_ = nullptr;
  QDoubleSpinBox* edStdDevs_ = nullptr;
  QMenu* pmnuRiskGraph_ = nullptr;
  QAction* actZoom_ = nullptr;
  QAction* actResetScales_ = nullptr;
  QAction* actNudgeUp_ = nullptr;
  QAction* actNudgeDown_ = nullptr;
  QAction* actCenter_ = nullptr;
  QAction* actGraphProperties_ = nullptr;
};

}  // namespace mivo
