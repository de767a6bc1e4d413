#include "startpage/forms/NewsHeadlinesFrame.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/Formatting.h"
#include "settings/MIVOKelvarnSettings.h"
#include "startpage/forms/StartPageFolders.h"

namespace mivo {

namespace {
constexpr const char* kNoItems = "No news items matched the given criteria.";
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Every cell is drawn here: the fill, a silver line along its bottom, white
// text on a selected or focused row, the "More..." picture centred in the
// first column and the text on one line elsewhere.
class TNewsCellPainter : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool selected = (option.state & QStyle::State_Selected) ||
                          (view && view->currentIndex().isValid() && view->currentIndex().row() == index.row());
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, selected ? option.palette.color(QPalette::Highlight) : QColor(Qt::white));
    painter->setPen(QColor(192, 192, 192));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    if (index.column() == 0) {
      const QPixmap& more = NewsMorePicture();
      painter->drawPixmap(r.left() + (r.width() - more.width()) / 2, r.top() + (r.height() - more.height()) / 2,
                          more);
    } else {
      painter->setFont(option.font);
      painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
      const QRect text = r.adjusted(3, 0, -2, -1);
      painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    }
    painter->restore();
  }
};
}  // namespace

const QPixmap& NewsMorePicture() {
  // A navy arrow pointing at the story, 8 pixels square.
  static const QPixmap picture = [] {
    QPixmap p(8, 8);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 128));
    const QPoint arrow[] = {{1, 0}, {6, 4}, {1, 8}};
    painter.drawPolygon(arrow, 3);
    return p;
  }();
  return picture;
}

std::string NewsDateText(TDateTime When) {
  const TFormatSettings& fs = TFormatSettings::Default();
  return FormatDateTime(fs.ShortDateFormat, When) + ", " + FormatDateTime(fs.ShortTimeFormat, When);
}

TfraLoadingAnimation::TfraLoadingAnimation(QWidget* Parent) : QWidget(Parent) {
  setObjectName("pnlLoading");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet("background: #E0E0E0;");
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName("Image1");
  // The loading notice, 134 by 38.
  QPixmap notice(134, 38);
  notice.fill(QColor(0xE0, 0xE0, 0xE0));
  {
    QPainter p(&notice);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(0, 0, 133, 37);
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(notice.rect(), Qt::AlignCenter, "Loading...");
  }
  picture->setPixmap(notice);
  picture->setFixedSize(notice.size());
  layout->addWidget(picture, 0, Qt::AlignCenter);
  Parent->installEventFilter(this);  // it covers the parent as that resizes
  hide();
}

bool TfraLoadingAnimation::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == parentWidget() && Event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(Watched, Event);
}

void TfraLoadingAnimation::Start() {
  setGeometry(parentWidget()->rect());
  raise();
  show();
}

TSorvaneNewsFrame::TSorvaneNewsFrame(QWidget* Parent) : QWidget(Parent), news_(std::make_unique<TNewsCollection>()) {
  setObjectName("fraNewsListing");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grid_ = new QTableWidget(0, 3, this);
  grid_->setObjectName("grdNews");
  grid_->setHorizontalHeaderLabels({"", "Headline", "Issue Date"});
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grid_->setColumnWidth(0, 25);
  grid_->setColumnWidth(2, 120);
  grid_->setColumnHidden(2, true);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(25);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setShowGrid(false);
  grid_->setItemDelegate(new TNewsCellPainter(grid_));
  // The hand only over a headline's cells.
  grid_->viewport()->setMouseTracking(true);
  grid_->viewport()->installEventFilter(this);
  layout->addWidget(grid_);
  noDataText_ = kNoItems;
  noData_ = new QLabel(Q(kNoItems), grid_->viewport());
  noData_->setObjectName("lblNoData");
  noData_->setAlignment(Qt::AlignCenter);
  noData_->setWordWrap(true);
  loading_ = new TfraLoadingAnimation(this);
  OnItemClick = [this](int Index) {
    if (grid_->rowCount() > 0) LoadBodyOf(Index);
  };
  // Only a press on a row raises the click; below the last row nothing.
  connect(grid_, &QTableWidget::cellPressed, this, [this](int row, int) {
    if (row >= 0 && row < grid_->rowCount() && OnItemClick) OnItemClick(row);
  });
  news_->OnListLoaded = [this] { ListLoaded(); };
  news_->OnListFailed = [this](const std::string& Reason) { ListFailed(Reason); };
  news_->OnBodyLoaded = [this](std::int32_t id) { BodyLoaded(id); };
  news_->LoadFilters();
  Reload();
}

TSorvaneNewsFrame::~TSorvaneNewsFrame() {
  news_->OnListLoaded = nullptr;
  news_->OnListFailed = nullptr;
  news_->OnBodyLoaded = nullptr;
  news_.reset();  // its workers stop here, before the grid goes
}

bool TSorvaneNewsFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == grid_->viewport()) {
    if (Event->type() == QEvent::MouseMove) {
      const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
      grid_->viewport()->setCursor(grid_->indexAt(at).isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else if (Event->type() == QEvent::Leave) {
      grid_->viewport()->setCursor(Qt::ArrowCursor);
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TSorvaneNewsFrame::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  noData_->setGeometry(grid_->viewport()->rect());
  update();
}

void TSorvaneNewsFrame::ShowLoading() { loading_->Start(); }

bool TSorvaneNewsFrame::Loading() const { return !loading_->isHidden(); }

void TSorvaneNewsFrame::Reload() {
  grid_->setRowCount(news_->Count());
  for (int i = 0; i < news_->Count(); ++i) {
    const TNewsItem* item = news_->GetItem(i);
    auto* more = new QTableWidgetItem(QIcon(NewsMorePicture()), "");
    more->setToolTip("More...");
    grid_->setItem(i, 0, more);
    grid_->setItem(i, 1, new QTableWidgetItem(Q(item->Headline.empty() ? item->HeadlineText : item->Headline)));
    grid_->setItem(i, 2, new QTableWidgetItem(Q(NewsDateText(item->LocalIssueDate))));
  }
  noData_->setGeometry(grid_->viewport()->rect());
  noData_->setVisible(news_->Count() == 0);
}

void TSorvaneNewsFrame::ListLoaded() {
  if (Detached) return;
  loading_->hide();
  failure_.clear();
  noData_->setText(Q(noDataText_));
  Reload();
  if (OnListShown) OnListShown();
  if (AutoLoadBody) LoadBodyOf(0);
}

void TSorvaneNewsFrame::ListFailed(const std::string& Reason) {
  if (Detached) return;
  // Said in the list's place until a list arrives again.
  loading_->hide();
  failure_ = QuietLoginID().empty() ? LoginNeededNote("News needs") : "News is not available: " + Reason;
  noData_->setText(Q(failure_));
  Reload();
  if (OnListFailed) OnListFailed(failure_);
}

void TSorvaneNewsFrame::BodyLoaded(std::int32_t ArticleId) {
  if (Detached) return;
  const int at = news_->IndexOfArticle(ArticleId);
  if (at < 0) return;
  grid_->setCurrentCell(at, 1);
  if (OnBodyShown) OnBodyShown(at);
}

void TSorvaneNewsFrame::LoadSymbolNews(const std::string& Symbol, const std::string& Exchange,
                                       std::int32_t Occurrence) {
  ShowLoading();
  news_->FilterCodes = FilterCodes;
  news_->FilterOperator = FilterOperator;
  news_->LoadSymbolNews(Symbol, Exchange, 0, Occurrence, ArticleLimit);
}

void TSorvaneNewsFrame::LoadNews(const TSymbolRec& Record) {
  LoadSymbolNews(Record.Symbol, Record.Exchange, Record.Occurrence);
  SetNoDataText("No news for " + Record.Symbol + " on " + Record.Exchange);
}

void TSorvaneNewsFrame::LoadMarketNews(const std::string& Market) {
  if (Market.empty()) {
    LoadAllNews();
    return;
  }
  ShowLoading();
  news_->FilterCodes = FilterCodes;
  news_->FilterOperator = FilterOperator;
  std::int32_t limit = 25;
  try {
    limit = KelvarnSettings()->GetNewsArticleLimit();
  } catch (const std::exception&) {
  }
  news_->LoadMarketNews(Market, limit);
  SetNoDataText("No news available for " + Market);
}

void TSorvaneNewsFrame::LoadAllNews() {
  LoadSymbolNews("", "", 0);
  SetNoDataText("");
}

void TSorvaneNewsFrame::LoadFeatured(const std::string& Market) { news_->LoadFeatured(Market); }

void TSorvaneNewsFrame::LoadBodyOf(int Index) {
  if (news_->Count() > 0) news_->LoadBody(Index, "", false);
}

void TSorvaneNewsFrame::ShowItemById(std::int32_t ArticleId) {
  const int at = news_->IndexOfArticle(ArticleId);
  if (at < 0) return;
  LoadBodyOf(at);
  grid_->setCurrentCell(at, 1);
  grid_->scrollToItem(grid_->item(at, 1));
}

void TSorvaneNewsFrame::SetNoDataText(const std::string& Text) {
  noDataText_ = Text;
  if (failure_.empty()) noData_->setText(Q(Text));
}
std::string TSorvaneNewsFrame::NoDataText() const { return noData_->text().toStdString(); }

void TSorvaneNewsFrame::SetIssueDateVisible(bool Visible) {
  issueDateVisible_ = Visible;
  grid_->setColumnHidden(2, !Visible);
}

void TSorvaneNewsFrame::SetScrollBarsOption(int Option) {
  grid_->setVerticalScrollBarPolicy(Option == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace mivo
