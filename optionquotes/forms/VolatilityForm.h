#pragma once
// The volatility chart: a stock's or index's historical volatility and the
// moving averages of its implied-volatility series, drawn from a named view
// (".vch"), optionally with the price bars, and a decile table placing each
// plot's latest value within its own recent history.
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/forms/SubjectForms.h"
#include "optionquotes/VolatilityPlots.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QRadioButton;
class QSpinBox;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace mivo {

class TBarSeries;
class TChartControl;
class TChartDataWindowLink;
class TChartDatabarFeed;
class TChartSpacer;
class TDatabar;
class TCharter;
class TDecile;
class TFrameSymbolLookup;
class TIndicator;
class TSeriesData;

inline constexpr const char* kVolatilityChartClass = "Volatility";

class TfrmVolatility : public TSubjectForm, public IOpenedWindow, public IChildToolbar, public ITradeItemSource {
  Q_OBJECT
public:
  explicit TfrmVolatility(QWidget* Owner = nullptr);
  ~TfrmVolatility() override;
  static constexpr int kHelpContext = 14000;

  std::string GetTabCaption() override;
  std::string GetWindowTitle() override;
  std::string GetGroupName() override { return "Options"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  QWidget* GetCharter() override;
  void SetSymbol(const TSymbolRec& Record) override;
  void Update(std::int32_t Code, const std::string& Data) override;
  // One unit of the window's symbol, without an action.
  void GetTradeItems(TTradeItemArray& Items) override;
  bool GetDataWindowVisible() override;
  void SetDataWindowVisible(bool Visible) override;

  // The lookup frame's choice.
  void SymbolChosen(bool Valid, const TSymbolRec& Symbol);
  void SetSymbolRec(const TSymbolRec& Symbol);
  const TSymbolRec& GetSymbol() const { return SymbolRec; }
  TCharter& Chart();
  const TVolatilityPlotList& Plots() const { return Plots_; }
  const std::vector<std::string>& Pending() const { return Pending_; }
  const std::string& CurrentViewFile() const { return CurrentViewFile_; }
  int DecileMonths() const { return DecileMonths_; }
  int SeriesCount() const { return static_cast<int>(Series_.size()); }
  TIndicator* SeriesAt(int Index) const;
  bool Charted(int Index) const { return Charted_[static_cast<std::size_t>(Index)]; }

  void SelectView(const std::string& Name);
  void AddView();
  void DeleteView();
  void ConfigureView();
  void Refresh();
  // The chart's custom download: the dialog's span of history for every series.
  void DownloadCustom();
  // An indicator's properties edited on the chart.
  void PeriodChanged(TIndicator* Indicator);
  void SetDecileMonths(int Months);
  void RebuildChart();

  // The system beep (tests listen in).
  static std::function<void()>& Beep();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  void FillViewsMenu();
  void LoadMainSeries();
  TSeriesData* LoadedSeries(const std::string& Code) const;
  TSeriesData* PlotData(TVolatilityPlot& Plot);
  TSeriesData* LookUp(const TSymbolRec& Symbol);
  void EmptyChart();
  void ShowPlots();
  void ShowEmptyReason();
  void AddPriceBars();
  void RemovePriceBars();
  void FillTable();
  void PaintDecileCells();
  void RequestAll(bool Custom, int Months);
  void DataArrived(const std::string& Key, bool Failed);
  void ShowCaption();
  void LoadFormSettings();
  void SaveFormSettings();

  TSymbolRec SymbolRec;
  TVolatilityPlotList Plots_;
  std::vector<std::unique_ptr<TSeriesData>> Loaded_;  // the symbol's and its derived securities'
  std::vector<std::unique_ptr<TIndicator>> Series_;   // one per used plot
  std::vector<std::unique_ptr<TDecile>> Deciles_;
  std::vector<bool> Charted_;
  std::vector<int> PlotIndex_;
  std::unique_ptr<TBarSeries> PriceBars_;
  std::vector<std::string> Pending_;  // symbol keys asked of the data service
  std::string CurrentViewFile_;
  int DecileMonths_ = 12;
  bool LeftGridVisible_ = false;
  bool ChangingViews_ = false;
  bool Filling_ = false;

  QToolBar* toolbar_ = nullptr;
  QAction* btnDataOnDemand_ = nullptr;
  TFrameSymbolLookup* lookup_ = nullptr;
  QToolButton* btnAction_ = nullptr;
  QAction* btnCrosshair_ = nullptr;
  QAction* btnData_ = nullptr;
  QToolButton* btnView_ = nullptr;
  QMenu* mnuViews_ = nullptr;
  TChartControl* chtVolatility_ = nullptr;
  QLabel* lblNoData_ = nullptr;
  TChartSpacer* spacer_ = nullptr;
  TDatabar* databar_ = nullptr;
  std::unique_ptr<TChartDatabarFeed> databarFeed_;
  std::unique_ptr<TChartDataWindowLink> dataWindow_;
  QTreeWidget* vstVolatility_ = nullptr;
  QCheckBox* chkPriceData_ = nullptr;
  QRadioButton* rbtnShowBelow_ = nullptr;
  QRadioButton* rbtnOverlay_ = nullptr;
  QSpinBox* edMonths_ = nullptr;
};

void RegisterVolatilityChartWindow();

}  // namespace mivo
