#include "shell/forms/AccessBar.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "chart/ChartRegistries.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "platform/qt/SystemColors.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/MIVOControls.h"

namespace mivo {

namespace fs = std::filesystem;


namespace {

const char* const kDataTypeNames[] = {"adtNone",           "adtStandardCursor", "adtTextTool", "adtDrawingTool",
                                      "adtOverlayIndicator", "adtIndicator",     "adtHiLite"};

TAccessDataType DataTypeByName(const std::string& name) {
  for (int i = 0; i < 7; ++i)
    if (name == kDataTypeNames[i]) return static_cast<TAccessDataType>(i);
  return adtNone;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
QColor C(TColor c) { return platform::ToQColor(c); }

bool SameText(const std::string& a, const std::string& b) {
  return Q(a).compare(Q(b), Qt::CaseInsensitive) == 0;
}

bool Listed(const TSeriesAgentList& list, const std::string& name) { return list.IndexOf(name) >= 0; }

std::vector<std::string> Captions(const TSeriesAgentList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Caption(i));
  return out;
}

bool IsGridPage(TAccessType p) {
  return p == atDrawingTools || p == atIndicators || p == atHiLites || p == atChartFavourites;
}

const char* GridHeader(TAccessType p) {
  switch (p) {
    case atDrawingTools: return "Drawing Tools";
    case atIndicators: return "Indicators";
    case atHiLites: return "HiLites";
    case atChartFavourites: return "Favorites";
    default: return "";
  }
}

// The page monitor's pictures: the plain and the selected middle and right
// images, drawn once.
QPixmap MiddleImage(bool selected) {
  QPixmap p(8, TPageMonitorGrid::kRowHeight);
  QPainter g(&p);
  QLinearGradient grad(0, 0, 0, p.height());
  if (selected) {
    grad.setColorAt(0, QColor(74, 124, 196));
    grad.setColorAt(1, QColor(31, 76, 148));
  } else {
    grad.setColorAt(0, QColor(250, 251, 253));
    grad.setColorAt(1, QColor(218, 225, 236));
  }
  g.fillRect(p.rect(), grad);
  g.setPen(selected ? QColor(22, 56, 112) : QColor(188, 198, 214));
  g.drawLine(0, p.height() - 1, p.width(), p.height() - 1);
  return p;
}

QPixmap RightImage(bool selected) {
  QPixmap p(TPageMonitorGrid::kCloseWidth, TPageMonitorGrid::kRowHeight);
  QPainter g(&p);
  g.drawPixmap(p.rect(), MiddleImage(selected));
  g.setRenderHint(QPainter::Antialiasing);
  const QPointF c(p.width() / 2.0, p.height() / 2.0);
  g.setPen(QPen(selected ? QColor(255, 255, 255) : QColor(150, 40, 40), 2));
  g.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
  g.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
  return p;
}

QPixmap Glyph(const std::function<void(QPainter&)>& draw, int size = 16) {
  QPixmap p(size, size);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  draw(g);
  return p;
}

// The pin (auto-hide on) and unpin pictures of the page monitor's caption.
QPixmap PinImage(bool pinned) {
  return Glyph([pinned](QPainter& g) {
    g.setPen(QPen(QColor(40, 40, 40), 1.4));
    if (pinned) {
      g.drawRect(QRectF(5.5, 2.5, 5, 7));
      g.drawLine(QPointF(3, 9.5), QPointF(13, 9.5));
      g.drawLine(QPointF(8, 9.5), QPointF(8, 14));
    } else {
      g.drawRect(QRectF(2.5, 5.5, 7, 5));
      g.drawLine(QPointF(9.5, 3), QPointF(9.5, 13));
      g.drawLine(QPointF(9.5, 8), QPointF(14, 8));
    }
  });
}

// The docking caption's text: drawn once 1 pixel right and down in the
// shadow colour, then in the caption colour, on one line, cut with an ellipsis.
class TDockCaptionLabel : public QLabel {
public:
  using QLabel::QLabel;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = contentsRect().adjusted(0, 0, -1, -1);
    const QString t = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    p.setPen(C(9337706));
    p.drawText(r.translated(1, 1), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, t);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, t);
  }
};

}  // namespace

// --- favourites ----------------------------------------------------------------------------------

std::string TChartFavourites::FileName() const { return folder_ + "Settings/ChartDefaults/ChartFavorites.chd"; }

void TChartFavourites::Load() {
  Items.clear();
  std::error_code ec;
  fs::create_directories(fs::path(folder_) / "Settings" / "ChartDefaults", ec);
  if (!fs::exists(FileName(), ec)) return;
  try {
    TObjectFiler filer;
    filer.LoadFromFile(FileName());
    for (int i = 0; i < filer.Objects().Count(); ++i) {
      TObjectFilerObject* o = filer.Objects().GetItem(i);
      if (o->Name() != "ChartFavorites") continue;
      for (int c = 0; c < o->Objects().Count(); ++c) {
        TObjectFilerObject* item = o->Objects().GetItem(c);
        // Files of earlier builds named the item "Item".
        std::string name = item->ReadString("ItemName", item->ReadString("Item", ""));
        Items.push_back({DataTypeByName(item->ReadString("AccessDataType", "")), name});
      }
      break;
    }
  } catch (...) {
    Items.clear();  // an unreadable file gives an empty list
  }
}

void TChartFavourites::Save() const {
  TObjectFiler filer;
  auto root = std::make_unique<TObjectFilerObject>("ChartFavorites");
  for (const TChartFavourite& f : Items) {
    auto item = std::make_unique<TObjectFilerObject>("Favorite");
    item->WriteString("AccessDataType", kDataTypeNames[f.Kind < 7 ? f.Kind : 0]);
    item->WriteString("ItemName", f.Item);
    root->Objects().Add(std::move(item));
  }
  filer.Objects().Add(std::move(root));
  std::error_code ec;
  fs::create_directories(fs::path(FileName()).parent_path(), ec);
  try {
    filer.SaveToFile(FileName());
  } catch (...) {
  }
}

int TChartFavourites::IndexOf(TAccessDataType Kind, const std::string& Item) const {
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Kind == Kind && SameText(Items[i].Item, Item)) return static_cast<int>(i);
  return -1;
}

bool TChartFavourites::Add(TAccessDataType Kind, const std::string& Item) {
  if (IndexOf(Kind, Item) >= 0) return false;
  Items.push_back({Kind, Item});
  return true;
}

bool TChartFavourites::Remove(TAccessDataType Kind, const std::string& Item) {
  int i = IndexOf(Kind, Item);
  if (i < 0) return false;
  Items.erase(Items.begin() + i);
  return true;
}

void TChartFavourites::Purge() {
  std::erase_if(Items, [](const TChartFavourite& f) {
    switch (f.Kind) {
      case adtDrawingTool: return DrawingToolRegister().IndexOf(f.Item) < 0;
      case adtOverlayIndicator: return !Listed(OverlayIndicators(), f.Item);
      case adtIndicator: return !Listed(WindowIndicators(), f.Item);
      case adtHiLite: return !Listed(HiLiteAgents(), f.Item);
      case adtStandardCursor:
      case adtTextTool: return false;
      default: return true;
    }
  });
}

// --- the open-pages grid --------------------------------------------------------------------------

TPageMonitorGrid::TPageMonitorGrid(TAccessBarFrame& Frame, QWidget* Parent) : QWidget(Parent), frame_(Frame) {
  setObjectName("grdPageMonitor");
  setMinimumHeight(kHeaderHeight + 2 * kRowHeight);
  empty_ = new QWidget(this);
  empty_->setObjectName("pnlPageMonitorEmpty");
  empty_->setAutoFillBackground(true);
  QPalette pal = empty_->palette();
  pal.setColor(QPalette::Window, QColor(236, 239, 244));
  empty_->setPalette(pal);
}

int TPageMonitorGrid::RowCount() const { return static_cast<int>(frame_.OpenWindows.size()); }

int TPageMonitorGrid::ColumnWidth(int Tag) const {
  switch (Tag) {
    case 0: return kIconWidth;
    case 2: return kCloseWidth;
    default: return std::max(0, width() - kIconWidth - kCloseWidth);
  }
}

QRect TPageMonitorGrid::CellRect(int Row, int Tag) const {
  int x = Tag == 0 ? 0 : Tag == 1 ? kIconWidth : kIconWidth + ColumnWidth(1);
  return {x, kHeaderHeight + Row * kRowHeight, ColumnWidth(Tag), kRowHeight};
}

int TPageMonitorGrid::RowAt(const QPoint& P) const {
  if (P.y() < kHeaderHeight || P.x() < 0 || P.x() >= width()) return -1;
  int row = (P.y() - kHeaderHeight) / kRowHeight;
  return row < RowCount() ? row : -1;
}

int TPageMonitorGrid::ColumnAt(const QPoint& P) const {
  if (P.x() < kIconWidth) return 0;
  if (P.x() >= kIconWidth + ColumnWidth(1)) return 2;
  return 1;
}

QPixmap TPageMonitorGrid::KindIcon(TTabFormType Kind) {
  switch (Kind) {
    case tabChart:
    case tabVolatilityChart:
    case tabVolatilitySkew:
    case tabOptionGraphs:
      return Glyph([](QPainter& g) {
        g.setPen(QPen(QColor(0, 128, 0), 1.6));
        const int xs[] = {3, 6, 9, 12};
        const int lo[] = {11, 8, 10, 5};
        const int hi[] = {6, 3, 5, 2};
        for (int i = 0; i < 4; ++i) {
          g.drawLine(xs[i], lo[i] + 3, xs[i], hi[i]);
          g.drawLine(xs[i], (lo[i] + hi[i]) / 2, xs[i] + 2, (lo[i] + hi[i]) / 2);
        }
      });
    case tabSplitScreen:
      return Glyph([](QPainter& g) {
        g.setPen(QColor(40, 70, 130));
        g.setBrush(QColor(220, 230, 248));
        g.drawRect(1, 2, 6, 5);
        g.drawRect(9, 2, 6, 5);
        g.drawRect(1, 9, 6, 5);
        g.drawRect(9, 9, 6, 5);
      });
    case tabWatchList:
    case tabOptionChain:
    case tabWarrantChain:
    case tabFutureChains:
    case tabPriceData:
    case tabFXPairs:
      return Glyph([](QPainter& g) {
        g.setPen(QColor(60, 60, 60));
        g.setBrush(Qt::white);
        g.drawRect(1, 1, 13, 13);
        g.setPen(QColor(30, 90, 170));
        for (int y = 4; y < 14; y += 3) g.drawLine(3, y, 12, y);
      });
    case tabPortfolio:
    case tabAccount:
    case tabBrokingAccountView:
      return Glyph([](QPainter& g) {
        g.setPen(QColor(60, 60, 60));
        g.setBrush(QColor(250, 200, 60));
        g.drawPie(QRectF(1.5, 1.5, 13, 13), 0, 270 * 16);
        g.setBrush(QColor(70, 130, 200));
        g.drawPie(QRectF(1.5, 1.5, 13, 13), 270 * 16, 90 * 16);
      });
    case tabMarketScan:
    case tabFundScan:
    case tabTradeScan:
    case tabTradeScanResults:
    case tabOptionScan:
    case tabPrecomputed:
    case tabPrecomputedStrategy:
      return Glyph([](QPainter& g) {
        g.setPen(QPen(QColor(50, 50, 50), 1.6));
        g.drawEllipse(QRectF(2, 2, 8, 8));
        g.drawLine(QPointF(9, 9), QPointF(14, 14));
      });
    case tabStartPage:
    case tabMivoDesk:
    case tabWebBrowser:
    case tabSorvane:
    case tabSorvaneDetail:
    case tabNorvessa:
    case tabBlog:
    case tabCommunity:
    case tabSupportCenter:
      return Glyph([](QPainter& g) {
        g.setPen(QColor(20, 80, 150));
        g.setBrush(QColor(200, 225, 250));
        g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        g.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        g.drawEllipse(QRectF(5, 1.5, 6, 13));
      });
    default:
      return Glyph([](QPainter& g) {
        g.setPen(QColor(60, 60, 60));
        g.setBrush(Qt::white);
        g.drawRect(1, 2, 13, 11);
        g.fillRect(2, 3, 12, 3, QColor(40, 80, 160));
      });
  }
}

void TPageMonitorGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(236, 239, 244));
  // The column header.
  QLinearGradient head(0, 0, 0, kHeaderHeight);
  head.setColorAt(0, QColor(245, 246, 248));
  head.setColorAt(1, QColor(208, 213, 222));
  p.fillRect(0, 0, width(), kHeaderHeight, head);
  p.setPen(QColor(150, 158, 172));
  p.drawLine(0, kHeaderHeight - 1, width(), kHeaderHeight - 1);
  p.setPen(Qt::black);
  p.drawText(QRect(kIconWidth + 5, 0, ColumnWidth(1), kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
             "Open Pages");
  static const QPixmap middle[2] = {MiddleImage(false), MiddleImage(true)};
  static const QPixmap right[2] = {RightImage(false), RightImage(true)};
  const int selected = frame_.SelectedRow();
  for (int row = 0; row < RowCount(); ++row) {
    TSubjectForm* form = frame_.OpenWindows[static_cast<std::size_t>(row)]->Form;
    const int s = row == selected ? 1 : 0;
    // Column 0: the window's icon on the middle image.
    QRect cell = CellRect(row, 0);
    p.drawPixmap(cell, middle[s]);
    QPixmap icon = form->windowIcon().isNull() ? KindIcon(form->FormType) : form->windowIcon().pixmap(16, 16);
    p.drawPixmap(cell.center() - QPoint(icon.width() / 2 - 1, icon.height() / 2 - 1), icon);
    // Column 1: the description, "&" shown as it is.
    cell = CellRect(row, 1);
    p.drawPixmap(cell, middle[s]);
    p.setPen(s ? Qt::white : Qt::black);
    p.drawText(TextRect(row), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ShownText(row));
    // Column 2: the close button.
    p.drawPixmap(CellRect(row, 2), right[s]);
  }
}

QRect TPageMonitorGrid::TextRect(int Row) const { return CellRect(Row, 1).adjusted(5, 5, -2, 0); }

QString TPageMonitorGrid::RowToolTip(int Row) const {
  if (Row < 0 || Row >= RowCount()) return {};
  // A window that cannot describe itself is named by its title: no row is blank.
  TSubjectForm* form = frame_.OpenWindows[static_cast<std::size_t>(Row)]->Form;
  const std::string description = form->GetDescription();
  return Q(description.empty() ? form->GetWindowTitle() : description);
}

QString TPageMonitorGrid::ShownText(int Row) const {
  const QString whole = RowToolTip(Row);
  const int width = TextRect(Row).width();
  const QString cut = fontMetrics().elidedText(whole, Qt::ElideRight, width);
  // Two windows whose names differ only past the cut ("Trading System -
  // Untitled 1" and "- Untitled 2") would read alike: theirs are cut in the
  // middle, so that the ends that tell them apart show.
  if (cut == whole) return cut;
  for (int other = 0; other < RowCount(); ++other)
    if (other != Row && RowToolTip(other) != whole &&
        fontMetrics().elidedText(RowToolTip(other), Qt::ElideRight, width) == cut)
      return fontMetrics().elidedText(whole, Qt::ElideMiddle, width);
  return cut;
}

bool TPageMonitorGrid::event(QEvent* e) {
  if (e->type() != QEvent::ToolTip) return QWidget::event(e);
  // Windows of one name (a trading system's rule editors) differ past the
  // cut: the tooltip tells them apart.
  auto* he = static_cast<QHelpEvent*>(e);
  const int row = RowAt(he->pos());
  if (row < 0 || ColumnAt(he->pos()) == 2) {
    QToolTip::hideText();
    e->ignore();
    return true;
  }
  const QString whole = RowToolTip(row);
  QToolTip::showText(he->globalPos(), Qt::mightBeRichText(whole) ? "<qt>" + whole.toHtmlEscaped() + "</qt>" : whole,
                     this, CellRect(row, 1));
  return true;
}

void TPageMonitorGrid::mousePressEvent(QMouseEvent* e) {
  pressedRow_ = -1;
  if (e->button() != Qt::LeftButton) return;
  int row = RowAt(e->pos());
  if (row < 0) return;
  pressedRow_ = row;
  if (ColumnAt(e->pos()) != 2) frame_.ChooseRow(row);
}

void TPageMonitorGrid::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  int row = RowAt(e->pos());
  int pressed = pressedRow_;
  pressedRow_ = -1;
  if (row < 0 || row != pressed || ColumnAt(e->pos()) != 2) return;
  QPointer<TSubjectForm> form(frame_.OpenWindows[static_cast<std::size_t>(row)]->Form);
  auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  if (sub)
    sub->close();
  else
    form->close();
}

void TPageMonitorGrid::resizeEvent(QResizeEvent*) {
  empty_->setGeometry(rect());
  update();
}

// --- the access tree ----------------------------------------------------------------------------

TAccessTree::TAccessTree(TAccessBar& Bar, QWidget* Parent) : QWidget(Parent), bar_(Bar) {
  setObjectName("tvAccess");
  setMouseTracking(true);
  setMinimumHeight(60);
  setAttribute(Qt::WA_Hover);
}

bool TAccessTree::GridPage() const { return IsGridPage(bar_.frame_.CurrentAccessPage); }

int TAccessTree::ColumnWidth(int Column) const {
  if (!GridPage()) return width();
  return Column < columns_ ? kImageSize + 2 : filler_;
}

int TAccessTree::ColumnCount() const { return GridPage() ? columns_ + (filler_ > 0 ? 1 : 0) : 1; }

int TAccessTree::RowCount() const {
  if (!GridPage()) return static_cast<int>(ListRows.size());
  return (static_cast<int>(bar_.PageItems(bar_.frame_.CurrentAccessPage).size()) + columns_ - 1) / columns_;
}

QRect TAccessTree::CellRect(int Cell) const {
  int row = Cell / columns_, col = Cell % columns_;
  return {col * (kImageSize + 2), kHeaderHeight + row * NodeHeight(), kImageSize + 2, NodeHeight()};
}

int TAccessTree::CellAt(const QPoint& P) const {
  if (!GridPage() || P.y() < kHeaderHeight || P.x() < 0) return -1;
  int col = P.x() / (kImageSize + 2);
  if (col >= columns_) return -1;
  int cell = (P.y() - kHeaderHeight) / NodeHeight() * columns_ + col;
  return cell < static_cast<int>(cells_.size()) ? cell : -1;
}

int TAccessTree::ListRowAt(const QPoint& P) const {
  if (GridPage() || P.y() < 0) return -1;
  int row = P.y() / kListRowHeight;
  return row < static_cast<int>(ListRows.size()) ? row : -1;
}

void TAccessTree::Build() {
  const int cellWidth = kImageSize + 2;
  const int w = std::max(width(), 1);
  columns_ = std::max(1, w / cellWidth);
  filler_ = w >= cellWidth ? w % cellWidth : 0;
  pressed_ = hot_ = -1;
  update();
}

QString TAccessTree::EmptyNote() const {
  switch (bar_.frame_.CurrentAccessPage) {
    case atQuotePages:
      return ListRows.empty() ? "No quote lists are saved yet: Quotes > New Quote List makes one, and its Save keeps "
                                "it here."
                              : QString();
    case atRemoteAction:
      return ListRows.empty() ? "No requests to the data service yet." : QString();
    case atChartFavourites:
      return bar_.PageItems(atChartFavourites).empty()
                 ? "No favourites yet: right-click a drawing tool, an indicator or a HiLite and choose Add To "
                   "Favorites."
                 : QString();
    default:
      return {};
  }
}

void TAccessTree::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (const QString note = EmptyNote(); !note.isEmpty()) {
    p.setPen(QColor(110, 110, 110));
    p.drawText(rect().adjusted(6, GridPage() ? kHeaderHeight + 6 : 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap,
               note);
  }
  if (!GridPage()) {
    for (int row = 0; row < static_cast<int>(ListRows.size()); ++row) {
      const TListRow& r = ListRows[static_cast<std::size_t>(row)];
      QRect cell(0, row * kListRowHeight, width(), kListRowHeight);
      const bool selected = row == SelectedListRow;
      QColor back = r.Color != clNone ? C(r.Color) : (row % 2 == 0 ? C(15657699) : QColor(Qt::white));
      if (selected) back = QColor(0, 128, 255);
      p.fillRect(cell, back);
      p.setPen(selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
      QRect text = cell.adjusted(r.HasPicture ? 20 : 2, 0, -2, 0);
      p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                 fontMetrics().elidedText(Q(r.Text), Qt::ElideRight, text.width()));
    }
    return;
  }
  // The header names the page.
  p.fillRect(0, 0, width(), kHeaderHeight, QColor(228, 232, 240));
  p.setPen(QColor(40, 40, 40));
  p.drawText(QRect(4, 0, width() - 4, kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
             GridHeader(bar_.frame_.CurrentAccessPage));
  const bool allAvailable = bar_.frame_.CurrentAccessPage == atDrawingTools;
  const QColor shade = C(TGlobalForms::AccessBarColor());
  const QColor hotColor = C(TGlobalForms::HotTrackColor());
  const QColor frameColor = palette().color(QPalette::Highlight);
  for (int n = 0; n < static_cast<int>(cells_.size()); ++n) {
    const TAccessCell& cell = cells_[static_cast<std::size_t>(n)];
    QRect r = CellRect(n);
    if (cell.Kind == adtNone) continue;
    const bool available = allAvailable || cell.HasStudy;
    if (!available) p.fillRect(r, shade);
    if (cell.IsShown || cell.Toggle || n == pressed_ || n == hot_) {
      p.fillRect(r, hotColor);
      p.setPen(frameColor);
      p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    QPixmap icon = TAccessBar::ItemImage ? TAccessBar::ItemImage(cell.Kind, cell.Name)
                                         : TAccessBar::DefaultItemImage(cell.Kind, cell.Name);
    if (!icon.isNull()) p.drawPixmap(r.center() - QPoint(icon.width() / 2 - 1, icon.height() / 2 - 1), icon);
  }
}

bool TAccessTree::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* he = static_cast<QHelpEvent*>(e);
    std::string text = bar_.AccessCellHint(CellAt(he->pos()));
    if (text.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(he->globalPos(), Q(text), this, QRect(he->pos(), QSize(1, 1)));
    return true;
  }
  return QWidget::event(e);
}

void TAccessTree::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (!GridPage()) {
    SelectedListRow = ListRowAt(e->pos());
    update();
    return;
  }
  int cell = CellAt(e->pos());
  pressed_ = cell >= 0 && cells_[static_cast<std::size_t>(cell)].Kind != adtNone ? cell : -1;
  if (pressed_ >= 0) bar_.hint_->setText(Q(bar_.AccessCellHint(pressed_)));
  update();
}

void TAccessTree::mouseMoveEvent(QMouseEvent* e) {
  if (!GridPage() || pressed_ >= 0) return;
  int cell = CellAt(e->pos());
  if (cell >= 0 && cells_[static_cast<std::size_t>(cell)].Kind == adtNone) cell = -1;
  if (cell == hot_) return;
  hot_ = cell;
  std::string text = bar_.AccessCellHint(cell);
  bar_.hint_->setText(Q(text));
  setToolTip(Q(text));
  update();
}

void TAccessTree::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !GridPage()) return;
  int cell = CellAt(e->pos());
  int pressed = pressed_;
  pressed_ = -1;
  if (cell >= 0 && cell == pressed) bar_.ApplyAccessCell(cell);
  update();
}

void TAccessTree::mouseDoubleClickEvent(QMouseEvent* e) {
  if (GridPage() || bar_.frame_.CurrentAccessPage != atQuotePages) return;
  int row = ListRowAt(e->pos());
  if (row >= 0) TGlobalForms::OpenWatchListFile(ListRows[static_cast<std::size_t>(row)].File);
}

void TAccessTree::leaveEvent(QEvent*) {
  if (hot_ < 0) return;
  hot_ = -1;
  update();
}

void TAccessTree::resizeEvent(QResizeEvent*) { bar_.BuildAccessPage(); }

void TAccessTree::contextMenuEvent(QContextMenuEvent* e) {
  int cell = CellAt(e->pos());
  if (cell >= 0 && cells_[static_cast<std::size_t>(cell)].Kind == adtNone) cell = -1;
  hot_ = cell;
  bar_.favouriteItem_->setEnabled(cell >= 0);
  bar_.favouriteItem_->setData(cell);
  bar_.menu_->popup(e->globalPos());
}

// --- the access bar -------------------------------------------------------------------------------

QPixmap TAccessBar::DefaultItemImage(TAccessDataType Kind, const std::string& Name) {
  const int s = TAccessTree::kImageSize - 4;
  switch (Kind) {
    case adtStandardCursor:
      return Glyph(&DrawCursorArrow, s);
    case adtTextTool:
      return Glyph([](QPainter& g) {
        QFont f = g.font();
        f.setBold(true);
        f.setPixelSize(13);
        g.setFont(f);
        g.setPen(QColor(20, 20, 120));
        g.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, "A");
      }, s);
    case adtDrawingTool: {
      const QString n = Q(Name).toLower();
      return Glyph([n](QPainter& g) {
        g.setPen(QPen(QColor(30, 60, 160), 1.5));
        if (n.contains("horizontal"))
          g.drawLine(2, 9, 16, 9);
        else if (n.contains("vertical"))
          g.drawLine(9, 2, 9, 16);
        else if (n.contains("fib") || n.contains("gann"))
          for (int y = 3; y <= 15; y += 4) g.drawLine(2, y, 16, y);
        else if (n.contains("channel")) {
          g.drawLine(2, 12, 16, 4);
          g.drawLine(2, 16, 16, 8);
        } else if (n.contains("circle") || n.contains("ellipse") || n.contains("cycle"))
          g.drawEllipse(QRectF(3, 3, 12, 12));
        else
          g.drawLine(2, 15, 16, 3);
      }, s);
    }
    case adtOverlayIndicator:
      return Glyph([](QPainter& g) {
        g.setPen(QPen(QColor(0, 120, 0), 1));
        for (int x = 3; x < 16; x += 3) g.drawLine(x, 14 - x / 3, x, 7 - x / 3);
        g.setPen(QPen(QColor(200, 40, 40), 1.5));
        g.drawLine(2, 12, 9, 8);
        g.drawLine(9, 8, 16, 6);
      }, s);
    case adtIndicator:
      return Glyph([](QPainter& g) {
        g.setPen(QColor(60, 60, 60));
        g.drawLine(2, 10, 16, 10);
        g.setBrush(QColor(60, 110, 190));
        const int h[] = {4, 6, 3, -3, -5, -2};
        for (int i = 0; i < 6; ++i) {
          int x = 3 + i * 2;
          if (h[i] > 0)
            g.drawRect(x, 10 - h[i], 1, h[i]);
          else
            g.drawRect(x, 10, 1, -h[i]);
        }
      }, s);
    case adtHiLite:
      return Glyph([](QPainter& g) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(250, 210, 0));
        g.drawRect(3, 5, 12, 8);
        g.setPen(QPen(QColor(120, 80, 0), 1));
        g.drawLine(3, 13, 15, 5);
      }, s);
    default:
      return {};
  }
}

TAccessBar::TAccessBar(TAccessBarFrame& Frame)
    : QObject(&Frame.FrameWindow()), frame_(Frame), favourites_(Frame.ProgramFolder()) {
  setObjectName("AccessBar");
  dock_ = new QDockWidget("Page Monitor", &frame_.FrameWindow());
  dock_->setObjectName("dpPageMonitor");
  dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
  // The caption: the title, the auto-hide pin and the close button.
  auto* caption = new QWidget(dock_);
  caption->setObjectName("pnlPageMonitorCaption");
  auto* captionLayout = new QHBoxLayout(caption);
  captionLayout->setContentsMargins(4, 1, 1, 1);
  captionLayout->setSpacing(1);
  auto* title = new TDockCaptionLabel("Page Monitor", caption);
  title->setObjectName("lblPageMonitorCaption");
  title->setMinimumWidth(title->fontMetrics().horizontalAdvance(title->text()) + 4);
  captionLayout->addWidget(title, 1);
  pin_ = new QToolButton(caption);
  pin_->setObjectName("btnPageMonitorAutoHide");
  pin_->setAutoRaise(true);
  captionLayout->addWidget(pin_);
  auto* close = new QToolButton(caption);
  close->setObjectName("btnPageMonitorClose");
  close->setAutoRaise(true);
  close->setToolTip("Hide Page Monitor");
  close->setIcon(QIcon(Glyph([](QPainter& g) {
    g.setPen(QPen(QColor(40, 40, 40), 1.6));
    g.drawLine(4, 4, 12, 12);
    g.drawLine(4, 12, 12, 4);
  })));
  captionLayout->addWidget(close);
  dock_->setTitleBarWidget(caption);
  connect(close, &QToolButton::clicked, this, [this] { frame_.SetPageMonitorVisible(false); });
  connect(pin_, &QToolButton::clicked, this, [this] { SetAutoHide(!frame_.PageMonitorAutoHide); });

  // One-pixel borders in the border colour on all four edges.
  caption->setAttribute(Qt::WA_StyledBackground);
  caption->setStyleSheet("#pnlPageMonitorCaption { border: 1px solid #A2AFB9; background: #E3E7EC; }");
  body_ = new QFrame(dock_);
  body_->setObjectName("pnlPageMonitorBody");
  static_cast<QFrame*>(body_)->setStyleSheet("#pnlPageMonitorBody { border: 1px solid #A2AFB9; }");
  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(2);
  auto* splitter = new QSplitter(Qt::Vertical, body_);
  splitter->setObjectName("splAccess");
  pages_ = new TPageMonitorGrid(frame_, splitter);
  lower_ = new QWidget(splitter);
  lower_->setObjectName("pnlAccessLower");
  auto* lowerLayout = new QVBoxLayout(lower_);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  lowerLayout->setSpacing(1);
  combo_ = new QComboBox(lower_);
  combo_->setObjectName("cbAccess");
  tree_ = new TAccessTree(*this, lower_);
  sorvane_ = new QWidget(lower_);
  sorvane_->setObjectName("pnlSorvane");
  auto* sorvaneLayout = new QVBoxLayout(sorvane_);
  sorvaneLayout->setContentsMargins(8, 6, 4, 4);
  sorvaneLayout->setSpacing(4);
  // Each link is the frame command of its name.
  const struct {
    const char* Name;
    const char* Caption;
  } links[] = {{"Label1", "Fundamental"},  {"Label16", "Splits Calendar"}, {"Label6", "Technical"},
               {"Label5", "Precomputed Scans"}, {"Label24", "Paper Trade"}, {"Label22", "Portfolio"},
               {"Label23", "Watch List"},  {"lblEducation", "Education"}, {"lblRefresh", "Refresh"}};
  for (const auto& link : links) {
    auto* l = new TWebLabel(sorvane_);
    l->setObjectName(link.Name);
    l->setText(link.Caption);
    l->setCursor(Qt::PointingHandCursor);
    sorvaneLayout->addWidget(l);
    connect(l, &TWebLabel::clicked, this, [this, name = std::string(link.Name)] { frame_.ExecuteCommand(name); });
  }
  sorvaneLayout->addStretch();
  sorvane_->hide();
  hint_ = new QLabel(lower_);
  hint_->setObjectName("lblAccessHint");
  hint_->setMinimumHeight(16);
  lowerLayout->addWidget(combo_);
  lowerLayout->addWidget(tree_, 1);
  lowerLayout->addWidget(sorvane_, 1);
  lowerLayout->addWidget(hint_);
  // However many windows are open, every row can be reached: the list scrolls.
  auto* pagesScroll = new QScrollArea(splitter);
  pagesScroll->setObjectName("sbxPageMonitor");
  pagesScroll->setFrameShape(QFrame::NoFrame);
  pagesScroll->setWidgetResizable(true);
  pagesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pagesScroll->setWidget(pages_);
  pagesScroll->setMinimumHeight(TPageMonitorGrid::kHeaderHeight + 2 * TPageMonitorGrid::kRowHeight);
  splitter->addWidget(pagesScroll);
  splitter->addWidget(lower_);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  layout->addWidget(splitter);
  remotePicture_ = new TRemoteActionPicture(body_);
  layout->addWidget(remotePicture_);
  dock_->setWidget(body_);
  dock_->setMinimumWidth(frame_.PageMonitorWidth);
  frame_.FrameWindow().addDockWidget(Qt::RightDockWidgetArea, dock_);
  dock_->installEventFilter(this);

  // The context menu of the tree.
  menu_ = new QMenu(tree_);
  menu_->setObjectName("pmnuAccess");
  favouriteItem_ = menu_->addAction("Add To Favorites");
  favouriteItem_->setObjectName("mnuAccessFavourite");
  detachItem_ = menu_->addAction("Detach");
  detachItem_->setObjectName("mnuAccessDetach");
  QAction* help = menu_->addAction("Help");
  help->setObjectName("mnuAccessHelp");
  connect(favouriteItem_, &QAction::triggered, this, [this] { FavouriteCommand(favouriteItem_->data().toInt()); });
  connect(detachItem_, &QAction::triggered, this, [this] { DetachCommand(); });
  connect(help, &QAction::triggered, this, [this] {
    if (ShowHelp)
      ShowHelp(HelpContext());
    else
      frame_.ShowFrameHelp(HelpContext());
  });

  // The ticker shares the news bar.
  news_ = new QLabel(frame_.NewsTickerBar());
  news_->setObjectName("pnlNewsHeader");
  news_->setIndent(6);
  news_->setMinimumWidth(200);
  news_->setCursor(Qt::PointingHandCursor);
  news_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  news_->installEventFilter(this);
  newsItem_ = frame_.NewsTickerBar()->addWidget(news_);
  newsItem_->setObjectName("itmNewsHeader");
  newsItem_->setVisible(false);

  connect(combo_, &QComboBox::activated, this, [this](int index) {
    auto page = static_cast<TAccessType>(combo_->itemData(index).toInt());
    if (frame_.CurrentWindow) frame_.CurrentWindow->SetAccessPage(page);
    ShowAccessPage(page);
  });
  favourites_.Load();
  SetAutoHide(frame_.PageMonitorAutoHide);
  FillAccessPageList(AccessTypeBit(atRemoteAction) | AccessTypeBit(atQuotePages) | AccessTypeBit(atSorvane));
  frame_.CurrentAccessPage = static_cast<TAccessType>(0xFF);
  ShowAccessPage(frame_.AccessPageByKind[tabNone]);
  RefreshOpenPages();
}

bool TAccessBar::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == news_) {
    if (Event->type() == QEvent::MouseButtonRelease) OpenLatestNews();
    if (Event->type() == QEvent::Resize) ElideNews();
  } else if (Watched == dock_ && frame_.PageMonitorAutoHide) {
    // Auto-hidden, the panel folds to its caption until the mouse comes over it.
    if (Event->type() == QEvent::Enter) body_->show();
    if (Event->type() == QEvent::Leave) body_->hide();
  }
  return false;
}

void TAccessBar::SetAutoHide(bool AutoHide) {
  frame_.PageMonitorAutoHide = AutoHide;
  pin_->setToolTip(AutoHide ? "Pin" : "Unpin");
  pin_->setIcon(QIcon(PinImage(!AutoHide)));
  body_->setVisible(!AutoHide || dock_->underMouse());
}

void TAccessBar::FillAccessPageList(TAccessTypes Offered) {
  offered_ = Offered;
  combo_->clear();
  for (int i = 0; i < kAccessTypeCount; ++i)
    if (Offered & AccessTypeBit(static_cast<TAccessType>(i))) combo_->addItem(AccessTypeCaptions[i], i);
  favouriteItem_->setVisible(Offered & AccessTypeBit(atDrawingTools));
}

void TAccessBar::ShowAccessPage(TAccessType Page) {
  auto select = [this](TAccessType p) {
    int i = combo_->findData(static_cast<int>(p));
    if (i >= 0) combo_->setCurrentIndex(i);
  };
  const bool children = !frame_.OpenWindows.empty();
  if (Page == atSorvane && children) {
    tree_->hide();
    sorvane_->show();
    lower_->show();
  } else {
    sorvane_->hide();
    tree_->show();
    static const TTabFormType withLower[] = {tabChart,      tabStartPage,    tabFundData, tabSorvane,
                                             tabInterMarket, tabInterEconomy, tabMivoDesk, tabNorvessa};
    bool lower = false;
    for (TTabFormType k : withLower) lower = lower || frame_.CurrentWindowKind == k;
    // With nothing open the bar still offers its pages.
    lower_->setVisible(lower || !children);
  }
  if (Page == frame_.CurrentAccessPage) {
    select(Page);
    return;
  }
  frame_.CurrentAccessPage = (offered_ & AccessTypeBit(Page)) ? Page : atRemoteAction;
  select(frame_.CurrentAccessPage);
  hint_->setVisible(IsGridPage(frame_.CurrentAccessPage));
  hint_->clear();
  BuildAccessPage();
  const bool favourites = frame_.CurrentAccessPage == atChartFavourites;
  favouriteItem_->setText(favourites ? "Remove From Favorites" : "Add To Favorites");
  favouriteItem_->setProperty("Tag", favourites ? 1 : 0);
  favouriteItem_->setProperty("ImageIndex", favourites ? 145 : 144);
  detachItem_->setEnabled(!favourites);
  if (frame_.CurrentAccessPage <= atChartFavourites && children) {
    frame_.AccessPageByKind[frame_.CurrentWindowKind] = frame_.CurrentAccessPage;
    if (frame_.CurrentWindow) frame_.CurrentWindow->SetAccessPage(frame_.CurrentAccessPage);
  }
}

void TAccessBar::BuildAccessPage() {
  const TAccessType page = frame_.CurrentAccessPage;
  tree_->ListRows.clear();
  tree_->SelectedListRow = -1;
  tree_->cells_.clear();
  tree_->Build();
  if (IsGridPage(page)) {
    std::vector<std::string> items = PageItems(page);
    const int columns = tree_->Columns();
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    const auto& overlays = OverlayIndicators();
    const auto& indicators = WindowIndicators();
    for (int n = 0; n < rows * columns; ++n) {
      TAccessCell cell;
      if (n < static_cast<int>(items.size())) {
        cell.Index = n;
        cell.Name = items[static_cast<std::size_t>(n)];
        switch (page) {
          case atDrawingTools:
            cell.Kind = n == 0 ? adtStandardCursor : n == 1 ? adtTextTool : adtDrawingTool;
            break;
          case atIndicators:
            cell.Kind = Listed(overlays, cell.Name)     ? adtOverlayIndicator
                        : Listed(indicators, cell.Name) ? adtIndicator
                                                        : adtNone;
            break;
          case atHiLites:
            cell.Kind = adtHiLite;
            break;
          default:
            cell.Kind = favourites_.Items[static_cast<std::size_t>(n)].Kind;
            break;
        }
        if (cell.Kind == adtNone) cell.Index = -1;
        if (cell.Kind != adtNone && frame_.CurrentWindow) {
          cell.HasStudy = frame_.CurrentWindow->HasStudy(cell.Kind, cell.Name);
          cell.IsShown = frame_.CurrentWindow->IsStudyShown(cell.Kind, cell.Name);
          cell.Toggle = cell.IsShown;
        }
      }
      tree_->cells_.push_back(cell);
    }
  } else if (page == atQuotePages) {
    std::error_code ec;
    fs::path folder = fs::path(frame_.ProgramFolder()) / "Quote Lists";
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec) && Q(it->path().extension().string()).compare(".mql", Qt::CaseInsensitive) == 0)
        files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) tree_->ListRows.push_back({f.stem().string(), clNone, f.string(), false});
  } else if (page == atRemoteAction) {
    if (IRequestLog* log = frame_.RequestLog(); log && log->Entries()) {
      const auto& items = log->Entries()->Items();
      static const TColor byState[] = {13565927, 13031423, 6993407};
      for (auto it = items.rbegin(); it != items.rend(); ++it)
        tree_->ListRows.push_back({it->Name, it->State < 3 ? byState[it->State] : TColor(clNone), {}, false});
    }
  }
  tree_->update();
}

void TAccessBar::ApplyAccessCell(int Cell) {
  TSubjectForm* window = frame_.CurrentWindow;
  if (!window || !window->GetCharter()) return;
  if (Cell < 0 || Cell >= static_cast<int>(tree_->cells_.size())) return;
  TAccessCell& cell = tree_->cells_[static_cast<std::size_t>(Cell)];
  switch (cell.Kind) {
    case adtStandardCursor:
      window->SelectDrawingTool("");
      break;
    case adtTextTool:
      window->SelectDrawingTool("Text Tool");
      break;
    case adtDrawingTool:
      window->SelectDrawingTool(cell.Name);
      break;
    case adtOverlayIndicator:
    case adtIndicator:
    case adtHiLite:
      cell.Toggle = !cell.Toggle;
      if (!window->SetStudyShown(cell.Kind, cell.Name, cell.Toggle)) cell.Toggle = false;
      cell.IsShown = cell.Toggle;
      break;
    default:
      return;
  }
  tree_->update(tree_->CellRect(Cell));
  // The window's own control keeps the focus the choice gave it (its chart).
  if (!window->isAncestorOf(QApplication::focusWidget())) window->setFocus();
}

std::string TAccessBar::AccessCellHint(int Cell) const {
  if (Cell < 0 || Cell >= static_cast<int>(tree_->cells_.size())) return {};
  const TAccessCell& cell = tree_->cells_[static_cast<std::size_t>(Cell)];
  switch (cell.Kind) {
    case adtStandardCursor: return "Standard Cursor";
    case adtTextTool: return "Text Tool";
    case adtNone: return {};
    default: return cell.Name;
  }
}

void TAccessBar::FavouriteCommand(int Cell) {
  if (Cell < 0 || Cell >= static_cast<int>(tree_->cells_.size())) return;
  const TAccessCell cell = tree_->cells_[static_cast<std::size_t>(Cell)];
  if (cell.Kind == adtNone) return;
  if (frame_.CurrentAccessPage == atChartFavourites) {
    if (!favourites_.Remove(cell.Kind, cell.Name)) return;
    BuildAccessPage();
    favourites_.Save();
  } else if (favourites_.Add(cell.Kind, cell.Name)) {
    favourites_.Save();
  }
}

void TAccessBar::DetachCommand() {
  switch (frame_.CurrentAccessPage) {
    case atRemoteAction:
      TGlobalForms::ShowRemoteActions();
      break;
    case atQuotePages:
      TGlobalForms::SelectAndOpenWatchList();
      break;
    case atChartFavourites:
      break;
    default:
      if (frame_.CurrentWindow) frame_.CurrentWindow->ShowToolWindow(frame_.CurrentAccessPage);
      break;
  }
}

int TAccessBar::HelpContext() const {
  static const int contexts[] = {1252, 2055, 1662, 1775, 1975, 7140};
  int p = frame_.CurrentAccessPage;
  return p >= 0 && p < 6 ? contexts[p] : 0;
}

void TAccessBar::InvalidateAccessBar() {
  if (dock_->isVisible()) tree_->update();
}

std::vector<std::string> TAccessBar::PageItems(TAccessType Page) const {
  std::vector<std::string> out;
  switch (Page) {
    case atDrawingTools: {
      out = {"Standard Cursor", "Text Tool"};
      TDrawingToolRegister& reg = DrawingToolRegister();
      for (int n = 0; n < reg.ListedCount(); ++n)
        if (TDrawingToolAgent* a = reg.GetAgent(reg.IndexOfListed(n))) out.push_back(a->Caption());
      break;
    }
    case atIndicators:
      out = frame_.IndicatorNames;
      break;
    case atHiLites:
      out = Captions(HiLiteAgents());
      break;
    case atChartFavourites:
      for (const TChartFavourite& f : favourites_.Items) out.push_back(f.Item);
      break;
    default:
      break;
  }
  return out;
}

void TAccessBar::FillIndicatorNames() {
  std::vector<std::string>& names = frame_.IndicatorNames;
  names = Captions(OverlayIndicators());
  std::vector<std::string> fundamental;
  for (const std::string& n : Captions(WindowIndicators())) {
    if (IsFundamentalIndicator && IsFundamentalIndicator(n))
      fundamental.push_back(n);
    else
      names.push_back(n);
  }
  for (const std::string& n : fundamental)
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
}

void TAccessBar::CurrentWindowChanged(TSubjectForm* Form) {
  const TAccessTypes always = AccessTypeBit(atRemoteAction) | AccessTypeBit(atQuotePages) | AccessTypeBit(atSorvane);
  if (!Form) {
    FillAccessPageList(always);
    ShowAccessPage(frame_.AccessPageByKind[tabNone]);
    RefreshOpenPages();
    return;
  }
  FillAccessPageList(Form->AccessPages | always);
  TAccessType page;
  if (Form->FormType == tabOptionAnalysis || Form->FormType == tabSorvaneDetail || Form->GetCharter() ||
      Form->FormType == tabSplitScreen)
    page = Form->AccessPage;
  else
    page = frame_.AccessPageByKind[Form->FormType];
  // The same page for another window still shows that window's cells.
  if (page == frame_.CurrentAccessPage) frame_.CurrentAccessPage = static_cast<TAccessType>(0xFF);
  ShowAccessPage(page);
  RefreshOpenPages();
}

void TAccessBar::RefreshOpenPages() {
  pages_->empty_->setVisible(frame_.OpenWindows.empty());
  const int rows = static_cast<int>(frame_.OpenWindows.size());
  pages_->setMinimumHeight(TPageMonitorGrid::kHeaderHeight + std::max(2, rows) * TPageMonitorGrid::kRowHeight);
  // The selected row is kept in sight.
  if (auto* scroll = qobject_cast<QScrollArea*>(pages_->parentWidget() ? pages_->parentWidget()->parentWidget() : nullptr))
    if (const int row = frame_.SelectedRow(); row >= 0 && row < rows) {
      const QRect cell = pages_->CellRect(row, 1);
      scroll->ensureVisible(cell.center().x(), cell.center().y(), 0, cell.height() / 2 + 1);
    }
  pages_->update();
}

void TAccessBar::Refresh() {
  FillIndicatorNames();
  favourites_.Purge();
  const bool children = !frame_.OpenWindows.empty();
  if (children) lower_->show();
  sorvane_->setVisible(children && frame_.CurrentAccessPage == atSorvane);
  TAccessType page = frame_.CurrentAccessPage;
  frame_.CurrentAccessPage = static_cast<TAccessType>(0xFF);
  ShowAccessPage(page);
  RefreshOpenPages();
}

// --- the news ticker ------------------------------------------------------------------------------

std::string TAccessBar::NewsHeadlineText(const std::string& Headline) {
  QString h = Q(Headline);
  h.replace("|##|", "::", Qt::CaseInsensitive);
  h.replace("|#|", ":", Qt::CaseInsensitive);
  return ("NEWS: " + h + " ").toStdString();
}

void TAccessBar::ShowNewsHeader(bool Show) { newsItem_->setVisible(Show); }

void TAccessBar::SetNewsHeadline(const std::string& Headline) {
  headline_ = NewsHeadlineText(Headline);
  ElideNews();
}

void TAccessBar::ElideNews() {
  const int width = std::max(0, news_->width() - news_->indent());
  const QFontMetrics fm = news_->fontMetrics();
  QString text = Q(headline_);
  if (fm.horizontalAdvance(text) > width) {
    while (!text.isEmpty() && fm.horizontalAdvance(text + "...") > width) text.chop(1);
    text += "...";
  }
  news_->setText(text);
  news_->setToolTip(Q(headline_));
}

void TAccessBar::NewsChanged() {
  INewsCollection* news = frame_.NewsCollection.get();
  if (news && !news->Headlines.empty()) SetNewsHeadline(news->Headlines.front());
}

void TAccessBar::OpenLatestNews() {
  INewsCollection* news = frame_.NewsCollection.get();
  if (!news || news->Headlines.empty()) return;
  // A chart in its full-window mode gives the screen back first.
  if (LeaveFullWindow && frame_.CurrentWindow && frame_.CurrentWindow->FormType == tabChart)
    LeaveFullWindow(frame_.CurrentWindow);
  news->OpenItem(0);
}

TRemoteActionPicture::TRemoteActionPicture(QWidget* Parent) : QWidget(Parent) {
  setObjectName("imgRemoteAction");
  setMinimumHeight(36);
  setToolTip("Remote Action");
  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % kFrames;
    update();
  });
}

void TRemoteActionPicture::SetRunning(bool Running) {
  if (Running == timer_.isActive()) return;
  if (Running) {
    timer_.start();
  } else {
    timer_.stop();
    frame_ = 0;
  }
  update();
}

void TRemoteActionPicture::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  g.fillRect(rect(), QColor(0xE3, 0xE7, 0xEC));
  const int d = std::min(height(), width()) - 8;
  const QRectF globe(width() / 2.0 - d / 2.0, (height() - d) / 2.0, d, d);
  const bool running = Running();
  g.setPen(QPen(running ? QColor(30, 80, 160) : QColor(120, 130, 140), 1.2));
  g.setBrush(running ? QColor(150, 190, 240) : QColor(205, 210, 215));
  g.drawEllipse(globe);
  g.setBrush(Qt::NoBrush);
  g.drawEllipse(globe.adjusted(d * 0.3, 0, -d * 0.3, 0));
  g.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
  if (!running) return;
  // The signal: an orange arc turning round the globe, one eighth a frame.
  g.setPen(QPen(QColor(255, 140, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
  const QRectF orbit = globe.adjusted(-3, -3, 3, 3);
  g.drawArc(orbit, (90 - frame_ * 45) * 16, -60 * 16);
}

}  // namespace mivo
