#pragma once
// "Option Graphs": one option contract's history in eight charts on one
// time axis: the underlying's prices, the option's close beside its model
// price, its implied volatility beside the underlying's historical and
// averaged implied volatilities, and the five Greeks per day. Everything is
// recomputed from the stored daily histories whenever the option or the
// model changes; nothing is saved.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DataProviderUnit.h"
#include "core/OptionModelSettings.h"
#include "core/SeriesData.h"
#include "core/forms/SubjectForms.h"
#include "indicators/IndicatorKinds.h"
#include "options/BinomialTree.h"
#include "options/UnderlyingAssets.h"
#include "optionquotes/OptionDetailGraphs.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QCheckBox;
class QFrame;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace mivo {

class TChartControl;
class TChartDataWindowLink;
class TChartSpacer;
class TCharter;
class TFrameSymbolLookup;
class TLineSeries;

// Where the window's data comes from; every member defaults to the
// program's own services (the price databases, the symbols store, the
// remote-data router). Tests install their own.
struct TOptionDetailServices {
  // The option's contract as of today; false when it is not known.
  std::function<bool(const TSymbolRec& Symbol, TOption& Option)> LoadOption;
  // The stored daily history; false without the security (Requested set
  // when it was asked of the router).
  std::function<bool(const TSymbolRec& Security, bool& Requested, TSeriesData& Data)> PriceHistory;
  // The underlying's dividends with their yield, and its instrument kind.
  std::function<void(const TSymbolRec& Underlying, TDividendList& Dividends, int& Kind)> Dividends;
  // A daily history request from a day with request flags; true when a
  // provider took it.
  std::function<bool(const TSymbolRec& Security, TDateTime From, std::int32_t Flags)> RequestHistory;
  std::function<bool(const TSymbolRec& Security)> SymbolKnown;
  std::function<void(const TSymbolRec& Security, int DerivedKind)> AddVolatilitySymbol;
  // The router's latest quote of a security; false without one.
  std::function<bool(const TSymbolRec& Security, TQuoteValues& Quote)> LatestQuote;
  // The router's word that no data is listed for a security.
  std::function<void(const TSymbolRec& Security)> ShowNoData;
  // Where lib/ holds the binomial pricing library; the running program's
  // folder when empty.
  std::filesystem::path ProgramFolder;
};
TOptionDetailServices& OptionDetailServices();

class TfrmOptionDetail : public TSubjectForm, public IOpenedWindow, public IChildToolbar, public ITradeItemSource,
                         public ISelectedSymbolSource {
  Q_OBJECT
public:
  explicit TfrmOptionDetail(QWidget* Owner = nullptr);
  ~TfrmOptionDetail() override;

  std::string GetTabCaption() override { return GetWindowTitle(); }
  std::string GetWindowTitle() override;
  std::string GetDescription() override;
  std::string GetGroupName() override { return "Options"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  void GetTradeItems(TTradeItemArray& Items) override;
  bool GetSelectedSymbol(TSymbolRec& Record) override;
  // The portfolio service's hand-over: an option goes into the lookup.
  void SetSymbol(const TSymbolRec& Record) override { ShowOptionSymbol(Record); }
  void Update(std::int32_t Code, const std::string& Data) override;
  bool GetDataWindowVisible() override;
  void SetDataWindowVisible(bool Visible) override;

  void ShowOptionSymbol(const TSymbolRec& Record);
  void SelectOption(bool Valid, const TSymbolRec& Record);
  void BuildCharts();
  void CalculateGraphs();
  void RequestMissingData();
  void SetModelSettings(const TOptionModelSettings& Settings);

  const TSymbolRec& CurrentSymbol() const { return symbol_; }
  const TOption& Option() const { return option_; }
  const std::vector<TSymbolRec>& Pending() const { return pending_; }
  const TOptionGraphs& Graphs() const { return graphs_; }
  const TOptionModelSettings& ModelSettings() const { return model_; }
  // By name: chtUnderlying, chtOptionValue, chtVolatility, chtDelta,
  // chtGamma, chtRho, chtTheta, chtVega.
  TChartControl* Chart(const std::string& Name) const;
  std::vector<TChartControl*> Charts() const;
  // The chart's panel (named "pnl" and the chart's name without "cht") and spacer.
  QFrame* Panel(const std::string& Name) const;
  TChartSpacer* Spacer(const std::string& Name) const;
  // The active panel's chart name; empty when no panel is active.
  const std::string& ActivePanel() const { return activePanel_; }
  // The window's help: the active panel's, else the window's own.
  int HelpContext() const;

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  struct TChartPanel {
    std::string Name;
    QFrame* Panel;
    TChartControl* Control;
    TChartSpacer* Spacer;
    int HelpContext;
  };
  QFrame* MakeChart(QWidget* Parent, const char* Name, int HelpContext);
  const TChartPanel* PanelOf(const QObject* Control) const;
  void SetActivePanel(const std::string& Name);
  void StyleChart(TCharter& Chart);
  void ClearChart(TCharter& Chart);
  TLineSeries* AddLine(TCharter& Chart, TSeriesData* Data, const std::string& Title, TColor Colour, bool Base);
  void BuildVolatilityChart();
  void LoadVolatilitySeries(const std::string& Suffix, TSeriesData& Data, TColor Colour);
  bool IsPending(const TSymbolRec& Rec) const;
  void RemovePending(const std::string& Key);
  void ShowPendingState();
  void ArrangeCharts();
  void SpacingChanged(TCharter* Sender);
  void ScalesReset(TCharter* Sender);
  void CrosshairMoved(TCharter* Sender, TDateTime Date);
  void DataButtonClicked();
  void ModelButtonClicked();

  QToolBar* toolbar_;
  QToolButton* btnDataOnDemand;
  TFrameSymbolLookup* FrameSymbolLookup1;
  QToolButton* btnCrossHair;
  QToolButton* btnData;
  QToolButton* btnModel;
  QCheckBox* chkSpacing;
  QSplitter* columns_;
  QSplitter* left_;
  QSplitter* right_;
  QTabWidget* PageControl1;
  std::vector<TChartPanel> charts_;
  std::string activePanel_;
  std::unique_ptr<TChartDataWindowLink> dataWindow_;

  TOption option_;
  std::unique_ptr<TBinomialTree> tree_;
  TDividendList dividends_;
  int instrumentKind_ = 0;
  TOptionModelSettings model_;
  TSymbolRec symbol_, underlying_;
  bool valid_ = false;
  std::vector<TSymbolRec> pending_;
  TSeriesData underlyingData_, optionData_, averageData_, sideData_;
  TSeriesData underlyingBars_;  // the underlying at the chart's period when that is not daily
  TOptionGraphs graphs_;
  TIHistoricalVolatility histVol_;
  bool crosshairGuard_ = false;
  bool resetting_ = false;
};

// The window class "Option Graphs" that Charts > Option Graphs opens.
void RegisterOptionDetailWindow();

}  // namespace mivo
