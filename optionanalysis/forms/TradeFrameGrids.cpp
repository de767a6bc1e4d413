// The trade frame's grids: the selected strategy's legs with a totals row,
// its Trade figures, its Greeks at fifteen prices, and the Summary page's
// strategies with their legs in column views.
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/MivoConstants.h"
#include "core/MivoUtils.h"
#include "optionanalysis/TradeFrameGridRows.h"
#include "optionanalysis/forms/TradeChart.h"
#include "optionanalysis/forms/TradeFrame.h"
#include "options/OptionTransactions.h"
#include "platform/qt/ItemViewLooks.h"
#include "platform/qt/DrawingUtils.h"
#include "platform/qt/SystemColors.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/kit/PropertyEditLink.h"
#include "shell/kit/StringTreeView.h"

namespace mivo {
using platform::LightenColor;
using platform::ToQColor;
namespace {

constexpr const char* kFormName = "TradeFrame";
constexpr TColor kLightGrey = 0xEEEAE3;
const std::array<std::int32_t, kLegGridColumns>& kLegIds = LegGridIds();
constexpr const char* kGreekRows[5] = {"P/L", "Delta", "Gamma", "Theta", "Vega"};

QColor Q(TColor c) { return ToQColor(c); }

std::string LegFormat(TMivoDisplayField f) { return CrosstabCellFormat(f); }

TLegEditKind LegEditKind(TMivoDisplayField f) { return LegFieldEditKind(f); }

bool RightAligned(TMivoDisplayField f) { return LegFieldRightAligned(f); }

void CellText(QTableWidget* grid, int row, int column, const std::string& text) {
  QTableWidgetItem* item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, column, item);
  }
  item->setText(QString::fromStdString(text));
}

// Alternating rows, the focused cell highlighted, text centred vertically
// with an ellipsis; Paint decides the colours and alignment of each cell.
class TGridDelegate : public QStyledItemDelegate {
public:
  struct TCellPaint {
    QColor Background, Text = Qt::black;
    bool Bold = false, Sunken = false;
    bool TopLines = false;  // a text of several lines, one under the other from the top
    int Alignment = Qt::AlignLeft;
  };
  using TPaintOf = std::function<TCellPaint(const QModelIndex&)>;
  TGridDelegate(TPaintOf paint, QObject* parent) : QStyledItemDelegate(parent), paint_(std::move(paint)) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TCellPaint c = paint_(index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool focused = view && view->hasFocus() && view->currentIndex() == index;
    p->fillRect(option.rect, focused ? Q(clHighlight) : c.Background);
    if (c.Sunken) qDrawShadePanel(p, option.rect, option.palette, true, 1);
    QFont f = option.font;
    f.setBold(c.Bold);
    p->setFont(f);
    p->setPen(focused ? Q(clHighlightText) : c.Text);
    const QRect box = option.rect.adjusted(2, 0, -2, 0);
    const QString text = index.data().toString();
    const QFontMetrics fm(f);
    if (c.TopLines && text.contains('\n')) {
      int y = box.top() + 2;
      for (const QString& line : text.split('\n')) {
        p->drawText(QRect(box.left(), y, box.width(), fm.height()), c.Alignment | Qt::TextSingleLine,
                    fm.elidedText(line, Qt::ElideRight, box.width()));
        y += fm.height();
      }
      return;
    }
    p->drawText(box, c.Alignment | Qt::AlignVCenter | Qt::TextSingleLine, fm.elidedText(text, Qt::ElideRight, box.width()));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (RowHeight) s.setHeight(RowHeight(index));
    return s;
  }
  std::function<int(const QModelIndex&)> RowHeight;

private:
  TPaintOf paint_;
};

int TextWidth(const QWidget* w, const std::string& text) {
  return QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(text));
}

// The Summary grid's header: captions centred and word-wrapped within their
// cells, a "|" breaking a line, the header as tall as its tallest caption
// + 4 (at least 20) at the columns' widths.
class TCaptionHeader : public QHeaderView {
public:
  explicit TCaptionHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsMovable(true);
    connect(this, &QHeaderView::sectionResized, this, [this] { updateGeometry(); });
  }
  static QString Lines(const QString& caption) {
    std::string joined;
    for (const std::string& l : CaptionLines(caption.toStdString())) joined += (joined.empty() ? "" : "\n") + l;
    return QString::fromStdString(joined);
  }
  static constexpr int kFlags = Qt::AlignCenter | Qt::TextWordWrap;
  // The cell a caption is laid out in: the section shrunk by 2 pixels and
  // the style's margins.
  QRect TextBox(const QRect& section) const {
    const int m = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    return section.adjusted(2 + m, 2, -2 - m, -2);
  }
  QSize sizeHint() const override {
    QSize s = QHeaderView::sizeHint();
    int tallest = 0;
    const QFontMetrics fm(font());
    if (model())
      for (int c = 0; c < count(); ++c) {
        if (isSectionHidden(c)) continue;
        const QRect box = TextBox(QRect(0, 0, sectionSize(c), 1000));
        const QString text = Lines(model()->headerData(c, Qt::Horizontal).toString());
        tallest = std::max(tallest, fm.boundingRect(box, kFlags, text).height());
      }
    s.setHeight(std::max(20, tallest + 4 + 2));
    return s;
  }

protected:
  void paintSection(QPainter* p, const QRect& rect, int logical) const override {
    QStyleOptionHeader o;
    initStyleOption(&o);
    o.rect = rect;
    o.section = logical;
    style()->drawControl(QStyle::CE_HeaderSection, &o, p, this);
    p->save();
    p->setPen(o.palette.color(QPalette::ButtonText));
    p->drawText(TextBox(rect), kFlags, Lines(model()->headerData(logical, Qt::Horizontal).toString()));
    p->restore();
  }
};

}  // namespace

void TFrameTrade::BuildGrids() {
  auto* layout = static_cast<QVBoxLayout*>(tsCharts_->layout());
  QWidget* body = nullptr;
  const auto panel = [&](const char* name, const char* caption) {
    QWidget* p = CaptionedPanel(tsCharts_, name, caption, body);
    (new QVBoxLayout(body))->setContentsMargins(0, 0, 0, 0);
    return p;
  };

  pnlTransactions_ = panel("pnlTransactions", "Strategy Summary");
  vdtTransactions_ = new TVirtualStringTree(body, "vdtTransactions");
  vdtTransactions_->setRootIsDecorated(false);
  body->layout()->addWidget(vdtTransactions_);
  InitDrawTreeColumns(StringTreeHeaders(), kFormName, *vdtTransactions_, TIntArray(kLegIds.begin(), kLegIds.end()),
                      17);
  SaveView(StringTreeHeaders(), kFormName, "Default View", "vdtTransactions", *vdtTransactions_, false);
  vdtTransactions_->setItemDelegate(new TGridDelegate(
      [this](const QModelIndex& index) {
        TGridDelegate::TCellPaint c;
        const int row = index.row(), column = index.column();
        c.Background = Q(row % 2 == 0 ? kLightGrey : clWhite);
        const bool totals = row >= 0 && row < static_cast<int>(legRows_.size()) && legRows_[static_cast<std::size_t>(row)] < 0;
        const TMivoDisplayField f = column >= 0 && column < 18 ? ColumnTagToDisplayField(kLegIds[column]) : mdfNone;
        c.Bold = totals || (f == mdfVolatility && row < static_cast<int>(legBoldVolatility_.size()) &&
                            legBoldVolatility_[static_cast<std::size_t>(row)]);
        c.Sunken = !totals && LegEditKind(f) != lekNone;
        c.Alignment = RightAligned(f) ? Qt::AlignRight : Qt::AlignLeft;
        if (totals && column > 0 && ColumnTagToDisplayField(kLegIds[column - 1]) == mdfTotal) c.Alignment = Qt::AlignLeft;
        return c;
      },
      vdtTransactions_));
  vdtTransactions_->installEventFilter(this);
  connect(vdtTransactions_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    const int row = index.row();
    TOptionTradeDetail* d = StrategyDetail(selectedStrategy_);
    if (!d || row < 0 || row >= static_cast<int>(legRows_.size()) || legRows_[static_cast<std::size_t>(row)] < 0) return;
    TTransBase* leg = d->Transactions->GetItem(legRows_[static_cast<std::size_t>(row)]);
    if (!TPortfolioInterface::Instance().EditTransaction(*leg, false, false)) return;
    leg->CalculateTotal();
    needsRecalc_ = true;
    RefreshAll(false, true);
  });
  layout->addWidget(pnlTransactions_);

  pnlTrade_ = panel("pnlTrade", "Trade");
  vdtTrade_ = new QTableWidget(1, kTradeGridColumns, body);
  vdtTrade_->setObjectName("vdtTrade");
  vdtTrade_->verticalHeader()->hide();
  vdtTrade_->verticalHeader()->setDefaultSectionSize(QFontMetrics(vdtTrade_->font()).height() + 4);
  vdtTrade_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vdtTrade_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int c = 0; c < kTradeGridColumns; ++c) vdtTrade_->setHorizontalHeaderItem(c, new QTableWidgetItem(TradeRowCaption(c)));
  vdtTrade_->setItemDelegate(new TGridDelegate(
      [this](const QModelIndex& index) {
        TGridDelegate::TCellPaint c;
        const int column = index.column();
        TOptionTradeDetail* d = StrategyDetail(selectedStrategy_);
        c.Alignment = Qt::AlignHCenter;
        if (column < 4) {
          c.Background = Qt::white;
        } else if (!d || d->Transactions->Count() == 0) {
          c.Background = Q(kLightGrey);
        } else if (settings_.ColorReadout) {
          c.Background = Q(readoutColor_);
          c.Text = ReadoutTextIsWhite(readoutColor_) ? Qt::white : Qt::black;
        } else {
          c.Background = Q(0xFFFF00);
        }
        return c;
      },
      vdtTrade_));
  body->layout()->addWidget(vdtTrade_);
  layout->addWidget(pnlTrade_);

  pnlGreeks_ = panel("pnlGreeks", "Greeks");
  vdtForecastLine_ = new QTableWidget(5, 2, body);
  vdtForecastLine_->setObjectName("vdtForecastLine");
  vdtForecastLine_->verticalHeader()->hide();
  vdtForecastLine_->verticalHeader()->setDefaultSectionSize(QFontMetrics(vdtForecastLine_->font()).height() + 4);
  vdtForecastLine_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vdtForecastLine_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vdtForecastLine_->setHorizontalHeaderItem(0, new QTableWidgetItem(""));
  vdtForecastLine_->setHorizontalHeaderItem(1, new QTableWidgetItem("Price"));
  for (int r = 0; r < 5; ++r) CellText(vdtForecastLine_, r, 1, kGreekRows[r]);
  vdtForecastLine_->setItemDelegate(new TGridDelegate(
      [](const QModelIndex& index) {
        TGridDelegate::TCellPaint c;
        c.Background = Q(index.row() % 2 == 0 ? kLightGrey : clWhite);
        c.Alignment = index.column() >= 2 ? Qt::AlignRight : Qt::AlignLeft;
        return c;
      },
      vdtForecastLine_));
  body->layout()->addWidget(vdtForecastLine_);
  layout->addWidget(pnlGreeks_);
  tsCharts_->installEventFilter(this);
  vdtTrade_->installEventFilter(this);
  vdtForecastLine_->installEventFilter(this);
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(vdtTrade_), static_cast<QAbstractItemView*>(vdtForecastLine_)})
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TFrameTrade::BuildSummaryPage() {
  auto* layout = new QVBoxLayout(tsSummary_);
  layout->setContentsMargins(0, 0, 0, 0);
  viewsButton_ = new QToolButton(tsSummary_);
  viewsButton_->setObjectName("btnSummaryViews");
  viewsButton_->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(viewsButton_);
  menu->setObjectName("pmSummaryViews");
  viewsButton_->setMenu(menu);
  layout->addWidget(viewsButton_, 0, Qt::AlignLeft);
  vdtSummary_ = new TVirtualStringTree(tsSummary_, "vdtSummary");
  vdtSummary_->setHeader(new TCaptionHeader(vdtSummary_));
  layout->addWidget(vdtSummary_, 1);
  const TIntArray ids(kSummaryViewIds.begin(), kSummaryViewIds.end());
  InitDrawTreeColumns(StringTreeHeaders(), kFormName, *vdtSummary_, ids, 27);
  for (const TSummaryPreset& preset : SummaryPresets()) {
    const std::vector<std::int32_t> shown = SummaryPresetIds(preset);
    AddPresetView(StringTreeHeaders(), kFormName, "vdtSummary", preset.Name, *vdtSummary_,
                  TIntArray(shown.begin(), shown.end()), 27);
  }
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    menu->clear();
    std::vector<std::string> names;
    StringTreeHeaders().Entries().GetViewNames(kFormName, names, "vdtSummary");
    for (const std::string& n : names) {
      QAction* a = menu->addAction(QString::fromStdString(n), this, [this, n] { ApplySummaryView(n); });
      a->setCheckable(true);
      a->setChecked(n == summaryView_);
    }
  });
  auto* summaryDelegate = new TGridDelegate(
      [this](const QModelIndex& index) {
        TGridDelegate::TCellPaint c;
        TStringTreeNode* node = vdtSummary_->Model()->NodeOf(index);
        const bool child = node && node->Parent && node->Parent != vdtSummary_->Model()->Root();
        const int strategy = node ? static_cast<int>(StrToIntDef(node->Text(28), 0)) : 0;
        c.Background = Q(LightenColor(StrategyBaseColor(strategy), child ? 72 : 54));
        c.TopLines = !child;
        c.Alignment = Qt::AlignLeft;
        return c;
      },
      vdtSummary_);
  // Strategy rows fit one line per leg of the largest strategy.
  summaryDelegate->RowHeight = [this](const QModelIndex& index) {
    const QFontMetrics fm(vdtSummary_->font());
    if (index.parent().isValid()) return fm.height() + 4;
    return std::max(18, fm.height() * summaryLegLines_ + 4);
  };
  vdtSummary_->setItemDelegate(summaryDelegate);
  connect(vdtSummary_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    TStringTreeNode* node = vdtSummary_->Model()->NodeOf(index);
    const int k = node ? static_cast<int>(StrToIntDef(node->Text(28), -1)) : -1;
    if (k >= 0 && std::find(expandedStrategies_.begin(), expandedStrategies_.end(), k) == expandedStrategies_.end())
      expandedStrategies_.push_back(k);
  });
  connect(vdtSummary_, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    TStringTreeNode* node = vdtSummary_->Model()->NodeOf(index);
    const int k = node ? static_cast<int>(StrToIntDef(node->Text(28), -1)) : -1;
    expandedStrategies_.erase(std::remove(expandedStrategies_.begin(), expandedStrategies_.end(), k),
                              expandedStrategies_.end());
  });
}

void TFrameTrade::ApplySummaryView(const std::string& name) {
  if (!viewsButton_ || name == summaryView_) return;
  if (!summaryView_.empty()) SaveView(StringTreeHeaders(), kFormName, summaryView_, "vdtSummary", *vdtSummary_, false);
  ReloadSummaryView(name);
}

void TFrameTrade::ReloadSummaryView(const std::string& name) {
  if (!viewsButton_ || !LoadView(StringTreeHeaders(), kFormName, name, "vdtSummary", *vdtSummary_)) return;
  summaryView_ = name;
  viewsButton_->setText(QString::fromStdString(name));
  RefreshSummaryGrid();
}

void TFrameTrade::SetShowTransactions(bool show) {
  showTransactions_ = show;
  LayoutGraphsPage();
}

void TFrameTrade::SetShowGreeks(bool show) {
  showGreeks_ = show;
  LayoutGraphsPage();
}

void TFrameTrade::RefreshGrids() {
  RefreshTradeGrid();
  RefreshTransactionsGrid();
  RefreshSummaryGrid();
}

void TFrameTrade::RefreshTradeGrid() {
  TOptionTradeDetail* d = StrategyDetail(selectedStrategy_);
  if (!d || !vdtTrade_) return;
  const std::array<std::string, kTradeGridColumns> texts =
      TradeGridTexts(*d, underlying_, ivChange_, settings_.NaturalIV, TradeRowPercentToDouble(selectedStrategy_));
  for (int c = 0; c < kTradeGridColumns; ++c) CellText(vdtTrade_, 0, c, texts[static_cast<std::size_t>(c)]);
  vdtTrade_->viewport()->update();
}

void TFrameTrade::BuildLegRows() {
  TOptionTradeDetail* d = StrategyDetail(selectedStrategy_);
  TStringTreeModel* model = vdtTransactions_->Model();
  model->Clear();
  legRows_.clear();
  legBoldVolatility_.clear();
  legMinWidths_.fill(40);
  const auto widen = [&](int column, const std::string& text) {
    int& w = legMinWidths_[static_cast<std::size_t>(column)];
    w = std::max(w, TextWidth(vdtTransactions_, text) + 8);
  };
  for (const TLegGridRow& row : LegGridRows(*d, underlying_)) {
    if (row.Leg >= 0)
      for (int c = 1; c < kLegGridColumns; ++c) widen(c, row.Texts[static_cast<std::size_t>(c)]);
    model->AddChild(model->Root(), row.Texts, row.Kinds);
    legRows_.push_back(row.Leg);
    legBoldVolatility_.push_back(row.BoldVolatility);
  }
}

void TFrameTrade::RefreshTransactionsGrid() {
  TOptionTradeDetail* d = StrategyDetail(selectedStrategy_);
  if (!d || !vdtTransactions_) return;
  if (legEdit_) return;  // the grid is rebuilt once the edit ends
  BuildLegRows();
  const int legs = d->Transactions->Count();
  pnlTransactions_->setFixedHeight(std::max(87, vdtTransactions_->DefaultNodeHeight() * (legs + 2) + 30));
  frameOrder_[static_cast<std::size_t>(selectedStrategy_)]->RefreshSummary();
  LayoutGraphsPage();
}

void TFrameTrade::FillGreeksGrid() {
  TOptionTradeDetail* d = StrategyDetail(selectedStrategy_);
  if (!vdtForecastLine_ || !tables_ || tables_->AnalysisDate() == 0 || !d) return;
  const int labels = static_cast<int>(greeksLabels_.size());
  if (vdtForecastLine_->columnCount() != labels + 2) {
    vdtForecastLine_->setColumnCount(labels + 2);
    vdtForecastLine_->setColumnWidth(0, 60);
    vdtForecastLine_->setColumnWidth(1, 60);
    const int w =
        labels ? std::max(TextWidth(vdtForecastLine_, "00.00"), (vdtForecastLine_->viewport()->width() - 120) / labels) : 0;
    for (int c = 2; c < labels + 2; ++c) vdtForecastLine_->setColumnWidth(c, w);
  }
  for (int j = 0; j < labels; ++j)
    vdtForecastLine_->setHorizontalHeaderItem(j + 2, new QTableWidgetItem(QString::fromStdString(greeksLabels_[static_cast<std::size_t>(j)])));
  const std::vector<TGreeksColumn> columns = GreeksGridColumns(*d, greeksLabels_, tables_->AnalysisDate());
  for (int j = 0; j < labels; ++j)
    for (int r = 0; r < 5; ++r)
      if (const auto& text = columns[static_cast<std::size_t>(j)][static_cast<std::size_t>(r)])
        CellText(vdtForecastLine_, r, j + 2, *text);
  vdtForecastLine_->viewport()->update();
}

void TFrameTrade::RefreshSummaryGrid() {
  if (!vdtSummary_ || ActivePageKind() != tpSummary || selectedStrategy_ < 0 || selectedStrategy_ >= StrategyCount()) return;
  TStringTreeModel* model = vdtSummary_->Model();
  model->Clear();
  std::vector<TOptionTradeDetail*> details;
  std::vector<bool> shown;
  for (int k = 0; k < StrategyCount(); ++k) {
    details.push_back(StrategyDetail(k));
    shown.push_back(strategies_[static_cast<std::size_t>(k)]->Visible);
  }
  const TVTHeader& columns = model->Columns();
  std::vector<std::int32_t> ids;
  for (int c = 0; c < columns.Count(); ++c) ids.push_back(columns.Columns[static_cast<std::size_t>(c)].ColumnId);
  const TSummaryGrid grid = SummaryGridRows(details, shown, ids,
                                            tables_ ? std::optional<std::int32_t>(tables_->AnalysisDate()) : std::nullopt,
                                            forecastPrice_);
  std::vector<int> expand;
  for (const TSummaryGridStrategy& strategy : grid.Strategies) {
    TStringTreeNode* root = model->AddChild(model->Root(), strategy.Texts);
    for (const std::vector<std::string>& leg : strategy.Legs) model->AddChild(root, leg);
    if (std::find(expandedStrategies_.begin(), expandedStrategies_.end(), strategy.Strategy) != expandedStrategies_.end())
      expand.push_back(root->Row());
  }
  vdtSummary_->setUniformRowHeights(false);
  summaryLegLines_ = std::max(1, grid.MostLegs);
  // Expanding here must not count as the user's.
  const QSignalBlocker block(vdtSummary_);
  for (int row : expand) vdtSummary_->expand(model->index(row, 0));
  vdtSummary_->header()->updateGeometry();
}

void TFrameTrade::LayoutGraphsPage() {
  if (!pnlTransactions_) return;
  pnlTransactions_->setVisible(showTransactions_);
  if (showTransactions_) pnlTrade_->setVisible(true);
  pnlGreeks_->setVisible(showGreeks_);
  const int labels = static_cast<int>(greeksLabels_.size());
  // The price columns share what the two 60-pixel columns leave, so that
  // all fifteen prices fit the grid.
  if (showGreeks_ && labels > 0)
    for (int c = 2; c < vdtForecastLine_->columnCount(); ++c)
      vdtForecastLine_->setColumnWidth(c, (vdtForecastLine_->viewport()->width() - 120) / labels);
  // Trade columns fit their texts, the rest of the width shared out.
  const int tw = vdtTrade_->viewport()->width();
  std::array<int, kTradeGridColumns> widths{};
  int sum = 0;
  for (int c = 0; c < kTradeGridColumns; ++c) {
    const QTableWidgetItem* item = vdtTrade_->item(0, c);
    const int text = item ? TextWidth(vdtTrade_, item->text().toStdString()) + 8 : 0;
    widths[static_cast<std::size_t>(c)] = std::max({40, text, TextWidth(vdtTrade_, TradeRowCaption(c)) + 8});
    sum += widths[static_cast<std::size_t>(c)];
  }
  for (int c = 0; c < kTradeGridColumns; ++c) vdtTrade_->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
  // The header's own margins on top of the text, before the rest of the
  // width is shared out: shared first, they pushed "Max Risk" past the edge.
  platform::FitColumnsToHeaderAndContents(vdtTrade_);
  sum = 0;
  for (int c = 0; c < kTradeGridColumns; ++c) sum += vdtTrade_->columnWidth(c);
  const int extra = std::max(0, tw - sum);
  for (int c = 0; c < kTradeGridColumns; ++c)
    vdtTrade_->setColumnWidth(c, vdtTrade_->columnWidth(c) + extra / kTradeGridColumns +
                                     (c == kTradeGridColumns - 1 ? extra % kTradeGridColumns : 0));
  // Narrower than the texts: the row scrolls rather than cutting its last columns.
  const bool scrolls = sum > tw;
  vdtTrade_->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  vdtTrade_->setFixedHeight(vdtTrade_->horizontalHeader()->sizeHint().height() + vdtTrade_->rowHeight(0) + 4 +
                            (scrolls ? vdtTrade_->horizontalScrollBar()->sizeHint().height() : 0));
  pnlTrade_->setFixedHeight(vdtTrade_->height() + 18);
  vdtForecastLine_->setFixedHeight(vdtForecastLine_->horizontalHeader()->sizeHint().height() +
                                   5 * vdtForecastLine_->rowHeight(0) + 4);
  pnlGreeks_->setFixedHeight(vdtForecastLine_->height() + 18);
  // Legs columns: each at least its widest text, the rest shared out.
  const int lw = vdtTransactions_->viewport()->width();
  int legSum = 0;
  std::array<int, 18> legWidths{};
  for (int c = 0; c < 18; ++c) {
    const std::string caption = vdtTransactions_->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
    legWidths[static_cast<std::size_t>(c)] =
        std::max(c == 0 ? 22 : legMinWidths_[static_cast<std::size_t>(c)], TextWidth(vdtTransactions_, caption) + 8);
    legSum += legWidths[static_cast<std::size_t>(c)];
  }
  const int legExtra = std::max(0, (lw - legSum) / 17);
  for (int c = 0; c < 18; ++c) vdtTransactions_->setColumnWidth(c, legWidths[static_cast<std::size_t>(c)] + (c ? legExtra : 0));
  platform::FitColumnsToHeaderAndContents(vdtTransactions_);
}

bool TFrameTrade::eventFilter(QObject* watched, QEvent* event) {
  // Entering a grid focuses its first row when none is; leaving deselects.
  const bool grid = watched == vdtTransactions_ || watched == vdtTrade_ || watched == vdtForecastLine_;
  if (grid && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    auto* view = static_cast<QAbstractItemView*>(watched);
    if (event->type() == QEvent::FocusIn && !view->currentIndex().isValid() && view->model()->rowCount() > 0)
      view->setCurrentIndex(view->model()->index(0, 0));
    if (event->type() == QEvent::FocusOut) view->clearSelection();
    view->viewport()->update();
  }
  if (watched == pnlCharts_ && event->type() == QEvent::Resize) LayoutCharts();
  if (watched == tsCharts_ && event->type() == QEvent::Resize) LayoutGraphsPage();
  if (watched == vdtTransactions_ && event->type() == QEvent::KeyPress && LegKeyPressed(static_cast<QKeyEvent*>(event)))
    return true;
  return QFrame::eventFilter(watched, event);
}

bool TFrameTrade::LegKeyPressed(QKeyEvent* e) {
  const QModelIndex at = vdtTransactions_->currentIndex();
  if (!at.isValid()) return false;
  TStringTreeNode* node = vdtTransactions_->Model()->NodeOf(at);
  const int row = at.row(), column = at.column();
  if (row < 0 || row >= static_cast<int>(legRows_.size()) || legRows_[static_cast<std::size_t>(row)] < 0) return false;
  TOptionTradeDetail* d = StrategyDetail(selectedStrategy_);
  TTransBase* leg = d->Transactions->GetItem(legRows_[static_cast<std::size_t>(row)]);
  const TMivoDisplayField f = ColumnTagToDisplayField(kLegIds[column]);
  if (e->key() == Qt::Key_Escape) {
    auto* option = dynamic_cast<TOptionTransBase*>(leg);
    if (f != mdfVolatility || !option || !option->Option || option->EntryVolatility == 0) return false;
    option->EntryVolatility = 0;
    RefreshTransactionsGrid();
    needsRecalc_ = true;
    CrosstabChanged();
    return true;
  }
  const QString text = e->text();
  if (text.size() != 1) return false;
  const char key = text[0].toLatin1();
  const bool starter = key == '.' || (key >= '0' && key <= '9') || key == 'B' || key == 'S' || key == 'b' || key == 's';
  if (!starter) return false;
  if (KeyStartsEdit(key, LegEditKind(f))) StartLegEdit(node, column, key);
  return true;
}

void TFrameTrade::StartLegEdit(TStringTreeNode* node, int column, char key) {
  const int leg = legRows_[static_cast<std::size_t>(node->Row())];
  TOptionTradeDetail* d = StrategyDetail(selectedStrategy_);
  TTransBase* t = d->Transactions->GetItem(leg);
  const TMivoDisplayField f = ColumnTagToDisplayField(kLegIds[column]);
  legEdit_ = TPropertyEditLink::StartEdit(vdtTransactions_, node, column, key, false, [this, t, f, leg](TPropertyEditLink& link) {
    link.OnFillCombo = [](TStringTreeNode*, int, QComboBox* combo) {
      combo->addItem("Buy");
      combo->addItem("Sell");
    };
    link.OnGetText = [t, f](TStringTreeNode*, int, std::string& text) {
      auto* option = dynamic_cast<TOptionTransBase*>(t);
      if (f == mdfVolatility && option && option->Option && option->EntryVolatility != 0)
        text = FormatFloat("0.######", option->EntryVolatility * 100);
      else
        t->GetColumnTextFormatted(LegFormat(f), f, text, 1.0);
    };
    link.OnValidate = [f](TStringTreeNode*, int, const std::string& text) {
      if (f == mdfFillQuantity && !IsIntegerText(Trim(text)))
        throw EConvertError("'" + text + "' is not a valid integer value");
      if (f == mdfEntryPrice) (void)StrToFloat(Trim(text));
    };
    link.OnEdited = [this, leg](TStringTreeNode*, int c, const std::string& text) { LegEdited(leg, c, text); };
  });
  if (!legEdit_) return;
  // The grid is rebuilt once the editor has let go of its row.
  const auto ended = [this] {
    legEdit_ = nullptr;
    QMetaObject::invokeMethod(
        this, [this] {
          if (needsRecalc_) RefreshAll(false, true);
        },
        Qt::QueuedConnection);
  };
  connect(legEdit_, &TPropertyEditLink::editingEnded, this, ended);
  connect(legEdit_, &TPropertyEditLink::editingCancelled, this, ended);
}

void TFrameTrade::LegEdited(int legIndex, int column, const std::string& text) {
  TOptionTradeDetail* d = StrategyDetail(selectedStrategy_);
  if (!d || legIndex < 0 || legIndex >= d->Transactions->Count()) return;
  TTransBase* leg = d->Transactions->GetItem(legIndex);
  auto* option = dynamic_cast<TOptionTransBase*>(leg);
  bool changed = false;
  const TMivoDisplayField field = ColumnTagToDisplayField(kLegIds[column]);
  if (field == mdfVolatility) {
    // The manual volatility belongs to the leg object only.
    if (option && option->Option) {
      const double v = VolatilityEntry(text) / 100;
      changed = v != option->EntryVolatility;
      option->EntryVolatility = v;
    }
  } else {
    changed = ApplyLegFieldText(*leg, field, text);
  }
  if (changed) needsRecalc_ = true;
}

}  // namespace mivo
