#pragma once
// The split-screen window: a frame layout divides the window into numbered
// panels, each holding at most one chart of its own security. The window
// saves and reopens its whole content as a split-screen page (".mcs"), whose
// charts are stored inline or refer to chart pages. In its second form mode
// it is the chart-training window, whose charts end at a training date.
//
// Ownership: the window owns every chart control and the price data their
// series draw (one owner each, released after the charts).
#include <QDateEdit>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/forms/ChartControl.h"
#include "chartwindows/forms/FramePanels.h"
#include "core/SeriesData.h"
#include "core/forms/SubjectForms.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "chartwindows/forms/SplitScreenOpen.h"
#include "chartwindows/forms/SplitScreenCommands.h"

namespace mivo {

class TObjectFiler;

class IChartPrintTarget;
class TfrmFloatingDrawingTools;

class TfrmFrames : public TSubjectForm,
                   public IOpenedWindow,
                   public IChildToolbar,
                   public ITradeItemSource,
                   public IFloatingToolsHost {
  Q_OBJECT
public:
  explicit TfrmFrames(QWidget* Owner);
  ~TfrmFrames() override;

  // The bar shows in the frame's row while the window is active.
  QToolBar* GetChildToolbar() override { return dxBarChart; }
  // The frame's Buy and Sell: the selected chart's security, quantity 1.
  void GetTradeItems(TTradeItemArray& Items) override { Items = GetTradeItems(); }
  // The drawing-tools palette goes with the page and comes back with it.
  void PageHidden() override { HideFloatingTools(); }
  void PageShown() override { RestoreFloatingTools(); }
  void HideFloatingTools();
  void RestoreFloatingTools();

  std::string GetTabCaption() override;
  std::string GetWindowTitle() override;
  std::string GetDescription() override { return GetTabCaption(); }
  std::string GetGroupName() override { return "Charts"; }
  QWidget* GetCharter() override;
  bool CloseQuery() override;
  void Update(std::int32_t Code, const std::string& Data) override;

  void LoadFile(const std::string& Name, const std::string& File) override;
  void SetName(const std::string& Name) override { SetPageName(Name); }

  // --- layout and panels
  void ApplyLayout(std::unique_ptr<TFrameLayout> Layout);
  QFrame* Panel(int WindowNumber) const { return Panels_->Panel(WindowNumber); }
  int PanelCounter() const { return Panels_->PanelCounter(); }
  TChartControl* ChartIn(int WindowNumber) const;
  // The chart of the checked panel, or nullptr.
  TCharter* GetSelectedChart() const;
  void SelectPanel(int WindowNumber);

  // --- filling panels
  void LoadSecurityIntoPanel(int WindowNumber, TVKTSecurity* Security, const std::string& Kind = "Bar");
  // Finds the security, or leaves the panel waiting for it when its data
  // had to be asked of the router.
  void ChooseSecurityForPanel(int WindowNumber, const TSymbolRec& Record, const std::string& Kind = "Bar");
  bool LoadChartPageIntoPanel(int WindowNumber, const std::string& File);
  // The stored price target of the chart's security, drawn once on the chart.
  void AddPriceTarget(TCharter& Chart);
  // Training on one symbol: a "Time Swing" chart in panel 1 and a "Bar" chart
  // in panel 2, of its local security, or waiting for it while a data
  // provider is asked for it (Security nullptr).
  void SetTrainingSymbol(const TSymbolRec& Record, TVKTSecurity* Security);
  // The new-chart dialog's choice over a chart: 0 new chart window,
  // 2 replace, 3 overlay (refused for swing kinds); others nothing.
  void ApplyNewChartChoice(int Option, const std::string& Kind, const std::string& Template, TVKTSecurity* Security);
  // The panel's chart shows the security in a main series of the kind (its
  // own kind when empty), keeping its compression.
  void ReplaceChartSecurity(int WindowNumber, TVKTSecurity* Security, const std::string& Kind = "");
  // Price data of a security arrived (its key text).
  void DataArrived(const std::string& Key);
  const std::vector<TSymbolRec>& PendingSymbols() const { return Pending_; }

  // --- pages
  void SetPageName(const std::string& Name);
  bool SaveAs();
  bool SavePage();
  void LoadPage(const std::string& File);
  std::string FileName;
  std::string PageName;
  std::map<int, std::string> ChartPageFiles;

  // --- crosshair: with "Cross Hair" down, a move over a bar of one chart
  // moves every other chart's crosshair to that date
  void SyncCrosshair(int WindowNumber, TDateTime Date);
  QAction* CrosshairButton() const { return btnCrosshair; }

  // --- bar spacing of the selected chart (F7 and F8 too)
  void ChangeSpacing(int Step);
  void UpdateSpacingButtons();

  // --- chart training
  void SetFormMode(std::uint8_t Mode);
  std::uint8_t FormMode() const { return FormMode_; }
  void StepTradeDate(int Days);
  void TradeDateChanged();
  QDateEdit* TradeDateBox() const { return dtTradeDate; }

  // --- commands over the selected chart (SplitScreenCommands.cpp)
  // A letter or digit typed over the selected chart: the new-chart dialog
  // starting with it, to replace (or, in training, overlay) that chart.
  void QuickSymbolEntry(char Character);
  // The new-chart dialog for an empty panel (its click).
  void FillPanel(int WindowNumber);
  // "Refresh": every chart's security asked of the remote-data router.
  void RefreshData();
  void SetCompression(TDataCompression Code);
  void SetDrawingToolsVisible(bool Visible);
  void AddIndicator();
  void AddHiLite();
  // The action menu's captions and enabling as it opens.
  void UpdateActionMenu();
  // Buy (5) or sell (6) the selected chart's security, or a blank order.
  void PlaceTrade(int Action);
  std::vector<TTradeItem> GetTradeItems() const;
  // "&Save Split Screen".
  bool SaveSplitScreen();
  bool GetDataWindowVisible() override;
  void SetDataWindowVisible(bool Visible) override;
  QMenu* ActionMenu() const { return pmnuAction; }
  // Shows or hides the floating drawing tools for a chart (nullptr: hides).
  std::function<void(bool Show, TCharter* Chart)> OnShowDrawingTools;

protected:
  bool event(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  struct TPanelChart {
    TChartControl* Control = nullptr;
    std::vector<std::unique_ptr<TSeriesData>> Data;
    bool FromPage = false;
  };
  TChartControl* CreateChartIn(int WindowNumber);
  // Takes a chart made for a page that did not load out of its panel again.
  void RemoveChartFrom(int WindowNumber);
  void SetupChart(TCharter& Chart, int WindowNumber);
  TSeriesData* DataFor(int WindowNumber, const std::string& Symbol, const std::string& Exchange,
                       std::int32_t Occurrence);
  void FreeCharts();
  void SetTrainingLimits();
  bool IsPending(const TSymbolRec& Record) const;
  // Commands (SplitScreenCommands.cpp).
  void BuildCommandButtons();
  void BuildChartButtons();
  void WatchPanels();
  void WatchChart(TChartControl* Control);
  bool CommandKey(QKeyEvent* Event, bool OverChart);
  void UpdateCompressionButtons();
  void ShowPendingState();
  TSeriesData* KeepData(int WindowNumber, std::unique_ptr<TSeriesData> Data);
  int NumberOf(const QObject* Object) const;
  TSymbolRec SelectedSymbol() const;
  // Fresh prices of a security for every chart that shows it.
  void ReloadChartsOf(const TSymbolRec& Record, TVKTSecurity* Security);
  // The split screen's look of a new chart, before it gets data.
  void SetupChartLook(TCharter& Chart);
  // The chart's studies that read another period's prices (Pivot Points)
  // take them from the default database, at the chart's period.
  void BindStudyPrices(TCharter& Chart);
  // The main series' prices for the main series itself and for the studies
  // of the main symbol read from a page, so that they move with it; else nullptr.
  static TSeriesData* SharedPriceData(TCharter* Chart, TSeries* Series, const std::string& Symbol);

  TFramePanels* Panels_;
  QToolBar* dxBarChart;
  QDateEdit* dtTradeDate;
  QAction* btnCrosshair;
  QAction* btnIncreaseSpacing;
  QAction* btnDecreaseSpacing;
  QAction* btnDataOnDemand = nullptr;
  QToolButton* btnCompression = nullptr;
  QMenu* dxpmnuCompression = nullptr;
  std::map<TDataCompression, QAction*> CompressionButtons_;
  QToolButton* btnAction = nullptr;
  QMenu* pmnuAction = nullptr;
  QMenu* mitmActionsFor = nullptr;
  QAction* btnTradeBuy = nullptr;
  QAction* btnTradeSell = nullptr;
  QAction* btnData = nullptr;
  QAction* btnFloatingDrawingTools = nullptr;
  bool SyncingCrosshair_ = false;
  std::vector<QAction*> TrainingControls_;
  std::map<int, TPanelChart> Charts_;
  // Panels waiting for a security's data, each with the kind its chart takes.
  struct TWaitingPanel {
    TSymbolRec Record;
    std::string Kind = "Bar";
  };
  void WaitInPanel(int WindowNumber, const TSymbolRec& Record, const std::string& Kind);
  std::map<int, TWaitingPanel> Waiting_;
  std::vector<TSymbolRec> Pending_;
  TSymbolRec LastReported_{};
  int Selected_ = 0;
  std::uint8_t FormMode_ = 0;
  bool CloseConfirmed_ = false;
  bool SaveOnClose_ = true;
  // Charts or panels changed since the page was saved or read: closing asks only then.
  bool LayoutChanged_ = false;
  bool PageChanged() const;
  void WritePage(TObjectFiler& Filer);

  // --- printing and previews (SplitScreenPrinting.cpp) and the drawing-tools
  // palette (FloatingPalettes.cpp)
public:
  void PrintSelectedChart();
  void PreviewSelectedChart();
  void PrintSelectedChartFromPreview();
  void PreviewSplitScreen();
  void PrintSplitScreenFromPreview();
  // The "Print Split Screen" command: refused while a print runs.
  void PrintSplitScreenCommand();
  // Every chart on one page with the footer; on the program printer unless
  // a target is given. Preview grows the fonts by the page scale, for a
  // target that measures text in screen pixels.
  void PrintSplitScreen(bool Preview, IChartPrintTarget* Target = nullptr);
  bool SplitScreenPrinting() const { return SplitScreenPrinting_; }
  // The palette, made on first use with this window as owner and observer.
  TfrmFloatingDrawingTools* DrawingTools();
  void ShowDrawingTools(bool Show);

private:
  void SetupPrintCommands();
  void SetupChartPrinting(TCharter& Chart, int WindowNumber);
  bool SplitScreenPrinting_ = false;
  TfrmFloatingDrawingTools* DrawingTools_ = nullptr;
  bool ToolsHidden_ = false;
  bool WatchingActivation_ = false;
  // The floating data window this window feeds (it outlives no frame).
  QPointer<QWidget> DataWindow_;
};


}  // namespace mivo
