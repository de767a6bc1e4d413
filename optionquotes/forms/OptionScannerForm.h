#pragma once
// The "Trade Finder" child window: searches underlyings for single options
// that pass its filters (option mode) or for option trades built from the
// scanner strategy templates (trade mode), on the scan service. It holds
// the symbol sources, the filter table, the trade parameters, the strategy
// list and the model settings, and turns them into the service's request.
#include <QDateEdit>
#include <QString>

#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <string>

#include "core/forms/SubjectForms.h"
#include "online/MivoThread.h"
#include "optionquotes/OptionScanRequest.h"
#include "options/OptionChain.h"
#include "options/OptionsClasses.h"
#include "options/ScanResults.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;

namespace mivo {

class TFrameSymbolLookup;
class TMivoOptionScanThread;
class TStrategyTemplate;
class TStrategyScanner;
class TOptionTradeDetail;
class TTradeDetailBase;
class TUnderlyingAsset;
class TChartControl;
class TDatabar;
class TIndicator;
class TBarSeries;
class TSeriesData;
struct TVolatilityPlot;
struct TScannerChartState;
struct TScannerChartStateDeleter {
  void operator()(TScannerChartState* State) const;
};

class TfrmOptionScanner : public TSubjectForm,
                          public IOpenedWindow,
                          public IWindowToolbar,
                          public ISelectedSymbolSource,
                          public ITradeItemSource {
  Q_OBJECT
public:
  explicit TfrmOptionScanner(QWidget* Owner = nullptr);
  ~TfrmOptionScanner() override;

  // TSubjectForm
  std::string GetTabCaption() override { return BaseCaption; }
  std::string GetWindowTitle() override;
  std::string GetDescription() override;
  std::string GetGroupName() override { return "Scanners"; }
  bool GetModified() override { return IsModified; }
  // IOpenedWindow: "Mode" 1 trade mode, 0 option mode; "Flag" a new scan;
  // "ExpiryLocked" the opener's lock of the time-to-expiry filters.
  void SetOption(const std::string& Option, int Value) override;
  void LoadFile(const std::string& Name, const std::string& File) override;
  void SetSymbol(const TSymbolRec& Record) override;
  // IWindowToolbar
  QToolBar* GetChildToolbar() override { return dxBarTradeScan; }
  // The frame's symbol commands: the focused trade's underlying or the
  // focused option, only with exactly one result selected on a results page.
  bool GetSelectedSymbol(TSymbolRec& Record) override;
  // The frame's order request: the selection's order items without an action.
  void GetTradeItems(TTradeItemArray& Items) override;

  void SetTradeMode(bool Trade);

  // Scan documents (".trs" trade scans, ".ops" option scans).
  // Loads the document into the controls; a missing or damaged file leaves its defaults.
  void LoadScan(const std::string& Name);
  // False when nothing was stored (the user cancelled or a question said No).
  bool SaveScan();
  bool SaveScanAs();
  // Fills the window from a strategy preset and starts its scan.
  void OpenForStrategy(const TSymbolRec& Symbol, const std::string& Document, const std::string& Strategy,
                       const std::string& Ranking, const std::string& CrDr, const std::string& Money,
                       const std::string& About, int MarketCode, int VolatilityCode, int CallPut,
                       const std::vector<TOptionScanFilter>& Filters);
  // Shows a stored trade scan result (".tsr") read only.
  bool OpenResults(const std::string& File);
  bool SaveScanResults();
  bool CloseQuery() override;
  void Update(std::int32_t Kind, const std::string& Data) override;
  // One stored filter record into its controls.
  void ApplyFilterRecord(const TOptionScanFilter& Filter);
  // The request document of the current settings; false (after the
  // information box) when the settings name nothing to scan.
  bool RequestXML(std::string& Document);
  // The filter's controls read into the record; false for 0 and 1.
  bool ReadFilterControls(int Index, TOptionScanFilter& Filter);
  // What the request builder reads of the controls.
  TOptionScanView ControlsView() const;
  // The strategy list by the outlook boxes.
  void LoadStrats();
  // The scanner strategies (group 4) with their lines, from the options store.
  void LoadScannerTemplates();
  TStrategyTemplateList ScannerTemplates;
  bool Scanning() const { return Worker_ != nullptr; }
  // The help context of the page shown.
  int HelpContext() const;

  // The settings under which each mode's grid view name is kept.
  static constexpr const char* kTradeViewSetting = "OptionScanner Trade Scanner";
  static constexpr const char* kOptionViewSetting = "OptionScanner Option Scanner";

  bool TradeMode = true;
  bool ScanOnline = true;
  std::string ScanFileName;
  std::string DocumentName;
  std::string BaseCaption = "Trade Scanner";
  int FileKind = 4;
  bool IsModified = false;
  bool IsNew = true;
  bool PresetPending = false;
  bool ExpiryLocked = false;
  bool Loading = false;
  TOptionScan ScanSettings;
  // The row height of the trade results: "Wg" high for each leg, plus 4.
  int TradeRowHeight = 0;
  // The results of the last scan, taken over from the worker.
  TOptionBaseList OptionResults;
  TScanResultList TradeResults;

  // Controls, by their names.
  QTabWidget* PageControl1 = nullptr;
  QWidget *tsSymbols = nullptr, *tsParameters = nullptr, *tsFilters = nullptr, *tsOptionResults = nullptr,
          *tsTradeResults = nullptr, *tsAbout = nullptr;
  QToolBar* dxBarTradeScan = nullptr;
  QAction *btnDataOnDemand = nullptr, *btnStart = nullptr, *btnStop = nullptr, *btnSave = nullptr,
          *btnTradeAnalysis = nullptr;
  QToolButton* btnBarAction = nullptr;
  QToolButton* btnView = nullptr;
  QAction* btnViewAction = nullptr;
  QAction* btnTradeAnalysisAction = nullptr;
  QRadioButton *rbtnTrades = nullptr, *rbtnOptions = nullptr;
  QAction *rbtnTradesAction = nullptr, *rbtnOptionsAction = nullptr;
  QLabel* gifScanning = nullptr;
  QAction* gifScanningAction = nullptr;
  QMenu* mnuAction = nullptr;
  QAction *mitmSave = nullptr, *mitmSaveAs = nullptr, *mitmSaveScanResults = nullptr, *chkScanOnline = nullptr,
          *mitmOptionModel1 = nullptr, *mitmBuy = nullptr, *mitmSell = nullptr, *mitmConfigure = nullptr,
          *mitmHelp = nullptr;
  QMenu* mitmActionsFor = nullptr;
  // Symbols page.
  QGroupBox* grpSymbols = nullptr;
  QRadioButton *rbtnSingle = nullptr, *rbtnWatchList = nullptr, *rbtnScanResult = nullptr,
               *rbtnExchanges = nullptr;
  TFrameSymbolLookup* FrameSymbolLookup1 = nullptr;
  QLineEdit *beWatchList = nullptr, *beScanResults = nullptr;
  QToolButton *beWatchListButton = nullptr, *beScanResultsButton = nullptr;
  QComboBox* cbxCountry = nullptr;
  // The "Search On" list of the symbols to scan.
  QTreeWidget* vstSearchOn = nullptr;
  // Charts the focused row once the arrow keys rest there for 250 ms.
  QTimer* Timer1 = nullptr;
  // The offline scan's step, one symbol a tick.
  QTimer* Timer2 = nullptr;
  // Filters page.
  QGroupBox* grpOptionType = nullptr;
  QRadioButton *rbtnBoth = nullptr, *rbtnCalls = nullptr, *rbtnPuts = nullptr;
  QGroupBox* grpExpiry = nullptr;
  QComboBox* cbxModelOver = nullptr;
  QComboBox* cbxPercentile1 = nullptr;
  QSpinBox* sedtPercentile1 = nullptr;
  // Parameters page.
  QCheckBox *chkBullish = nullptr, *chkBearish = nullptr, *chkNeutral = nullptr, *chkHigh = nullptr,
            *chkLow = nullptr, *chkVolNeutral = nullptr;
  QTreeWidget* vstStrategies = nullptr;
  QSpinBox* sedtReturn = nullptr;
  QComboBox *cbxSortBy = nullptr, *cbxEntry = nullptr;
  QRadioButton *chkUseLastDate = nullptr, *rbtnSearchDate = nullptr;
  QDateEdit* dtSearchDate = nullptr;
  // Results and about pages.
  // Option mode's grid and trade mode's owner-drawn grid.
  QTreeWidget *vstOptionScanResults = nullptr, *vdtSearchResults = nullptr;
  QTextEdit* reAboutScan = nullptr;

  // The symbols of the chosen source, in source order.
  TSymbolList SymbolsToScan;
  bool MarketFullyListed = false;
  TSymbolRec CurrentSymbol;
  int OfflineIndex = 0;
  bool OfflineRunning() const { return offlineRunning_; }
  // Fills SymbolsToScan from the chosen source and shows it.
  void ChooseSymbolSource();
  void FillSymbolList();
  void SelectUnderlying(const TSymbolRec& Symbol);
  // The underlying chart of the symbols page and its data bar.
  TChartControl* chtVolatility = nullptr;
  TDatabar* Databar1 = nullptr;
  // The shared underlying of CurrentSymbol (the global list owns it), or none.
  TUnderlyingAsset* CurrentUnderlying = nullptr;
  // The symbol whose prices are charted: the underlying's first entry.
  const TSymbolRec& PriceSymbol() const;
  // Symbols whose data was asked for and has not come.
  const std::vector<TSymbolRec>& PendingSymbols() const;
  int ChartSeriesCount() const;
  TIndicator* ChartSeriesAt(int Index) const;
  TBarSeries* PriceBars() const;
  bool IsDataPending() const;
  bool IsAnythingPending() const;
  // Fresh data of the current underlying (offline scans only); false when
  // nothing was asked for.
  bool RequestUnderlyingData();
  // Refresh: every symbol to scan through the download queue; Start waits for it.
  void RefreshClick();
  // A plot's period changed in its property dialog: its title follows.
  void PlotPeriodChanged(TIndicator* Indicator);
  // The trade grid's rows: "Wg" high for each leg, plus 4.
  void SetTradeRowHeight(int Legs);
  // The trade results of the selected rows, in order (focused first when
  // nothing else is), and the details the trade analysis opens.
  std::vector<const TScanResult*> SelectedTrades() const;
  void TradeAnalysis();
  // The trade of a result as an option trade for the analysis window.
  std::unique_ptr<TOptionTradeDetail> BuildTradeDetail(const TScanResult& Result);
  // The order items of the focused result: a trade's legs with their own
  // buy or sell, or the option once with the action given (0 none).
  TTradeItemArray OrderItems(int Action);
  void PlaceTrade(int Action);
  // The focused row's result, or nothing.
  const TScanResult* FocusedTrade() const;
  TOptionBase* FocusedOption() const;
  // An option found by the scan joins the symbols database before anything
  // acts on it; false when it cannot be stored.
  bool EnsureOptionStored(const TOptionBase& Option);
  // The security the Price Data, Fundamental Data, Price Chart, Information
  // and Option Graphs entries act on; false without one.
  bool ActionSecurity(TSymbolRec& Record);
  enum TSecurityAction { saPriceData, saFundamentalData, saPriceChart, saInformation, saOptionGraphs };
  void RunSecurityAction(TSecurityAction Action);
  // The ticked filters on the underlying the offline scan evaluates.
  void ApplyFiltersToAsset(TUnderlyingAsset& Asset);
  // Column views of the grid of the mode, by name ("Configure View..." edits them).
  void ApplyView(const std::string& Name);
  void ConfigureView();
  std::string ViewInUse() const { return TradeMode ? tradeView_ : optionView_; }
  // A header click: ascending, or descending when it already was.
  void SortResults(int Column);
  int SortColumn() const { return TradeMode ? tradeSort_ : optionSort_; }
  bool SortAscending() const { return TradeMode ? tradeAscending_ : optionAscending_; }
  // The results grids' menu.
  QMenu* pmnuResults = nullptr;
  // How many details the last trade analysis opened.
  int LastAnalysed = 0;
  // Tests take the opened analysis here instead of the analysis window.
  std::function<void(TTradeDetailBase& First, const std::vector<TTradeDetailBase*>& Others,
                     const std::string& BackTestStart)>
      OnTradeAnalysis;
  // The symbols the offline scan took, in order, and the scan of one of them.
  std::vector<std::string> ScannedOffline;
  std::function<void(TfrmOptionScanner&, const TSymbolRec&)> OnOfflineSymbol;
  void StartOfflineScan();
  void OfflineStep();
  // Symbols the offline scan asked fresh data for and waits on; once the
  // data is in (or the request has ended) each is scanned once more without
  // asking again.
  const std::vector<TSymbolRec>& WaitingOffline() const { return offlineWaiting_; }
  // The charted underlying current again once the offline scan has moved on.
  void RestoreChartedUnderlying();
  // One symbol scanned from the local data by the strategy scanner.
  void ScanNextSymbolOffline(const TSymbolRec& Symbol);
  // The running online request's number in the remote-action log.
  std::int32_t RequestId = 0;
  // Its requests' entries in that log; they go with the window.
  TRemoteActionRows RemoteActions;
  // The continuation symbol of a scan the service stopped at its time limit.
  std::string StartSymbol;
  // The user chose to go on with a scan the service stopped for time.
  bool ContinueScan = false;
  // Set while the window shows a stored trade result.
  bool ResultsOnly = false;

protected:
  void FormClose() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void BuildToolbar();
  void BuildSymbolsPage();
  void BuildFiltersPage();
  void BuildParametersPage();
  QWidget* FilterRow(int Index, QWidget* Parent);
  void ValueChanged(int Index);
  void Modified(QObject* Sender = nullptr);
  void UpdateSaveState();
  void ScanOnlineClick();
  void ApplyOnlineState();
  void ChooseListFile(bool QuoteList);
  void PageChanged();
  void SaveViewName();
  void ApplyViewName();
  void StartScan();
  void StartOnlineScan(const std::string& Document);
  void ScanDone(TMivoOptionScanThread& Worker);
  void BuildResultGrids();
  void BuildSearchOnList(QWidget* Page);
  void KeepOneUnderlyingSelected();
  void StopOffline();
  void UpdateActionsFor();
  void ShowResults();
  void PaintCheck(QCheckBox* Box);
  QCheckBox* Check(int Index) const;
  QComboBox* OperatorList(int Index) const;
  QWidget* ValueEdit(int Index) const;

  void BuildChart(QWidget* Page);
  TScannerChartState& ChartState() const;
  void ClearChart();
  void LoadPrices();
  void RebuildPlots();
  void AttachChart();
  TSeriesData* PlotSeries(TVolatilityPlot& Plot);
  bool PlotHasNoData(const TVolatilityPlot& Plot) const;
  void ShowDataBarValues();
  // The charted underlying's quote on its last bar, the plots recalculated.
  void QuoteOnLastBar();
  void UpdateRefresh(bool Down);
  void ReloadArrivedData(const TSymbolRec& Symbol);
  // The data notifications of the remote-data service; false for other codes.
  bool DataNotification(std::int32_t Kind, const std::string& Data);
  std::unique_ptr<TScannerChartState, TScannerChartStateDeleter> chart_;
  void BuildResultMenus();
  void PrepareResultsMenu();
  void PrepareActionMenu();
  void InitGridViews();
  QTreeWidget* ModeGrid() const { return TradeMode ? vdtSearchResults : vstOptionScanResults; }
  void ShowViewOnGrid(QTreeWidget* Grid, const TVTHeader& Header);
  TVTHeader HeaderOfGrid(QTreeWidget* Grid) const;
  std::vector<int> ResultOrder() const;

  std::string tradeView_, optionView_;
  TVTHeader tradeHeader_, optionHeader_;
  int tradeSort_ = -1, optionSort_ = -1;
  bool tradeAscending_ = true, optionAscending_ = true;
  std::map<int, const TStrategyTemplate*> rowTemplates_;
  std::map<std::string, std::string> lastGood_;  // value edit name -> last accepted text
  TMivoOptionScanThread* Worker_ = nullptr;
  bool offlineTold_ = false;
  bool checking_ = false;
  bool modeSet_ = false;
  bool offlineRunning_ = false;
  bool stopRequested_ = false;
  std::vector<TSymbolRec> offlineWaiting_, offlineRetry_;
  bool offlineRetrying_ = false;
  // A waiting symbol's data notification: it is scanned at the next step.
  bool OfflineDataCame(std::int32_t Kind, const TSymbolRec& Symbol);
  std::unique_ptr<TStrategyScanner> scanner_;
  static inline int untitledCount_ = 0;
};

// The local chain an offline scan reads needs fresh data: none is held, or
// its quote is out of date for its exchange.
bool ChainNeedsData(const TUnderlyingAsset& Asset);

void RegisterOptionScannerWindow();
struct TTradeFinderRequest;
// Opens the window on a strategy preset of the start page or the option
// scanner drawing tool and starts its scan.
void OpenTradeFinderForPreset(const TTradeFinderRequest& Request);

}  // namespace mivo
