#pragma once
// The list of news headlines that the news page, the calendar and the
// information windows embed: it owns a news collection, shows a loading
// notice while a list is on its way and the "no data" text when none came,
// and on a click loads the story of that headline.
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "core/SymbolListUnit.h"
#include "startpage/NewsClasses.h"

class QLabel;
class QPixmap;
class QTableWidget;

namespace mivo {

// The loading notice laid over a list while its request runs.
class TfraLoadingAnimation : public QWidget {
public:
  explicit TfraLoadingAnimation(QWidget* Parent);
  // Covers the parent and shows.
  void Start();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

class TSorvaneNewsFrame : public QWidget {
  Q_OBJECT
public:
  explicit TSorvaneNewsFrame(QWidget* Parent = nullptr);
  ~TSorvaneNewsFrame() override;

  TNewsCollection& News() { return *news_; }
  std::int32_t ArticleLimit = 0;
  std::string FilterCodes, FilterOperator;
  bool AutoLoadBody = true;
  bool Detached = false;
  std::function<void(int Index)> OnItemClick;
  std::function<void(int Index)> OnBodyShown;
  // Raised after a list arrived and the grid shows it.
  std::function<void()> OnListShown;
  // Raised after a list request failed, with the text the list shows for it.
  std::function<void(const std::string& Text)> OnListFailed;

  void LoadSymbolNews(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence);
  void LoadNews(const TSymbolRec& Record);
  void LoadMarketNews(const std::string& Market);
  void LoadAllNews();
  void LoadFeatured(const std::string& Market);
  void LoadBodyOf(int Index);
  void ShowItemById(std::int32_t ArticleId);
  void SetNoDataText(const std::string& Text);
  // What the empty list shows: the failure of the last request, else the "no data" text.
  std::string NoDataText() const;
  // The failure text of the last list request; empty after a list arrived.
  const std::string& FailureText() const { return failure_; }
  void SetIssueDateVisible(bool Visible);
  bool IssueDateVisible() const { return issueDateVisible_; }
  void SetScrollBarsOption(int Option);
  // Refills the grid from the collection.
  void Reload();
  bool Loading() const;
  QTableWidget* Grid() const { return grid_; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void ShowLoading();
  void ListLoaded();
  void ListFailed(const std::string& Reason);
  void BodyLoaded(std::int32_t ArticleId);
  std::unique_ptr<TNewsCollection> news_;
  QTableWidget* grid_;
  QLabel* noData_;
  TfraLoadingAnimation* loading_;
  std::string noDataText_;
  std::string failure_;
  bool issueDateVisible_ = false;
};

// The picture of a headline's "More..." column.
const QPixmap& NewsMorePicture();

// The date-time as the machine's short date, ", " and short time.
std::string NewsDateText(TDateTime When);

}  // namespace mivo
