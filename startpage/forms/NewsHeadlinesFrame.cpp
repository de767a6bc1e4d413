#include "startpage/forms/NewsHeadlinesFrame.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/Formatting.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
constexpr const char* kNoItems = "No news items matched the given criteria.";
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

std::string NewsDateText(TDateTime When) {
  const TFormatSettings& fs = TFormatSettings::Default();
  return FormatDateTime(fs.ShortDateFormat, When) + ", " + FormatDateTime(fs.ShortTimeFormat, When);
}

TfraLoadingAnimation::TfraLoadingAnimation(QWidget* Parent) : QWidget(Parent) {
  setObjectName("pnlLoading");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet("background: #E0E0E0;");
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel("Loading...", this);
  picture->setObjectName("Image1");
  picture->setAlignment(Qt::AlignCenter);
  picture->setStyleSheet("color: #404040; font-weight: bold;");
  layout->addWidget(picture, 0, Qt::AlignCenter);
  hide();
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
  grid_->setStyleSheet("QTableWidget::item { border-bottom: 1px solid silver; }");
  grid_->viewport()->setCursor(Qt::PointingHandCursor);
  layout->addWidget(grid_);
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
  news_->OnBodyLoaded = [this](std::int32_t id) { BodyLoaded(id); };
  news_->LoadFilters();
  Reload();
}

TSorvaneNewsFrame::~TSorvaneNewsFrame() {
  news_->OnListLoaded = nullptr;
  news_->OnBodyLoaded = nullptr;
  news_.reset();  // its workers stop here, before the grid goes
}

void TSorvaneNewsFrame::ShowLoading() { loading_->Start(); }

bool TSorvaneNewsFrame::Loading() const { return !loading_->isHidden(); }

void TSorvaneNewsFrame::Reload() {
  grid_->setRowCount(news_->Count());
  for (int i = 0; i < news_->Count(); ++i) {
    const TNewsItem* item = news_->GetItem(i);
    auto* more = new QTableWidgetItem();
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
  Reload();
  if (AutoLoadBody) LoadBodyOf(0);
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

void TSorvaneNewsFrame::SetNoDataText(const std::string& Text) { noData_->setText(Q(Text)); }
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
