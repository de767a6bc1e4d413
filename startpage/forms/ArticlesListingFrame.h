#pragma once
// The list of articles with the author's picture, title, author, date and
// extract; it keeps the chosen article's content and tells its host which
// article was chosen and when its content is ready.
#include <QWidget>

#include <functional>
#include <optional>

#include "startpage/ArticlesClasses.h"
#include "startpage/forms/NewsHeadlinesFrame.h"

class QLabel;
class QTableWidget;

namespace mivo {

class TArticlesListingFrame : public QWidget {
  Q_OBJECT
public:
  explicit TArticlesListingFrame(QWidget* Parent = nullptr);
  ~TArticlesListingFrame() override;

  TArticleList& Articles() { return *articles_; }
  std::optional<std::int32_t> PendingArticle;
  std::function<void(std::int32_t ArticleId)> OnArticleSelected;
  // -1 when there are no articles.
  std::function<void(std::int32_t ArticleId)> OnContentReady;
  std::function<void()> OnStaticDataLoaded;
  // A list request failed, with the text the list shows for it.
  std::function<void(const std::string& Text)> OnListFailed;
  // Whether the host is the active window; a list arriving while it is not
  // selects nothing.
  std::function<bool()> HostActive;

  void Reload();
  void SelectArticle(std::int32_t ArticleId);
  void ShowArticle(std::int32_t& ArticleId);
  void LoadFirstContent();
  void SetHeader(const std::string& Caption);
  std::string Header() const;
  // Refills the grid from the list.
  void FillGrid();
  bool Loading() const;
  // What the empty list shows: the last request's failure, else the "no data" text.
  std::string NoDataText() const;
  QTableWidget* Grid() const { return grid_; }

private:
  void ListLoaded();
  void ListFailed(const std::string& Reason);
  void ContentLoaded(std::int32_t ArticleId, const std::string& Content);
  void StaticDataLoaded();
  void ShowLoading();
  std::unique_ptr<TArticleList> articles_;
  QLabel* header_;
  QTableWidget* grid_;
  QLabel* noData_;
  TfraLoadingAnimation* loading_;
};

}  // namespace mivo
