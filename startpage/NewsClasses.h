#pragma once
// News from the data-on-demand service: topic filters, headline lists, the
// body of one story and a market's featured story. A collection owns its
// headlines and runs one worker per request; results reach it on the main
// thread, and a collection that goes away first stops and frees its workers
// so that no completion reaches it.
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

struct TNewsFilter {
  std::string Code;
  std::string Description;
  std::int32_t Priority = 0;  // 1 marks a preferred filter
};

class TNewsFilterList {
public:
  std::vector<TNewsFilter> Items;
  std::function<void(TNewsFilterList*)> OnLoaded;
  int Count() const { return static_cast<int>(Items.size()); }
  // The code of the first filter with exactly that description; Code is left
  // as it was when none has it.
  void CodeOfDescription(const std::string& Description, std::string& Code) const;
};

struct TNewsItem {
  std::int32_t ArticleId = 0;
  std::string TagP, TagI;
  TDateTime LocalIssueDate = 0;
  TDateTime IssueDate = 0;
  std::string TagC, TagH;
  std::string HeadlineText;
  std::string Headline;  // before the first "|#|"; empty without one
  std::string Body;
  std::string HeadlineExtra;  // after the first "|#|"; empty without one
  bool BodyLoaded = false;
  void SetHeadlineText(const std::string& Text);
};

struct TXMLUtils {
  // The content between the first "<Name>" and the first "</Name>" and the
  // text behind the latter; without either, an empty content and the whole
  // text as the rest.
  static void ExtractTag(const std::string& Name, const std::string& Text, std::string& Content, std::string& Rest);
};

class TNewsCollection;

// A form post to one verb, over https only: the login and the request's
// values go as lines of the body, never in the address. The reply header
// rules of the news service.
class TNewsGetThread : public TRecordReader {
public:
  TNewsGetThread();
  std::int32_t Sequence = 0;
  // The form lines BuildURL sets; wiped once sent.
  std::vector<std::string> Fields;

protected:
  void Execute() override;
  // -10 from the headlines is "no news".
  virtual bool NoNewsIsEmpty() const { return false; }
  virtual void Parse(const std::string& Text) = 0;
};

class TNewsListThread : public TNewsGetThread {
public:
  ~TNewsListThread() override;
  std::vector<TNewsItem> Items;
  TDateTime StartDate = 0, EndDate = 0;
  std::string Symbol, Exchange;
  std::int32_t Occurrence = 0, ArticleLimit = 0;
  std::string FilterCodes, FilterOperator, Market;
  double TimeOffset = 0;  // never given a value
  void BuildURL();

protected:
  bool NoNewsIsEmpty() const override { return true; }
  void Parse(const std::string& Text) override;
};

class TLoadBodyThread : public TNewsGetThread {
public:
  ~TLoadBodyThread() override;
  std::int32_t ArticleId = -1;
  std::int32_t RequestId = 0;
  bool Featured = false;
  std::string Market;
  TDateTime StoryDate = 0;
  std::string Header, Body;
  void BuildURL();
  void Parse(const std::string& Text) override;
};

class TNewsFiltersThread : public TRecordReader {
public:
  TNewsFiltersThread();
  ~TNewsFiltersThread() override;
  std::vector<TNewsFilter> Filters;
  void ProcessReply(const std::string& reply) override;

protected:
  void Execute() override;
};

class TNewsCollection {
public:
  TNewsCollection();
  ~TNewsCollection();
  TNewsCollection(const TNewsCollection&) = delete;
  TNewsCollection& operator=(const TNewsCollection&) = delete;

  TNewsFilterList Filters;
  std::string FilterCodes;     // joined with "|"; empty: none
  std::string FilterOperator;  // "AND", "OR" or empty
  std::int32_t CurrentRequest = 0;
  std::function<void()> OnListLoaded;
  // The current list request failed (the list is then empty): the reason in plain words.
  std::function<void(const std::string& Reason)> OnListFailed;
  // A story's request failed; Featured for a market's featured story.
  std::function<void(std::int32_t ArticleId, bool Featured, const std::string& Reason)> OnBodyFailed;
  std::function<void()> OnFiltersLoaded;
  std::function<void(std::int32_t ArticleId)> OnBodyLoaded;
  std::function<void(const std::string& Market, const std::string& Header, const std::string& Body,
                     TDateTime StoryDate)>
      OnFeaturedLoaded;

  void LoadFilters();
  void RequestNews(const std::string& Symbol, const std::string& Exchange, TDateTime StartDate, TDateTime EndDate,
                   std::int32_t Occurrence, std::int32_t ArticleLimit, const std::string& Market);
  void LoadSymbolNews(const std::string& Symbol, const std::string& Exchange, TDateTime Date,
                      std::int32_t Occurrence, std::int32_t ArticleLimit);
  void LoadMarketNews(const std::string& Market, std::int32_t ArticleLimit);
  void LoadBody(int Index, const std::string& Market, bool Featured);
  void LoadFeatured(const std::string& Market);

  int Count() const { return static_cast<int>(items_.size()); }
  TNewsItem* GetItem(int Index);
  int IndexOfArticle(std::int32_t ArticleId) const;
  void Add(const TNewsItem& Item) { items_.push_back(Item); }
  // Requests still running.
  int Running() const { return static_cast<int>(workers_.size()); }

private:
  void Start(TMivoThread* Worker);
  void Finished(TMivoThread* Worker);
  // The remote-action entries of its requests, withdrawn once the workers
  // are freed.
  TRemoteActionRows rows_;
  std::vector<TNewsItem> items_;
  std::set<TMivoThread*> workers_;
  std::int32_t nextRequest_ = 0;
  // The latest story asked for, and the latest featured story: an earlier
  // answer that comes after it is kept in its item but not shown.
  std::int32_t currentBody_ = 0, currentFeatured_ = 0;
};

}  // namespace mivo
