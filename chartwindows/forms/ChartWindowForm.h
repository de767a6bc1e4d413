#pragma once
// The chart window: a child window of the main frame holding one chart frame
// of a security of the default price database. It saves and reads chart pages
// (".mcp") and chart templates (".mct") as the document object "Chart", and
// asks to save a modified chart on closing when the setting says so.
#include <QPointer>
#include <QRect>

class QAction;
class QSplitter;
class QToolBar;
class QVBoxLayout;

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/SignificantEventClasses.h"
#include "core/SeriesData.h"
#include "core/forms/SubjectForms.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

class TInformationFrame;
class TBalloonControl;
class TSeries;

class TFrameMivoChart;
class TCharter;
class IMainFrame;
class TfrmFloatingStudies;
class TfrmFloatingDrawingTools;
class TfrmDataWindow;
class TFrameNav;
struct TNavSymbol;

class TfrmChart : public TSubjectForm, public IOpenedWindow, public IRefreshableWindow, public IFloatingToolsHost {
  Q_OBJECT
public:
  explicit TfrmChart(QWidget* Owner);
  ~TfrmChart() override;

  // The frame's "Refresh": the chart's data asked for again.
  void Refresh() override;

  // "Full Screen": the frame's menu, bars and status bar go and the chart
  // fills the screen; off puts the frame and the window back as they were.
  void SetFullScreen(bool On);
  bool FullScreen() const { return FullScreen_; }
  // The same off, leaving the focus where it is: another page or the closing takes it.
  void LeaveFullScreen() { ApplyFullScreen(false); }
  // The frame lets a closing chart go: out of its full screen, and the data
  // window forgets it.
  void LeaveFrame();
  // The window's palettes go with its page and come back with it.
  void PageHidden() override { HideFloatingTools(); }
  void PageShown() override { RestoreFloatingTools(); }
  void HideFloatingTools();
  void RestoreFloatingTools();

  std::string GetTabCaption() override { return Title_; }
  std::string GetWindowTitle() override { return Title_; }
  std::string GetDescription() override { return Title_; }
  std::string GetGroupName() override { return "Charts"; }
  QWidget* GetCharter() override;
  bool GetModified() override;
  bool CloseQuery() override;

  // --- the access bar and the data window act on the window's chart
  bool HasStudy(std::int32_t Kind, const std::string& Name) override;
  bool IsStudyShown(std::int32_t Kind, const std::string& Name) override;
  bool SetStudyShown(std::int32_t Kind, const std::string& Name, bool Show) override;
  // "" the standard cursor, "Text Tool", or a registered drawing tool's caption.
  void SelectDrawingTool(const std::string& Name) override;
  // 2 the drawing-tools palette, 3 the indicator palette.
  void ShowToolWindow(std::int32_t Kind) override;
  bool GetDataWindowVisible() override { return DataWindowShown_; }
  void SetDataWindowVisible(bool Visible) override;
  // 80 and 81: the data window was hidden or shown.
  void Update(std::int32_t Kind, const std::string& Data) override;

  // --- what the openers hand the window
  void SetSecurity(TVKTSecurity* Security) override;
  void SetSymbol(const TSymbolRec& Record) override;
  void SetChartSetup(const TChartOpenSetup& Setup) override;
  void LoadFile(const std::string& Name, const std::string& File) override;
  // "PrecomputedScanMode": SetPrecomputedScanMode.
  void SetOption(const std::string& Option, int Value) override;

  // The pre-computed-scan mode: the scan service's pre-computed lists beside
  // the chart, whose chosen result the chart shows.
  void SetPrecomputedScanMode(bool On);
  bool PrecomputedScanMode() const { return PrecomputedScanMode_; }

  // --- pages and templates; false (after saying why) when the file fails
  bool SavePage(const std::string& File);
  bool LoadPage(const std::string& File);
  bool SaveTemplate(const std::string& File);
  bool LoadTemplate(const std::string& File);

  // --- the chart dialogs
  // The new-chart dialog over this chart: replace (or overlay) its security,
  // open a new chart window, a chart page or a split screen.
  void NewChart();
  // A security picked for this chart: the add-security question, then its choice.
  void AddSecurity(TVKTSecurity* Security);
  // A security chosen for this window elsewhere (the navigation): as AddSecurity.
  void ChangeSymbol(const TSymbolRec& Symbol) override;
  // A choice of the new-chart dialog: 0 a new chart window, 2 replace, 3 overlay.
  void ApplyNewChartChoice(int Option, const std::string& Kind, TDataCompression Compression, int Periods,
                           const std::string& Template, TVKTSecurity* Security);
  // The main series' kind and the chart's compression as the dialog chose them
  // (Periods 0: the kind alone).
  void ShowKindAndCompression(const std::string& Kind, TDataCompression Compression, int Periods);

  TFrameMivoChart* Frame() const { return Frame_; }
  TCharter& Chart();
  // The page the chart was read from or last saved to; empty when none.
  const std::string& FileName() const { return FileName_; }

protected:
  bool event(QEvent* Event) override;
  void FormClose() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // Keys sent to the window (the data window passes its keys on) go to the chart.
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void ShowTitle();
  void ShowRating();
  // What full-screen mode hid or changed, to be put back.
  struct TFullScreenState {
    QRect Geometry;
    Qt::WindowStates State;
    std::vector<QPointer<QWidget>> HiddenParts;
  } FullScreenState_;
  bool FullScreen_ = false;
  QAction* btnFullScreen = nullptr;
  void ApplyFullScreen(bool On);
  // Ctrl+F4: the window closes once the key has been delivered.
  void CloseFromKey();
  // The palettes the page took away when it was left.
  std::vector<QPointer<QWidget>> HiddenTools_;
  bool WatchingActivation_ = false;
  // The values under the mouse go to the data window while it shows for this chart.
  void SetupDataWindow();
  void ShowDataValues(const std::vector<std::string>& Lines);
  bool DataWindowShown_ = false;
  int LastMouseX_ = -1;
  bool ForwardingKey_ = false;
  QPointer<TfrmDataWindow> DataWindow_;
  // Asks for a page name when the chart has none yet; false when cancelled.
  bool SaveWithPrompt();

  // A security chosen in the pre-computed lists takes the chart's place.
  void PrecomputedChose(const TSymbolRec& Symbol);
  bool PrecomputedScanMode_ = false;
  QWidget* PrecomputedPanel_ = nullptr;

  TFrameMivoChart* Frame_;
  std::string Title_;
  std::string FileName_;
  std::string PendingTemplate_;
  // Prices of overlaid securities; they go after the frame and its chart.
  std::vector<std::unique_ptr<TSeriesData>> OverlayData_;

  // --- printing and previews (SplitScreenPrinting.cpp), the indicator
  // palette (FloatingPalettes.cpp)
public:
  void PrintChart();
  void PreviewChart();
  // "Print Wall Charts": the wizard, then the chart over several pages.
  void PrintWallChart();
  // The palette, made on first use over this window's chart frame.
  TfrmFloatingStudies* Studies();

  // --- the window's tool bar and navigation (ChartWindowCommands.cpp)
  QToolBar* ToolBar() const { return dxBarChart; }
  // "Save Chart Page": the page's file, asked for when the chart has none.
  bool SavePageCommand() { return SaveWithPrompt(); }
  // "Save Chart Page As": always asks; false when cancelled or failed.
  bool SavePageAs();
  // "Save as Template" and "Load Template" ask for the file in the templates folder.
  bool SaveTemplateCommand();
  bool LoadTemplateCommand();
  // The navigation panel beside the chart, made on first showing.
  void SetNavigationVisible(bool Visible);
  bool NavigationVisible() const;
  TFrameNav* Navigation() const { return Navigation_; }
  // The next (Step > 0) or previous security of the navigation's branch
  // takes the chart's place (F4 and F3 on the chart); a window opened with a
  // list of securities steps through that list instead.
  void StepSecurity(int Step);
  const TChartListItemList& ChartList() const { return ChartList_; }
  // Scrolls so the newest bar shown is the one at Date or the last before
  // it; 0 shows the latest bar.
  void ShowDate(TDateTime Date);
  // "Walk Thru": the chart steps through the dates of its data from the last
  // bar, its highlighters evaluated at each date as if it were the last;
  // off shows the whole chart again.
  void SetWalkThru(bool On);
  bool WalkThru() const { return WalkThru_; }
  // The step buttons' moves: days back (negative) or on, or to either end.
  static constexpr int kWalkToFirstDay = -1000000;
  static constexpr int kWalkToLastDay = 1000000;
  void WalkThruStep(int Days);

private:
  void BuildCommands(QVBoxLayout* Layout);
  void NavigationChose(const TNavSymbol& Node, int Kind);
  void ShowDataWindowButton();
  void FinishNavigation();
  // Steps through ChartList_, skipping entries without a local security;
  // stays at the ends.
  void StepChartList(int Step);
  // Points ItemIndex at the shown security when the handed index does not.
  void FindShownListEntry();
  TChartListItemList ChartList_;
  TDateTime TargetDate_ = 0;
  // The target date waits for the prices of a security asked of the router.
  bool DatePending_ = false;
  QToolBar* dxBarChart = nullptr;
  QAction* btnData = nullptr;
  QAction* btnNavigation = nullptr;
  QAction* btnWalkThru = nullptr;
  bool WalkThru_ = false;
  // Every highlighter on the chart in the walk-through's mode (or back in
  // chart mode), then evaluated at the step-through date.
  void SetHiLitesWalkMode(bool On);
  void EvaluateHiLitesAtStep();
  void RecalculateIndicators();
  QSplitter* Splitter_ = nullptr;
  TFrameNav* Navigation_ = nullptr;

  void SetupPrinting();
  TfrmFloatingStudies* Studies_ = nullptr;

  // --- company and trade events, the information frame (ChartWindowEvents.cpp)
public:
  // Fills the chart's company events of the shown security again and asks
  // the brokers for its orders and fills (Refresh: from the broker, not the
  // account's copy); the information frame, when shown, lists them anew, the
  // trades once they arrive.
  void RefreshEvents(bool Refresh = false);
  // The information frame lists the window's trade and company events.
  void FillInformationFrame(TInformationFrame& Frame);
  // The information frame under the chart, with its two pages.
  void SetInformationFrameShown(bool Shown);
  const TEventItemListList& TradeEvents() const { return *TradeEvents_; }

private:
  void SetupEvents();
  // A highlighter reported an event under the mouse.
  void HiLiteEvent(TSeries* Sender);
  void ShowBalloon();
  void TradeEventsArrived(const std::vector<TTradeEventRow>& Rows);
  std::unique_ptr<TEventItemListList> TradeEvents_;
  TSymbolRec TradesSymbol_;  // the security the trade lists are of
  std::unique_ptr<TEventItemList> TradeItems_;
  QAction* btnInformationFrame = nullptr;
  TBalloonControl* Balloon_ = nullptr;
  // Hidden by its button, the frame no longer comes up for an event.
  bool FrameHiddenByUser_ = false;
  TfrmFloatingDrawingTools* DrawingTools_ = nullptr;
};

// What the chart window takes from other subsystems.
struct TChartWindowHooks {
  // The pre-computed lists and their results (the start pages' frame) made in
  // Parent; a chosen result's symbol goes to Chosen.
  std::function<QWidget*(QWidget* Parent, std::function<void(const TSymbolRec& Symbol)> Chosen)> PrecomputedScans;
};
TChartWindowHooks& ChartWindowHooks();

// Registers the chart window as the "Chart" window class, replacing any.
void RegisterChartWindow();
// The main frame's new-chart command: the new-chart dialog, whose choice opens
// a chart window of the security (or replaces or overlays the active chart
// window's), the saved chart pages or a split screen of a standard layout.
void OpenNewChartWindow(IMainFrame& Frame);
// A new chart window of a local security in the kind and compression (the
// template decides them when one is given).
TfrmChart* OpenChartWindowFor(TVKTSecurity* Security, const std::string& Kind, TDataCompression Compression,
                              int Periods, const std::string& Template);

}  // namespace mivo
