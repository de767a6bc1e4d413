#include "startpage/NewsClasses.h"

#include "base/Formatting.h"
#include "core/ComUtils.h"
#include "core/GeneralUtils.h"
#include "platform/Http.h"
#include "platform/ProcessProtection.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

namespace {

constexpr const char* kScript = "MivoDODWebSrvP";
constexpr const char* kSplit = "|#|";

std::string DateParam(TDateTime d) { return FormatDateTime("yyyymmdd", d); }

void LogStart(TRemoteActionRows& rows, std::int32_t sequence, const std::string& title, const std::string& group) {
  TRemoteActionEntry e;
  e.Kind = 2;
  e.RequestId = sequence;
  e.Failed = true;
  e.Caption1 = title;
  e.Caption2 = group;
  rows.Log(e);
}

void LogFinish(const TMivoThread& t, std::int32_t sequence) {
  TRemoteActionEntry e;
  e.Kind = 3;
  e.RequestId = sequence;
  e.Failed = false;
  e.ErrorMessage = t.ErrorMessage;
  e.ErrorCode = t.ErrorCode;
  LogRemoteAction(e);
}

void AddVersionFields(std::vector<std::string>& Fields) {
  Fields.push_back("FileVersion=" + ProgramFileVersion());
  Fields.push_back("ProductVersion=" + ProgramProductVersion());
  Fields.push_back("ProductNumber=" + std::to_string(TGlobalFunctions::GetProductNumber()));
}

}  // namespace

void TNewsFilterList::CodeOfDescription(const std::string& Description, std::string& Code) const {
  for (const auto& f : Items)
    if (f.Description == Description) {
      Code = f.Code;
      return;
    }
}

void TNewsItem::SetHeadlineText(const std::string& Text) {
  HeadlineText = Text;
  const auto at = Text.find(kSplit);
  if (at == std::string::npos) {
    Headline.clear();
    HeadlineExtra.clear();
  } else {
    Headline = Text.substr(0, at);
    HeadlineExtra = Text.substr(at + 3);
  }
}

void TXMLUtils::ExtractTag(const std::string& Name, const std::string& Text, std::string& Content,
                           std::string& Rest) {
  const std::string open = "<" + Name + ">", close = "</" + Name + ">";
  const auto a = Text.find(open), b = Text.find(close);
  if (a == std::string::npos || b == std::string::npos || b < a + open.size()) {
    Content.clear();
    Rest = Text;
    return;
  }
  Content = Text.substr(a + open.size(), b - a - open.size());
  Rest = Text.substr(b + close.size());
}

namespace {
// A story's text as the page shows it: a CDATA section opened, entities decoded.
std::string StoryText(const std::string& raw) {
  const std::string t = raw;
  const auto open = t.find("<![CDATA[");
  if (open != std::string::npos) {
    const auto close = t.find("]]>", open);
    return t.substr(open + 9, close == std::string::npos ? std::string::npos : close - open - 9);
  }
  return platform::TXmlParser::DecodeEntities(t);
}
}  // namespace

// ---- Workers

TNewsGetThread::TNewsGetThread() { FreeOnTerminate = true; }

void TNewsGetThread::Execute() {
  Failed = true;
  ErrorCode = 0;
  ErrorMessage.clear();
  struct TWipeFields {
    std::vector<std::string>& Lines;
    ~TWipeFields() {
      for (std::string& l : Lines) platform::Wipe(l);
    }
  } wipe{Fields};  // the login's lines
  if (RefuseUnsafeFields() || RefuseWithoutLogin()) return;
  for (const std::string& line : Fields)
    if (HasLineBreak(line)) {
      ErrorCode = -1;
      ErrorMessage = "A value of the request holds a line break; the request was not sent.";
      return;
    }
  std::string text;
  try {
    platform::THttpReply reply = PostLines(Fields);
    ErrorCode = static_cast<std::int32_t>(StrToIntNaN(reply.Header("ErrorCode")));
    if (ErrorCode == -10 && NoNewsIsEmpty()) {
      ErrorCode = 0;  // no news: an empty list
    } else if (ErrorCode == -101) {
      ErrorMessage = reply.Header("ErrorMessage");
    } else if (ErrorCode != 0) {
      const std::string unexpected = reply.Header("Unexpected Error");
      ErrorMessage = unexpected.empty() ? reply.Header("ErrorMessage") : unexpected;
    } else {
      TComUtils::DecompressStream(reply.Body);
      text = std::move(reply.Body);
    }
  } catch (const platform::EHttpError& e) {
    NoteTransport(e);
    ErrorCode = -99;
    ErrorMessage = e.what();
    return;
  } catch (const std::exception& e) {
    if (ErrorCode == 0) ErrorCode = -1;
    ErrorMessage = e.what();
    return;
  }
  if (ErrorCode != 0 || Terminated()) return;
  try {
    if (!text.empty()) Parse(text);
    else Failed = false;
  } catch (const std::exception& e) {
    Failed = true;
    ErrorCode = -1;
    ErrorMessage = e.what();
  }
}

TNewsListThread::~TNewsListThread() { StopThread(); }

void TNewsListThread::BuildURL() {
  const bool dated = StartDate > 0;
  URL = ServiceURL(ServerAddress, kScript, "news");
  Fields = {"AccountName=" + AccountName,
            "Password=" + Password,
            "StartDate=" + (dated ? DateParam(StartDate) : std::string("0")),
            "EndDate=" + (dated ? DateParam(EndDate) : std::string("0")),
            "Symbol=" + Symbol,
            "Exchange=" + Exchange,
            "Occurrence=" + std::to_string(Occurrence),
            "ArticleLimit=" + std::to_string(ArticleLimit)};
  AddVersionFields(Fields);
  if (!FilterCodes.empty()) Fields.push_back("Filters=" + FilterCodes);
  if (!FilterOperator.empty()) Fields.push_back("FilterOperator=" + FilterOperator);
  if (!Market.empty()) Fields.push_back("Market=" + Market);
}

void TNewsListThread::Parse(const std::string& Text) {
  std::vector<TNewsItem> read;
  TNewsItem item;
  const bool whole = ReadRecords(
      Text, "r", [&] { item = TNewsItem(); },
      [&](const std::string& name, const std::string& value) {
        if (name == "a") item.ArticleId = static_cast<std::int32_t>(StrToIntNaN(value));
        else if (name == "p") item.TagP = value;
        else if (name == "i") item.TagI = value;
        else if (name == "d") item.IssueDate = YYYYMMDDHHMMSSToDateTime(value, false);
        else if (name == "c") item.TagC = value;
        else if (name == "h") item.TagH = value;
        else if (name == "s") item.SetHeadlineText(value);
      },
      [&] {
        item.LocalIssueDate = item.IssueDate - TimeOffset;
        read.push_back(item);
      });
  if (!whole) return;  // a cut-off or malformed list delivers nothing
  Items = std::move(read);
  Failed = false;
}

TLoadBodyThread::~TLoadBodyThread() { StopThread(); }

void TLoadBodyThread::BuildURL() {
  URL = ServiceURL(ServerAddress, kScript, "newsbody");
  Fields = {"AccountName=" + AccountName, "Password=" + Password, "articleid=" + std::to_string(ArticleId)};
  AddVersionFields(Fields);
  Fields.push_back("Market=" + Market);
  Fields.push_back(std::string("FeaturedNews=") + (Featured ? "True" : "False"));
}

void TLoadBodyThread::Parse(const std::string& Text) {
  std::string content, rest = Text;
  try {
    if (Featured) {
      TXMLUtils::ExtractTag("fnr", rest, content, rest);
      rest = content;
      TXMLUtils::ExtractTag("DateCreated", rest, content, rest);
      if (!content.empty()) StoryDate = YYYYMMDDHHMMSSToDateTime(content, false);
      TXMLUtils::ExtractTag("Header", rest, Header, rest);
      Header = StoryText(Header);
      TXMLUtils::ExtractTag("Body", rest, Body, rest);
      Body = StoryText(Body);
      TXMLUtils::ExtractTag("Market", rest, content, rest);
      if (!content.empty()) Market = content;
    } else {
      TXMLUtils::ExtractTag("r", rest, content, rest);
      TXMLUtils::ExtractTag("b", content, Body, rest);
      Body = StoryText(Body);
    }
  } catch (const std::exception&) {
    // A story that cannot be read is shown as far as it was read.
  }
  Failed = false;
}

TNewsFiltersThread::TNewsFiltersThread() { FreeOnTerminate = true; }
TNewsFiltersThread::~TNewsFiltersThread() { StopThread(); }

void TNewsFiltersThread::Execute() {
  Failed = true;
  ErrorCode = 0;
  ErrorMessage.clear();
  if (RefuseUnsafeFields()) return;
  std::string text;
  if (!PostForReply({"AccountName=" + AccountName, "Password=" + Password,
                     "ProductNumber=" + std::to_string(TGlobalFunctions::GetProductNumber()),
                     "ProductVersion=" + ProgramProductVersion(), "FileVersion=" + ProgramFileVersion()},
                    text))
    return;
  if (!Terminated() && !text.empty()) ProcessReply(text);
}

void TNewsFiltersThread::ProcessReply(const std::string& reply) {
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  std::vector<TNewsFilter> read;
  TNewsFilter f;
  bool open = false;
  while (NextPart(parser)) {
    const auto kind = parser.CurPartType();
    if (kind == platform::ptStartTag && parser.CurName() == "Filter") {
      f = TNewsFilter();
      open = true;
    } else if (kind == platform::ptEndTag && parser.CurName() == "Priority" && open) {
      read.push_back(f);  // a filter without "Priority" is never appended
    } else if (kind == platform::ptContent || kind == platform::ptCData) {
      const std::string& name = ElementName();
      if (name == "Filter") f.Code = parser.CurContent();
      else if (name == "D") f.Description = parser.CurContent();
      else if (name == "Priority") f.Priority = static_cast<std::int32_t>(StrToIntNaN(parser.CurContent()));
    }
  }
  if (!EndWalk(parser)) return;
  Filters = std::move(read);
  Failed = false;
}

// ---- The collection

TNewsCollection::TNewsCollection() = default;

TNewsCollection::~TNewsCollection() {
  // Each worker is stopped and freed here; its completion never comes.
  std::set<TMivoThread*> workers;
  workers.swap(workers_);
  TMivoThread::FreeWorkers({workers.begin(), workers.end()});
}

void TNewsCollection::Start(TMivoThread* Worker) {
  workers_.insert(Worker);
  Worker->OnTerminate = [this](TMivoThread* t) { Finished(t); };
  Worker->Resume();
}

void TNewsCollection::Finished(TMivoThread* Worker) {
  workers_.erase(Worker);  // the worker frees itself after this
  if (auto* list = dynamic_cast<TNewsListThread*>(Worker)) {
    LogFinish(*list, list->Sequence);
    if (list->Terminated() || list->RequestId != CurrentRequest) return;
    if (list->Failed) {
      // The headlines held belong to an earlier request: none is shown for this one.
      items_.clear();
      if (OnListFailed) OnListFailed(list->FailureReason());
      return;
    }
    items_ = std::move(list->Items);
    if (OnListLoaded) OnListLoaded();
  } else if (auto* body = dynamic_cast<TLoadBodyThread*>(Worker)) {
    LogFinish(*body, body->Sequence);
    if (body->Terminated()) return;
    const bool latest = body->RequestId == (body->Featured ? currentFeatured_ : currentBody_);
    if (body->Failed) {
      if (!latest) return;
      if (OnBodyFailed) OnBodyFailed(body->ArticleId, body->Featured, body->FailureReason());
      return;
    }
    const int at = IndexOfArticle(body->ArticleId);
    if (at >= 0) {
      items_[static_cast<std::size_t>(at)].BodyLoaded = true;
      items_[static_cast<std::size_t>(at)].Body = body->Body;
    }
    if (!latest) return;
    if (body->Featured) {
      if (OnFeaturedLoaded) OnFeaturedLoaded(body->Market, body->Header, body->Body, body->StoryDate);
    } else if (OnBodyLoaded) {
      OnBodyLoaded(body->ArticleId);
    }
  } else if (auto* filters = dynamic_cast<TNewsFiltersThread*>(Worker)) {
    if (filters->Failed || filters->ErrorCode != 0 || filters->Terminated()) return;
    Filters.Items = std::move(filters->Filters);
    if (Filters.OnLoaded) Filters.OnLoaded(&Filters);
    if (OnFiltersLoaded) OnFiltersLoaded();
  }
}

void TNewsCollection::LoadFilters() {
  auto* t = new TNewsFiltersThread();
  t->URL = TMivoThread::ServiceURL(t->ServerAddress, kScript, "NewsFilters");
  Start(t);
}

void TNewsCollection::RequestNews(const std::string& Symbol, const std::string& Exchange, TDateTime StartDate,
                                  TDateTime EndDate, std::int32_t Occurrence, std::int32_t ArticleLimit,
                                  const std::string& Market) {
  auto* t = new TNewsListThread();
  t->Symbol = Symbol;
  t->Exchange = Exchange;
  t->StartDate = StartDate;
  t->EndDate = EndDate;
  t->Occurrence = Occurrence;
  t->ArticleLimit = ArticleLimit;
  t->FilterCodes = FilterCodes;
  t->FilterOperator = FilterOperator;
  t->Market = Market;
  t->RequestId = ++nextRequest_;
  CurrentRequest = t->RequestId;
  t->BuildURL();
  t->Sequence = GlobalProperties()->NextSequenceNumber();
  LogStart(rows_, t->Sequence, "News Items", "News");
  Start(t);
}

void TNewsCollection::LoadSymbolNews(const std::string& Symbol, const std::string& Exchange, TDateTime Date,
                                     std::int32_t Occurrence, std::int32_t ArticleLimit) {
  RequestNews(Symbol, Exchange, Date, Date + 1, Occurrence, ArticleLimit, std::string());
}

void TNewsCollection::LoadMarketNews(const std::string& Market, std::int32_t ArticleLimit) {
  RequestNews(std::string(), std::string(), 0, 0, 0, ArticleLimit, Market);
}

void TNewsCollection::LoadBody(int Index, const std::string& Market, bool Featured) {
  auto* t = new TLoadBodyThread();
  t->ArticleId = Index >= 0 && Index < Count() ? items_[static_cast<std::size_t>(Index)].ArticleId : -1;
  t->Market = Market;
  t->Featured = Featured;
  t->RequestId = ++nextRequest_;
  (Featured ? currentFeatured_ : currentBody_) = t->RequestId;
  t->BuildURL();
  t->Sequence = GlobalProperties()->NextSequenceNumber();
  LogStart(rows_, t->Sequence, Featured ? "Featured News" : "News Content", "News");
  Start(t);
}

void TNewsCollection::LoadFeatured(const std::string& Market) { LoadBody(-1, Market, true); }

TNewsItem* TNewsCollection::GetItem(int Index) {
  return Index >= 0 && Index < Count() ? &items_[static_cast<std::size_t>(Index)] : nullptr;
}

int TNewsCollection::IndexOfArticle(std::int32_t ArticleId) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].ArticleId == ArticleId) return static_cast<int>(i);
  return -1;
}

}  // namespace mivo
