#pragma once
// The trade frame: one underlying and up to six option strategies on it,
// each on a page with its option crosstab, followed by the "Graphs" and
// "Summary" pages. It keeps the profit-line settings, works with the
// floating option tables through IFloatingOptionTables, and saves its
// strategies as trades of the option-strategies portfolio.
//
// Ownership: the frame owns its strategies' details and a back-test copy of
// the underlying; the registry's underlying is only borrowed.
#include <QFrame>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MivoKinds.h"
#include "core/SeriesData.h"
#include "core/SymbolListUnit.h"
#include "optionanalysis/TradeFrameGraphs.h"
#include "optionanalysis/TradeFrameRules.h"
#include "optionanalysis/forms/OptionCrosstab.h"
#include "optionquotes/FloatingOptionTables.h"
#include "options/OptionChain.h"
#include "options/OptionFilters.h"

class QMenu;
class QAction;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QPainter;
class QKeyEvent;

namespace mivo {

class TOptionTradeDetail;
class TUnderlyingAssetBase;
class TFrameTrade;
class TTradeChart;
class TVirtualStringTree;
class TStringTreeNode;
class TPropertyEditLink;
class TDatabar;

// One strategy: its detail (owned), line days and percent-to-double values.
struct TTradeFrameStrategy {
  std::unique_ptr<TOptionTradeDetail> Detail;
  std::array<std::int32_t, kProfitLineCount> Days{};
  std::array<double, kProfitLineCount> PercentToDouble{-1, -1, -1, -1, -1};
  bool Visible = true;
};

class TFrameTrade : public QFrame, public IPercentToDoubleExchange {
  Q_OBJECT
public:
  explicit TFrameTrade(QWidget* owner = nullptr);
  ~TFrameTrade() override;

  void SetFloatingTables(IFloatingOptionTables* tables);
  // Borrowed: the registry's (or the test's) underlying for the symbol.
  void SetUnderlying(TUnderlyingAssetBase* underlying);
  TUnderlyingAssetBase* Underlying() const { return underlying_; }

  // Loading an underlying. SymbolKnown and FetchSymbol reach the symbols
  // store and the remote-data router; UnderlyingOf the registry, and
  // MakeBackTestCopy a private underlying of the symbol dated today.
  std::function<bool(const TSymbolRec&)> SymbolKnown;
  std::function<void(const TSymbolRec&)> FetchSymbol;
  std::function<TUnderlyingAssetBase*(const TSymbolRec&)> UnderlyingOf;
  std::function<std::unique_ptr<TUnderlyingAssetBase>(const TSymbolRec&)> MakeBackTestCopy;
  void SetSymbol(const TSymbolRec& symbol);
  const TSymbolRec& Symbol() const { return symbol_; }
  const TSymbolRec& PendingSymbol() const { return pendingSymbol_; }
  void LoadTradeDetail(std::unique_ptr<TOptionTradeDetail> detail);
  void SetOptionFilter(const std::string& name);
  void FilterOptions();
  TOptionList& CallOptions() { return callOptions_; }
  TOptionList& PutOptions() { return putOptions_; }
  void SetBackTestMode(bool on);
  bool InBackTestMode() const { return backTestCopy_ != nullptr; }
  void SetAnalysisDate(std::int32_t day);
  void RelinkOptions();
  void RecalculateStrategies();

  // Strategy pages.
  void AddStrategy(std::unique_ptr<TOptionTradeDetail> detail);
  void AddStrategyPage(TOptionTradeDetail* detail, int index);
  void RemoveStrategy();
  bool CanRemoveStrategy() const;
  void RenameActiveStrategy();
  void CloneActiveStrategy();
  void CrosstabChanged();
  int StrategyCount() const { return static_cast<int>(strategies_.size()); }
  TOptionTradeDetail* StrategyDetail(int index) const;
  std::string StrategyName(int index) const;
  // 0 a strategy page, 1 Graphs, 2 Summary.
  TTradePageKind ActivePageKind() const;

  // Saving.
  bool Save();
  bool SaveAs();
  bool QuerySave();
  bool IsModified() const;
  void SetModified(bool flag);
  const std::vector<std::string>& DeletedTradeIds() const { return deletedTradeIds_; }

  TOptionTradeDetail* GetTradeDetail() const { return StrategyDetail(0); }
  std::uint8_t GetTradeType() const;
  std::string GetAnalysisName() const;
  std::string GetTradeText() const;

  double GetPercentToDouble(int strategyId, int lineIndex) override;
  double TradeRowPercentToDouble(int strategyId) override;
  bool TradeRowNaturalIV() const override { return settings_.NaturalIV; }
  // By frame: 0.0 for a frame that is not one of this frame's.
  double GetPercentToDoubleOf(const TFrameOptionCrosstab* frame, int lineIndex) const;

  // Profit lines.
  void RefreshAll(bool reloadSettings, bool refreshLegs);
  // The selected strategy's expiry, price range and time-line buttons; false
  // when no strategy is selected. Callers redraw what depends on them.
  bool ApplySelectedStrategy();
  // A floating table chosen: its strategy's graphs, buttons and grids.
  void SelectStrategy(int index);
  int SelectedStrategy() const { return selectedStrategy_; }
  // The Trade grid's readout colour: the pressed time-line button's.
  TColor ReadoutColor() const { return readoutColor_; }
  void SetLineDaysToExpiry(int line, int days);
  const TProfitLineSettings& Settings() const { return settings_; }
  void SetMonthsOfData(int months);
  int MonthsOfData() const { return monthsOfData_; }
  // The Graphs page's price history; counted for callers that watch it.
  void LoadPriceHistory(std::int32_t upTo);
  int PriceHistoryLoads() const { return priceHistoryLoads_; }

  void SetSettings(const TProfitLineSettings& settings) { settings_ = settings; }

  // The Graphs page. PriceHistory and PriceTarget read the stored history
  // of a security and the symbol's price target (the option services' and
  // the main store's unless set).
  std::function<bool(const TSymbolRec&, TMIVOPriceDataRecordArray&)> PriceHistory;
  std::function<bool(const TSymbolRec&, TDateTime& startDate, double& endValue, double& startValue,
                     TDateTime& endDate)>
      PriceTarget;
  // Today's quote of a security from the remote-data service (open, high,
  // low and last in the candle, its date in X); none: no candle for today.
  std::function<bool(const TSymbolRec&, TCandle&)> TodayQuote;
  // False without strategy 0 or an underlying.
  bool ComputeProfitLines();
  void LoadPriceTargets();
  void SetStandardDeviations(double x);
  double StdDevCount() const { return stdDevCount_; }
  void SetNudge(int n);
  int Nudge() const { return nudge_; }
  void CenterPriceRange() { SetNudge(0); }
  void SetChartsVisible(bool price, bool profit, bool middle);
  void SetShowPriceChart(bool show);
  void SetShowPriceTargets(bool show);
  void SetZoomMode(bool on);
  bool ZoomMode() const { return zoomMode_; }
  void SetCrosshairMode(bool on);
  void ResetZoom();
  void SetChartsCursor(Qt::CursorShape cursor);
  void PrintProfitChart();
  // The window's data bar, which UpdateDatabar fills (none: nothing shown).
  TDatabar* Databar = nullptr;
  void UpdateDatabar();
  void ShowProfitLines(bool show);
  void SetForecastPrice(double x);
  double ForecastPrice() const { return forecastPrice_; }
  std::function<void(TFrameTrade&)> OnZoom;
  double PriceLow() const { return priceRange_.Low; }
  double PriceHigh() const { return priceRange_.High; }
  double PriceStep() const { return priceRange_.Step; }
  double ProfitMin() const { return profitMin_; }
  double ProfitMax() const { return profitMax_; }
  std::int32_t AnalysisDay() const { return analysisDay_; }
  const TDeviationArray& Deviations() const { return deviations_; }
  const std::vector<std::string>& GreeksPriceLabels() const { return greeksLabels_; }
  const std::array<std::int32_t, kProfitLineCount>& LineDays(int strategy) const;
  // The five line series of strategy K, today's first.
  static std::string LineSeriesName(int line, int strategy);

  // The grids.
  void SetShowTransactions(bool show);
  void SetShowGreeks(bool show);
  bool ShowTransactions() const { return showTransactions_; }
  bool ShowGreeks() const { return showGreeks_; }
  void RefreshTradeGrid();
  void RefreshTransactionsGrid();
  void RefreshSummaryGrid();
  void FillGreeksGrid();
  void ApplySummaryView(const std::string& name);
  // The named view as stored, the grid's own state not saved first.
  void ReloadSummaryView(const std::string& name);
  const std::string& SummaryView() const { return summaryView_; }
  const std::vector<int>& ExpandedStrategies() const { return expandedStrategies_; }

  std::function<void(TFrameTrade&)> OnGraphProperties;
  std::function<void(TFrameTrade&)> OnSymbolRequested;

  QTabWidget* PageControl() const { return pages_; }
  QMenu* PageMenu() const { return pageMenu_; }
  const std::vector<TFrameOptionCrosstab*>& CrosstabFrames() const { return frameOrder_; }

private:
  void PageChanged(int index);
  void PageMenuRequested(const QPoint& at);
  void RenumberTables();
  void ShowFloatingTables();
  void PrepareDetail(TOptionTradeDetail& detail);
  bool SaveAll(bool saveAs);
  void ConvertToNewTrades();
  void RefreshGraphs();
  void RefreshGrids();
  void ForecastPriceChanged();
  void UpdateTimeLineButtons();
  void SyncTimeLineButton();
  void BuildGraphsPage();
  void BuildGrids();
  void BuildSummaryPage();
  void LayoutCharts();
  void LayoutGraphsPage();
  void ComputeProfitLine(int strategy, int line, std::int32_t day);
  void ComputePriceRangeNow();
  void SetSelectedDays(std::int32_t day);
  void ScalePriceAxis(double low, double high);
  void ScaleProfitChart();
  void SyncZoom(TTradeChart& from, bool raise);
  void DrawDeviations(TTradeChart& chart, TLabelType labels, QPainter& p);
  void DrawPriceTarget(TTradeChart& chart, QPainter& p);
  void PriceChartAfterDraw(QPainter& p);
  void MiddleChartAfterDraw(QPainter& p);
  void ProfitChartAfterDraw(QPainter& p);
  void ChartMouseMove(TTradeChart& chart, QPoint at);
  void EraseCrosshair();
  void ProfitChartClicked(QPoint at);
  void ApplyZoomAndCursor();
  int EnabledLines() const;
  TColor LineColor(int strategy, int line) const;
  bool LineShown(int strategy, int line) const;
  void BuildLegRows();
  bool LegKeyPressed(QKeyEvent* e);
  void StartLegEdit(TStringTreeNode* node, int column, char key);
  void LegEdited(int leg, int column, const std::string& text);
  bool eventFilter(QObject* watched, QEvent* event) override;

  void PointDetailsAtUnderlying();
  void ReleaseBackTestCopy(TUnderlyingAssetBase* replacement);

  TSymbolRec symbol_, pendingSymbol_;
  std::unique_ptr<TUnderlyingAssetBase> backTestCopy_;
  TOptionFilter optionFilter_;
  std::string optionFilterName_;
  TOptionList callOptions_{false}, putOptions_{false};
  QTabWidget* pages_;
  QWidget* tsCharts_;
  QWidget* tsSummary_;
  QMenu* pageMenu_;
  QAction* renameItem_;
  QAction* cloneItem_;
  QAction* propertiesItem_;
  std::vector<QAction*> monthItems_;
  std::vector<std::unique_ptr<TTradeFrameStrategy>> strategies_;
  std::vector<TFrameOptionCrosstab*> frameOrder_;
  IFloatingOptionTables* tables_ = nullptr;
  TUnderlyingAssetBase* underlying_ = nullptr;
  TProfitLineSettings settings_;
  std::vector<std::string> deletedTradeIds_;
  bool modified_ = false;
  bool needsRecalc_ = false;
  bool savingAs_ = false;
  int selectedStrategy_ = -1;
  int monthsOfData_ = 6;
  int priceHistoryLoads_ = 0;
  bool priceHistoryLoaded_ = false;
  int frameCounter_ = 0;

  // Graphs page.
  QWidget* pnlCharts_ = nullptr;
  TTradeChart* chartPrice_ = nullptr;
  TTradeChart* chartMiddle_ = nullptr;
  TTradeChart* chartProfit_ = nullptr;
  bool priceVisible_ = true, profitVisible_ = true, middleVisible_ = true;
  TPriceRange priceRange_;
  double profitMin_ = 0, profitMax_ = 0;
  double stdDevCount_ = 2;
  int nudge_ = 0;
  std::int32_t analysisDay_ = 0;
  int lineSpacing_ = 0;
  double forecastPrice_ = -1;
  double ivChange_ = 0;
  double highestClose_ = 0, lowestClose_ = 0;
  TDateTime targetStart_ = 0, targetEnd_ = 0;
  double targetStartValue_ = 0, targetEndValue_ = 0;
  TDeviationArray deviations_ = InitialDeviations();
  std::vector<std::string> greeksLabels_;
  bool zoomMode_ = false, crosshairMode_ = false, mouseInside_ = false;
  bool printing_ = false;
  TColor readoutColor_ = 0xFFFF00;
  Qt::CursorShape chartsCursor_ = Qt::ArrowCursor;

  // Grids.
  QWidget* pnlTransactions_ = nullptr;
  QWidget* pnlTrade_ = nullptr;
  QWidget* pnlGreeks_ = nullptr;
  TVirtualStringTree* vdtTransactions_ = nullptr;
  QTableWidget* vdtTrade_ = nullptr;
  QTableWidget* vdtForecastLine_ = nullptr;
  TVirtualStringTree* vdtSummary_ = nullptr;
  QToolButton* viewsButton_ = nullptr;
  std::vector<int> legRows_;  // leg index per row, -1 the totals row
  std::vector<bool> legBoldVolatility_;
  std::array<int, 18> legMinWidths_{};
  std::vector<int> expandedStrategies_;
  std::vector<std::pair<int, int>> summaryRows_;  // strategy, leg (-1) per node
  std::string summaryView_;
  TPropertyEditLink* legEdit_ = nullptr;
  bool showTransactions_ = true, showGreeks_ = true;
  int summaryLegLines_ = 1;
};

}  // namespace mivo
