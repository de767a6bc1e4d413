#pragma once
// The option crosstab: the chain of one underlying as a calls grid and a puts
// grid (strikes down, expiry months across), each cell laid out by a named
// crosstab view. Keys on a cell add, grow, shrink or remove a leg of the
// strategy (an option trade detail). Around the grids: the underlying's
// "Asset" row (or the "Futures" row of a futures root), the "Trade" row of
// the strategy's figures and the "Strategy Summary" of its legs.
//
// Cell texts and colours are worked out (optionanalysis/CrosstabRows.h) when
// a grid is refreshed (a leg changed, a quote arrived, a timer ticked) and
// kept per cell; painting only draws what is kept. What the keys do to the
// legs is the model's too (optionanalysis/CrosstabLegs.h).
#include <QFrame>
#include <QHeaderView>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/MivoConstants.h"
#include "core/SymbolListUnit.h"
#include "core/TradeItems.h"
#include "database/MainDatabaseUnit.h"
#include "optionanalysis/CrosstabLegs.h"
#include "optionanalysis/CrosstabRows.h"

class QLabel;
class QMenu;
class QSplitter;
class QTableWidget;
class QTimer;

namespace mivo {

class TOptionBase;
class TOptionList;
class TOptionTradeDetail;
class TPropertyEditLink;
class TStringTreeNode;
class TTransBase;
class TUnderlyingAssetBase;
class TVirtualStringTree;

// A panel named Name with a bold caption line over its body.
QWidget* CaptionedPanel(QWidget* parent, const char* name, const char* caption, QWidget*& body);

class TFrameOptionCrosstab;

// The header of a call or put grid: the month caption, then the captions of
// the view's cells at their places.
class TCrosstabHeader : public QHeaderView {
public:
  TCrosstabHeader(TFrameOptionCrosstab& frame, bool futures, QWidget* parent);

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
  TFrameOptionCrosstab& frame_;
  bool futures_;
};

class TFrameOptionCrosstab : public QFrame {
  Q_OBJECT
public:
  explicit TFrameOptionCrosstab(QWidget* owner = nullptr);
  ~TFrameOptionCrosstab() override;

  int StrategyId = -1;
  // The program's crosstab view list (the main store's unless set).
  TCrosstabViewList* ViewList = nullptr;
  IPercentToDoubleExchange* PercentToDoubleExchange = nullptr;
  std::function<void(TFrameOptionCrosstab&)> OnStrategyChanged;
  bool ShadeCells = false;
  double IVChange = 0;
  int CallsHeight = 0, CallsWidth = 0;
  std::array<int, 18> ColumnWidths{};

  TOptionTradeDetail* TradeDetail() const { return detail_; }
  TUnderlyingAssetBase* Underlying() const { return underlying_; }
  TCrosstabView* View() const { return view_; }
  bool ShowSummary() const { return showSummary_; }

  void SetTradeDetail(TOptionTradeDetail* detail);
  void SetUnderlying(TUnderlyingAssetBase* underlying);
  void SetCallOptions(TOptionList* list);
  void SetPutOptions(TOptionList* list);
  void SetView(TCrosstabView* view);
  void ArrangeGrids(bool calls, bool puts, bool vertical);
  void SetShowSummary(bool show);
  void SetIVChange(double change);
  void SetEvaluation(std::int32_t day, double price);
  void Recalculate();
  void ClearAllLegs();
  TOptionBase* SelectedOption() const;
  // An empty record when nothing is selected.
  TSymbolRec SelectedSymbol() const;
  void ClearSelectedLeg();
  void AdjustSelectedLeg();
  void AddOrEditSelectedLeg();
  void StepSelectedOption(int step);
  void ChangeOptionLeg(TOptionBase* option, int step);
  void ShowAdjustTransactions(const TSymbolRec& symbol);
  void FlashStrike(const TSymbolRec& option);
  // Repaints both crosstab grids from the strategy and the quotes.
  void RepaintGrids();
  // The trade frame arms it after rebuilding the option lists.
  void StartRepaintTimer();

  // The strategy rows.
  void RefreshUnderlyingRow();
  void RefreshTradeRow();
  void RefreshSummary();
  void BuildFutureColumns();
  void LayoutPanels();
  TTradeItemArray GetTradeItems() const;
  void TradeStrategy();
  void ChangeUnderlyingLeg(int step);
  void AddOrEditUnderlyingLeg();
  void ClearVolatilityOverride();

  // What the grids hold, for their painters and for tests.
  const TCrosstabCellPaint& CellPaint(bool calls, int row, int column) const;
  const TCrosstabCellPaint& FuturePaint(int column) const;
  int NodeHeight() const { return nodeHeight_; }
  int HeaderHeight() const { return headerHeight_; }
  const std::vector<std::string>& FlashList(bool calls) const { return Side(calls).Flash; }
  bool CheckerActive(bool calls) const;
  const TCrosstabCellArray& CellsOf(bool futures) const { return futures ? futureCells_ : optionCells_; }
  bool SummaryBold(int row, int column) const;
  bool SummaryEditable(int row, int column) const;
  int SummaryAlignment(int row, int column) const;
  int SummaryLegIndex(int row) const {
    return row >= 0 && row < static_cast<int>(summaryLegs_.size()) ? summaryLegs_[static_cast<std::size_t>(row)] : -1;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct TSide {
    bool Calls = true;
    QWidget* Panel = nullptr;
    QTableWidget* Grid = nullptr;
    QTableWidget* Strikes = nullptr;
    TOptionList* Options = nullptr;
    std::vector<std::int32_t> Expiries;  // by column
    std::vector<double> RowStrikes;
    std::vector<TColor> RowColors;
    std::vector<std::uint64_t> Stamps;  // by row: the tick of its last flash
    std::vector<std::string> Flash;
    std::vector<std::vector<TCrosstabCellPaint>> Cells;
    QTimer* Checker = nullptr;
  };
  TSide& Side(bool calls) { return calls ? calls_ : puts_; }
  const TSide& Side(bool calls) const { return calls ? calls_ : puts_; }
  void BuildSide(TSide& side, bool calls);
  void SetOptions(TSide& side, TOptionList* list);
  void BuildExpiryColumns(TSide& side);
  void SizeToView(QTableWidget* grid, const TCrosstabCellArray& cells);
  void MatchStrikeColumn(TSide& side);
  void ScrollToAtTheMoney(TSide& side);
  void RefreshCells(TSide& side);
  void CheckerTick(TSide& side);
  void RepaintTick();
  void RefreshFutureCells();
  bool IsQuoteStale(const TOptionBase& option) const;
  TOptionBase* OptionAt(const TSide& side, int row, int column) const;
  TOptionBase* FocusedOption(const TSide& side) const;
  void RaiseChanged();
  // A leg the transaction dialog entered (id 0: none) joins the strategy.
  void AddEnteredLeg(std::int32_t id, TOptionBase* option);
  // A confirmed edit: a leg left at 0 goes.
  void EditedLeg(TTransBase* leg);
  void GridKey(QTableWidget* grid, int key, Qt::KeyboardModifiers modifiers);
  void UnderlyingKey(int key, Qt::KeyboardModifiers modifiers);
  std::int32_t ReferenceDay() const;
  bool SummaryKey(QKeyEvent* event);
  void StartSummaryEdit(char initial);
  void ApplySummaryEdit(TStringTreeNode* node, int column, const std::string& text);
  void EndSummaryEdit();
  TTransBase* SummaryLeg(const TStringTreeNode* node) const;
  void SummaryDoubleClick();

  TOptionTradeDetail* detail_ = nullptr;
  TUnderlyingAssetBase* underlying_ = nullptr;
  TCrosstabView* view_ = nullptr;
  TCrosstabCellArray optionCells_, futureCells_;
  bool showSummary_ = true;
  bool vertical_ = true;
  bool callsShown_ = true, putsShown_ = true;
  bool futuresShown_ = false;
  bool changed_ = false;
  int nodeHeight_ = 0;
  int headerHeight_ = 0;
  int repaintTicks_ = -1;
  TSide calls_, puts_;
  std::vector<TCrosstabCellPaint> futurePaint_;
  QWidget* assetPanel_;
  QTableWidget* asset_;
  QWidget* futuresPanel_;
  QTableWidget* futures_;
  QWidget* gridsPanel_;
  QSplitter* splitter_;
  QWidget* tradePanel_;
  QTableWidget* trade_;
  QWidget* summaryPanel_;
  TVirtualStringTree* summary_;
  QMenu* summaryMenu_;
  QTimer* repaintTimer_;
  std::vector<int> summaryLegs_;  // the leg index of each summary row, -1 the totals
  std::vector<bool> summaryBold_;
  int assetLocked_ = 0;
  TPropertyEditLink* editLink_ = nullptr;
};

// The frames of a trade frame, in strategy-page order; not owned.
class TCompareFramesList {
public:
  int Count() const { return static_cast<int>(frames_.size()); }
  void Add(TFrameOptionCrosstab* frame) { frames_.push_back(frame); }
  TFrameOptionCrosstab* GetFrame(int index) const;
  int IndexOfStrategy(int id) const;
  void SetIVChangeAll(double change);

private:
  std::vector<TFrameOptionCrosstab*> frames_;
};

}  // namespace mivo
