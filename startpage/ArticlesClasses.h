#pragma once
// Articles from the data-on-demand service: the authors and categories
// (loaded once per run), lists of articles and the content of one. Each
// request runs on a worker of its own, announced in the remote-action log;
// an owner that goes away first stops and frees its workers.
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "online/MivoThread.h"
#include "startpage/RecordReader.h"

namespace mivo {

// The picture an author without one shows (50 by 75).
QImage NoAuthorImage();
// Text as UTF-8 with every invalid byte replaced by U+FFFD.
std::string CleanUtf8(const std::string& Text);

struct TArticleAuthor {
  std::int32_t AuthorId = 0;
  std::string Name;
  QImage Picture = NoAuthorImage();
};

struct TArticleCategory {
  std::int32_t GroupId = 0;
  std::string GroupName;
  std::int32_t CategoryId = 0;
  std::string CategoryName;
};

class TArticleAuthorList {
public:
  std::vector<TArticleAuthor> Items;
  int Count() const { return static_cast<int>(Items.size()); }
  int IndexOfAuthor(std::int32_t AuthorId) const;
  std::int32_t AuthorIdOfName(const std::string& Name) const;
};

class TArticleCategoryList {
public:
  std::vector<TArticleCategory> Items;
  int Count() const { return static_cast<int>(Items.size()); }
  std::int32_t FindCategoryId(const std::string& GroupName, const std::string& CategoryName) const;
};

struct TArticleItem {
  std::int32_t ArticleId = -1;
  TDateTime ArticleDate = 0;
  std::string Title;
  std::int32_t AuthorId = 0;
  std::string Content;
  std::string Extract;
  std::string ArticleUrl;
  std::string VideoLink;
};

// A form post to one articles verb with the common reply rules; the
// remote action opens on the main thread and closes with the same number.
class TArticleThread : public TRecordReader {
public:
  TArticleThread(const std::string& Verb, std::string Title);
  std::int32_t Sequence = 0;
  std::string Title;
  std::vector<std::string> Fields;

protected:
  void Execute() override;
  virtual void Parse(const std::string& Text) = 0;
};

class TArticleStaticDataThread : public TArticleThread {
public:
  TArticleStaticDataThread();
  ~TArticleStaticDataThread() override;
  TArticleAuthorList Authors;
  TArticleCategoryList Categories;

protected:
  void Parse(const std::string& Text) override;
};

class TArticlesListThread : public TArticleThread {
public:
  TArticlesListThread();
  ~TArticlesListThread() override;
  std::vector<TArticleItem> Items;

protected:
  void Parse(const std::string& Text) override;
};

class TArticleContentThread : public TArticleThread {
public:
  TArticleContentThread();
  ~TArticleContentThread() override;
  TArticleItem Item;

protected:
  void Parse(const std::string& Text) override;
};

// Runs workers and frees the ones still running when it goes; their
// remote-action entries leave the log with it.
class TArticleWorkers {
public:
  ~TArticleWorkers();
  // Done after a reply was read; Failed (when given) after the request
  // failed. Answers the request's sequence number.
  std::int32_t Start(TArticleThread* Worker, std::function<void(TArticleThread*)> Done,
                     std::function<void(TArticleThread*)> Failed = nullptr);
  bool Busy() const { return !workers_.empty(); }
  TRemoteActionRows& Rows() { return rows_; }

private:
  TRemoteActionRows rows_;  // first: withdrawn once the workers are freed
  std::set<TMivoThread*> workers_;
};

// The program-wide authors and categories.
class TArticleStaticItems {
public:
  static TArticleStaticItems& Instance();
  TArticleAuthorList Authors;
  TArticleCategoryList Categories;
  std::function<void()> OnLoaded;
  // Empties both lists and asks for them again; the request's entry in the
  // remote-action log belongs to Asker when given (it goes with its window).
  void Load(TRemoteActionRows* Asker = nullptr);
  bool Loading() const { return loading_; }
  std::string AuthorName(std::int32_t AuthorId) const;
  const QImage* AuthorPicture(std::int32_t AuthorId) const;

private:
  TArticleWorkers workers_;
  bool loading_ = false;
};

class TArticleList {
public:
  std::vector<TArticleItem> Items;
  std::function<void()> OnListLoaded;
  // A list request failed (the list stays empty): the reason in plain words.
  std::function<void(const std::string& Reason)> OnListFailed;
  std::function<void(std::int32_t ArticleId, const std::string& Content)> OnContentLoaded;

  int Count() const { return static_cast<int>(Items.size()); }
  void Add(const TArticleItem& Item) { Items.push_back(Item); }
  int IndexOfArticle(std::int32_t ArticleId) const;
  TArticleItem* GetItem(int Index);
  // Categories joined with ","; Condition 1: every criterion must hold.
  void LoadArticles(const std::string& Categories, const std::string& Symbol, const std::string& Exchange,
                    const std::string& Market, std::int32_t AuthorId, std::int32_t Condition);
  void LoadLatest() { LoadArticles("", "", "", "", 0, 0); }
  void LoadContent(std::int32_t ArticleId);
  // A request of this list is running.
  bool Busy() const { return workers_.Busy(); }
  // The remote-action entries of its requests; they go with the list.
  TRemoteActionRows& Rows() { return workers_.Rows(); }

private:
  TArticleWorkers workers_;  // last: they stop before the items go
};

}  // namespace mivo
