#pragma once
// The news and articles page of the news window: quick links, topic filters
// and a symbol search on the news side, categories, symbol, market and
// author criteria on the articles side; on the right the headlines with the
// chosen story, or the article list with the chosen article, as HTML.
#include <QWidget>

#include <string>

#include "core/ObserverSubjectInterfaces.h"
#include "startpage/forms/ArticlesListingFrame.h"
#include "startpage/forms/NewsHeadlinesFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TFrameSymbolLookup;

// The story pane: title, date, the body and the vendor's notice.
class TfraFeaturedNews : public QWidget, public IObserver {
  Q_OBJECT
public:
  // Kinds it hears: a story is on its way, and the story is to go.
  static constexpr std::int32_t kStoryLoading = 237, kStoryHidden = 235;
  explicit TfraFeaturedNews(QWidget* Parent = nullptr);
  void Update(std::int32_t Kind, const std::string& Data) override;
  bool Loading() const;
  std::string NoDataText() const;
  void ShowItem(TNewsCollection& News, int Index);
  void ShowStory(const std::string& Title, const std::string& Date, const std::string& Html);
  void ShowNoData();
  // In the story's place: why none can be shown.
  void ShowFailure(const std::string& Text);
  void Clear();
  QWidget* Body() const { return body_; }
  const std::string& Html() const { return html_; }
  std::string Title() const;
  std::string Date() const;
  bool ContentShown() const;

private:
  QWidget* content_;
  QLabel* noData_;
  QLabel* title_;
  QLabel* date_;
  QWidget* body_;
  TfraLoadingAnimation* loading_;
  std::string html_;
};

class TFrameNews : public QWidget {
  Q_OBJECT
public:
  explicit TFrameNews(QWidget* Parent = nullptr);

  std::int32_t ArticleLimit = 0;
  bool IssueDateVisible = false;
  std::string Market;

  void SetArticleLimit(std::int32_t Limit);
  void SetIssueDateVisible(bool Visible);
  void SetMarket(const std::string& Value);
  void LoadMarketNews();
  void ShowLatestArticles();
  void ShowNewsItem(std::int32_t ArticleId);
  void ShowArticleById(std::int32_t ArticleId);
  void ResetArticleCriteria();
  // The codes of the ticked topics joined with "|".
  std::string FilterCodesText() const;

  TSorvaneNewsFrame* Headlines() const { return headlines_; }
  TArticlesListingFrame* Listing() const { return listing_; }
  TfraFeaturedNews* Story() const { return story_; }
  const std::string& ArticleHtml() const { return articleHtml_; }
  QSplitter* MainSplitter() const { return mainSplitter_; }
  QSplitter* NewsSplitter() const { return newsSplitter_; }
  QSplitter* ArticlesSplitter() const { return articlesSplitter_; }
  std::string ListHeader() const;
  std::string StoryHeader() const;
  std::string ArticleHeader() const;
  // Refills the topics and the article criteria from what is loaded.
  void FillFilters();
  void FillStaticData();
  void SelectTab(int Index);

private:
  QWidget* BuildNewsLinks();
  QWidget* BuildArticleLinks();
  void BreakingNewsDefault();
  void BreakingNewsAll();
  void SearchNews();
  void LatestArticlesDefault();
  void LatestArticlesAll();
  void SearchArticles();
  void FeaturedLoaded(const std::string& Market, const std::string& Header, const std::string& Body,
                      TDateTime Date);
  void ShowArticle(std::int32_t ArticleId);
  void ShowArticleHtml(const std::string& Html);
  void TabChanged(int Index);
  void ToggleCategory(QTreeWidgetItem* Item);
  void ShowHeadlines(bool Shown);
  void ShowListing(bool Shown);

  QTabWidget* links_;
  QStackedWidget* body_;
  QPushButton* breakingDefault_;
  QPushButton* breakingAll_;
  QListWidget* filters_;
  QCheckBox* meetAll_;
  QCheckBox* ticker_;
  TFrameSymbolLookup* newsSymbol_;
  QPushButton* newsSearch_;
  QPushButton* latestDefault_;
  QPushButton* latestAll_;
  QTreeWidget* categories_;
  QCheckBox* articleTicker_;
  TFrameSymbolLookup* articleSymbol_;
  QCheckBox* articleMarket_;
  QComboBox* marketBox_;
  QCheckBox* articleAuthor_;
  QComboBox* authorBox_;
  QCheckBox* articleCondition_;
  QLabel* listHeader_;
  QLabel* storyHeader_;
  QLabel* articleHeader_;
  QLabel* articleTitle_;
  TSorvaneNewsFrame* headlines_;
  TfraFeaturedNews* story_;
  TArticlesListingFrame* listing_;
  QWidget* articleBody_;
  QSplitter* mainSplitter_;
  QSplitter* newsSplitter_;
  QSplitter* articlesSplitter_;
  std::string articleHtml_;
  bool holdTabChange_ = false;
  Qt::CheckState pressedState_ = Qt::Unchecked;  // a category's tick when the mouse went down
};

}  // namespace mivo
