#pragma once
// The system builder: edits one trading system file, runs its system test on
// the back-test thread and shows the trades and the statistics as they come.
#include <QImage>
#include <QPointer>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backtest/SystemTestThread.h"
#include "backtest/TradingSystems.h"
#include "core/forms/SubjectForms.h"
#include "shell/kit/forms/GlobalForms.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace mivo {

class TFrameSymbolLookup;
class TVirtualStringTree;
class TfrmSystemStop;
class TfrmScannerServerSide;
class TTradeGridDelegate;

class TfrmSystemBuilder : public TSubjectForm, public IOpenedWindow, public ISystemTestListener {
  Q_OBJECT
public:
  // The six parts of the "System Criteria" page.
  enum TPart { ptLongEntry, ptLongExit, ptLongStops, ptShortEntry, ptShortExit, ptShortStops };

  explicit TfrmSystemBuilder(QWidget* Owner = nullptr);
  ~TfrmSystemBuilder() override;

  // TSubjectForm
  std::string GetTabCaption() override;
  std::string GetWindowTitle() override { return WindowTitle; }
  // The Page Monitor tells a trading system from a scan of the same name.
  std::string GetDescription() override { return "Trading System - " + GetTabCaption(); }
  std::string GetGroupName() override { return "Trading Systems"; }
  bool GetModified() override { return Modified; }
  bool CloseQuery() override;
  void Update(std::int32_t Code, const std::string& Data) override;

  // IOpenedWindow: "Flag" marks a new system; LoadFile opens the file.
  void SetOption(const std::string& Option, int Value) override;
  void LoadFile(const std::string& Name, const std::string& File) override;

  // ISystemTestListener
  void UpdateProgress(TSystemTest& Test) override;
  void TestThreadTerminated(TSystemTest& Test) override;

  void OpenSystemFile(const std::string& Path);
  void RefreshAll();
  void ApplySettingsToTest();
  // The security the symbol lookup names.
  TSymbolRec IndividualSymbol() const;
  void RefreshCriteriaDisplay();
  // The test's settings and the rules that will run; the first fault is shown.
  bool ValidateTest(TTradingSystem& Rules);
  void Start();
  void RunTest();
  void StopTest();
  void PauseTest();
  void Save();
  void SaveSystem();
  void CloneTradingSystem();
  void SelectPart(TPart Part);
  void EditPart(TPart Part);
  void ClearPart(TPart Part);
  // The entry and exit setup dialog for an entry or exit row.
  void EditSignal(TPart Part);
  // Applies a ".mks" file to a criteria part or a ".stp" file to a stop part.
  void ApplyPartFile(TPart Part, const std::string& File);
  void SetModified(bool Flag);
  bool Running() const { return Thread != nullptr; }

  // Trade listing and performance summary.
  void RefreshTradeGrid();
  void FillStatisticsLabels();
  void BuildStatisticsColumns(int View);
  void RecalculateStatistics();
  void SetStatisticsView(int View);
  void ClearTradeResults();
  void ExportTradeResults();
  void ApplyView(const std::string& Name);
  void ConfigureView();
  void OpenTradeChart(int Row);
  void OpenTradePriceData(int Row);
  // The trade of a grid row, found by its trade number.
  TSystemTrade* TradeOfRow(int Row) const;
  // The display field of a grid column (its logical index).
  TMivoDisplayField FieldOfColumn(int Column) const;
  int ColumnOfField(TMivoDisplayField Field) const;
  // What a trade cell is drawn with: the text colour (profit by sign) and
  // the background (alternating rows); the arrow column's image (0 up, 1
  // down, 2 level).
  QColor CellTextColor(int Row, int Column) const;
  QColor CellBackground(int Row) const;
  int ArrowOf(int Row) const;

  // The id notification 224 names the window by.
  int WindowId() const { return windowId_; }

  std::unique_ptr<TTradingSystem> System;
  TSystemTest* Test = nullptr;
  std::string SystemFile, WindowTitle, CurrentView = "Default View";
  bool IsNewSystem = false, Modified = false, Updating = false, Closing = false;
  std::unique_ptr<TSystemTestThread> Thread;
  int StatisticsView = 0;
  std::vector<std::string> StatisticLabels;
  std::array<QImage, 3> Arrows;
  int PressedRow = -1, PressedColumn = -1, HotRow = -1, HotColumn = -1;

  // Controls, by their names.
  QTabWidget* pgSystem;
  QWidget *tsSystemCriteria, *tsTradeListing, *tsPerformanceSummary, *tsAboutThisSystem;
  QToolBar* tbSystem;
  QToolButton *btnAction, *btnViews;
  QMenu *pmnuAction, *pmnuViews;
  QAction *mitmClearTradeResults, *mitmCloneTradingSystem, *mitmExportTradeResults, *mitmConfigureView, *actSave,
      *actStart, *actStop, *actPause, *actAnimation;
  QLabel *lblAnimation, *lblDate, *lblSymbol, *lblBalance, *lblRunningBalance, *lblProfit;
  QProgressBar* pbProgress;
  QComboBox *cbxMarketToTest, *cbxMarket, *cbxTradeSizing, *cbxStatisticsView;
  // The security of an "Individual Symbol" test.
  TFrameSymbolLookup* frmSymbolLookup;
  QLineEdit *beFile, *edtOpeningBalance, *edtMinimumBalance, *edtBrokerage, *edtMinimumTradeValue,
      *edtSharePercentage;
  QPushButton* btnBrowse;
  QDateEdit *deStartDate, *deEndDate;
  QCheckBox *chkSimultaneousTrades, *chkInsufficientCash;
  QTextEdit* reAbout;
  TVirtualStringTree* vstTrades = nullptr;
  QTableWidget* grdStatistics;
  QMenu* pmnuTrades;
  struct TPartRow {
    QLabel *Label, *Name, *Signal;
    QPlainTextEdit* Box;
    QPushButton *Select, *Edit, *Clear;
  };
  std::array<TPartRow, 6> Rows{};

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  // The rule and stop editors opened from this window: they close with it.
  std::vector<QPointer<TSubjectForm>> editors_;
  void BuildControls();
  QWidget* BuildCriteriaPage();
  QWidget* BuildSettings();
  void BuildTradeGrid();
  void SetEditingEnabled(bool Enabled);
  void SetRunButtons(bool Running, bool Paused);
  void SettingChanged();
  // The markets of the symbols database, for the Market list.
  void FillMarkets();
  void SearchTypeChanged();
  bool HasOldStops() const;
  TScannerCriteriaItemList* CriteriaOf(TPart Part) const;
  TSystemStopList* StopsOf(TPart Part) const;
  std::string& NameOf(TPart Part) const;
  void RewritePart(TPart Part);
  void ClearPartOnly(TPart Part);
  void StoreLayout();
  bool KeyInNameBox(TPart Part, int Key);
  void MouseOverRow(QObject* Watched, bool Inside);

  std::unique_lock<std::mutex> LockTest();

  int windowId_;
  bool inProgress_ = false;
  bool viewsFilled_ = false;
  class TRunListener;
  TRunListener* listener_ = nullptr;
  std::unique_ptr<ISystemTestSource> source_;
  // What the grid shows of each row, taken while the run waits: the trade
  // number, the net profit and the arrow.
  std::vector<std::int32_t> rowTrades_;
  std::vector<double> rowProfit_;
  std::vector<int> rowArrow_;
  std::vector<TMivoDisplayField> columnFields_;
};

// Registers the window as "System Builder" and the stop window as "SystemStops".
void RegisterSystemBuilderWindows();

}  // namespace mivo
