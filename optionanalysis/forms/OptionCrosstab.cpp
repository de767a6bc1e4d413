#include "optionanalysis/forms/OptionCrosstab.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/MivoUtils.h"
#include "core/QuoteDataUnit.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "platform/qt/SystemColors.h"
#include "portfolio/PortfolioInterface.h"
#include "portfolio/forms/AdjustTransForm.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/kit/PropertyEditLink.h"
#include "shell/kit/StringTreeView.h"
#include "shell/kit/VirtualTreeUtils.h"

namespace mivo {

namespace {

constexpr std::uint8_t kBuy = 1, kSell = 2;
constexpr int kHelpContext = 14215;
constexpr TColor kAqua = RGBColor(0, 255, 255);
constexpr TColor kLightYellow = RGBColor(255, 255, 0xD5);
constexpr TColor kLightGrey = RGBColor(0xE3, 0xEA, 0xEE);
constexpr TColor kWhite = RGBColor(255, 255, 255);
constexpr TColor kBlue = RGBColor(0, 0, 255);
constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr std::uint64_t kFlashMilliseconds = 2000;

constexpr int kColQty = kSummaryColQty, kColAction = kSummaryColAction, kColEntryPrice = kSummaryColEntryPrice,
              kColTotal = kSummaryColTotal, kColVolatility = kSummaryColVolatility;

QColor Q(TColor c) { return platform::ToQColor(c); }

int TextHeight(const QFont& font) { return QFontMetrics(font).boundingRect(QStringLiteral("0")).height(); }

QFont SizedFont(QFont font, int points, bool bold) {
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

// The portfolio windows' transaction helpers, for the legs.
TCrosstabLegServices LegServices() {
  TCrosstabLegServices services;
  services.MakeLeg = MakeTemporaryTransaction;
  services.DefaultBroker = DefaultBrokerId;
  services.Brokerage = BrokerageFor;
  return services;
}

QTableWidgetItem* CellItem(QTableWidget* grid, int row, int column) {
  QTableWidgetItem* item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, column, item);
  }
  return item;
}

QTableWidget* NewGrid(QWidget* parent, const char* name) {
  auto* grid = new QTableWidget(parent);
  grid->setObjectName(name);
  grid->verticalHeader()->hide();
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid->setShowGrid(false);
  grid->setWordWrap(false);
  grid->setProperty("HelpContext", kHelpContext);
  return grid;
}

// Cells of the call and put grids and of the futures row: what the frame
// keeps, the focused cell in the highlight colours while its grid has the
// keyboard focus.
class TCrosstabDelegate : public QStyledItemDelegate {
public:
  // Kind 1 calls, 0 puts, 2 the futures row.
  TCrosstabDelegate(const TFrameOptionCrosstab& frame, int kind, QObject* parent)
      : QStyledItemDelegate(parent), frame_(frame), kind_(kind) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TCrosstabCellPaint& cell = kind_ == 2 ? frame_.FuturePaint(index.column())
                                                : frame_.CellPaint(kind_ == 1, index.row(), index.column());
    const QRect r = option.rect;
    p->fillRect(r, Q(cell.Background));
    if (!cell.HasOption) return;
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool focused = view && view->hasFocus() && view->currentIndex() == index;
    if (focused) p->fillRect(r, Q(clHighlight));
    p->setPen(Q(clBtnFace));
    p->drawLine(r.topRight(), r.bottomRight());
    p->drawLine(r.bottomLeft(), r.bottomRight());
    for (const TCrosstabCellText& t : cell.Texts) {
      QRect box(r.left() + t.Left, r.top() + t.Top, t.Width, t.Height);
      if (t.Fill != clNone) p->fillRect(box, Q(t.Fill));
      box.adjust(2, 0, -2, 0);
      QFont f = option.font;
      f.setBold(t.Bold);
      p->setFont(f);
      p->setPen(Q(focused ? clHighlightText : t.Color));
      const QString text = QFontMetrics(f).elidedText(QString::fromStdString(t.Text), Qt::ElideRight, box.width());
      p->drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
  }

private:
  const TFrameOptionCrosstab& frame_;
  int kind_;
};

// The strike columns: the strike bold in the middle, lines on the right and
// bottom edges, the focused cell filled.
class TStrikeDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    p->fillRect(r, index.data(Qt::BackgroundRole).value<QBrush>());
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool focused = view && view->currentIndex() == index;
    if (focused) p->fillRect(r, Q(clHighlight));
    p->setPen(Q(clBtnFace));
    p->drawLine(r.topRight(), r.bottomRight());
    p->drawLine(r.bottomLeft(), r.bottomRight());
    QFont f = option.font;
    f.setBold(true);
    p->setFont(f);
    p->setPen(Q(focused ? clHighlightText : clWindowText));
    p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
                QFontMetrics(f).elidedText(index.data().toString(), Qt::ElideRight, r.width()));
  }
};

// The one-row grids (Trade and Asset) and the Strategy Summary: centred or
// right-aligned texts, bold where marked, a sunken edge on editable cells.
class TRowDelegate : public QStyledItemDelegate {
public:
  TRowDelegate(bool outlineFocus, QObject* parent) : QStyledItemDelegate(parent), outline_(outlineFocus) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    const QVariant bg = index.data(Qt::BackgroundRole);
    p->fillRect(r, bg.isValid() ? bg.value<QBrush>() : QBrush(Qt::white));
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool focused = view && view->hasFocus() && view->currentIndex() == index;
    if (focused && !outline_) p->fillRect(r, Q(clHighlight));
    if (focused && outline_) {
      p->setPen(Q(clHighlight));
      p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (index.data(Qt::UserRole + 1).toBool()) qDrawShadePanel(p, r, option.palette, true, 1);
    QFont f = option.font;
    if (const QVariant fv = index.data(Qt::FontRole); fv.isValid()) f = fv.value<QFont>();
    p->setFont(f);
    const QVariant fg = index.data(Qt::ForegroundRole);
    p->setPen(focused && !outline_ ? Q(clHighlightText) : fg.isValid() ? fg.value<QBrush>().color() : Q(clWindowText));
    const QVariant align = index.data(Qt::TextAlignmentRole);
    const int flags = (align.isValid() ? align.toInt() : int(Qt::AlignCenter)) | Qt::TextSingleLine;
    const QRect box = r.adjusted(2, 0, -2, 0);
    p->drawText(box, flags, QFontMetrics(f).elidedText(index.data().toString(), Qt::ElideRight, box.width()));
  }

private:
  bool outline_;
};

// The Strategy Summary: banded rows, the totals row and marked volatilities
// bold, editable cells sunken.
class TSummaryDelegate : public QStyledItemDelegate {
public:
  TSummaryDelegate(const TFrameOptionCrosstab& frame, QObject* parent) : QStyledItemDelegate(parent), frame_(frame) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    p->fillRect(r, Q(index.row() % 2 == 0 ? kLightGrey : kWhite));
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool focused = view && view->hasFocus() && view->currentIndex() == index;
    if (focused) p->fillRect(r, Q(clHighlight));
    if (frame_.SummaryEditable(index.row(), index.column())) qDrawShadePanel(p, r, option.palette, true, 1);
    QFont f = option.font;
    f.setBold(frame_.SummaryBold(index.row(), index.column()));
    p->setFont(f);
    p->setPen(Q(focused ? clHighlightText : clWindowText));
    const QRect box = r.adjusted(2, 0, -2, 0);
    p->drawText(box, frame_.SummaryAlignment(index.row(), index.column()) | Qt::TextSingleLine,
                QFontMetrics(f).elidedText(index.data().toString(), Qt::ElideRight, box.width()));
  }

private:
  const TFrameOptionCrosstab& frame_;
};

}  // namespace

QWidget* CaptionedPanel(QWidget* parent, const char* name, const char* caption, QWidget*& body) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* label = new QLabel(caption, panel);
  label->setObjectName(QString(name) + "Caption");
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  layout->addWidget(label);
  body = new QWidget(panel);
  layout->addWidget(body, 1);
  return panel;
}

// ---------------------------------------------------------------------------
// Header

TCrosstabHeader::TCrosstabHeader(TFrameOptionCrosstab& frame, bool futures, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), frame_(frame), futures_(futures) {
  setSectionsClickable(false);
  setSectionResizeMode(QHeaderView::Fixed);
}

void TCrosstabHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
  p->save();
  if (futures_) p->fillRect(QRect(rect.left(), rect.top(), rect.width(), 15), Q(clBtnFace));
  QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
  shade.setColorAt(0, QColor(0xF4, 0xF6, 0xF8));
  shade.setColorAt(1, QColor(0xD6, 0xDD, 0xE4));
  p->fillRect(futures_ ? rect.adjusted(0, 15, 0, 0) : rect, shade);
  qDrawShadePanel(p, rect, palette(), false, 1);
  QFont captionFont = SizedFont(font(), 8, true);
  p->setFont(captionFont);
  p->setPen(Q(clWindowText));
  const QRect captionBox(rect.left() + 1, rect.top() + 1, rect.width() - 2, 14);
  p->drawText(captionBox, Qt::AlignCenter | Qt::TextSingleLine,
              QFontMetrics(captionFont)
                  .elidedText(model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString(),
                              Qt::ElideRight, captionBox.width()));
  const QFont small = SizedFont(font(), 7, false);
  p->setFont(small);
  const int h = TextHeight(small);
  const TCrosstabCellArray& cells = frame_.CellsOf(futures_);
  for (std::size_t line = 0; line < cells.size(); ++line) {
    for (const TCrosstabCell& cell : cells[line]) {
      if (cell.DisplayField == mdfNone) continue;
      const QRect box(rect.left() + cell.CellLeft + 2, rect.top() + 16 + (h + 1) * static_cast<int>(line) + 1,
                      cell.CellWidth - 4, h);
      const std::string caption =
          StringTreeHeaders().GetColumnShortCaption(DisplayFieldToColumnTag(cell.DisplayField));
      p->drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                  QFontMetrics(small).elidedText(QString::fromStdString(caption), Qt::ElideRight, box.width()));
    }
  }
  p->restore();
}

// ---------------------------------------------------------------------------
// Construction

TFrameOptionCrosstab::TFrameOptionCrosstab(QWidget* owner) : QFrame(owner) {
  setObjectName("FrameOptionCrosstab");
  setProperty("HelpContext", kHelpContext);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  QWidget* body = nullptr;
  assetPanel_ = CaptionedPanel(this, "pnlAsset", "Asset", body);
  asset_ = NewGrid(body, "vdtAsset");
  (new QVBoxLayout(body))->addWidget(asset_);
  body->layout()->setContentsMargins(0, 0, 0, 0);
  asset_->setColumnCount(kCrosstabAssetColumns);
  asset_->setRowCount(1);
  for (int c = 0; c < kCrosstabAssetColumns; ++c)
    asset_->setHorizontalHeaderItem(c, new QTableWidgetItem(CrosstabAssetCaption(c)));
  asset_->setItemDelegate(new TRowDelegate(true, asset_));
  asset_->installEventFilter(this);
  connect(asset_, &QTableWidget::cellDoubleClicked, this, [this] { AddOrEditUnderlyingLeg(); });
  layout->addWidget(assetPanel_);

  futuresPanel_ = CaptionedPanel(this, "pnlFutures", "Futures", body);
  futures_ = NewGrid(body, "vdtFutures");
  (new QVBoxLayout(body))->addWidget(futures_);
  body->layout()->setContentsMargins(0, 0, 0, 0);
  futures_->setHorizontalHeader(new TCrosstabHeader(*this, true, futures_));
  futures_->setItemDelegate(new TCrosstabDelegate(*this, 2, futures_));
  futures_->setFont(SizedFont(futures_->font(), 8, false));
  futuresPanel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  futures_->installEventFilter(this);
  futuresPanel_->hide();
  layout->addWidget(futuresPanel_);
  layout->addSpacing(4);

  gridsPanel_ = new QWidget(this);
  gridsPanel_->setObjectName("pnlGrids");
  auto* gridsLayout = new QVBoxLayout(gridsPanel_);
  gridsLayout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new QSplitter(gridsPanel_);
  splitter_->setObjectName("splGrids");
  splitter_->setHandleWidth(3);
  splitter_->setChildrenCollapsible(false);
  gridsLayout->addWidget(splitter_);
  BuildSide(calls_, true);
  BuildSide(puts_, false);
  connect(splitter_, &QSplitter::splitterMoved, this, [this] {
    if (splitter_->orientation() == Qt::Horizontal)
      CallsWidth = calls_.Panel->width();
    else
      CallsHeight = calls_.Panel->height();
  });
  layout->addWidget(gridsPanel_, 1);

  tradePanel_ = CaptionedPanel(this, "pnlTrade", "Trade", body);
  trade_ = NewGrid(body, "vdtTrade");
  (new QVBoxLayout(body))->addWidget(trade_);
  body->layout()->setContentsMargins(0, 0, 0, 0);
  trade_->setColumnCount(kCrosstabTradeColumns);
  trade_->setRowCount(1);
  for (int c = 0; c < kCrosstabTradeColumns; ++c) {
    trade_->setHorizontalHeaderItem(c, new QTableWidgetItem(TradeRowCaption(c)));
    trade_->setColumnWidth(c, (c >= tcGamma && c <= tcVega) ? 0 : 50);
  }
  trade_->setItemDelegate(new TRowDelegate(false, trade_));
  layout->addWidget(tradePanel_);

  summaryPanel_ = CaptionedPanel(this, "pnlSummary", "Strategy Summary", body);
  summary_ = new TVirtualStringTree(body, "vdtSummary");
  summary_->setRootIsDecorated(false);
  summary_->setProperty("HelpContext", kHelpContext);
  (new QVBoxLayout(body))->addWidget(summary_);
  body->layout()->setContentsMargins(0, 0, 0, 0);
  InitDrawTreeColumns(StringTreeHeaders(), "OptionCompare", *summary_,
                      TIntArray(CrosstabSummaryTags().begin(), CrosstabSummaryTags().end()), 17);
  summary_->setItemDelegate(new TSummaryDelegate(*this, summary_));
  summary_->installEventFilter(this);
  connect(summary_, &QTreeView::doubleClicked, this, [this] { SummaryDoubleClick(); });
  summaryMenu_ = new QMenu(summary_);
  summaryMenu_->setObjectName("pmSummary");
  QAction* clear = summaryMenu_->addAction("Clear");
  clear->setObjectName("mnuClear");
  connect(clear, &QAction::triggered, this, [this] { ClearVolatilityOverride(); });
  QAction* tradeAction = summaryMenu_->addAction("Trade Strategy");
  tradeAction->setObjectName("mnuTradeStrategy");
  tradeAction->setVisible(true);
  connect(tradeAction, &QAction::triggered, this, [this] { TradeStrategy(); });
  connect(summaryMenu_, &QMenu::aboutToShow, this, [this, clear, tradeAction] {
    const bool legs = detail_ && detail_->Transactions->Count() > 0;
    tradeAction->setEnabled(legs);
    const QModelIndex at = summary_->currentIndex();
    TTransBase* leg = at.isValid() ? SummaryLeg(summary_->Model()->NodeOf(at)) : nullptr;
    auto* option = dynamic_cast<TOptionTransBase*>(leg);
    clear->setEnabled(legs && at.column() == kColVolatility && option && option->EntryVolatility != 0);
  });
  summary_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(summary_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { summaryMenu_->popup(summary_->viewport()->mapToGlobal(at)); });
  layout->addWidget(summaryPanel_);

  repaintTimer_ = new QTimer(this);
  repaintTimer_->setObjectName("tmrRepaint");
  repaintTimer_->setInterval(2001);
  connect(repaintTimer_, &QTimer::timeout, this, [this] { RepaintTick(); });

  // The default view of the program's list until the trade frame names one.
  if (MainDatabase) {
    ViewList = MainDatabase->CrosstabViews();
    SetView(ViewList->DefaultView());
  }
  ArrangeGrids(true, true, true);
}

TFrameOptionCrosstab::~TFrameOptionCrosstab() {
  if (editLink_ && !editLink_->Stopped()) editLink_->CancelEdit();
}

void TFrameOptionCrosstab::BuildSide(TSide& side, bool calls) {
  side.Calls = calls;
  QWidget* body = nullptr;
  side.Panel = CaptionedPanel(splitter_, calls ? "pnlCalls" : "pnlPuts", calls ? "Calls" : "Puts", body);
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  side.Strikes = NewGrid(body, calls ? "vdtCallStrikes" : "vdtPutStrikes");
  side.Strikes->setColumnCount(1);
  side.Strikes->setHorizontalHeader(new TStyledTreeHeader(side.Strikes));
  side.Strikes->setHorizontalHeaderItem(0, new QTableWidgetItem(calls ? "Calls" : "Puts"));
  side.Strikes->setFixedWidth(60);
  side.Strikes->setColumnWidth(0, 60);
  side.Strikes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  side.Strikes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  side.Strikes->setItemDelegate(new TStrikeDelegate(side.Strikes));
  row->addWidget(side.Strikes);
  side.Grid = NewGrid(body, calls ? "vdtCalls" : "vdtPuts");
  side.Grid->setFont(SizedFont(side.Grid->font(), 8, false));
  side.Strikes->setFont(side.Grid->font());
  side.Grid->setHorizontalHeader(new TCrosstabHeader(*this, false, side.Grid));
  side.Grid->setItemDelegate(new TCrosstabDelegate(*this, calls ? 1 : 0, side.Grid));
  side.Grid->installEventFilter(this);
  row->addWidget(side.Grid, 1);
  TSide* s = &side;
  // The strike column and its grid scroll together.
  connect(side.Grid->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [s](int v) { s->Strikes->verticalScrollBar()->setValue(v); });
  connect(side.Strikes->verticalScrollBar(), &QScrollBar::valueChanged, this, [s](int v) {
    s->Grid->verticalScrollBar()->setValue(v);
    // The grid could not go so far: the column follows it back.
    if (s->Grid->verticalScrollBar()->value() != v) s->Strikes->verticalScrollBar()->setValue(s->Grid->verticalScrollBar()->value());
  });
  connect(side.Grid, &QTableWidget::cellDoubleClicked, this, [this, s] {
    AddOrEditSelectedLeg();
    s->Grid->setFocus();
  });
  connect(side.Grid, &QTableWidget::currentCellChanged, this, [s] { s->Grid->viewport()->update(); });
  side.Checker = new QTimer(this);
  side.Checker->setObjectName(calls ? "tmrCallChecker" : "tmrPutChecker");
  side.Checker->setInterval(1000);
  connect(side.Checker, &QTimer::timeout, this, [this, s] { CheckerTick(*s); });
  splitter_->addWidget(side.Panel);
}

// ---------------------------------------------------------------------------
// What the trade frame hands over

void TFrameOptionCrosstab::SetTradeDetail(TOptionTradeDetail* detail) {
  detail_ = detail;
  if (detail_) {
    detail_->ValuationDate = static_cast<std::int32_t>(DayNumber(Today()));
    if (underlying_) detail_->OptionUnderlyingPrice = underlying_->GetUnderlyingValue(qvLast);
  }
  Recalculate();
}

void TFrameOptionCrosstab::SetUnderlying(TUnderlyingAssetBase* underlying) {
  underlying_ = underlying;
  futuresShown_ = underlying_ && InstrumentTypeFromText(underlying_->Symbol.Instrument) == itRoot;
  futuresPanel_->setVisible(futuresShown_);
  assetPanel_->setVisible(!futuresShown_);
  if (futuresShown_) BuildFutureColumns();
}

void TFrameOptionCrosstab::SetCallOptions(TOptionList* list) { SetOptions(calls_, list); }
void TFrameOptionCrosstab::SetPutOptions(TOptionList* list) { SetOptions(puts_, list); }

void TFrameOptionCrosstab::SetOptions(TSide& side, TOptionList* list) {
  side.Options = list;
  if (!list) return;
  BuildExpiryColumns(side);
  side.Strikes->setRowCount(static_cast<int>(side.RowStrikes.size()) + 1);
  for (int r = 0; r < side.Strikes->rowCount(); ++r) {
    QTableWidgetItem* item = CellItem(side.Strikes, r, 0);
    const bool extra = r == static_cast<int>(side.RowStrikes.size());
    std::string text;
    if (!extra) list->Strikes.FormatPrice(r, text);
    item->setText(QString::fromStdString(text));
    item->setBackground(Q(extra ? clBtnFace : side.RowColors[static_cast<std::size_t>(r)]));
  }
  MatchStrikeColumn(side);
  side.Strikes->verticalScrollBar()->setValue(side.Grid->verticalScrollBar()->value());
}

std::int32_t TFrameOptionCrosstab::ReferenceDay() const {
  if (underlying_ && underlying_->UseEvaluationDate) return underlying_->EvaluationDay();
  return static_cast<std::int32_t>(DayNumber(Today()));
}

void TFrameOptionCrosstab::BuildExpiryColumns(TSide& side) {
  side.Grid->clear();
  side.Expiries.clear();
  const TOptionList& list = *side.Options;
  side.Grid->setColumnCount(list.Months.Count());
  for (int i = 0; i < list.Months.Count(); ++i) {
    const TExpiryMonth* month = list.Months.GetMonth(i);
    side.Expiries.push_back(month->ExpiryDate);
    const std::string caption = month->Name + " [" + std::to_string(month->ExpiryDate - ReferenceDay()) + "]";
    side.Grid->setHorizontalHeaderItem(i, new QTableWidgetItem(QString::fromStdString(caption)));
  }
  side.RowStrikes.clear();
  side.RowColors.clear();
  for (int r = 0; r < list.Strikes.Count(); ++r) {
    side.RowStrikes.push_back(list.Strikes.GetPrice(r)->Strike);
    side.RowColors.push_back(static_cast<TColor>(list.Strikes.GetPrice(r)->Colour));
  }
  side.Stamps.assign(side.RowStrikes.size(), 0);
  side.Grid->setRowCount(static_cast<int>(side.RowStrikes.size()));
  SizeToView(side.Grid, optionCells_);
  RefreshCells(side);
  ScrollToAtTheMoney(side);
}

void TFrameOptionCrosstab::SizeToView(QTableWidget* grid, const TCrosstabCellArray& cells) {
  const int lines = std::max<int>(1, static_cast<int>(cells.size()));
  const int node = (TextHeight(grid->font()) + 1) * lines + 2;
  const int header = TextHeight(SizedFont(grid->font(), 7, false)) * lines + 16;
  int width = 1;
  if (!cells.empty())
    for (const TCrosstabCell& c : cells[0]) width += c.CellWidth;
  grid->verticalHeader()->setMinimumSectionSize(1);
  grid->verticalHeader()->setDefaultSectionSize(node);
  for (int r = 0; r < grid->rowCount(); ++r) grid->setRowHeight(r, node);
  grid->horizontalHeader()->setFixedHeight(header);
  grid->horizontalHeader()->setMinimumSectionSize(1);
  grid->horizontalHeader()->setDefaultSectionSize(width);
  for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnWidth(c, width);
  if (grid != futures_) {
    nodeHeight_ = node;
    headerHeight_ = header;
  }
}

void TFrameOptionCrosstab::MatchStrikeColumn(TSide& side) {
  side.Strikes->horizontalHeader()->setFixedHeight(side.Grid->horizontalHeader()->height());
  side.Strikes->verticalHeader()->setMinimumSectionSize(1);
  side.Strikes->verticalHeader()->setDefaultSectionSize(nodeHeight_);
  for (int r = 0; r < side.Strikes->rowCount(); ++r) side.Strikes->setRowHeight(r, nodeHeight_);
}

void TFrameOptionCrosstab::ScrollToAtTheMoney(TSide& side) {
  if (side.Options) {
    const int atm = side.Options->Strikes.GetAtTheMoneyIndex();
    const int offset = side.Grid->height() / 2 - (atm + 1) * nodeHeight_ - headerHeight_;
    side.Grid->verticalScrollBar()->setValue(std::max(0, -offset));
  }
  if (side.Grid->columnCount() > 0 && side.Grid->currentColumn() >= side.Grid->columnCount())
    side.Grid->setCurrentCell(side.Grid->currentRow(), side.Grid->columnCount() - 1);
  if (side.Grid->currentRow() < 0 && side.Grid->rowCount() > 0) {
    const QModelIndex at = side.Grid->indexAt(QPoint(10, nodeHeight_ - 2));
    if (at.isValid()) {
      side.Grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    }
  }
}

void TFrameOptionCrosstab::SetView(TCrosstabView* view) {
  view_ = view;
  optionCells_.clear();
  futureCells_.clear();
  if (view_) {
    view_->GetCells(kCrosstabOptionAxis, optionCells_);
    view_->GetCells(kCrosstabFutureAxis, futureCells_);
  }
  SizeToView(calls_.Grid, optionCells_);
  SizeToView(puts_.Grid, optionCells_);
  SizeToView(futures_, futureCells_);
  LayoutPanels();
  MatchStrikeColumn(calls_);
  MatchStrikeColumn(puts_);
  RepaintGrids();
  ScrollToAtTheMoney(calls_);
  ScrollToAtTheMoney(puts_);
}

void TFrameOptionCrosstab::ArrangeGrids(bool calls, bool puts, bool vertical) {
  vertical_ = vertical;
  callsShown_ = calls;
  putsShown_ = puts;
  setUpdatesEnabled(false);
  calls_.Panel->hide();
  puts_.Panel->hide();
  splitter_->setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
  if (calls && puts) {
    calls_.Panel->show();
    puts_.Panel->show();
    if (vertical) {
      const int w = CallsWidth > 0 ? CallsWidth : gridsPanel_->width() / 2;
      splitter_->setSizes({w, std::max(0, gridsPanel_->width() - w - 3)});
    } else {
      if (CallsHeight == 0) CallsHeight = calls_.Grid->height() / 2;
      splitter_->setSizes({CallsHeight, std::max(0, gridsPanel_->height() - CallsHeight - 3)});
    }
  } else if (calls) {
    calls_.Panel->show();
  } else if (puts) {
    puts_.Panel->show();
  }
  setUpdatesEnabled(true);
}

void TFrameOptionCrosstab::SetShowSummary(bool show) {
  showSummary_ = show;
  LayoutPanels();
}

void TFrameOptionCrosstab::SetIVChange(double change) {
  IVChange = change;
  RefreshTradeRow();
}

void TFrameOptionCrosstab::SetEvaluation(std::int32_t day, double price) {
  if (detail_) {
    detail_->OptionUnderlyingPrice = price;
    detail_->ValuationDate = day;
  }
  Recalculate();
  RepaintGrids();
}

void TFrameOptionCrosstab::Recalculate() {
  if (!detail_) return;
  detail_->Transactions->RefreshOptionValues(3);
  try {
    detail_->CalculateStatistics();
  } catch (const std::exception&) {
    // A strategy that cannot be priced keeps its figures empty.
  }
  RefreshUnderlyingRow();
  RefreshTradeRow();
  RefreshSummary();
}

// ---------------------------------------------------------------------------
// Cells

const TCrosstabCellPaint& TFrameOptionCrosstab::CellPaint(bool calls, int row, int column) const {
  static const TCrosstabCellPaint kEmpty;
  const TSide& side = Side(calls);
  if (row < 0 || row >= static_cast<int>(side.Cells.size())) return kEmpty;
  const auto& cells = side.Cells[static_cast<std::size_t>(row)];
  if (column < 0 || column >= static_cast<int>(cells.size())) return kEmpty;
  return cells[static_cast<std::size_t>(column)];
}

TOptionBase* TFrameOptionCrosstab::OptionAt(const TSide& side, int row, int column) const {
  if (!side.Options || row < 0 || column < 0 || row >= static_cast<int>(side.RowStrikes.size()) ||
      column >= static_cast<int>(side.Expiries.size()))
    return nullptr;
  return side.Options->FindByExpiryAndStrike(side.RowStrikes[static_cast<std::size_t>(row)],
                                             side.Expiries[static_cast<std::size_t>(column)]);
}

bool TFrameOptionCrosstab::IsQuoteStale(const TOptionBase& option) const {
  return CrosstabQuoteStale(option, underlying_, calls_.Options || puts_.Options);
}

void TFrameOptionCrosstab::RefreshCells(TSide& side) {
  const int rows = side.Grid->rowCount(), columns = side.Grid->columnCount();
  side.Cells.assign(static_cast<std::size_t>(rows), std::vector<TCrosstabCellPaint>(static_cast<std::size_t>(columns)));
  TCrosstabCellSource source;
  source.Detail = detail_;
  if (auto* live = dynamic_cast<TUnderlyingAsset*>(underlying_)) source.Quotes = &live->OptionQuotes;
  source.View = view_;
  source.ViewList = ViewList ? ViewList : MainDatabase ? MainDatabase->CrosstabViews() : nullptr;
  source.Layout = &optionCells_;
  source.ShadeCells = ShadeCells;
  source.TextHeight = TextHeight(side.Grid->font());
  source.CountText = SignedCountText;
  for (int r = 0; r < rows; ++r) {
    const TColor rowColour = side.RowColors[static_cast<std::size_t>(r)];
    for (int c = 0; c < columns; ++c) {
      TCrosstabCellPaint& cell = side.Cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      cell.Background = rowColour;
      if (const TOptionBase* o = OptionAt(side, r, c)) cell = CrosstabOptionCell(source, *o, rowColour, IsQuoteStale(*o));
    }
  }
  side.Grid->viewport()->update();
  side.Strikes->viewport()->update();
}

void TFrameOptionCrosstab::RepaintGrids() {
  RefreshCells(calls_);
  RefreshCells(puts_);
  if (futuresShown_) RefreshFutureCells();
}

bool TFrameOptionCrosstab::CheckerActive(bool calls) const { return Side(calls).Checker->isActive(); }

void TFrameOptionCrosstab::FlashStrike(const TSymbolRec& symbol) {
  TOptionBase* o = underlying_ ? underlying_->FindOption(symbol) : nullptr;
  if (!o) return;
  TSide& side = Side(o->OptionType == otCall);
  const auto row = std::find(side.RowStrikes.begin(), side.RowStrikes.end(), o->Strike);
  if (row == side.RowStrikes.end()) return;
  const std::string text = FloatToStr(o->Strike);
  if (std::find(side.Flash.begin(), side.Flash.end(), text) == side.Flash.end()) side.Flash.push_back(text);
  side.Stamps[static_cast<std::size_t>(row - side.RowStrikes.begin())] = QuoteTickCount();
  RefreshCells(side);
  if (!side.Flash.empty()) side.Checker->start();
}

void TFrameOptionCrosstab::CheckerTick(TSide& side) {
  side.Checker->stop();
  const std::uint64_t now = QuoteTickCount();
  bool repaint = false;
  for (std::size_t r = 0; r < side.RowStrikes.size() && !side.Flash.empty(); ++r) {
    const auto at = std::find(side.Flash.begin(), side.Flash.end(), FloatToStr(side.RowStrikes[r]));
    if (at == side.Flash.end()) continue;
    repaint = true;
    if (now - side.Stamps[r] > kFlashMilliseconds) side.Flash.erase(at);
  }
  if (repaint) RefreshCells(side);
  if (!side.Flash.empty()) side.Checker->start();
}

void TFrameOptionCrosstab::StartRepaintTimer() {
  repaintTicks_ = -1;
  repaintTimer_->start();
}

void TFrameOptionCrosstab::RepaintTick() {
  // The first tick only arms it; four more repaint.
  if (repaintTicks_ < 0) {
    repaintTicks_ = 0;
    return;
  }
  RepaintGrids();
  if (++repaintTicks_ >= 4) {
    repaintTimer_->stop();
    repaintTicks_ = -1;
  }
}

// ---------------------------------------------------------------------------
// Legs

TOptionBase* TFrameOptionCrosstab::FocusedOption(const TSide& side) const {
  const QModelIndex at = side.Grid->currentIndex();
  if (!at.isValid() || !side.Grid->selectionModel()->isSelected(at)) return nullptr;
  return OptionAt(side, at.row(), at.column());
}

TOptionBase* TFrameOptionCrosstab::SelectedOption() const {
  if (TOptionBase* o = FocusedOption(puts_)) return o;
  return FocusedOption(calls_);
}

TSymbolRec TFrameOptionCrosstab::SelectedSymbol() const {
  TSymbolRec symbol;
  if (const TOptionBase* o = SelectedOption()) return o->GetSymbolRec();
  const auto selected = [](const QTableWidget* grid) {
    const QModelIndex at = grid->currentIndex();
    return at.isValid() && grid->selectionModel()->isSelected(at);
  };
  if (futuresShown_ && underlying_ && selected(futures_)) {
    if (const TUnderlying* u = underlying_->Underlyings.GetUnderlying(futures_->currentColumn())) return u->Symbol;
  }
  if (!futuresShown_ && underlying_ && selected(asset_)) return underlying_->Symbol;
  return symbol;
}

void TFrameOptionCrosstab::RaiseChanged() {
  if (OnStrategyChanged) OnStrategyChanged(*this);
}

void TFrameOptionCrosstab::StepSelectedOption(int step) {
  TOptionBase* o = SelectedOption();
  if (!o) {
    QApplication::beep();
    return;
  }
  ChangeOptionLeg(o, step);
}

void TFrameOptionCrosstab::ClearSelectedLeg() {
  if (InstrumentTypeFromText(SelectedSymbol().Instrument) == itStock)
    ChangeUnderlyingLeg(0);
  else
    StepSelectedOption(0);
}

void TFrameOptionCrosstab::AdjustSelectedLeg() {
  const TSymbolRec symbol = SelectedSymbol();
  if (!IsValidSymbolRec(symbol) || !detail_) return;
  const int i = detail_->Transactions->IndexOfUnlocked(symbol);
  if (i >= 0) detail_->Transactions->GetItem(i)->SetLocked(true);
  ShowAdjustTransactions(symbol);
}

void TFrameOptionCrosstab::ChangeOptionLeg(TOptionBase* option, int step) {
  struct TRepaint {
    TFrameOptionCrosstab* f;
    ~TRepaint() { f->RepaintGrids(); }
  } repaint{this};
  if (!option || !detail_) return;
  switch (StepOptionLeg(*detail_, underlying_, *option, step, LegServices())) {
    case TLegChange::None: return;
    case TLegChange::Locked: ShowAdjustTransactions(option->GetSymbolRec()); return;
    default: break;
  }
  Recalculate();
  RaiseChanged();
}

void TFrameOptionCrosstab::AddOrEditSelectedLeg() {
  try {
    TOptionBase* o = SelectedOption();
    if (detail_ && o) {
      const TSymbolRec symbol = o->GetSymbolRec();
      TTransBaseList& legs = *detail_->Transactions;
      TPortfolioInterface& pi = TPortfolioInterface::Instance();
      if (legs.LockedCountOfSymbol(symbol) >= 1) {
        ShowAdjustTransactions(symbol);
      } else if (const int at = legs.IndexOfUnlocked(symbol); at < 0) {
        AddEnteredLeg(pi.NewOptionTransaction(detail_, detail_->Trade.get(), symbol, o->Underlying, false, true), o);
      } else if (pi.EditTransaction(*legs.GetItem(at), false, true)) {
        EditedLeg(legs.GetItem(at));
      }
      RepaintGrids();
      return;
    }
    if (InstrumentTypeFromText(SelectedSymbol().Instrument) == itStock)
      AddOrEditUnderlyingLeg();
    else
      QApplication::beep();
  } catch (const std::exception&) {
    // A failed dialog leaves the strategy as it was.
  }
}

void TFrameOptionCrosstab::AddEnteredLeg(std::int32_t id, TOptionBase* option) {
  JoinEnteredLeg(*detail_, id, option);
  Recalculate();
  RaiseChanged();
}

void TFrameOptionCrosstab::EditedLeg(TTransBase* leg) {
  if (leg->GetFillQuantity() == 0) detail_->RemoveTransaction(leg);
  Recalculate();
  RaiseChanged();
}

void TFrameOptionCrosstab::ShowAdjustTransactions(const TSymbolRec& symbol) {
  if (!detail_) return;
  TfrmAdjustTrans window(this);
  window.TradeDetail = detail_;
  window.Underlying = underlying_;
  bool shown = false, changed = false;
  window.OnChange = [&](TfrmAdjustTrans&) {
    if (shown) changed = true;
  };
  window.SetSymbol(symbol);
  shown = true;
  window.exec();
  if (changed) {
    Recalculate();
    RaiseChanged();
  }
}

void TFrameOptionCrosstab::ClearAllLegs() {
  for (TSide* side : {&calls_, &puts_}) {
    side->Grid->clearSelection();
    side->Grid->setCurrentIndex(QModelIndex());
  }
  if (detail_) detail_->ClearTransactions();
  Recalculate();
  for (TSide* side : {&calls_, &puts_}) {
    ScrollToAtTheMoney(*side);
    side->Strikes->verticalScrollBar()->setValue(side->Grid->verticalScrollBar()->value());
  }
  RepaintGrids();
}

// ---------------------------------------------------------------------------
// Keys

void TFrameOptionCrosstab::GridKey(QTableWidget* grid, int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: AddOrEditSelectedLeg(); break;
    case Qt::Key_Escape:
    case Qt::Key_Delete: StepSelectedOption(0); break;
    default: StepSelectedOption(KeyDirection(key) * KeyStep(modifiers)); break;
  }
  grid->setFocus();
}

void TFrameOptionCrosstab::UnderlyingKey(int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: AddOrEditUnderlyingLeg(); break;
    case Qt::Key_Escape:
    case Qt::Key_Delete: ChangeUnderlyingLeg(0); break;
    default: ChangeUnderlyingLeg(KeyDirection(key) * KeyStep(modifiers)); break;
  }
}

bool TFrameOptionCrosstab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const int key = k->key();
    const bool legKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                        key == Qt::Key_Delete || KeyDirection(key) != 0;
    if (watched == summary_ && SummaryKey(k)) return true;
    if (legKey && (watched == calls_.Grid || watched == puts_.Grid)) {
      GridKey(static_cast<QTableWidget*>(watched), key, k->modifiers());
      return true;
    }
    if (legKey && (watched == asset_ || watched == futures_)) {
      UnderlyingKey(key, k->modifiers());
      return true;
    }
  }
  if (event->type() == QEvent::FocusIn && (watched == calls_.Grid || watched == puts_.Grid)) {
    auto* grid = static_cast<QTableWidget*>(watched);
    if (grid->currentRow() < 0) {
      const QModelIndex at = grid->indexAt(QPoint(10, nodeHeight_ - 2));
      if (at.isValid()) grid->setCurrentIndex(at);
    }
    grid->viewport()->update();
  }
  if (event->type() == QEvent::FocusOut && (watched == calls_.Grid || watched == puts_.Grid))
    static_cast<QTableWidget*>(watched)->viewport()->update();
  return QFrame::eventFilter(watched, event);
}

void TFrameOptionCrosstab::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayoutPanels();
  // The grids take their new widths once the layouts have run.
  QTimer::singleShot(0, this, [this] { LayoutPanels(); });
}

// ---------------------------------------------------------------------------
// Strategy rows

void TFrameOptionCrosstab::RefreshUnderlyingRow() {
  if (futuresShown_) {
    futures_->setRowCount(1);
    RefreshFutureCells();
    LayoutPanels();
    return;
  }
  asset_->setUpdatesEnabled(false);
  const TCrosstabAssetRow row = CrosstabAssetRow(detail_, underlying_, SignedCountText);
  if (row.Counted) assetLocked_ = row.LockedLegs;
  for (int c = 0; c < kCrosstabAssetColumns; ++c) {
    QTableWidgetItem* item = CellItem(asset_, 0, c);
    item->setText(QString::fromStdString(row.Texts[static_cast<std::size_t>(c)]));
    item->setBackground(Q(c < caDate ? kLightYellow : row.HasLeg ? kAqua : kLightGrey));
    item->setTextAlignment(c < caDate ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    if (c == caQuantity) {
      QFont f = asset_->font();
      f.setBold(true);
      item->setFont(f);
      item->setForeground(Q(assetLocked_ > 0 ? kRed : kBlue));
    }
  }
  asset_->setUpdatesEnabled(true);
  LayoutPanels();
}

void TFrameOptionCrosstab::RefreshTradeRow() {
  trade_->setUpdatesEnabled(false);
  const TCrosstabTradeRow row = CrosstabTradeRow(detail_, underlying_, IVChange, PercentToDoubleExchange, StrategyId);
  for (int c = 0; c < kCrosstabTradeColumns; ++c) {
    QTableWidgetItem* item = CellItem(trade_, 0, c);
    item->setText(QString::fromStdString(row.Texts[static_cast<std::size_t>(c)]));
    item->setBackground(Q(c < kTradeRowAverages ? kWhite : row.HasLegs ? kAqua : kLightGrey));
  }
  trade_->setUpdatesEnabled(true);
}

TTransBase* TFrameOptionCrosstab::SummaryLeg(const TStringTreeNode* node) const {
  if (!node || !detail_) return nullptr;
  const int row = node->Row();
  if (row < 0 || row >= static_cast<int>(summaryLegs_.size())) return nullptr;
  const int leg = summaryLegs_[static_cast<std::size_t>(row)];
  return leg >= 0 && leg < detail_->Transactions->Count() ? detail_->Transactions->GetItem(leg) : nullptr;
}

void TFrameOptionCrosstab::RefreshSummary() {
  summary_->setUpdatesEnabled(false);
  ColumnWidths.fill(40);
  TStringTreeModel* model = summary_->Model();
  model->Clear();
  summaryLegs_.clear();
  summaryBold_.clear();
  const QFontMetrics fm(summary_->font());
  const auto widen = [&](int column, const std::string& text) {
    ColumnWidths[static_cast<std::size_t>(column)] =
        std::max(ColumnWidths[static_cast<std::size_t>(column)], fm.horizontalAdvance(QString::fromStdString(text)) + 8);
  };
  const std::vector<TCrosstabSummaryRow> rows = CrosstabSummaryRows(detail_, underlying_);
  const int legs = static_cast<int>(rows.size()) - 1;
  for (const TCrosstabSummaryRow& row : rows) {
    if (row.Leg >= 0)
      for (int c = 1; c < kCrosstabSummaryColumns; ++c) widen(c, row.Texts[static_cast<std::size_t>(c)]);
    std::vector<std::uint8_t> kinds(kCrosstabSummaryColumns, 0);
    if (row.Leg >= 0)
      for (int c = 0; c < kCrosstabSummaryColumns; ++c) kinds[static_cast<std::size_t>(c)] = CrosstabSummaryEditKind(c);
    if (row.Leg < 0) ColumnWidths[0] = std::max(ColumnWidths[0], 22);
    model->AddChild(model->Root(), row.Texts, kinds);
    summaryLegs_.push_back(row.Leg);
    summaryBold_.push_back(row.BoldVolatility);
  }
  summary_->setUpdatesEnabled(true);
  summaryPanel_->setFixedHeight(std::max((legs + 2) * summary_->DefaultNodeHeight() + 30, 87));
  LayoutPanels();
}

void TFrameOptionCrosstab::BuildFutureColumns() {
  futures_->clear();
  if (!underlying_) return;
  const int n = underlying_->Underlyings.Count();
  futures_->setColumnCount(n);
  for (int i = 0; i < n; ++i) {
    const TUnderlying* u = underlying_->Underlyings.GetUnderlying(i);
    futures_->setHorizontalHeaderItem(
        i, new QTableWidgetItem(QString::fromStdString(
               underlying_->Underlyings.GetMonthText(*u, ReferenceDay()))));
  }
  futures_->setRowCount(1);
  SizeToView(futures_, futureCells_);
  RefreshFutureCells();
}

const TCrosstabCellPaint& TFrameOptionCrosstab::FuturePaint(int column) const {
  static const TCrosstabCellPaint kEmpty;
  return column >= 0 && column < static_cast<int>(futurePaint_.size()) ? futurePaint_[static_cast<std::size_t>(column)]
                                                                       : kEmpty;
}

void TFrameOptionCrosstab::RefreshFutureCells() {
  futurePaint_.clear();
  TCrosstabCellSource source;
  source.Detail = detail_;
  source.Layout = &futureCells_;
  source.TextHeight = TextHeight(futures_->font());
  source.CountText = SignedCountText;
  for (int c = 0; c < futures_->columnCount(); ++c)
    futurePaint_.push_back(CrosstabFutureCell(source, underlying_ ? underlying_->Underlyings.GetUnderlying(c) : nullptr));
  futures_->viewport()->update();
}

void TFrameOptionCrosstab::LayoutPanels() {
  if (futuresShown_) {
    const int header = futures_->horizontalHeader()->height(), node = futures_->rowHeight(0);
    const bool scroll = futures_->columnCount() > 0 &&
                        futures_->width() < futures_->columnWidth(0) * futures_->columnCount();
    futures_->setHorizontalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    futures_->setFixedHeight((scroll ? futures_->horizontalScrollBar()->sizeHint().height() : 0) + header + node + 2);
    futuresPanel_->setFixedHeight(futuresPanel_->findChild<QLabel*>()->sizeHint().height() + futures_->height());
  }
  tradePanel_->setVisible(showSummary_ || tradePanel_->isVisible());
  summaryPanel_->setVisible(showSummary_);
  if (showSummary_) tradePanel_->setVisible(true);
  const auto share = [](QTableWidget* grid, int columns, bool hasRow) {
    if (columns <= 1) return;
    const int gridWidth = grid->viewport()->width();
    const QFontMetrics fm(grid->font());
    std::vector<int> widths(static_cast<std::size_t>(columns));
    int sum = 0;
    for (int c = 0; c < columns; ++c) {
      if (hasRow) {
        const QTableWidgetItem* item = grid->item(0, c);
        const QTableWidgetItem* head = grid->horizontalHeaderItem(c);
        widths[c] = std::max({40, item ? fm.horizontalAdvance(item->text()) + 8 : 0,
                              head ? fm.horizontalAdvance(head->text()) + 8 : 0});
      } else {
        widths[c] = gridWidth / columns - 1;
      }
      sum += widths[c];
    }
    int used = 0;
    for (int c = 0; c < columns; ++c) {
      const int w = c == columns - 1 ? std::max(1, gridWidth - used)
                                     : widths[c] + (hasRow ? (gridWidth - sum) / (columns - 1) : 0);
      grid->setColumnWidth(c, std::max(1, w));
      used += std::max(1, w);
    }
  };
  share(asset_, asset_->columnCount(), asset_->item(0, 0) != nullptr);
  const int assetHeight = asset_->verticalHeader()->defaultSectionSize() + asset_->horizontalHeader()->height() + 30;
  assetPanel_->setFixedHeight(assetHeight);
  share(trade_, trade_->columnCount(), trade_->item(0, 0) != nullptr);
  tradePanel_->setFixedHeight(trade_->verticalHeader()->defaultSectionSize() + trade_->horizontalHeader()->height() + 30);
  // Strategy Summary: the widest text, then the rest shared out.
  QHeaderView* header = summary_->header();
  const QFontMetrics fm(header->font());
  int sum = 0;
  const int columns = std::min(18, summary_->Model()->columnCount());
  for (int c = 0; c < columns; ++c) {
    const QString caption = summary_->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    ColumnWidths[static_cast<std::size_t>(c)] =
        std::max(ColumnWidths[static_cast<std::size_t>(c)], fm.horizontalAdvance(caption) + 8);
    sum += ColumnWidths[static_cast<std::size_t>(c)];
  }
  if (columns > 1) {
    const int width = summary_->viewport()->width();
    int used = 0;
    for (int c = 0; c < columns; ++c) {
      const int w = c == columns - 1 ? std::max(1, width - used)
                                     : ColumnWidths[static_cast<std::size_t>(c)] + (width - sum) / (columns - 1);
      header->resizeSection(c, std::max(1, w));
      used += std::max(1, w);
    }
  }
  ArrangeGrids(callsShown_, putsShown_, vertical_);
}

TTradeItemArray TFrameOptionCrosstab::GetTradeItems() const { return CrosstabTradeItems(detail_, underlying_); }

void TFrameOptionCrosstab::TradeStrategy() {
  const TTradeItemArray items = GetTradeItems();
  if (items.empty()) return;
  try {
    BrokerIntegration()->PlaceTrade(items);
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

void TFrameOptionCrosstab::ChangeUnderlyingLeg(int step) {
  const TSymbolRec symbol = SelectedSymbol();
  if (!IsValidSymbolRec(symbol) || !detail_) return;
  switch (StepUnderlyingLeg(*detail_, underlying_, symbol, step, LegServices())) {
    case TLegChange::None:
    case TLegChange::Locked: return;
    case TLegChange::RefreshRows:
      RefreshSummary();
      RefreshUnderlyingRow();
      break;
    case TLegChange::Recalculate: Recalculate(); break;
  }
  RaiseChanged();
}

void TFrameOptionCrosstab::AddOrEditUnderlyingLeg() {
  if (!detail_ || !underlying_) {
    QApplication::beep();
    return;
  }
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  const int at = detail_->Transactions->IndexOfUnlocked(underlying_->Symbol);
  if (at < 0) {
    AddEnteredLeg(pi.NewTransaction(detail_, detail_->Trade->TradeID, 0, underlying_->Symbol,
                                    detail_->Trade->Currency, kBuy, Today(), false, false, true),
                  nullptr);
    return;
  }
  TTransBase* leg = detail_->Transactions->GetItem(at);
  if (pi.EditTransactionAndSave(*leg)) EditedLeg(leg);
}

// ---------------------------------------------------------------------------
// Strategy Summary editing

bool TFrameOptionCrosstab::SummaryKey(QKeyEvent* event) {
  const QString text = event->text();
  if (event->key() == Qt::Key_Escape) {
    ClearVolatilityOverride();
    return true;
  }
  if (text.size() != 1) return false;
  const char c = text[0].toLatin1();
  if (c == '.' || (c >= '0' && c <= '9') || c == 'B' || c == 'S' || c == 'b' || c == 's') {
    StartSummaryEdit(c);
    return true;
  }
  return false;
}

bool TFrameOptionCrosstab::SummaryBold(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(summaryLegs_.size())) return false;
  if (summaryLegs_[static_cast<std::size_t>(row)] < 0) return true;
  return column == kColVolatility && summaryBold_[static_cast<std::size_t>(row)];
}

bool TFrameOptionCrosstab::SummaryEditable(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(summaryLegs_.size()) || column < 0 || column >= 18) return false;
  return summaryLegs_[static_cast<std::size_t>(row)] >= 0 && CrosstabSummaryEditKind(column) != 0;
}

int TFrameOptionCrosstab::SummaryAlignment(int row, int column) const {
  if (column == kColTotal + 1 && row == static_cast<int>(summaryLegs_.size()) - 1)
    return Qt::AlignLeft | Qt::AlignVCenter;
  if (CrosstabSummaryRightAligned(column)) return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignCenter;
}

void TFrameOptionCrosstab::StartSummaryEdit(char initial) {
  const QModelIndex at = summary_->currentIndex();
  if (!at.isValid()) return;
  TStringTreeNode* node = summary_->Model()->NodeOf(at);
  TTransBase* leg = SummaryLeg(node);
  const int column = at.column();
  if (!leg || column < 0 || column >= 18) return;
  const std::uint8_t kind = CrosstabSummaryEditKind(column);
  const bool number = initial == '.' || (initial >= '0' && initial <= '9');
  const bool side = initial == 'B' || initial == 'S' || initial == 'b' || initial == 's';
  if (kind == 0 || (initial != 0 && !((number && kind == 1) || (side && kind == 2)))) return;
  editLink_ = TPropertyEditLink::StartEdit(summary_, node, column, initial, false, [this, leg](TPropertyEditLink& link) {
    link.OnFillCombo = [](TStringTreeNode*, int, QComboBox* combo) {
      combo->addItem(QString::fromStdString(TransactionTypeText(kBuy)));
      combo->addItem(QString::fromStdString(TransactionTypeText(kSell)));
    };
    link.OnValidate = [](TStringTreeNode*, int column, const std::string& text) {
      // Refused texts keep the editor open and the leg as it was.
      if (column == kColQty && !IsIntegerText(Trim(text))) throw EConvertError("'" + text + "' is not a valid integer value");
      if (column == kColEntryPrice) (void)StrToFloat(text);
    };
    link.OnEdited = [this](TStringTreeNode* n, int c, const std::string& text) { ApplySummaryEdit(n, c, text); };
    Q_UNUSED(leg);
  });
  if (editLink_) connect(editLink_, &TPropertyEditLink::editingEnded, this, [this] { EndSummaryEdit(); });
}

void TFrameOptionCrosstab::ApplySummaryEdit(TStringTreeNode* node, int column, const std::string& text) {
  TTransBase* leg = SummaryLeg(node);
  if (!leg) return;
  switch (column) {
    case kColQty:
    case kColAction:
    case kColEntryPrice:
      if (ApplyLegFieldText(*leg, CrosstabSummaryField(column), text)) changed_ = true;
      break;
    case kColVolatility:
      if (ApplyLegVolatilityText(*leg, text)) changed_ = true;
      break;
    default: break;
  }
}

void TFrameOptionCrosstab::EndSummaryEdit() {
  if (!changed_) return;
  changed_ = false;
  Recalculate();
  RaiseChanged();
  RefreshTradeRow();
  RepaintGrids();
}

void TFrameOptionCrosstab::ClearVolatilityOverride() {
  const QModelIndex at = summary_->currentIndex();
  if (!at.isValid() || at.column() != kColVolatility || !summary_->selectionModel()->isSelected(at)) return;
  if (!ClearLegVolatility(SummaryLeg(summary_->Model()->NodeOf(at)))) return;
  Recalculate();
  changed_ = true;
  EndSummaryEdit();
}

void TFrameOptionCrosstab::SummaryDoubleClick() {
  TTransBase* leg = SummaryLeg(summary_->Model()->NodeOf(summary_->currentIndex()));
  if (leg && TPortfolioInterface::Instance().EditTransaction(*leg, false, true)) EditedLeg(leg);
  RepaintGrids();
}

// ---------------------------------------------------------------------------

TFrameOptionCrosstab* TCompareFramesList::GetFrame(int index) const {
  return index >= 0 && index < Count() ? frames_[static_cast<std::size_t>(index)] : nullptr;
}

int TCompareFramesList::IndexOfStrategy(int id) const {
  for (int i = 0; i < Count(); ++i)
    if (frames_[static_cast<std::size_t>(i)]->StrategyId == id) return i;
  return -1;
}

void TCompareFramesList::SetIVChangeAll(double change) {
  for (TFrameOptionCrosstab* f : frames_) f->SetIVChange(change);
}

}  // namespace mivo
