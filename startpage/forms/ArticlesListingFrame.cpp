#include "startpage/forms/ArticlesListingFrame.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/Formatting.h"
#include "startpage/forms/StartPageFolders.h"

namespace mivo {

namespace {
constexpr const char* kNoArticles = "No articles available for the selected criteria.";
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TArticlesListingFrame::TArticlesListingFrame(QWidget* Parent)
    : QWidget(Parent), articles_(std::make_unique<TArticleList>()) {
  setObjectName("ArticlesListingFrame");
  setMinimumWidth(327);
  setStyleSheet("background: white;");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  header_ = new QLabel("Articles", this);
  header_->setObjectName("ArticlesListingHeader");
  header_->setStyleSheet("font-weight: bold; padding: 4px; background: #E8E8E8;");
  layout->addWidget(header_);
  grid_ = new QTableWidget(0, 6, this);
  grid_->setObjectName("grdArticles");
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setColumnWidth(0, 48);
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grid_->setColumnHidden(5, true);
  grid_->setIconSize(QSize(40, 60));
  grid_->verticalHeader()->setDefaultSectionSize(64);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSortingEnabled(false);
  grid_->setWordWrap(true);
  grid_->viewport()->setCursor(Qt::PointingHandCursor);
  layout->addWidget(grid_);
  noData_ = new QLabel(Q(kNoArticles), grid_->viewport());
  noData_->setAlignment(Qt::AlignCenter);
  noData_->setWordWrap(true);
  loading_ = new TfraLoadingAnimation(this);
  connect(grid_, &QTableWidget::cellPressed, this, [this](int row, int) {
    if (const TArticleItem* a = articles_->GetItem(row)) SelectArticle(a->ArticleId);
  });
  connect(grid_, &QTableWidget::activated, this, [this](const QModelIndex& index) {
    if (const TArticleItem* a = articles_->GetItem(index.row())) SelectArticle(a->ArticleId);
  });
  articles_->OnListLoaded = [this] { ListLoaded(); };
  articles_->OnListFailed = [this](const std::string& Reason) { ListFailed(Reason); };
  articles_->OnContentLoaded = [this](std::int32_t id, const std::string& c) { ContentLoaded(id, c); };
  TArticleStaticItems& statics = TArticleStaticItems::Instance();
  statics.OnLoaded = [this] { StaticDataLoaded(); };  // the newest frame hears it
  if (statics.Authors.Count() > 0 && statics.Categories.Count() > 0) StaticDataLoaded();
  else if (!statics.Loading()) statics.Load(&articles_->Rows());
  FillGrid();
}

TArticlesListingFrame::~TArticlesListingFrame() {
  TArticleStaticItems::Instance().OnLoaded = nullptr;
  articles_->OnListLoaded = nullptr;
  articles_->OnListFailed = nullptr;
  articles_->OnContentLoaded = nullptr;
  articles_.reset();
}

void TArticlesListingFrame::StaticDataLoaded() {
  FillGrid();
  if (OnStaticDataLoaded) OnStaticDataLoaded();
}

void TArticlesListingFrame::SetHeader(const std::string& Caption) { header_->setText(Q(Caption)); }
std::string TArticlesListingFrame::Header() const { return header_->text().toStdString(); }
bool TArticlesListingFrame::Loading() const { return !loading_->isHidden(); }

void TArticlesListingFrame::ShowLoading() { loading_->Start(); }

void TArticlesListingFrame::FillGrid() {
  const TArticleStaticItems& statics = TArticleStaticItems::Instance();
  grid_->setRowCount(articles_->Count());
  for (int i = 0; i < articles_->Count(); ++i) {
    const TArticleItem& a = *articles_->GetItem(i);
    auto* picture = new QTableWidgetItem();
    if (const QImage* p = statics.AuthorPicture(a.AuthorId)) picture->setIcon(QIcon(QPixmap::fromImage(*p)));
    grid_->setItem(i, 0, picture);
    grid_->setItem(i, 1, new QTableWidgetItem(Q(a.Title + "\n" + a.Extract)));
    grid_->setItem(i, 2, new QTableWidgetItem(Q(statics.AuthorName(a.AuthorId))));
    auto* date = new QTableWidgetItem(
        a.ArticleDate > 0 ? Q(FormatDateTime(TFormatSettings::Default().ShortDateFormat, a.ArticleDate)) : QString());
    date->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->setItem(i, 3, date);
    grid_->setItem(i, 4, new QTableWidgetItem(Q(a.Extract)));
    grid_->setItem(i, 5, new QTableWidgetItem(QString::number(a.ArticleId)));
  }
  grid_->setColumnHidden(4, true);  // the extract shows under the title
  noData_->setGeometry(grid_->viewport()->rect());
  noData_->setVisible(articles_->Count() == 0);
}

void TArticlesListingFrame::Reload() {
  ShowLoading();
  articles_->LoadLatest();
  FillGrid();
}

void TArticlesListingFrame::ListLoaded() {
  loading_->hide();
  noData_->setText(Q(kNoArticles));
  FillGrid();
  if (HostActive && !HostActive()) return;
  if (articles_->Count() == 0) {
    noData_->setText(Q(kNoArticles));
    if (OnContentReady) OnContentReady(-1);
  } else if (PendingArticle) {
    const std::int32_t id = *PendingArticle;
    PendingArticle.reset();
    SelectArticle(id);
  } else {
    SelectArticle(articles_->GetItem(0)->ArticleId);
  }
}

void TArticlesListingFrame::ListFailed(const std::string& Reason) {
  // Said in the list's place until a list arrives again.
  loading_->hide();
  const std::string text =
      QuietLoginID().empty() ? LoginNeededNote("Articles need") : "Articles are not available: " + Reason;
  noData_->setText(Q(text));
  FillGrid();
  if (OnListFailed) OnListFailed(text);
}

std::string TArticlesListingFrame::NoDataText() const { return noData_->text().toStdString(); }

void TArticlesListingFrame::SelectArticle(std::int32_t ArticleId) {
  if (grid_->rowCount() == 0) return;
  ShowArticle(ArticleId);
  if (OnArticleSelected) OnArticleSelected(ArticleId);
}

void TArticlesListingFrame::ShowArticle(std::int32_t& ArticleId) {
  if (articles_->Count() == 0) {
    PendingArticle = ArticleId;
    return;
  }
  if (ArticleId == -1) ArticleId = articles_->GetItem(0)->ArticleId;
  const int at = articles_->IndexOfArticle(ArticleId);
  if (at < 0) {
    PendingArticle = ArticleId;
    articles_->LoadContent(ArticleId);
  } else if (!articles_->GetItem(at)->Content.empty()) {
    if (OnContentReady) OnContentReady(ArticleId);
  } else {
    articles_->LoadContent(ArticleId);
    PendingArticle = ArticleId;
  }
}

void TArticlesListingFrame::LoadFirstContent() {
  if (articles_->Count() > 0) articles_->LoadContent(articles_->GetItem(0)->ArticleId);
}

void TArticlesListingFrame::ContentLoaded(std::int32_t ArticleId, const std::string& Content) {
  if (TArticleItem* a = articles_->GetItem(articles_->IndexOfArticle(ArticleId))) a->Content = Content;
  if (OnContentReady) OnContentReady(ArticleId);
}

}  // namespace mivo
