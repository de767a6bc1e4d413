#include "startpage/forms/NewsPageFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/BrowserModule.h"
#include "shell/kit/forms/LegalNoticeForm.h"
#include "shell/kit/dmStyleControllerUnit.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr const char* kNoNews = "No news items matched the given criteria";
constexpr const char* kNoArticlesPage =
    "<html><head></head><body><p align=\"center\">No articles available for the given criteria.</p></body>\n</html>";

QPushButton* Link(const char* name, const char* caption, const char* hint, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet("QPushButton { color: navy; text-decoration: underline; text-align: left; border: none; }");
  return b;
}

QLabel* Header(const char* name, const char* caption, QWidget* parent) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  l->setStyleSheet("background: #3A5A8C; color: white; font-weight: bold; padding: 3px;");
  return l;
}

// A story browser; a link in it opens in the desktop's browser. Without the
// browser's library the pane says why.
QWidget* Browser(const char* name, QWidget* parent) {
  std::string error;
  QWidget* w = CreateBrowserFrame(parent, &error);
  if (!w) {
    auto* l = new QLabel(QString::fromStdString(error), parent);
    l->setWordWrap(true);
    w = l;
  }
  w->setObjectName(name);
  SetBrowserFrameNavigateInside(w, false);
  return w;
}

std::string DefaultMarket() {
  try {
    return KelvarnSettings()->GetNewsDefaultMarket();
  } catch (const std::exception&) {
    return "United States";
  }
}

}  // namespace

// ---- The story pane

TfraFeaturedNews::TfraFeaturedNews(QWidget* Parent) : QWidget(Parent) {
  setObjectName("fraFeaturedNews");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* pnlNews = new QWidget(this);
  pnlNews->setObjectName("pnlNews");
  outer->addWidget(pnlNews);
  auto* newsLayout = new QVBoxLayout(pnlNews);
  newsLayout->setContentsMargins(0, 0, 0, 0);
  noData_ = new QLabel(kNoNews, pnlNews);
  noData_->setObjectName("pnlNoData");
  noData_->setAlignment(Qt::AlignCenter);
  newsLayout->addWidget(noData_);
  content_ = new QWidget(pnlNews);
  content_->setObjectName("pnlNewsContent");
  newsLayout->addWidget(content_, 1);
  auto* layout = new QVBoxLayout(content_);
  title_ = new QLabel(content_);
  title_->setObjectName("lblNewsTitle");
  title_->setStyleSheet("font-weight: bold; font-size: 13pt;");
  title_->setTextFormat(Qt::PlainText);
  date_ = new QLabel(content_);
  date_->setObjectName("lblNewsDate");
  body_ = Browser("NewsBody", content_);
  layout->addWidget(title_);
  layout->addWidget(date_);
  layout->addWidget(body_, 1);
  auto* bottom = new QWidget(content_);
  bottom->setObjectName("pnlBottom");
  auto* bottomLayout = new QHBoxLayout(bottom);
  auto* copyright = new QWidget(bottom);
  copyright->setObjectName("pnlCopyright");
  auto* copyrightLayout = new QHBoxLayout(copyright);
  copyrightLayout->setContentsMargins(0, 0, 0, 0);
  auto* notice = new QLabel("News content provided by Thomson Reuters.", copyright);
  notice->setObjectName("cxLabel1");
  notice->setWordWrap(true);  // a narrow pane wraps the notice rather than cutting it
  auto* legal = new QPushButton("Click for Restrictions.", copyright);
  legal->setObjectName("lblLegalNotice");
  legal->setFlat(true);
  legal->setStyleSheet("QPushButton { color: navy; text-decoration: underline; border: none; }");
  connect(legal, &QPushButton::clicked, this, [] { ShowLegalNotice(); });
  copyrightLayout->addWidget(notice);
  copyrightLayout->addWidget(legal);
  bottomLayout->addStretch();
  bottomLayout->addWidget(copyright);
  bottomLayout->addStretch();
  layout->addWidget(bottom);
  content_->hide();
  loading_ = new TfraLoadingAnimation(this);
  Update(kStoryLoading, "");
}

void TfraFeaturedNews::Update(std::int32_t Kind, const std::string&) {
  if (Kind == kStoryLoading) {
    noData_->clear();
    loading_->Start();
  } else if (Kind == kStoryHidden) {
    content_->hide();
  }
}

bool TfraFeaturedNews::Loading() const { return !loading_->isHidden(); }
std::string TfraFeaturedNews::NoDataText() const { return noData_->text().toStdString(); }

void TfraFeaturedNews::ShowStory(const std::string& Title, const std::string& Date, const std::string& Html) {
  title_->setText(Q(Title));
  date_->setText(Q(Date));
  html_ = Html;
  LoadHtmlBrowserFrame(body_, Html);
  loading_->hide();
  noData_->hide();
  content_->show();
}

void TfraFeaturedNews::ShowNoData() {
  loading_->hide();
  noData_->setText(kNoNews);
  noData_->show();
  content_->hide();
}

void TfraFeaturedNews::ShowFailure(const std::string& Text) {
  loading_->hide();
  noData_->setText(Q(Text));
  noData_->show();
  content_->hide();
}

void TfraFeaturedNews::Clear() {
  title_->clear();
  date_->clear();
  html_.clear();
  LoadHtmlBrowserFrame(body_, "<html><body></body></html>");
}

void TfraFeaturedNews::ShowItem(TNewsCollection& News, int Index) {
  loading_->hide();
  const TNewsItem* item = News.GetItem(Index);
  if (!item) return;
  if (!item->BodyLoaded) {
    ShowNoData();
    return;
  }
  std::string html = item->Body;
  if (html.find("<html>") == std::string::npos) html = "<html><head></head>\n<body>\n" + html + "\n</body>\n</html>";
  ShowStory(item->Headline.empty() ? item->HeadlineText : item->Headline, NewsDateText(item->LocalIssueDate), html);
}

std::string TfraFeaturedNews::Title() const { return title_->text().toStdString(); }
std::string TfraFeaturedNews::Date() const { return date_->text().toStdString(); }
bool TfraFeaturedNews::ContentShown() const { return !content_->isHidden(); }

// ---- The page

TFrameNews::TFrameNews(QWidget* Parent) : QWidget(Parent) {
  setObjectName("FrameNews");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  mainSplitter_ = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(mainSplitter_);

  auto* left = new QWidget(mainSplitter_);
  left->setObjectName("pnlLeft");
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(2, 2, 2, 2);
  links_ = new TStyledPageControl(left);
  links_->setObjectName("clPageControlLinks");
  links_->addTab(BuildNewsLinks(), " News ");
  links_->addTab(BuildArticleLinks(), " Articles ");
  leftLayout->addWidget(links_);
  mainSplitter_->addWidget(left);

  body_ = new QStackedWidget(mainSplitter_);
  body_->setObjectName("clPageControlBody");
  mainSplitter_->addWidget(body_);
  mainSplitter_->setStretchFactor(1, 1);

  // News body page: the headlines over the story.
  auto* tsNews = new QWidget(body_);
  tsNews->setObjectName("tsNews");
  auto* newsLayout = new QVBoxLayout(tsNews);
  newsLayout->setContentsMargins(0, 0, 0, 0);
  newsSplitter_ = new QSplitter(Qt::Vertical, tsNews);
  newsSplitter_->setObjectName("SplitterHeadlines");
  auto* pnlHeadlines = new QWidget(newsSplitter_);
  pnlHeadlines->setObjectName("pnlHeadlines");
  auto* headlinesLayout = new QVBoxLayout(pnlHeadlines);
  headlinesLayout->setContentsMargins(0, 0, 0, 0);
  listHeader_ = Header("pnlNewsListingHeader", "  Breaking News", pnlHeadlines);
  headlines_ = new TSorvaneNewsFrame(pnlHeadlines);
  headlinesLayout->addWidget(listHeader_);
  headlinesLayout->addWidget(headlines_);
  auto* pnlNewsBody = new QWidget(newsSplitter_);
  pnlNewsBody->setObjectName("pnlNewsBody");
  auto* storyLayout = new QVBoxLayout(pnlNewsBody);
  storyLayout->setContentsMargins(0, 0, 0, 0);
  storyHeader_ = Header("pnlNewsContentHeader", "  News Article", pnlNewsBody);
  story_ = new TfraFeaturedNews(pnlNewsBody);
  storyLayout->addWidget(storyHeader_);
  storyLayout->addWidget(story_, 1);
  newsSplitter_->addWidget(pnlHeadlines);
  newsSplitter_->addWidget(pnlNewsBody);
  newsLayout->addWidget(newsSplitter_);
  body_->addWidget(tsNews);

  // Articles body page: the list over the article.
  auto* tsArticles = new QWidget(body_);
  tsArticles->setObjectName("tsArticles");
  auto* articlesLayout = new QVBoxLayout(tsArticles);
  articlesLayout->setContentsMargins(0, 0, 0, 0);
  articlesSplitter_ = new QSplitter(Qt::Vertical, tsArticles);
  articlesSplitter_->setObjectName("ArticlesSplitter");
  listing_ = new TArticlesListingFrame(articlesSplitter_);
  auto* articlePane = new QWidget(articlesSplitter_);
  auto* articlePaneLayout = new QVBoxLayout(articlePane);
  articlePaneLayout->setContentsMargins(0, 0, 0, 0);
  articleHeader_ = Header("pnlFeaturedNewsArticleHdr", " Article ", articlePane);
  articleTitle_ = new QLabel(articlePane);
  articleTitle_->setObjectName("lblArticleTitle");
  articleTitle_->setTextFormat(Qt::PlainText);
  articleTitle_->setStyleSheet("font-weight: bold; font-size: 12pt;");
  articleBody_ = Browser("ArticleBodyFrame", articlePane);
  articlePaneLayout->addWidget(articleHeader_);
  articlePaneLayout->addWidget(articleTitle_);
  articlePaneLayout->addWidget(articleBody_, 1);
  articlesSplitter_->addWidget(listing_);
  articlesSplitter_->addWidget(articlePane);
  articlesLayout->addWidget(articlesSplitter_);
  body_->addWidget(tsArticles);

  // Wiring.
  headlines_->SetScrollBarsOption(1);
  headlines_->Detached = false;
  headlines_->AutoLoadBody = true;
  TNewsCollection& news = headlines_->News();
  headlines_->OnBodyShown = [this](int index) { story_->ShowItem(headlines_->News(), index); };
  // No headlines means no story will come: the pane says so rather than
  // going on loading.
  headlines_->OnListShown = [this] {
    if (headlines_->News().Count() == 0) story_->ShowNoData();
  };
  // A failed list or story: the pane says why instead of going on loading.
  headlines_->OnListFailed = [this](const std::string& Text) { story_->ShowFailure(Text); };
  news.OnBodyFailed = [this](std::int32_t, bool, const std::string& Reason) {
    story_->ShowFailure("The story is not available: " + Reason);
  };
  listing_->OnListFailed = [this](const std::string& Text) {
    articleHeader_->setText("Article");
    articleTitle_->clear();
    ShowArticleHtml("<html><body style=\"font-family: Tahoma; font-size: 10pt\"><p>" +
                    QString::fromStdString(Text).toHtmlEscaped().toStdString() + "</p></body></html>");
  };
  news.OnFeaturedLoaded = [this](const std::string& m, const std::string& h, const std::string& b, TDateTime d) {
    FeaturedLoaded(m, h, b, d);
  };
  news.OnFiltersLoaded = [this] { FillFilters(); };
  FillFilters();
  listing_->OnStaticDataLoaded = [this] { FillStaticData(); };
  listing_->OnContentReady = [this](std::int32_t id) { ShowArticle(id); };
  FillStaticData();

  marketBox_->clear();
  try {
    if (SymbolsDatabase) {
      TItemList markets;
      SymbolsDatabase->FillScannableStockMarkets(markets);
      for (const auto& m : markets.Texts()) marketBox_->addItem(Q(m));
    }
  } catch (const std::exception&) {
    // No symbols database: the default market alone.
  }
  const QString market = Q(DefaultMarket());
  if (marketBox_->findText(market) < 0) marketBox_->addItem(market);
  marketBox_->setCurrentText(market);
  SetMarket(DefaultMarket());

  connect(links_, &QTabWidget::currentChanged, this, [this](int i) { TabChanged(i); });
  SelectTab(0);
}

QWidget* TFrameNews::BuildNewsLinks() {
  auto* page = new QWidget();
  page->setObjectName("tsNewsLinks");
  auto* layout = new QVBoxLayout(page);
  breakingDefault_ = Link("lblBreakingNewsDefault", "Breaking News Stories (default)",
                          "List top news stories for default\r\nconfigured market.", page);
  breakingAll_ = Link("lblBreakingNewsAll", "Breaking News (All markets)",
                      "List top news stories for all\r\navailable markets.", page);
  layout->addWidget(breakingDefault_);
  layout->addWidget(breakingAll_);
  auto* filterBox = new QGroupBox("Filter Results", page);
  auto* filterLayout = new QVBoxLayout(filterBox);
  filterLayout->addWidget(new QLabel("Topics:", filterBox));
  filters_ = new QListWidget(filterBox);
  filters_->setObjectName("chklstFilters");
  filterLayout->addWidget(filters_);
  meetAll_ = new QCheckBox("Only include items that satisfy all criteria", filterBox);
  meetAll_->setObjectName("chkMeetAllCriteria");
  filterLayout->addWidget(meetAll_);
  layout->addWidget(filterBox, 1);
  auto* searchBox = new QGroupBox("Search News", page);
  auto* searchLayout = new QVBoxLayout(searchBox);
  ticker_ = new QCheckBox("Ticker/Code:", searchBox);
  ticker_->setObjectName("chkTicker");
  newsSymbol_ = new TFrameSymbolLookup(searchBox);
  newsSymbol_->setObjectName("FrameSymbolLookupNews");
  newsSearch_ = new QPushButton("Search", searchBox);
  newsSearch_->setObjectName("btnNewsSearch");
  searchLayout->addWidget(ticker_);
  searchLayout->addWidget(newsSymbol_);
  searchLayout->addWidget(newsSearch_);
  layout->addWidget(searchBox);
  newsSymbol_->SetControlsEnabled(false);
  connect(ticker_, &QCheckBox::toggled, this, [this](bool on) {
    newsSymbol_->SetControlsEnabled(on);
    newsSearch_->setEnabled(!on || !newsSymbol_->GetSymbolRec().Symbol.empty());
  });
  newsSymbol_->OnSymbolEdited = [this](TFrameSymbolLookup*, bool found, const TSymbolRec&) {
    newsSearch_->setEnabled(found);
  };
  newsSymbol_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& r) {
    newsSearch_->setEnabled(found);
    if (found) TSecurityServices::AddRecentSymbol(r);
  };
  connect(breakingDefault_, &QPushButton::clicked, this, [this] { BreakingNewsDefault(); });
  connect(breakingAll_, &QPushButton::clicked, this, [this] { BreakingNewsAll(); });
  connect(newsSearch_, &QPushButton::clicked, this, [this] { SearchNews(); });
  return page;
}

QWidget* TFrameNews::BuildArticleLinks() {
  auto* page = new QWidget();
  page->setObjectName("tsArticleLinks");
  auto* layout = new QVBoxLayout(page);
  latestDefault_ = Link("lblLatestArticlesDefault", "Latest Articles (Default)",
                        "List latest articles for default\r\nconfigured market.", page);
  latestAll_ = Link("lblLatestArticlesAll", "Latest Articles (All Markets)",
                    "List latest articles for all\r\navailable markets.", page);
  layout->addWidget(latestDefault_);
  layout->addWidget(latestAll_);
  layout->addWidget(new QLabel("Categories:", page));
  categories_ = new QTreeWidget(page);
  categories_->setObjectName("tlArticleCategories");
  categories_->setHeaderHidden(true);
  layout->addWidget(categories_, 1);
  articleTicker_ = new QCheckBox("Ticker/Code:", page);
  articleTicker_->setObjectName("chkArticleTicker");
  articleSymbol_ = new TFrameSymbolLookup(page);
  articleSymbol_->setObjectName("FrameSymbolLookupArticles");
  articleMarket_ = new QCheckBox("Market:", page);
  articleMarket_->setObjectName("chkArticleMarket");
  marketBox_ = new QComboBox(page);
  marketBox_->setObjectName("cboSearchArticleMarket");
  articleAuthor_ = new QCheckBox("Author:", page);
  articleAuthor_->setObjectName("chkArticleAuthor");
  authorBox_ = new QComboBox(page);
  authorBox_->setObjectName("cboSearchArticleAuthor");
  articleCondition_ = new QCheckBox("Only include items that satisfy all criteria", page);
  articleCondition_->setObjectName("chkArticleSearchCondition");
  auto* search = new QPushButton("Search", page);
  search->setObjectName("btnArticlesSearch");
  auto* search2 = new QPushButton("Search", page);
  search2->setObjectName("cxButton1");
  // One Search is enough: the second runs the same search and stays hidden.
  search2->setVisible(false);
  for (QWidget* w : std::initializer_list<QWidget*>{articleTicker_, articleSymbol_, articleMarket_, marketBox_,
                                                    articleAuthor_, authorBox_, articleCondition_, search, search2})
    layout->addWidget(w);
  articleSymbol_->SetControlsEnabled(false);
  marketBox_->setEnabled(false);
  authorBox_->setEnabled(false);
  connect(articleTicker_, &QCheckBox::toggled, this, [this](bool on) {
    articleSymbol_->SetControlsEnabled(on);
    if (on) articleMarket_->setChecked(false);
  });
  connect(articleMarket_, &QCheckBox::toggled, this, [this](bool on) {
    marketBox_->setEnabled(on);
    if (on) {
      articleTicker_->setChecked(false);
      articleSymbol_->SetControlsEnabled(false);
    }
  });
  connect(articleAuthor_, &QCheckBox::toggled, authorBox_, &QComboBox::setEnabled);
  connect(latestDefault_, &QPushButton::clicked, this, [this] { LatestArticlesDefault(); });
  connect(latestAll_, &QPushButton::clicked, this, [this] { LatestArticlesAll(); });
  connect(search, &QPushButton::clicked, this, [this] { SearchArticles(); });
  connect(search2, &QPushButton::clicked, this, [this] { SearchArticles(); });
  connect(categories_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { ToggleCategory(item); });
  // A click anywhere on a node's row toggles it, not only on its box.
  connect(categories_, &QTreeWidget::itemPressed, this,
          [this](QTreeWidgetItem* item, int) { pressedState_ = item->checkState(0); });
  connect(categories_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
    if (item->checkState(0) == pressedState_)
      item->setCheckState(0, pressedState_ == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  return page;
}

void TFrameNews::FillFilters() {
  filters_->clear();
  for (const auto& f : headlines_->News().Filters.Items) {
    auto* item = new QListWidgetItem(Q(f.Description), filters_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    if (f.Priority == 1) {
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
      item->setForeground(QColor(0, 0, 128));
    }
  }
}

void TFrameNews::FillStaticData() {
  const TArticleStaticItems& statics = TArticleStaticItems::Instance();
  authorBox_->clear();
  for (const auto& a : statics.Authors.Items) authorBox_->addItem(Q(a.Name));
  const QSignalBlocker hold(categories_);
  categories_->clear();
  for (const auto& c : statics.Categories.Items) {
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < categories_->topLevelItemCount(); ++i)
      if (categories_->topLevelItem(i)->text(0) == Q(c.GroupName)) group = categories_->topLevelItem(i);
    if (!group) {
      group = new QTreeWidgetItem(categories_, {Q(c.GroupName)});
      group->setCheckState(0, Qt::Unchecked);
      QFont bold = group->font(0);
      bold.setBold(true);
      group->setFont(0, bold);
    }
    auto* child = new QTreeWidgetItem(group, {Q(c.CategoryName)});
    child->setCheckState(0, Qt::Unchecked);
  }
  categories_->expandAll();
}

void TFrameNews::ToggleCategory(QTreeWidgetItem* Item) {
  if (Item->parent()) return;  // a category leaves its group as it is
  const QSignalBlocker hold(categories_);
  for (int i = 0; i < Item->childCount(); ++i) Item->child(i)->setCheckState(0, Item->checkState(0));
}

std::string TFrameNews::FilterCodesText() const {
  const TNewsFilterList& list = headlines_->News().Filters;
  if (list.Count() == 0) return std::string();
  std::string codes;
  for (int i = 0; i < filters_->count(); ++i) {
    if (filters_->item(i)->checkState() != Qt::Checked) continue;
    std::string code;
    list.CodeOfDescription(filters_->item(i)->text().toStdString(), code);
    if (!codes.empty()) codes += "|";
    codes += code;
  }
  return codes;
}

void TFrameNews::SetArticleLimit(std::int32_t Limit) {
  ArticleLimit = Limit;
  headlines_->ArticleLimit = Limit;
}

void TFrameNews::SetIssueDateVisible(bool Visible) {
  IssueDateVisible = Visible;
  headlines_->SetIssueDateVisible(Visible);
}

void TFrameNews::SetMarket(const std::string& Value) {
  Market = Value;
  breakingDefault_->setText(Q("Breaking News Stories (" + Value + ")"));
  latestDefault_->setText(Q("Latest Articles (" + Value + ")"));
}

void TFrameNews::LoadMarketNews() { headlines_->LoadMarketNews(Market); }

void TFrameNews::ShowHeadlines(bool Shown) { newsSplitter_->widget(0)->setVisible(Shown); }
void TFrameNews::ShowListing(bool Shown) { listing_->setVisible(Shown); }

void TFrameNews::SelectTab(int Index) {
  holdTabChange_ = true;
  links_->setCurrentIndex(Index);
  body_->setCurrentIndex(Index);
  holdTabChange_ = false;
}

void TFrameNews::BreakingNewsDefault() {
  ShowHeadlines(true);
  headlines_->FilterCodes = FilterCodesText();
  headlines_->FilterOperator = meetAll_->isChecked() ? "AND" : "OR";
  headlines_->LoadMarketNews(Market);
  listHeader_->setText(Q("  Breaking News (" + Market + ")"));
  storyHeader_->setText("  Breaking News");
}

void TFrameNews::BreakingNewsAll() {
  ShowHeadlines(true);
  headlines_->FilterCodes = "G";
  headlines_->FilterOperator = "AND";
  headlines_->LoadAllNews();
  listHeader_->setText("  Breaking News (All Markets)");
  storyHeader_->setText("  Breaking News");
}

void TFrameNews::SearchNews() {
  headlines_->FilterCodes = FilterCodesText();
  headlines_->FilterOperator = meetAll_->isChecked() ? "AND" : "OR";
  listHeader_->setText("  Search Results");
  storyHeader_->clear();
  ShowHeadlines(true);
  if (ticker_->isChecked()) headlines_->LoadNews(newsSymbol_->GetSymbolRec());
  else headlines_->LoadMarketNews(Market);
}

void TFrameNews::FeaturedLoaded(const std::string&, const std::string& Header, const std::string& Body,
                                TDateTime Date) {
  if (!Body.empty()) {
    std::string html = Body;
    if (html.find("<html>") == std::string::npos) html = "<html><head></head>\n<body>\n" + html + "\n</body>\n</html>";
    story_->ShowStory(Header, NewsDateText(Date), html);
    storyHeader_->setText(Q("  Featured News Story - " + Market));
    ShowHeadlines(false);
  } else {
    story_->Clear();
    storyHeader_->setText(Q("  Unable to locate featured news Story for " + Market));
  }
}

void TFrameNews::LatestArticlesDefault() {
  ShowListing(true);
  listing_->SetHeader("Articles (" + DefaultMarket() + ")");
  listing_->Articles().LoadArticles("", "", "", DefaultMarket(), 0, 0);
  listing_->FillGrid();
}

void TFrameNews::LatestArticlesAll() {
  ShowListing(true);
  listing_->SetHeader("Articles (All Markets)");
  listing_->Articles().LoadArticles("", "", "", "", 0, 0);
  listing_->FillGrid();
}

void TFrameNews::SearchArticles() {
  ShowListing(true);
  const TArticleStaticItems& statics = TArticleStaticItems::Instance();
  std::string ids;
  for (int g = 0; g < categories_->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = categories_->topLevelItem(g);
    for (int c = 0; c < group->childCount(); ++c) {
      if (group->child(c)->checkState(0) != Qt::Checked) continue;
      if (!ids.empty()) ids += ",";
      ids += std::to_string(statics.Categories.FindCategoryId(group->text(0).toStdString(),
                                                              group->child(c)->text(0).toStdString()));
    }
  }
  std::string code, exchange, market;
  if (articleTicker_->isChecked()) {
    const TSymbolRec r = articleSymbol_->GetSymbolRec();
    code = r.Symbol;
    exchange = r.Exchange;
  } else if (articleMarket_->isChecked()) {
    market = marketBox_->currentText().toStdString();
  }
  std::int32_t author = 0;
  if (articleAuthor_->isChecked()) author = statics.Authors.AuthorIdOfName(authorBox_->currentText().toStdString());
  if (ids.empty() && code.empty() && market.empty() && author == 0) {
    MessageDlg("Please select a search criteria.", mtInformation, {mbOK});
    return;
  }
  listing_->SetHeader("Articles - Search Results");
  listing_->Articles().LoadArticles(ids, code, exchange, market, author, articleCondition_->isChecked() ? 1 : 0);
  listing_->FillGrid();
}

void TFrameNews::ShowArticleHtml(const std::string& Html) {
  articleHtml_ = Html;
  LoadHtmlBrowserFrame(articleBody_, Html);
}

void TFrameNews::ShowArticle(std::int32_t ArticleId) {
  if (ArticleId == -1) {
    ShowArticleHtml(kNoArticlesPage);
    articleHeader_->setText("Article");
    articleTitle_->clear();
    return;
  }
  if (listing_->PendingArticle && *listing_->PendingArticle != ArticleId) return;
  listing_->PendingArticle.reset();
  TArticleList& list = listing_->Articles();
  const int at = list.IndexOfArticle(ArticleId);
  if (at >= 0) {
    listing_->Grid()->setCurrentCell(at, 1);
    listing_->Grid()->scrollToItem(listing_->Grid()->item(at, 1));
  }
  const TArticleItem* item = list.GetItem(at);
  if (item && !item->Content.empty()) {
    std::string html = item->Content;
    if (html.find("<html>") == std::string::npos) html = "<html><head></head>" + html + "</html>";
    articleHeader_->setText("Article");
    ShowArticleHtml(html);
    articleTitle_->setText(Q(item->Title));
  } else {
    ShowArticleHtml(kNoArticlesPage);
    articleTitle_->clear();
  }
}

void TFrameNews::ShowLatestArticles() {
  SelectTab(1);
  LatestArticlesDefault();
}

void TFrameNews::ShowNewsItem(std::int32_t ArticleId) {
  SelectTab(0);
  if (ArticleId != -1 && headlines_->News().IndexOfArticle(ArticleId) >= 0) headlines_->ShowItemById(ArticleId);
}

void TFrameNews::ShowArticleById(std::int32_t ArticleId) {
  SelectTab(1);
  listing_->ShowArticle(ArticleId);
}

void TFrameNews::ResetArticleCriteria() {
  if (categories_->topLevelItemCount() > 0) {
    QTreeWidgetItem* group = categories_->topLevelItem(0);
    group->setCheckState(0, Qt::Unchecked);  // its categories follow
  }
  articleTicker_->setChecked(false);
  articleMarket_->setChecked(false);
  articleAuthor_->setChecked(false);
}

void TFrameNews::TabChanged(int Index) {
  if (holdTabChange_) return;
  body_->setCurrentIndex(Index);
  if (Index == 1) {
    if (articleHtml_.empty()) listing_->LoadFirstContent();
  } else if (headlines_->News().Count() == 0) {
    BreakingNewsDefault();
  }
}

std::string TFrameNews::ListHeader() const { return listHeader_->text().toStdString(); }
std::string TFrameNews::StoryHeader() const { return storyHeader_->text().toStdString(); }
std::string TFrameNews::ArticleHeader() const { return articleHeader_->text().toStdString(); }

}  // namespace mivo
