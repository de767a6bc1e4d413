#include "portfolio/forms/PortfolioListForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <qdrawutil.h>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/forms/PrintingStatus.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "core/SymbolListUnit.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/ExtPrinters.h"
#include "platform/qt/ItemViewLooks.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/SystemColors.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/kit/ConfigureViewForm.h"
#include "shell/kit/StringTreeView.h"
#include "shell/kit/ViewMenus.h"
#include "settings/FeatureUsage.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnSettings.h"

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "portfolio/PortfolioInterface.h"
#include "portfolio/forms/AccountListForm.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "Portfolio List";
constexpr int kColumns = 8;
constexpr int kIncludeCol = 0, kImageCol = 1, kFirstMoneyCol = 5;
const char* const kCaptions[] = {"", "", "Name", "Description", "Open Trades", "Cash Balance", "Security Balance",
                                 "Total Account Value"};
const char* const kColumnNames[] = {"cxGridPortfoliosViewIncludeCol",    "cxGridPortfoliosViewImageCol",
                                    "cxGridPortfoliosViewNameCol",       "cxGridPortfoliosViewDescCol",
                                    "cxGridPortfoliosViewTransCol",      "cxGridPortfoliosViewCashBalCol",
                                    "cxGridPortfoliosViewSecurityBalCol", "cxGridPortfoliosViewTotalValCol"};

std::string CurrencyText(double v) { return FormatFloat("$#,##0.00", v); }

// The quote list's columns: a field of the quote or of the position.
enum TQuoteField { qfSymbol, qfDescription, qfLast, qfChange, qfChangePercent, qfVolume, qfBid, qfAsk, qfHigh, qfLow,
                   qfOpen, qfExchange, qfLastTraded, qfQuantity, qfEntryPrice, qfMarketValue, qfCommission,
                   qfProfit, qfProfitPercent, qfDirection, qfPriceChartImage, qfVolatilityImage,
                   qfTradeAnalysisImage, qfOptionsChainImage, qfPriceDataImage, qfFundamentalImage,
                   // Shown only when a view asks for them.
                   qfInstrument, qfPrevClose, qfOpenInterest, qfTickSize, qfChangeFromOpen, qfChangeFromOpenPercent,
                   qfPrevVolume, qfPrevOpenInterest, qfExchangeTraded, qfProfitPoints };
struct TQuoteColumn {
  const char* Caption;
  TQuoteField Field;
  bool Right;
  const char* Hint = "";
};
const TQuoteColumn kQuoteColumns[] = {
    {"Symbol", qfSymbol, false},        {"Description", qfDescription, false}, {"Last", qfLast, true},
    {"Chg Close", qfChange, true},      {"% Close", qfChangePercent, true},    {"Volume", qfVolume, true},
    {"Bid", qfBid, true},               {"Ask", qfAsk, true},                  {"High", qfHigh, true},
    {"Low", qfLow, true},               {"Open", qfOpen, true},                {"Exchange", qfExchange, false},
    {"Last Traded (L)", qfLastTraded, false}, {"Qty", qfQuantity, true},        {"Entry Price", qfEntryPrice, true},
    {"Market Value", qfMarketValue, true}, {"Comm", qfCommission, true},      {"Profit/Loss", qfProfit, true},
    {"Profit (%)", qfProfitPercent, true},
    // Appended so that a column's index stays what it was; they are moved
    // into place on the header.
    {"", qfDirection, false, "Change direction"},
    {"", qfPriceChartImage, false, "Show Price Chart"},
    {"", qfVolatilityImage, false, "Show Volatility Chart"},
    {"", qfTradeAnalysisImage, false, "Show Trade Analysis"},
    {"", qfOptionsChainImage, false, "Show Options Chain"},
    {"", qfPriceDataImage, false, "Show Price Data"},
    {"", qfFundamentalImage, false, "Show Fundamental Data"},
    {"Type", qfInstrument, false, "Instrument Type (Stock, Put, Call etc)"},
    {"Prev Close", qfPrevClose, true, "Previous Closing Value"},
    {"Open Interest", qfOpenInterest, true, "Open interest for symbol"},
    {"Tick Size", qfTickSize, true, "Size of last trade"},
    {"Chg Open", qfChangeFromOpen, true, "Change amount from Last to Open"},
    {"% Open", qfChangeFromOpenPercent, true, "Percentage change amount from Last to Open"},
    {"Previous Volume", qfPrevVolume, true, "Previous day's volume"},
    {"Previous Open Int.", qfPrevOpenInterest, true, "Previous day's open interest"},
    {"Last Traded (E)", qfExchangeTraded, false, "Exchange Last Traded"},
    {"Profit (Points)", qfProfitPoints, true, "Profit in points"}};
int QuoteColumnOf(TQuoteField f) {
  for (int c = 0; c < static_cast<int>(std::size(kQuoteColumns)); ++c)
    if (kQuoteColumns[c].Field == f) return c;
  return -1;
}
// The command an image cell runs and the start of its hint; false for
// other columns.
bool ImageCommandOf(TQuoteField f, TfrmPortfolioList::TSymbolCommand& command, const char*& hint) {
  switch (f) {
    case qfPriceChartImage: command = TfrmPortfolioList::scPriceChart; hint = "Price Chart for "; return true;
    case qfVolatilityImage: command = TfrmPortfolioList::scVolatilityChart; hint = "Volatility Chart for "; return true;
    case qfTradeAnalysisImage: command = TfrmPortfolioList::scTradeAnalysis; hint = "Trade Analysis for "; return true;
    case qfOptionsChainImage: command = TfrmPortfolioList::scOptionsChain; hint = "Options Chain for "; return true;
    case qfPriceDataImage: command = TfrmPortfolioList::scPriceData; hint = "Price Data for "; return true;
    case qfFundamentalImage: command = TfrmPortfolioList::scFundamentalData; hint = "Fundamental Data for "; return true;
    default: return false;
  }
}
// A 16-pixel cell icon: a small line chart for the price chart, a letter
// for the other commands, an arrow (or a dash) for a direction.
QIcon CellIcon(TQuoteField f, int direction = 3) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 70, 130);
  const char* letter = nullptr;
  switch (f) {
    case qfDirection:
      if (direction == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 150, 0));
        const QPointF up[] = {{8, 3}, {14, 12}, {2, 12}};
        p.drawPolygon(up, 3);
      } else if (direction == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 0, 0));
        const QPointF down[] = {{2, 4}, {14, 4}, {8, 13}};
        p.drawPolygon(down, 3);
      } else {
        p.setPen(QPen(QColor(90, 90, 90), 2));
        p.drawLine(4, 8, 12, 8);
      }
      break;
    case qfPriceChartImage: {
      p.setPen(QPen(ink, 1.5));
      const QPointF pts[] = {{2, 13}, {6, 7}, {9, 10}, {14, 3}};
      p.drawPolyline(pts, 4);
      break;
    }
    case qfVolatilityImage: letter = "V"; break;
    case qfTradeAnalysisImage: letter = "T"; break;
    case qfOptionsChainImage: letter = "O"; break;
    case qfPriceDataImage: letter = "P"; break;
    case qfFundamentalImage: letter = "F"; break;
    default: break;
  }
  if (letter) {
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
  }
  p.end();
  return QIcon(pm);
}
bool IsPictureColumn(int c) { return kQuoteColumns[c].Field >= qfDirection && kQuoteColumns[c].Field <= qfFundamentalImage; }
bool IsHiddenAtFirst(int c) { return kQuoteColumns[c].Field >= qfInstrument; }

// The first symbol of the position's code in any exchange, of the kind its
// instrument names ("Stock" searches "Stocks"), in its country, expired
// contracts included.
bool FindBrokerSymbol(const TBrokerAccountPortfolioOpenPosition& position, TSymbolRec& symbol) {
  if (!SymbolsDatabase) return false;
  TSymbolListEx found;
  try {
    const std::string kind = position.Symbol.Instrument.empty() ? "All" : position.Symbol.Instrument + "s";
    if (!SymbolsDatabase->SearchSymbols(found, 1, true, true, position.Symbol.Symbol, kind,
                                        position.Country.empty() ? "All" : position.Country, "All", 0) ||
        found.Count() == 0)
      return false;
  } catch (const std::exception&) {
    return false;
  }
  found.GetItem(0)->GetSymbolRec(symbol);
  return true;
}

// The image cells of the position rows act as small buttons: the cell under
// the pointer is drawn raised, a pressed one sunken, and a release on the
// same row runs the pressed column's command. Their hint is a light-yellow
// box around the text.
class TImageCells : public QStyledItemDelegate {
public:
  TImageCells(QTreeWidget* tree, std::function<void(QTreeWidgetItem*, int)> run)
      : QStyledItemDelegate(tree), tree_(tree), run_(std::move(run)) {
    tree->setMouseTracking(true);
    viewport_ = tree->viewport();
    viewport_->installEventFilter(this);
    hint_ = new QLabel(tree, Qt::ToolTip);
    hint_->setObjectName("lblImageHint");
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setStyleSheet("QLabel { background: #FFFFE1; color: black; border: 1px solid #767676; padding: 6px; }");
  }
  QModelIndex Hot() const { return hot_; }
  QModelIndex Pressed() const { return pressed_; }
  QLabel* Hint() const { return hint_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    // The frame goes over the selection, so a pressed cell shows in a
    // focused row too.
    if (IsImage(index) && (index == hot_ || index == pressed_))
      qDrawShadePanel(painter, option.rect.adjusted(1, 1, -1, -1), tree_->palette(), index == pressed_, 1);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The viewport's last events come while the tree is being destroyed.
    if (watched != viewport_ || !qobject_cast<QTreeWidget*>(parent())) return false;
    switch (event->type()) {
      case QEvent::MouseMove: {
        const QModelIndex at = tree_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const QModelIndex hot = IsImage(at) ? at : QModelIndex();
        if (hot != hot_) {
          Repaint(hot_);
          hot_ = hot;
          Repaint(hot_);
          ShowHint(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        }
        return false;
      }
      case QEvent::Leave:
        Repaint(hot_);
        hot_ = QModelIndex();
        hint_->hide();
        return false;
      case QEvent::ToolTip:
        // The image cells show their own hint box.
        return IsImage(tree_->indexAt(static_cast<QHelpEvent*>(event)->pos()));
      case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QModelIndex at = tree_->indexAt(e->position().toPoint());
        if ((e->button() == Qt::LeftButton && IsImage(at)) || (e->button() == Qt::RightButton && at.isValid())) {
          Repaint(pressed_);
          pressed_ = at;
          Repaint(pressed_);
        }
        return false;
      }
      case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QModelIndex pressed = pressed_;
        pressed_ = QModelIndex();
        Repaint(pressed);
        const QModelIndex at = tree_->indexAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && IsImage(pressed) && at.isValid() &&
            at.siblingAtColumn(0) == pressed.siblingAtColumn(0))
          run_(tree_->itemFromIndex(pressed), pressed.column());
        return false;
      }
      default: return false;
    }
  }

private:
  // A picture column of a position row (group rows carry -1).
  bool IsImage(const QModelIndex& index) const {
    if (!index.isValid() || index.column() >= static_cast<int>(std::size(kQuoteColumns))) return false;
    TfrmPortfolioList::TSymbolCommand command;
    const char* hint;
    QTreeWidgetItem* item = tree_->itemFromIndex(index);
    return item && item->data(0, Qt::UserRole).toInt() >= 0 &&
           ImageCommandOf(kQuoteColumns[index.column()].Field, command, hint);
  }
  void Repaint(const QModelIndex& index) {
    if (index.isValid()) tree_->viewport()->update(tree_->visualRect(index));
  }
  void ShowHint(const QPoint& global) {
    QTreeWidgetItem* item = hot_.isValid() ? tree_->itemFromIndex(hot_) : nullptr;
    if (!item) {
      hint_->hide();
      return;
    }
    hint_->setText(item->toolTip(hot_.column()));
    hint_->adjustSize();
    hint_->move(global + QPoint(12, 18));
    hint_->show();
  }
  QTreeWidget* tree_;
  QWidget* viewport_;
  std::function<void(QTreeWidgetItem*, int)> run_;
  QLabel* hint_ = nullptr;
  // Persistent: a refresh rebuilds the rows under them.
  QPersistentModelIndex hot_, pressed_;
};

constexpr const char* kViewsName = "PortfolioList";
constexpr const char* kViewsGrid = "vdtQuotes";
constexpr int kConfigureViewHelp = 2020;
// The quote list's columns as a view holds them: the column's number plus
// one identifies it; the symbol carries the groups and always shows.
TVTHeader QuoteHeader(const QTreeWidget& tree) {
  TVTHeader h;
  for (int c = 0; c < static_cast<int>(std::size(kQuoteColumns)); ++c) {
    TVTColumn col;
    col.Text = tree.headerItem()->text(c).toStdString();
    col.Hint = kQuoteColumns[c].Hint;
    col.ColumnId = c + 1;
    col.Configurable = c != 0;
    col.Layout = kQuoteColumns[c].Right ? 1 : 0;
    col.Position = c;
    h.Columns.push_back(col);
  }
  return HeaderOfView(h, *tree.header());
}
// The quote slot a column shows, for its colour and flashing; none for
// the symbol's texts and the position's values.
TMivoDisplayField QuoteFieldOf(TQuoteField f) {
  switch (f) {
    case qfLast: return mdfLast;
    case qfChange: return mdfChange;
    case qfChangePercent: return mdfChangePercent;
    case qfVolume: return mdfVolume;
    case qfBid: return mdfBid;
    case qfAsk: return mdfAsk;
    case qfHigh: return mdfHigh;
    case qfLow: return mdfLow;
    case qfOpen: return mdfFirst;
    case qfPrevClose: return mdfPrevClose;
    case qfOpenInterest: return mdfOpenInt;
    case qfTickSize: return mdfTickSize;
    default: return mdfNone;
  }
}
// A value to sort a column by; false when the column has none.
bool SortValue(const TWatchListQuote& q, TQuoteField f, double& v) {
  switch (f) {
    case qfLast: v = q.GetValue(qvLast); return true;
    case qfChange: v = q.GetChange(); return true;
    case qfChangePercent: v = q.GetQuoteChangeRatio(); return true;
    case qfVolume: v = q.GetValue(qvCumVolume); return true;
    case qfBid: v = q.GetValue(qvBid); return true;
    case qfAsk: v = q.GetValue(qvAsk); return true;
    case qfHigh: v = q.GetValue(qvHigh); return true;
    case qfLow: v = q.GetValue(qvLow); return true;
    case qfOpen: v = q.GetValue(qvOpen); return true;
    case qfLastTraded: v = q.GetQuoteLocalDateTime(); return true;
    case qfExchangeTraded: v = q.GetValue(qvTradeDateTime); return true;
    case qfPrevVolume: v = q.PreviousRecord() ? q.PreviousRecord()->Volume : -1; return true;
    case qfPrevOpenInterest: v = q.PreviousRecord() ? q.PreviousRecord()->OpenInterest : -1; return true;
    case qfPrevClose: v = q.GetValue(qvPreviousClose); return true;
    case qfOpenInterest: v = q.GetValue(qvOpenInterest); return true;
    case qfTickSize: v = q.GetValue(qvTradeVolume); return true;
    case qfChangeFromOpen: v = q.GetChangeFromOpen(); return true;
    case qfChangeFromOpenPercent: v = q.GetValue(qvOpen) == 0 ? 0 : q.GetChangeFromOpen() / q.GetValue(qvOpen); return true;
    default: return false;
  }
}

constexpr const char* kPriceFormat = "0.000";
constexpr const char* kPercentFormat = "+0.###%;-0.###%;0.000%";
constexpr const char* kChangeFormat = "+0.####;-0.####;0.0000";
constexpr const char* kUnavailable = "UnAvail.";

}  // namespace

int AccountListingPageCount(int rows, int rowsPerPage) {
  if (rowsPerPage < 1) rowsPerPage = 1;
  return std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);
}

namespace {
void SetListingFont(platform::TCanvas& c, bool landscape) {
  c.Font.SetName("Tahoma");
  c.Font.SetSize(landscape ? 9 : 7);
  c.Font.SetStyle(platform::fsBold);
  c.Font.SetColor(clBlack);
  c.Brush.Style = platform::bsClear;
}
}  // namespace

TAccountListingMetrics AccountListingMetrics() {
  platform::TExtPrinter* printer = platform::ExtPrinter();
  platform::TCanvas& c = printer->GetCanvas();
  SetListingFont(c, printer->GetOrientation() == platform::poLandscape);
  TAccountListingMetrics m;
  m.RowHeight = std::max(1, static_cast<int>(std::lround(c.TextHeight("A") * 1.5)));
  m.RowsPerPage = printer->GetPageHeight() / m.RowHeight - 7;
  return m;
}

// ---------------------------------------------------------------------------
// The window

TfrmPortfolioList::TfrmPortfolioList(QWidget* owner) : TSubjectForm(owner), accounts_(true) {
  setObjectName("frmPortfolioList");
  setWindowTitle("Portfolios");
  FormType = tabPortfolio;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("dxBarPortfolios");
  actRefresh_ = toolbar_->addAction("Refresh");
  actRefresh_->setObjectName("actDemandData");
  actRefresh_->setToolTip("Refresh");
  actRefresh_->setCheckable(true);
  connect(actRefresh_, &QAction::triggered, this, [this] { Refresh(); });
  actOpen_ = toolbar_->addAction("Open");
  actOpen_->setObjectName("actOpen");
  actOpen_->setEnabled(false);
  connect(actOpen_, &QAction::triggered, this, &TfrmPortfolioList::OpenPortfolio);
  QAction* add = toolbar_->addAction("New");
  add->setObjectName("actNew");
  connect(add, &QAction::triggered, this, &TfrmPortfolioList::NewPortfolio);
  actEdit_ = toolbar_->addAction("Edit");
  actEdit_->setObjectName("actEdit");
  actEdit_->setEnabled(false);
  connect(actEdit_, &QAction::triggered, this, &TfrmPortfolioList::EditPortfolio);
  actDelete_ = toolbar_->addAction("Delete");
  actDelete_->setObjectName("actDelete");
  actDelete_->setEnabled(false);
  connect(actDelete_, &QAction::triggered, this, &TfrmPortfolioList::DeletePortfolio);
  layout->addWidget(toolbar_);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("pcPortfolios");
  auto* accountPage = new QWidget(pages_);
  accountPage->setObjectName("tsAccountView");
  auto* accountLayout = new QVBoxLayout(accountPage);
  accountLayout->setContentsMargins(0, 0, 0, 0);
  accountLayout->setSpacing(0);
  pages_->addTab(accountPage, "Account View");
  layout->addWidget(pages_, 1);

  grid_ = new QTableWidget(0, kColumns, this);
  grid_->setObjectName("cxGridPortfoliosView");
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setDefaultSectionSize(25);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->horizontalHeader()->setSectionsMovable(false);
  for (int c = 0; c < kColumns; ++c) {
    auto* head = new QTableWidgetItem(kCaptions[c]);
    head->setData(Qt::UserRole, kColumnNames[c]);
    grid_->setHorizontalHeaderItem(c, head);
  }
  grid_->setColumnWidth(kIncludeCol, 26);
  grid_->setColumnWidth(kImageCol, 26);
  grid_->setColumnWidth(3, 220);
  for (int c = kFirstMoneyCol; c < kColumns; ++c) grid_->setColumnWidth(c, 140);
  accountLayout->addWidget(grid_, 1);

  // The footer: one row of sums under the money columns, kept as wide as
  // the grid's columns.
  footer_ = new QTableWidget(1, kColumns, this);
  footer_->setObjectName("cxGridPortfoliosViewFooter");
  footer_->horizontalHeader()->setVisible(false);
  footer_->verticalHeader()->setVisible(false);
  footer_->verticalHeader()->setDefaultSectionSize(25);
  footer_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  footer_->setSelectionMode(QAbstractItemView::NoSelection);
  footer_->setFocusPolicy(Qt::NoFocus);
  footer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  footer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  footer_->horizontalHeader()->setStretchLastSection(true);
  footer_->setFixedHeight(27);
  for (int c = 0; c < kColumns; ++c) footer_->setColumnWidth(c, grid_->columnWidth(c));
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, footer_,
          [this](int c, int, int w) { footer_->setColumnWidth(c, w); });
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_->horizontalScrollBar(),
          &QScrollBar::setValue);
  accountLayout->addWidget(footer_);

  // The pies share the width below the grid.
  auto* pies = new QSplitter(Qt::Horizontal, this);
  pies->setObjectName("splPies");
  portfoliosPie_ = new TAllocationPie("Asset Allocation - Portfolios", pies);
  portfoliosPie_->setObjectName("PieSeries1");
  symbolsPie_ = new TAllocationPie("Asset Allocation - Symbols", pies);
  symbolsPie_->setObjectName("psSymbols");
  pies->addWidget(portfoliosPie_);
  pies->addWidget(symbolsPie_);
  pies->setStretchFactor(0, 1);
  pies->setStretchFactor(1, 1);
  accountLayout->addWidget(pies, 1);
  BuildPieMenu();

  quotes_ = new QTreeWidget(pages_);
  quotes_->setObjectName("vdtQuotes");
  quotes_->setSelectionBehavior(QAbstractItemView::SelectRows);
  quotes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  quotes_->setUniformRowHeights(true);
  QStringList heads;
  for (const TQuoteColumn& c : kQuoteColumns) heads << c.Caption;
  quotes_->setHeaderLabels(heads);
  quotes_->setColumnWidth(0, 90);
  quotes_->setColumnWidth(1, 180);
  for (int c = 2; c < static_cast<int>(std::size(kQuoteColumns)); ++c) quotes_->setColumnWidth(c, 78);
  quotes_->headerItem()->setTextAlignment(1, Qt::AlignLeft);
  for (int c = 2; c < static_cast<int>(std::size(kQuoteColumns)); ++c)
    if (kQuoteColumns[c].Right) quotes_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  for (int c = 0; c < static_cast<int>(std::size(kQuoteColumns)); ++c) {
    if (!IsPictureColumn(c)) continue;
    quotes_->setColumnWidth(c, 22);
    quotes_->headerItem()->setToolTip(c, kQuoteColumns[c].Hint);
  }
  // The command images follow the symbol, the direction the type, the
  // data images the open price; the extra quote columns start hidden.
  {
    QHeaderView* h = quotes_->header();
    auto place = [h](TQuoteField f, TQuoteField after) {
      h->moveSection(h->visualIndex(QuoteColumnOf(f)), h->visualIndex(QuoteColumnOf(after)) + 1);
    };
    place(qfPriceChartImage, qfSymbol);
    place(qfVolatilityImage, qfPriceChartImage);
    place(qfTradeAnalysisImage, qfVolatilityImage);
    place(qfOptionsChainImage, qfTradeAnalysisImage);
    place(qfDirection, qfDescription);
    place(qfPriceDataImage, qfOpen);
    place(qfFundamentalImage, qfPriceDataImage);
    place(qfInstrument, qfDescription);
    place(qfPrevClose, qfLast);
    place(qfOpenInterest, qfVolume);
    place(qfPrevVolume, qfVolume);
    place(qfPrevOpenInterest, qfOpenInterest);
    place(qfTickSize, qfPrevOpenInterest);
    place(qfExchangeTraded, qfLastTraded);
    place(qfProfitPoints, qfCommission);
    place(qfChangeFromOpen, qfHigh);
    place(qfChangeFromOpenPercent, qfChangeFromOpen);
    for (int c = 0; c < static_cast<int>(std::size(kQuoteColumns)); ++c)
      if (IsHiddenAtFirst(c)) h->hideSection(c);
  }
  quotes_->setItemDelegate(new TImageCells(quotes_, [this](QTreeWidgetItem* item, int column) {
    TSymbolCommand command;
    const char* hint;
    if (!ImageCommandOf(kQuoteColumns[column].Field, command, hint)) return;
    quotes_->setCurrentItem(item);
    RunSymbolCommand(command);
  }));
  pages_->addTab(quotes_, "Quote List View");
  BuildActionMenu();

  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    const bool any = row >= 0 && row < static_cast<int>(entries_.size());
    actOpen_->setEnabled(any);
    actEdit_->setEnabled(any);
    actDelete_->setEnabled(any && entries_[row].Kind == ckOwnPortfolio);
  });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
    if (column != kIncludeCol) OpenPortfolio();
  });
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_ || item->column() != kIncludeCol) return;
    const int row = item->row();
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    entries_[row].Include = item->checkState() == Qt::Checked;
    UpdateFooter();
    RebuildPies();
    RefreshQuoteList(false);
  });
  auto* enter = new QAction(grid_);
  enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  enter->setShortcutContext(Qt::WidgetShortcut);
  connect(enter, &QAction::triggered, this, &TfrmPortfolioList::OpenPortfolio);
  grid_->addAction(enter);
  // The display currency: the one kept with the window, else the base one.
  std::string kept;
  try {
    kept = TFormSettings::GetSettings(objectName().toStdString(), MainProgramFolder().string() + "/")
               ->ReadString("Currency", "");
  } catch (const std::exception&) {
  }
  currency_ = kept.empty() ? KelvarnSettings()->BaseCurrency() : kept;
  SymbolsDatabase->GetCurrency(currency_, currencyDescription_, currencySign_);
  BuildCurrencyMenu();
  BuildViewMenu();

  resize(900, 560);
  // The broker manager, when the program has one, tells of account changes.
  if (HasBrokerIntegration()) BrokerIntegration()->Accounts.Attach(this);
  Reload();
  if (KelvarnSettings()->ReadBool("RemoteData", "UpdateOnOpen", true)) RequestPositionData();
}

void TfrmPortfolioList::Refresh() {
  RequestPositionData();
  for (const TConsolidatedPortfolioAccount& e : entries_)
    if (e.Kind == ckBrokerAccount && e.Include && e.BrokerPortfolio->Account) {
      TBrokerTradingAccount* account = e.BrokerPortfolio->Account;
      account->GetPositions({});
      account->GetBalances({});
      account->GetOrders({});
      account->GetActivity({});
    }
}

void TfrmPortfolioList::RequestPositionData() {
  awaiting_.clear();
  std::vector<TWatchListQuote*> asked;
  for (const TQuoteRow& row : quoteRows_) {
    // Only what is asked for can arrive: a position without price data
    // would keep the Refresh button down for good.
    if (row.Broker || row.Quote->Symbol.Instrument == "Option" || !row.HasLocalSecurity) continue;
    awaiting_.insert(SymbolRecToShortKey(row.Quote->Symbol));
    asked.push_back(row.Quote);
  }
  if (!awaiting_.empty() && !attached_) {
    RemoteData()->Attach(this);
    attached_ = true;
  }
  // A request no data service takes (none reachable, no login) gets no reply.
  for (TWatchListQuote* q : asked)
    if (!q->RequestUpdate(this, false)) awaiting_.erase(SymbolRecToShortKey(q->Symbol));
  RefreshView();
  actRefresh_->setChecked(!awaiting_.empty());
  CheckDataComplete();
}

void TfrmPortfolioList::CheckDataComplete() {
  if (!awaiting_.empty()) return;
  if (attached_ && !streaming_) {
    RemoteData()->Detach(this);
    attached_ = false;
  }
  actRefresh_->setChecked(false);
}

void TfrmPortfolioList::BuildActionMenu() {
  actionMenu_ = new QMenu(this);
  actionMenu_->setObjectName("pmnuAction");
  actPrint_ = actionMenu_->addAction("Print");
  actPrint_->setObjectName("actPrint");
  connect(actPrint_, &QAction::triggered, this, &TfrmPortfolioList::PrintAccountListing);
  actConfigure_ = actionMenu_->addAction("Configure");
  actConfigure_->setObjectName("actConfigure");
  connect(actConfigure_, &QAction::triggered, this, &TfrmPortfolioList::ConfigureView);
  actionsFor_ = actionMenu_->addMenu("Actions for ...");
  actionsFor_->setObjectName("mnuActionsFor");
  quoteMenu_ = new QMenu(this);
  quoteMenu_->setObjectName("pmnuQuotes");
  const std::pair<const char*, TSymbolCommand> commands[] = {
      {"Price Data", scPriceData},           {"Fundamental Data", scFundamentalData},
      {"Price Chart", scPriceChart},         {"Volatility Chart", scVolatilityChart},
      {"Trade Analysis", scTradeAnalysis},   {"Options Chain", scOptionsChain},
      {"Information", scInformation}};
  for (const auto& [caption, command] : commands) {
    QAction* a = actionsFor_->addAction(caption);
    a->setObjectName(QString("act") + QString(caption).remove(' '));
    a->setData(static_cast<int>(command));
    connect(a, &QAction::triggered, this, [this, command = command] { RunSymbolCommand(command); });
    quoteMenu_->addAction(a);
  }
  sepActions_ = actionMenu_->addSeparator();
  QAction* help = actionMenu_->addAction("Help");
  help->setObjectName("actHelp");
  connect(help, &QAction::triggered, this, [] {
    if (TfrmAccountList::ShowHelp) TfrmAccountList::ShowHelp(0);
  });
  connect(actionMenu_, &QMenu::aboutToShow, this, &TfrmPortfolioList::UpdateActionMenus);
  connect(quoteMenu_, &QMenu::aboutToShow, this, &TfrmPortfolioList::UpdateActionMenus);
  quotes_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(quotes_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { quoteMenu_->popup(quotes_->viewport()->mapToGlobal(at)); });

  auto* action = new QToolButton(toolbar_);
  action->setObjectName("btnAction");
  action->setText("Action");
  action->setMenu(actionMenu_);
  action->setPopupMode(QToolButton::InstantPopup);
  toolbar_->insertWidget(actOpen_, action);
  actStream_ = new QAction("Stream", toolbar_);
  actStream_->setObjectName("actStream");
  actStream_->setToolTip("Stream Data");
  actStream_->setCheckable(true);
  toolbar_->insertAction(actOpen_, actStream_);
  connect(actStream_, &QAction::toggled, this, [this](bool on) { SetStreaming(on); });

  flashTimer_ = new QTimer(this);
  flashTimer_->setObjectName("tmrFlash");
  flashTimer_->setInterval(1000);
  connect(flashTimer_, &QTimer::timeout, this, &TfrmPortfolioList::FlashTick);
  quotes_->header()->setSectionsClickable(true);
  connect(quotes_->header(), &QHeaderView::sectionClicked, this, &TfrmPortfolioList::SortBy);
}

void TfrmPortfolioList::SetStreaming(bool on) {
  if (streaming_ == on) return;
  streaming_ = on;
  if (on && !attached_) {
    RemoteData()->Attach(this);
    attached_ = true;
  } else if (!on && attached_ && awaiting_.empty()) {
    RemoteData()->Detach(this);
    attached_ = false;
  }
  // Live prices instead of the prices of a date.
  accounts_.RefreshPrices = false;
  for (int g = 0; g < groups_.Count(); ++g) groups_.GetItem(g)->SetActive(on, this);
  if (actStream_->isChecked() != on) actStream_->setChecked(on);
  RefreshView();
}

void TfrmPortfolioList::FlashTick() {
  flashTimer_->stop();
  for (int g = 0; g < quotes_->topLevelItemCount(); ++g)
    for (int i = 0; i < quotes_->topLevelItem(g)->childCount(); ++i) {
      QTreeWidgetItem* item = quotes_->topLevelItem(g)->child(i);
      const int at = item->data(0, Qt::UserRole).toInt();
      if (at < 0 || at >= static_cast<int>(quoteRows_.size())) continue;
      TWatchListQuote* q = quoteRows_[at].Quote;
      const auto found = std::find(flashing_.begin(), flashing_.end(), q);
      if (found == flashing_.end() || !q->QuoteValuesSettled()) continue;
      flashing_.erase(found);
      WriteQuoteRow(item, quoteRows_[at]);
    }
  if (!flashing_.empty()) flashTimer_->start();
}

void TfrmPortfolioList::SortBy(int column) {
  if (column < 0 || column >= static_cast<int>(std::size(kQuoteColumns))) return;
  sortAscending_ = !(sortColumn_ == column && sortAscending_);
  sortColumn_ = column;
  ApplySort();
}

void TfrmPortfolioList::ApplySort() {
  if (sortColumn_ < 0) return;
  const TQuoteField field = kQuoteColumns[sortColumn_].Field;
  auto symbolOf = [this](QTreeWidgetItem* item) { return LowerCase(item->text(0).toStdString()); };
  auto less = [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    const TQuoteRow& ra = quoteRows_[a->data(0, Qt::UserRole).toInt()];
    const TQuoteRow& rb = quoteRows_[b->data(0, Qt::UserRole).toInt()];
    int order = 0;
    double va = 0, vb = 0;
    if (field == qfSymbol || field == qfDescription || field == qfExchange) {
      order = LowerCase(a->text(sortColumn_).toStdString()).compare(LowerCase(b->text(sortColumn_).toStdString()));
    } else if (SortValue(*ra.Quote, field, va) && SortValue(*rb.Quote, field, vb)) {
      order = va < vb ? -1 : (va > vb ? 1 : 0);
    }
    // Equal rows, and columns without a comparable value, go by symbol.
    if (order == 0) order = symbolOf(a).compare(symbolOf(b));
    return sortAscending_ ? order < 0 : order > 0;
  };
  // Groups keep their order; only their rows move.
  for (int g = 0; g < quotes_->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = quotes_->topLevelItem(g);
    QList<QTreeWidgetItem*> rows = group->takeChildren();
    std::stable_sort(rows.begin(), rows.end(), less);
    group->addChildren(rows);
  }
  quotes_->header()->setSortIndicatorShown(true);
  quotes_->header()->setSortIndicator(sortColumn_, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

const TfrmPortfolioList::TQuoteRow* TfrmPortfolioList::FocusedQuoteRow() const {
  const QTreeWidgetItem* item = quotes_->currentItem();
  if (!item || !item->parent()) return nullptr;
  const int at = item->data(0, Qt::UserRole).toInt();
  return at >= 0 && at < static_cast<int>(quoteRows_.size()) ? &quoteRows_[at] : nullptr;
}

void TfrmPortfolioList::UpdateActionMenus() {
  const bool quotePage = pages_->currentIndex() == 1;
  const TQuoteRow* row = FocusedQuoteRow();
  actPrint_->setVisible(quotePage);
  actConfigure_->setVisible(quotePage);
  actionsFor_->menuAction()->setVisible(quotePage);
  sepActions_->setVisible(quotePage);
  actionsFor_->menuAction()->setEnabled(row != nullptr);
  actionsFor_->setTitle(row ? QString::fromStdString("Actions for \"" + row->Quote->Symbol.Symbol + "\"")
                            : QString("Actions for ..."));
  const std::string instrument = row ? row->Quote->Symbol.Instrument : std::string();
  const bool optionable = instrument == "Stock" || instrument == "Index" || instrument == "Root";
  for (QAction* a : actionsFor_->actions()) {
    switch (a->data().toInt()) {
      case scVolatilityChart:
      case scTradeAnalysis:
      case scOptionsChain: a->setEnabled(row && optionable); break;
      default: a->setEnabled(row != nullptr); break;
    }
  }
}

void TfrmPortfolioList::RunSymbolCommand(TSymbolCommand command) {
  const TQuoteRow* row = FocusedQuoteRow();
  if (!row) return;
  const TSymbolRec symbol = row->Quote->Symbol;
  const std::string& instrument = symbol.Instrument;
  auto say = [](const char* text) { MessageDlg(text, mtInformation, {mbOK}); };
  constexpr const char* kNoPriceData = "Price data is not available for the selected instrument";
  switch (command) {
    case scPriceData:
      if (!row->HasLocalSecurity) return say(kNoPriceData);
      TGlobalForms::OpenPriceData(symbol);
      break;
    case scFundamentalData:
      if (!row->HasLocalSecurity) return say("Fundamental data is not available for the selected instrument.");
      TGlobalForms::OpenFundamentalDetail(symbol);
      break;
    case scPriceChart:
      if (!row->HasLocalSecurity) return say(kNoPriceData);
      TGlobalForms::OpenChart(symbol, symbol.Symbol, KelvarnSettings()->ReadString("Charts", "DefaultTemplate", ""),
                              "", "", 0, -1, nullptr, -1, 0, 0);
      break;
    case scVolatilityChart:
      if (!row->HasLocalSecurity) return say("Price data is not available for the selected instrument.");
      if (instrument != "Stock") return say("Please select a Stock instrument type.");
      TGlobalForms::OpenVolatilityChart(symbol);
      break;
    case scTradeAnalysis:
      if (!row->HasLocalSecurity)
        return say("Price data is not available for the selected instrument.  Trade Analysis cannot be performed.");
      if (instrument != "Stock") return say("Please select a Stock instrument type.");
      TPortfolioInterface::Instance().ShowSymbolOptionAnalysis(symbol, "CrossTab");
      break;
    case scOptionsChain:
      if (!row->HasLocalSecurity) return say(kNoPriceData);
      if (instrument != "Stock" && instrument != "Index" && instrument != "Root")
        return say("Please select an optionable instrument type.");
      TPortfolioInterface::Instance().ShowOptionQuotes(symbol.Symbol, symbol.Exchange, symbol.Occurrence);
      break;
    case scInformation:
      if (row->HasLocalSecurity) TGlobalForms::OpenCompanyProfile(0, symbol);
      break;
  }
}

void TfrmPortfolioList::BuildCurrencyMenu() {
  currencyButton_ = new QToolButton(toolbar_);
  currencyButton_->setObjectName("btnCurrency");
  currencyButton_->setPopupMode(QToolButton::InstantPopup);
  currencyButton_->setText(QString::fromStdString(currency_));
  auto* menu = new QMenu(currencyButton_);
  menu->setObjectName("pmnuCurrency");
  auto* group = new QActionGroup(menu);
  TItemList codes;
  SymbolsDatabase->FillCurrencyCombo(codes);
  for (const std::string& code : codes.Texts()) {
    QAction* a = menu->addAction(QString::fromStdString(code));
    a->setCheckable(true);
    a->setChecked(code == currency_);
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, code] {
      RecordFeatureUsage(81);
      SetDisplayCurrency(code);
    });
  }
  currencyButton_->setMenu(menu);
  auto* spacer = new QWidget(toolbar_);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolbar_->addWidget(spacer);
  toolbar_->addWidget(currencyButton_);
}

void TfrmPortfolioList::SetDisplayCurrency(const std::string& code) {
  currency_ = code;
  SymbolsDatabase->GetCurrency(currency_, currencyDescription_, currencySign_);
  currencyButton_->setText(QString::fromStdString(code));
  for (QAction* a : currencyButton_->menu()->actions()) a->setChecked(a->text().toStdString() == code);
  RefreshView();
}

void TfrmPortfolioList::BuildPieMenu() {
  pieMenu_ = new QMenu(this);
  pieMenu_->setObjectName("pmnuPortfolios");
  auto both = [this](const std::function<void(TAllocationPie&)>& change) {
    for (TAllocationPie* pie : {portfoliosPie_, symbolsPie_}) {
      change(*pie);
      pie->update();
    }
  };
  QMenu* marks = pieMenu_->addMenu("Series Marks");
  QAction* marksVisible = marks->addAction("Visible");
  marksVisible->setCheckable(true);
  connect(marksVisible, &QAction::triggered, this,
          [both](bool on) { both([on](TAllocationPie& p) { p.MarksVisible = on; }); });
  marks->addSeparator();
  const char* markStyles[] = {"Value", "Percent", "Label", "Label and Percent", "Label and Value", "Percent Total",
                              "Label and Percent Total"};
  for (int i = 0; i < 7; ++i)
    connect(marks->addAction(markStyles[i]), &QAction::triggered, this, [both, i, marksVisible] {
      marksVisible->setChecked(true);
      both([i](TAllocationPie& p) {
        p.MarksVisible = true;
        p.MarksStyle = static_cast<TAllocationPie::TMarksStyle>(i);
      });
    });
  QMenu* legend = pieMenu_->addMenu("Legend");
  QAction* legendVisible = legend->addAction("Visible");
  legendVisible->setCheckable(true);
  legendVisible->setChecked(true);
  connect(legendVisible, &QAction::triggered, this,
          [both](bool on) { both([on](TAllocationPie& p) { p.LegendVisible = on; }); });
  legend->addSeparator();
  const char* legendStyles[] = {"Plain", "Left Value", "Right Value", "Left Percent", "Right Percent"};
  for (int i = 0; i < 5; ++i)
    connect(legend->addAction(legendStyles[i]), &QAction::triggered, this, [both, i, legendVisible] {
      legendVisible->setChecked(true);
      both([i](TAllocationPie& p) {
        p.LegendVisible = true;
        p.LegendStyle = static_cast<TAllocationPie::TLegendStyle>(i);
      });
    });
  for (TAllocationPie* pie : {portfoliosPie_, symbolsPie_}) {
    pie->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pie, &QWidget::customContextMenuRequested, this,
            [this, pie](const QPoint& at) { pieMenu_->popup(pie->mapToGlobal(at)); });
  }
}

void TfrmPortfolioList::BuildViewMenu() {
  viewButton_ = new QToolButton(toolbar_);
  viewButton_->setObjectName("btnDefaultView");
  viewButton_->setPopupMode(QToolButton::MenuButtonPopup);
  auto* views = new QMenu(viewButton_);
  views->setObjectName("pmnuViews");
  viewButton_->setMenu(views);
  // Right-aligned beside the currency.
  toolbar_->insertWidget(toolbar_->actions().back(), viewButton_);
  connect(viewButton_, &QToolButton::clicked, this, [this] {
    if (QAction* checked = GetCheckedMenuButton(viewButton_)) SelectView(checked->text().toStdString());
  });
  // The columns as built are the base new views copy and the view a user
  // starts with.
  const TVTHeader built = QuoteHeader(*quotes_);
  StringTreeHeaders().SaveView(kViewsName, kBaseViewName, kViewsGrid, built, false);
  if (TStringTreeHeader* base = StringTreeHeaders().Entries().Find(kViewsName, kBaseViewName, kViewsGrid)) {
    base->ColumnIds.clear();
    for (const TVTColumn& c : built.Columns) base->ColumnIds.push_back(c.ColumnId);
  }
  if (!StringTreeHeaders().Entries().Find(kViewsName, kDefaultViewName, kViewsGrid))
    StringTreeHeaders().SaveView(kViewsName, kDefaultViewName, kViewsGrid, built, false);
  SelectView(kDefaultViewName);
}

void TfrmPortfolioList::SaveCurrentView() {
  if (currentView_.empty()) return;
  StringTreeHeaders().SaveView(kViewsName, currentView_, kViewsGrid, QuoteHeader(*quotes_), false);
}

void TfrmPortfolioList::SelectView(const std::string& name) {
  if (name.empty() || name == currentView_) return;
  SaveCurrentView();
  currentView_ = name;
  FillViewsMenu(StringTreeHeaders(), kViewsName, viewButton_,
                [this](QAction* a) { SelectView(a->text().toStdString()); });
  SelectViewMenuItem(viewButton_, name);
  TVTHeader h = QuoteHeader(*quotes_);
  const QFontMetrics fm(quotes_->header()->font());
  StringTreeHeaders().LoadView(kViewsName, name, kViewsGrid, h,
                               [fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); });
  // A view from elsewhere may lack columns or hold unknown ones: only ours
  // are taken, and the symbol always shows.
  TVTHeader own = QuoteHeader(*quotes_);
  TakeSavedColumns(own, h);
  if (const int symbol = own.IndexOfColumnId(1); symbol >= 0) own.Columns[static_cast<std::size_t>(symbol)].SetVisible(true);
  for (const TVTColumn& c : own.Columns)
    if (!IsPictureColumn(c.ColumnId - 1)) quotes_->headerItem()->setText(c.ColumnId - 1, QString::fromStdString(c.Text));
  ShowHeaderOnView(own, *quotes_->header());
}

void TfrmPortfolioList::ConfigureView() {
  SaveCurrentView();
  TfrmConfigureView dialog(this, &StringTreeHeaders());
  dialog.setProperty("HelpContext", kConfigureViewHelp);
  dialog.SetFormName(kViewsName);
  dialog.SetGridName(kViewsGrid);
  dialog.SetViewName(currentView_);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string chosen = dialog.GetViewName();
  // The chosen view is read again even when its name is unchanged.
  currentView_.clear();
  SelectView(chosen.empty() ? std::string(kDefaultViewName) : chosen);
}

bool TfrmPortfolioList::CloseQuery() {
  SaveCurrentView();
  SetStreaming(false);
  awaiting_.clear();
  CheckDataComplete();
  try {
    const std::string folder = MainProgramFolder().string() + "/";
    std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(objectName().toStdString(), folder);
    entry->WriteString("Currency", currency_);
    TFormSettings::SaveSettings(objectName().toStdString(), *entry, folder);
  } catch (const std::exception&) {
    // An unreadable settings file only loses the choice.
  }
  return TSubjectForm::CloseQuery();
}

void TfrmPortfolioList::AssignColours() {
  const std::vector<TColor>& palette = PiePalette();
  const int last = static_cast<int>(palette.size()) - 1;
  int index = 0, number = 0;
  for (TConsolidatedPortfolioAccount& e : entries_) {
    e.PositionColours.clear();
    if (e.Kind == ckOwnPortfolio) {
      for (int i = 0; i < e.Portfolio->Positions.Count(); ++i, ++index)
        e.PositionColours.push_back(index < last ? palette[index] : clDefault);
      continue;
    }
    for (TBrokerAccountPortfolioOpenPosition& p : e.BrokerPortfolio->Positions) {
      p.Colour = index < last ? palette[index] : clDefault;
      p.Number = number++;
      ++index;
    }
  }
}

void TfrmPortfolioList::RebuildPies() {
  portfoliosPie_->Clear();
  symbolsPie_->Clear();
  for (const TConsolidatedPortfolioAccount& e : entries_) {
    if (!e.Include) continue;
    portfoliosPie_->Add(e.TotalValue() * PortfolioRate(e.Currency(), currency_), e.Name(), e.Colour);
    if (e.Kind == ckBrokerAccount) {
      for (const TBrokerAccountPortfolioOpenPosition& p : e.BrokerPortfolio->Positions)
        symbolsPie_->Add(p.MarketValue * PortfolioRate(p.Currency, currency_), p.Symbol.Symbol, p.Colour);
      continue;
    }
    for (int i = 0; i < e.Portfolio->Positions.Count(); ++i) {
      const TOpenPosition* position = e.Portfolio->Positions.GetPosition(i);
      symbolsPie_->Add(position->GetAbsoluteValue() * PortfolioRate(position->Currency, currency_),
                       position->Symbol.Symbol, e.PositionColours[i]);
    }
  }
}

TfrmPortfolioList::~TfrmPortfolioList() {
  if (HasBrokerIntegration()) BrokerIntegration()->Accounts.Detach(this);
  if (streaming_)
    for (int g = 0; g < groups_.Count(); ++g) groups_.GetItem(g)->SetActive(false, this);
  if (attached_) RemoteData()->Detach(this);
  // The rows point into the accounts.
  entries_.clear();
}

void TfrmPortfolioList::Reload() {
  entries_.clear();
  accounts_.Load();
  RefreshView();
}

void TfrmPortfolioList::AddAccount(std::int32_t id) {
  if (id < 0 || accounts_.IndexOfID(id) >= 0) return;
  auto account = std::make_unique<TAccount>();
  if (!account->Load(id)) return;
  accounts_.Add(std::move(account));
  // The quote list follows without reading the other accounts again.
  RefreshView();
}

void TfrmPortfolioList::AddPortfolio(std::int32_t id) {
  if (id < 0) return;
  auto portfolio = std::make_unique<TPortfolio>();
  if (!portfolio->Load(id) || portfolio->PortfolioType != 0) return;
  const int at = accounts_.IndexOfID(portfolio->DefaultAccountID);
  // A portfolio of an account not listed is not shown.
  if (at < 0) return;
  TAccount* account = accounts_.GetAccount(at);
  // Announced again, or read with its new account already: shown once.
  if (account->Portfolios.IndexOfID(id) >= 0) return;
  account->Portfolios.Add(std::move(portfolio));
  RefreshView();
}

void TfrmPortfolioList::Rebuild() {
  // Fresh entries: every one is included again.
  entries_.clear();
  const std::vector<TColor>& palette = PiePalette();
  auto colourAt = [&palette](std::size_t i) { return i < palette.size() ? palette[i] : clDefault; };
  std::int32_t nextAccount = 0, nextNumber = 0;
  for (int a = 0; a < accounts_.Count(); ++a) {
    TAccount* account = accounts_.GetAccount(a);
    nextAccount = account->ID + 1;
    for (int p = 0; p < account->Portfolios.Count(); ++p) {
      TConsolidatedPortfolioAccount e;
      e.Portfolio = account->Portfolios.GetPortfolio(p);
      e.Colour = colourAt(entries_.size());
      nextNumber = e.Portfolio->ID + 1;
      entries_.push_back(std::move(e));
    }
  }
  // The broker accounts continue the numbering after the own ones.
  if (IBrokerIntegrationManager* m = HasBrokerIntegration() ? BrokerIntegration() : nullptr)
    for (int i = 0; i < m->TradingAccountCount(); ++i) {
      TBrokerTradingAccount* account = m->GetTradingAccount(i);
      if (!account) continue;
      account->RebuildPortfolio();
      for (TBrokerAccountPortfolio& record : account->Portfolios) {
        TConsolidatedPortfolioAccount e;
        e.Kind = ckBrokerAccount;
        e.BrokerPortfolio = &record;
        record.Account = account;
        e.Colour = colourAt(entries_.size());
        record.SyntheticAccountID = nextAccount++;
        record.SyntheticPortfolioNumber = nextNumber++;
        entries_.push_back(std::move(e));
      }
    }
  AssignColours();
}

void TfrmPortfolioList::RefreshView() {
  const int current = grid_->currentRow();
  Rebuild();
  filling_ = true;
  grid_->setRowCount(static_cast<int>(entries_.size()));
  const QIcon own = style()->standardIcon(QStyle::SP_DirIcon);
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const TConsolidatedPortfolioAccount& e = entries_[r];
    auto* include = new QTableWidgetItem;
    include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    include->setCheckState(e.Include ? Qt::Checked : Qt::Unchecked);
    grid_->setItem(r, kIncludeCol, include);
    auto* image = new QTableWidgetItem;
    image->setIcon(e.Kind == ckOwnPortfolio ? own : style()->standardIcon(QStyle::SP_DriveNetIcon));
    grid_->setItem(r, kImageCol, image);
    const std::string texts[] = {e.Name(), e.Description(), std::to_string(e.OpenTrades()),
                                 CurrencyText(e.CashBalance()), CurrencyText(e.SecurityBalance()),
                                 CurrencyText(e.TotalValue())};
    for (int c = 2; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(texts[c - 2]));
      if (c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid_->setItem(r, c, item);
    }
  }
  filling_ = false;
  // Names and sums show whole; the footer follows the widths.
  platform::FitColumnsToHeaderAndContents(grid_);
  if (grid_->rowCount() > 0) grid_->setCurrentCell(std::clamp(current, 0, grid_->rowCount() - 1), 2);
  const TConsolidatedPortfolioAccount* focused = Focused();
  actOpen_->setEnabled(focused != nullptr);
  actEdit_->setEnabled(focused != nullptr);
  actDelete_->setEnabled(focused && focused->Kind == ckOwnPortfolio);
  UpdateFooter();
  RebuildPies();
  RefreshQuoteList(false);
}

void TfrmPortfolioList::UpdateFooter() {
  double sums[3] = {0, 0, 0};
  for (const TConsolidatedPortfolioAccount& e : entries_) {
    if (!e.Include) continue;
    sums[0] += e.CashBalance();
    sums[1] += e.SecurityBalance();
    sums[2] += e.TotalValue();
  }
  for (int i = 0; i < 3; ++i) {
    auto* item = new QTableWidgetItem(QString::fromStdString(CurrencyText(sums[i])));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer_->setItem(0, kFirstMoneyCol + i, item);
  }
}

TConsolidatedPortfolioAccount* TfrmPortfolioList::Focused() {
  const int row = grid_->currentRow();
  if (row < 0 || row >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[row];
}

void TfrmPortfolioList::OpenPortfolio() {
  TConsolidatedPortfolioAccount* e = Focused();
  if (!e) return;
  if (e->Kind == ckOwnPortfolio) return TPortfolioInterface::Instance().ShowPortfolioDetail(*e->Portfolio);
  if (TBrokerTradingAccount* account = e->BrokerPortfolio->Account)
    TGlobalForms::OpenBrokerAccount(account->Key, bcUS);
}

void TfrmPortfolioList::NewPortfolio() { ShowPortfolioCreate(this); }

void TfrmPortfolioList::EditPortfolio() {
  TConsolidatedPortfolioAccount* e = Focused();
  if (!e) return void(MessageDlg("Please select a Portfolio to Edit.", mtInformation, {mbOK}));
  if (e->Kind == ckBrokerAccount) {
    TBrokerTradingAccount* account = e->BrokerPortfolio->Account;
    if (account && account->Broker) account->Broker->EditAccountSettings(*account);
    return;
  }
  if (TPortfolioInterface::Instance().EditPortfolio(*e->Portfolio)) RefreshView();
}

void TfrmPortfolioList::DeletePortfolio() {
  TConsolidatedPortfolioAccount* e = Focused();
  if (!e) return void(MessageDlg("Please select a Portfolio to Delete.", mtInformation, {mbOK}));
  if (e->Kind == ckBrokerAccount)
    return void(MessageDlg("Please delete the Broker Account Definition via File | Settings", mtInformation, {mbOK}));
  if (!TPortfolioInterface::Instance().DeletePortfolio(*e->Portfolio)) return;
  // The window may already have reloaded on the deletion's broadcast.
  Reload();
}

void TfrmPortfolioList::RefreshQuoteList(bool reload) {
  if (reload) {
    entries_.clear();
    accounts_.Load();
    Rebuild();
  }
  flashing_.clear();
  if (streaming_)
    for (int g = 0; g < groups_.Count(); ++g) groups_.GetItem(g)->SetActive(false, this);
  quoteRows_.clear();
  quotes_->clear();
  groups_.Clear();
  for (int e = 0; e < static_cast<int>(entries_.size()); ++e) {
    const TConsolidatedPortfolioAccount& entry = entries_[e];
    if (!entry.Include) continue;
    TQuoteGroup* group = groups_.AddGroupWithId(entry.Number());
    group->Name = entry.Description();
    auto* node = new QTreeWidgetItem(quotes_);
    node->setFirstColumnSpanned(true);
    QFont bold = node->font(0);
    bold.setBold(true);
    node->setFont(0, bold);
    node->setData(0, Qt::UserRole, -1);
    for (int i = 0; i < entry.PositionCount(); ++i) {
      TSymbolRec symbol;
      if (entry.Kind == ckOwnPortfolio) {
        symbol = entry.Portfolio->Positions.GetPosition(i)->Symbol;
      } else {
        // A broker position names its symbol without an exchange at times:
        // the symbols database finds it by code, kind and country, else the
        // position is left out.
        TBrokerAccountPortfolioOpenPosition& position = entry.BrokerPortfolio->Positions[i];
        symbol = position.Symbol;
        if (symbol.Exchange.empty() && !FindBrokerSymbol(position, symbol)) continue;
      }
      bool local = false;
      if (TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase()) {
        try {
          local = db->FindSecurity(symbol, kPeriodDaily) != nullptr;
        } catch (const std::exception&) {
        }
      }
      if (entry.Kind == ckBrokerAccount) {
        try {
          if (SymbolsDatabase) SymbolsDatabase->CompleteSymbolRec(symbol);
        } catch (const std::exception&) {
        }
        if (!local) symbol.Description = "Price Information not available";
        entry.BrokerPortfolio->Positions[i].Symbol = symbol;
      }
      auto quote = std::make_unique<TWatchListQuote>(symbol);
      quote->SetGroup(entry.Number());
      if (entry.Kind == ckOwnPortfolio || local) quote->Refresh();
      TWatchListQuote* kept = quote.get();
      groups_.AddQuote(std::move(quote));
      quoteRows_.push_back({e, i, kept, local, entry.Kind == ckBrokerAccount});
      auto* item = new QTreeWidgetItem(node);
      item->setData(0, Qt::UserRole, static_cast<int>(quoteRows_.size()) - 1);
      WriteQuoteRow(item, quoteRows_.back());
    }
    node->setText(0, QString::fromStdString(group->GetCaption()));
    node->setExpanded(true);
    if (streaming_) group->SetActive(true, this);
  }
  ApplySort();
}

void TfrmPortfolioList::WriteQuoteRow(QTreeWidgetItem* item, const TQuoteRow& row) {
  const TConsolidatedPortfolioAccount& entry = entries_[row.Entry];
  const TOpenPosition* p = row.Broker ? nullptr : entry.Portfolio->Positions.GetPosition(row.Position);
  const TBrokerAccountPortfolioOpenPosition* b = row.Broker ? &entry.BrokerPortfolio->Positions[row.Position] : nullptr;
  const TWatchListQuote& q = *row.Quote;
  for (int c = 0; c < static_cast<int>(std::size(kQuoteColumns)); ++c) {
    std::string text;
    auto own = [&](const char* format, int field, const std::string& brokerText) {
      if (p)
        p->FormatColumnWith(format, field, text, 1);
      else
        text = brokerText;
    };
    if (IsPictureColumn(c)) {
      TSymbolCommand command;
      const char* hint = "";
      const TQuoteField f = kQuoteColumns[c].Field;
      if (ImageCommandOf(f, command, hint)) {
        item->setIcon(c, CellIcon(f));
        item->setToolTip(c, QString::fromStdString(hint + q.Symbol.Symbol));
      } else {
        const int direction = q.GetQuoteDirection();
        item->setIcon(c, CellIcon(f, direction));
        item->setToolTip(c, QString::fromStdString(QuoteDirectionText(direction)));
        item->setData(c, Qt::UserRole, direction);
      }
      continue;
    }
    try {
      switch (kQuoteColumns[c].Field) {
        case qfSymbol: text = q.Symbol.Symbol; break;
        case qfDescription: text = q.Symbol.Description; break;
        case qfLast: text = FormatFloat(kPriceFormat, q.GetValue(qvLast)); break;
        case qfChange: text = FormatFloat(kChangeFormat, q.GetChange()); break;
        case qfChangePercent: text = FormatFloat(kPercentFormat, q.GetQuoteChangeRatio() * 100); break;
        case qfVolume: text = FormatFloat("0", q.GetValue(qvCumVolume)); break;
        case qfBid: text = FormatFloat(kPriceFormat, q.GetValue(qvBid)); break;
        case qfAsk: text = FormatFloat(kPriceFormat, q.GetValue(qvAsk)); break;
        case qfHigh: text = FormatFloat(kPriceFormat, q.GetValue(qvHigh)); break;
        case qfLow: text = FormatFloat(kPriceFormat, q.GetValue(qvLow)); break;
        case qfOpen: text = FormatFloat(kPriceFormat, q.GetValue(qvOpen)); break;
        case qfExchange: text = p ? p->Symbol.Exchange : q.Symbol.Exchange; break;
        case qfLastTraded: text = q.FormatQuoteLocalDateTime(); break;
        case qfExchangeTraded: text = q.FormatQuoteDateTime(); break;
        case qfPrevVolume:
          text = q.PreviousRecord() ? std::to_string(q.PreviousRecord()->Volume) : std::string("-");
          break;
        case qfPrevOpenInterest:
          text = q.PreviousRecord() ? std::to_string(q.PreviousRecord()->OpenInterest) : std::string("-");
          break;
        case qfInstrument: text = q.Symbol.Instrument; break;
        case qfPrevClose: text = FormatFloat(kPriceFormat, q.GetValue(qvPreviousClose)); break;
        case qfOpenInterest: text = FormatFloat("0", q.GetValue(qvOpenInterest)); break;
        case qfTickSize: text = FormatFloat("0", q.GetValue(qvTradeVolume)); break;
        case qfChangeFromOpen: text = FormatFloat(kChangeFormat, q.GetChangeFromOpen()); break;
        case qfChangeFromOpenPercent: {
          const double open = q.GetValue(qvOpen);
          text = FormatFloat(kPercentFormat, open == 0 ? 0 : q.GetChangeFromOpen() / open * 100);
          break;
        }
        // The position's own texts, as its other lists show them; a broker
        // row knows its quantity and perhaps its profit.
        case qfQuantity: own("0", mdfFillQuantity, IntToStr(b ? b->Quantity : 0)); break;
        case qfProfit:
          own(kPriceFormat, mdfProfitDollars, b && b->ProfitKnown ? FormatFloat(kPriceFormat, b->Profit) : kUnavailable);
          break;
        case qfEntryPrice: own(kPriceFormat, mdfEntryPrice, kUnavailable); break;
        case qfMarketValue: own(kPriceFormat, mdfMarketValue, kUnavailable); break;
        case qfCommission: own(kPriceFormat, mdfFees, kUnavailable); break;
        case qfProfitPoints: own(kPriceFormat, mdfProfitPoints, kUnavailable); break;
        case qfProfitPercent: own(kPercentFormat, mdfProfitPercent, kUnavailable); break;
        default: break;
      }
    } catch (const std::exception&) {
      text.clear();
    }
    item->setText(c, QString::fromStdString(text));
    if (kQuoteColumns[c].Right) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    const TMivoDisplayField field = QuoteFieldOf(kQuoteColumns[c].Field);
    if (field != mdfNone) {
      const TColor colour = q.GetFieldColor(field);
      item->setForeground(c, colour == clNone || colour == clDefault ? QBrush() : QBrush(platform::ToQColor(colour)));
      // While streaming a value that just changed stands out.
      item->setBackground(c, streaming_ && q.QuoteFieldChangedRecently(field) ? QBrush(Qt::yellow) : QBrush());
    }
  }
}

void TfrmPortfolioList::UpdateSymbolPrice(const std::string& symbolKey) {
  for (int g = 0; g < quotes_->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = quotes_->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) {
      QTreeWidgetItem* item = group->child(i);
      const int at = item->data(0, Qt::UserRole).toInt();
      if (at < 0 || at >= static_cast<int>(quoteRows_.size())) continue;
      TQuoteRow& row = quoteRows_[at];
      if (SymbolRecToShortKey(row.Quote->Symbol) != symbolKey || !row.Quote->Refresh()) continue;
      if (std::find(flashing_.begin(), flashing_.end(), row.Quote) == flashing_.end()) flashing_.push_back(row.Quote);
      if (!row.Broker)
        entries_[row.Entry].Portfolio->Positions.GetPosition(row.Position)->SetPrice(row.Quote->GetValue(qvLast), true);
      WriteQuoteRow(item, row);
      const int groupAt = groups_.IndexOfId(entries_[row.Entry].Number());
      if (TQuoteGroup* qg = groups_.GetItem(groupAt)) group->setText(0, QString::fromStdString(qg->GetCaption()));
      RebuildPies();
      if (!flashing_.empty() && !flashTimer_->isActive()) flashTimer_->start();
      awaiting_.erase(symbolKey);
      if (!streaming_) CheckDataComplete();
      return;
    }
  }
}

void TfrmPortfolioList::PrintAccountListing() {
  platform::TExtPrinter* printer = platform::ExtPrinter();
  printer->SetOrientation(platform::poLandscape);
  printer->SetTitle("Account Listing");
  platform::TExtPrintDialog dialog;
  if (!dialog.Execute()) return;
  const int copies = dialog.Copies();
  const std::string product =
      GlobalProperties()->ProductTitle.empty() ? std::string("Mivo Desk") : GlobalProperties()->ProductTitle;
  const std::string footer =
      "Printed by " + product + " on " + FormatDateTime("dddddd \"at\" h:nn am/pm", Now());

  // The rows in tree order: a group, then its positions.
  std::vector<QTreeWidgetItem*> rows;
  for (int g = 0; g < quotes_->topLevelItemCount(); ++g) {
    rows.push_back(quotes_->topLevelItem(g));
    for (int i = 0; i < quotes_->topLevelItem(g)->childCount(); ++i) rows.push_back(quotes_->topLevelItem(g)->child(i));
  }
  std::vector<int> columns;
  // The pictures have no text to print.
  for (int c = 0; c < quotes_->columnCount(); ++c)
    if (!quotes_->isColumnHidden(c) && !(c < static_cast<int>(std::size(kQuoteColumns)) && IsPictureColumn(c)))
      columns.push_back(c);
  std::sort(columns.begin(), columns.end(),
            [this](int a, int b) { return quotes_->header()->visualIndex(a) < quotes_->header()->visualIndex(b); });

  TfrmPrintingStatus status(this);
  status.OnPrint = [&](bool& cancelled) {
    printer->SetNumCopies(std::max(1, copies));
    printer->BeginDoc();
    try {
      platform::TCanvas& c = printer->GetCanvas();
      const TAccountListingMetrics m = AccountListingMetrics();
      const int W = printer->GetPageWidth(), H = printer->GetPageHeight();
      const int rowH = m.RowHeight, perPage = m.RowsPerPage;
      const int margin = static_cast<int>(std::lround(20.0 * printer->PixelsPerInch() / std::max(1, logicalDpiX())));
      int totalWidth = 0;
      for (int col : columns) totalWidth += quotes_->columnWidth(col);
      std::vector<int> xs;
      int x = margin;
      for (int col : columns) {
        xs.push_back(x);
        x += static_cast<int>(std::lround(double(quotes_->columnWidth(col)) / std::max(1, totalWidth) * (W - margin)));
      }
      auto clipOf = [&](std::size_t i) { return i + 1 < xs.size() ? xs[i + 1] - 5 : W; };
      const int pages = AccountListingPageCount(static_cast<int>(rows.size()), perPage);
      std::size_t next = 0;
      for (int page = 1; page <= pages && !cancelled; ++page) {
        if (page > 1) printer->NewPage();
        c.Font.SetStyle(platform::fsBold);
        const std::string pageText = "Page " + std::to_string(page) + " of " + std::to_string(pages);
        status.lblStatus->setText(QString::fromStdString(pageText));
        c.TextOut(margin, 0, "Account Listing");
        c.TextOut(W - c.TextWidth(pageText), 0, pageText);
        int y = 2 * rowH;
        for (std::size_t i = 0; i < columns.size(); ++i)
          c.TextRect({xs[i], y, clipOf(i), y + rowH}, xs[i], y, quotes_->headerItem()->text(columns[i]).toStdString());
        y += 2 * rowH;
        c.Font.SetStyle(0);
        int printed = 0;
        while (next < rows.size() && printed < perPage && y + rowH <= H - 3 * rowH) {
          QTreeWidgetItem* r = rows[next++];
          if (!r->parent()) {
            c.Brush.Style = platform::bsSolid;
            c.Brush.Color = clBtnFace;
            const int left = xs.size() > 1 ? xs[1] : margin;
            c.FillRect({left, y, W - 5, y + rowH});
            c.Brush.Style = platform::bsClear;
            c.TextOut(left, y, r->text(0).toStdString());
          } else {
            for (std::size_t i = 0; i < columns.size(); ++i)
              c.TextRect({xs[i], y, clipOf(i), y + rowH}, xs[i], y, r->text(columns[i]).toStdString());
          }
          y += rowH;
          ++printed;
          QApplication::processEvents();
          if (cancelled) break;
        }
        c.Font.SetStyle(platform::fsBold);
        c.Pen.Color = clBlack;
        c.MoveTo(0, H - 2 * rowH);
        c.LineTo(W, H - 2 * rowH);
        c.TextOut((W - c.TextWidth(footer)) / 2, H - rowH * 3 / 2, footer);
      }
    } catch (...) {
      printer->EndDoc();
      throw;
    }
    printer->EndDoc();
  };
  try {
    status.Execute();
  } catch (const std::exception& e) {
    MessageDlg(std::string("The Account Listing could not be printed: ") + e.what(), mtError, {mbOK});
  }
}

void TfrmPortfolioList::Update(std::int32_t code, const std::string& data) {
  // Saved, deleted or new transactions, portfolios and accounts change the values.
  switch (code) {
    case 41: case 42: case 43: case 44: case 47: Reload(); break;
    case 48: AddPortfolio(static_cast<std::int32_t>(StrToIntDef(data, -1))); break;
    case 51: AddAccount(static_cast<std::int32_t>(StrToIntDef(data, -1))); break;
    case 60: RefreshView(); break;
    case 239: case 240: case 241: case 242: case 243: case 244: case 250: Reload(); break;
    case 62: UpdateSymbolPrice(data); break;
    case 66:
      // The quote cannot be delivered: it is no longer awaited.
      if (awaiting_.erase(data) > 0 && !streaming_) CheckDataComplete();
      break;
    default: break;
  }
  TSubjectForm::Update(code, data);
}

void RegisterPortfolioListWindow() {
  TGlobalForms::UnregisterWindowClass(kClassCaption);
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmPortfolioList>("TfrmPortfolioList"));
}

}  // namespace mivo
