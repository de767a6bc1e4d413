#include "startpage/ArticlesClasses.h"

#include <QPainter>

#include "core/ComUtils.h"
#include "core/GeneralUtils.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

constexpr int kPictureWidth = 50, kPictureHeight = 75;

std::string LoginID() {
  try {
    return KelvarnSettings()->GetLoginID(false);
  } catch (const std::exception&) {
    return std::string();
  }
}

TDateTime ArticleDate(const std::string& text) {
  if (text.empty() || text == "0" || text == "18991230") return 0;
  return YYYYMMDDToDate(text, true);
}

}  // namespace

QImage NoAuthorImage() {
  static const QImage picture = [] {
    QImage p(kPictureWidth, kPictureHeight, QImage::Format_RGB888);
    p.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter g(&p);
    g.setPen(QColor(0x90, 0x90, 0x90));
    g.setBrush(QColor(0xC0, 0xC0, 0xC0));
    g.drawEllipse(QRect(15, 12, 20, 22));
    g.drawRoundedRect(QRect(8, 38, 34, 37), 8, 8);
    return p;
  }();
  return picture;
}

std::string CleanUtf8(const std::string& Text) {
  static const std::string replacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(Text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(Text.data());
  const std::size_t n = Text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    std::size_t len = 0;
    std::uint32_t cp = 0, min = 0;
    if (c < 0x80) len = 1, cp = c;
    else if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07, min = 0x10000;
    bool ok = len > 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (ok && len > 1 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.append(Text, i, len);
      i += len;
    } else {
      out += replacement;
      ++i;
    }
  }
  return out;
}

int TArticleAuthorList::IndexOfAuthor(std::int32_t AuthorId) const {
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i].AuthorId == AuthorId) return static_cast<int>(i);
  return -1;
}

std::int32_t TArticleAuthorList::AuthorIdOfName(const std::string& Name) const {
  for (const auto& a : Items)
    if (a.Name == Name) return a.AuthorId;
  return -1;
}

std::int32_t TArticleCategoryList::FindCategoryId(const std::string& GroupName,
                                                  const std::string& CategoryName) const {
  for (const auto& c : Items)
    if (c.GroupName == GroupName && c.CategoryName == CategoryName) return c.CategoryId;
  return -1;
}

std::string QuietLoginID() {
  try {
    if (TMIVOKelvarnSettings* s = KelvarnSettings()) return s->GetLoginID(false);
  } catch (const std::exception&) {
  }
  return {};
}

// ---- Workers

TArticleThread::TArticleThread(const std::string& Verb, std::string Title) : Title(std::move(Title)) {
  FreeOnTerminate = true;
  URL = ServiceURL(ServerAddress, "MivoDODWebSrvP", Verb);
  AccountName = LoginID();
}

void TArticleThread::Execute() {
  Failed = true;
  ErrorCode = 0;
  ErrorMessage.clear();
  if (RefuseUnsafeFields()) return;
  for (const auto& f : Fields)
    if (HasLineBreak(f)) {
      ErrorCode = -1;
      ErrorMessage = "A search value holds a line break; the request was not sent.";
      return;
    }
  std::string text;
  if (!PostForReply(Fields, text)) return;
  if (Terminated()) return;
  if (text.empty()) {
    Failed = false;
    return;
  }
  try {
    Parse(text);
  } catch (const std::exception& e) {
    Failed = true;
    ErrorMessage = e.what();
  }
}

TArticleStaticDataThread::TArticleStaticDataThread() : TArticleThread("ArticlesStaticData", "Articles") {
  Fields = {"AccountName=" + AccountName};
}
TArticleStaticDataThread::~TArticleStaticDataThread() { StopThread(); }

void TArticleStaticDataThread::Parse(const std::string& Text) {
  platform::TXmlParser parser;
  BeginWalk(parser, Text);
  const TParserReset reset{Parser};
  TArticleAuthor author;
  TArticleCategory category;
  TArticleAuthorList authors;
  TArticleCategoryList categories;
  while (NextPart(parser)) {
    const auto kind = parser.CurPartType();
    const std::string name = parser.CurName();
    if (kind == platform::ptStartTag && name == "Author") author = TArticleAuthor();
    else if (kind == platform::ptStartTag && name == "Category") category = TArticleCategory();
    else if (kind == platform::ptEndTag && name == "Author") authors.Items.push_back(author);
    else if (kind == platform::ptEndTag && name == "Category") categories.Items.push_back(category);
    else if (kind == platform::ptContent || kind == platform::ptCData) {
      const std::string& element = ElementName();
      const std::string value = parser.CurContent();
      if (element == "GroupId") category.GroupId = static_cast<std::int32_t>(StrToIntNaN(value));
      else if (element == "GroupName") category.GroupName = value;
      else if (element == "CategoryId") category.CategoryId = static_cast<std::int32_t>(StrToIntNaN(value));
      else if (element == "CategoryName") category.CategoryName = value;
      else if (element == "AuthorId") author.AuthorId = static_cast<std::int32_t>(StrToIntNaN(value));
      else if (element == "Name") author.Name = value;
      else if (element == "AuthorImage") {
        const std::string jpeg = TComUtils::DecodeText64(value);
        QImage picture;
        // A picture that does not decode keeps the built-in one.
        if (picture.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()),
                                 "JPEG"))
          author.Picture = picture.convertToFormat(QImage::Format_RGB888)
                               .scaled(kPictureWidth, kPictureHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      }
    }
  }
  if (!EndWalk(parser)) return;
  Authors = std::move(authors);
  Categories = std::move(categories);
  Failed = false;
}

TArticlesListThread::TArticlesListThread() : TArticleThread("Articles", "Articles") {}
TArticlesListThread::~TArticlesListThread() { StopThread(); }

void TArticlesListThread::Parse(const std::string& Text) {
  std::vector<TArticleItem> read;
  TArticleItem item;
  const bool whole = ReadRecords(
      Text, "r", [&] { item = TArticleItem(); },
      [&](const std::string& element, const std::string& value) {
        if (element == "ArticleID") item.ArticleId = static_cast<std::int32_t>(StrToIntNaN(value));
        else if (element == "Title") item.Title = CleanUtf8(value);
        else if (element == "Extract") item.Extract = CleanUtf8(value);
        else if (element == "ArticleAuthorId") item.AuthorId = static_cast<std::int32_t>(StrToIntNaN(value));
        else if (element == "ArticleDate") item.ArticleDate = ArticleDate(value);
      },
      [&] {
        if (item.ArticleId < 0) return;  // an article without its number is dropped
        if (item.Extract.find("...") == std::string::npos) item.Extract += "...";
        read.push_back(item);
      });
  if (!whole) return;
  Items = std::move(read);
  Failed = false;
}

TArticleContentThread::TArticleContentThread() : TArticleThread("ArticleContent", "Article") {}
TArticleContentThread::~TArticleContentThread() { StopThread(); }

void TArticleContentThread::Parse(const std::string& Text) {
  platform::TXmlParser parser;
  BeginWalk(parser, Text);
  const TParserReset reset{Parser};
  TArticleItem read;
  read.ArticleId = Item.ArticleId;
  bool matched = true;
  while (matched && NextPart(parser)) {
    const auto kind = parser.CurPartType();
    if (kind != platform::ptContent && kind != platform::ptCData) continue;
    const std::string& element = ElementName();
    const std::string value = parser.CurContent();
    if (element == "ArticleID") matched = StrToIntNaN(value) == Item.ArticleId;
    else if (element == "Content") read.Content = value;
    else if (element == "ArticleURL") read.ArticleUrl = value;
    else if (element == "VideoLink") read.VideoLink = value;
  }
  if (!matched) {
    // Another article's content: nothing of it is taken.
    Parser = nullptr;
    Failed = false;
    return;
  }
  if (!EndWalk(parser)) return;
  Item = std::move(read);
  Failed = false;
}

TArticleWorkers::~TArticleWorkers() {
  std::set<TMivoThread*> workers;
  workers.swap(workers_);
  TMivoThread::FreeWorkers({workers.begin(), workers.end()});
}

std::int32_t TArticleWorkers::Start(TArticleThread* Worker, std::function<void(TArticleThread*)> Done,
                                    std::function<void(TArticleThread*)> Failed) {
  workers_.insert(Worker);
  Worker->Sequence = GlobalProperties()->NextSequenceNumber();
  TRemoteActionEntry start;
  start.Kind = 2;
  start.RequestId = Worker->Sequence;
  start.Failed = true;
  start.Caption1 = Worker->Title;
  start.Caption2 = Worker->Title;
  rows_.Log(start);
  Worker->OnTerminate = [this, Done = std::move(Done), Failed = std::move(Failed)](TMivoThread* t) {
    workers_.erase(t);
    auto* w = static_cast<TArticleThread*>(t);
    TRemoteActionEntry finish;
    finish.Kind = 3;
    finish.RequestId = w->Sequence;
    finish.Failed = w->Failed;
    finish.ErrorMessage = w->ErrorMessage;
    finish.ErrorCode = w->ErrorCode;
    LogRemoteAction(finish);
    if (w->Terminated()) return;
    if (!w->Failed && w->ErrorCode == 0) {
      if (Done) Done(w);
    } else if (w->Failed && Failed) {
      Failed(w);
    }
  };
  Worker->Resume();
  return start.RequestId;
}

// ---- The static items

TArticleStaticItems& TArticleStaticItems::Instance() {
  // Kept to the very end: a request still running at exit is not waited for
  // after the dispatcher has gone.
  static auto* items = new TArticleStaticItems();
  return *items;
}

void TArticleStaticItems::Load(TRemoteActionRows* Asker) {
  Authors.Items.clear();
  Categories.Items.clear();
  loading_ = true;
  const std::int32_t request = workers_.Start(new TArticleStaticDataThread(), [this](TArticleThread* t) {
    auto* s = static_cast<TArticleStaticDataThread*>(t);
    Authors = std::move(s->Authors);
    Categories = std::move(s->Categories);
    loading_ = false;
    if (OnLoaded) OnLoaded();
  });
  if (Asker) Asker->Take(workers_.Rows(), request);
}

std::string TArticleStaticItems::AuthorName(std::int32_t AuthorId) const {
  const int at = Authors.IndexOfAuthor(AuthorId);
  return at < 0 ? std::string() : Authors.Items[static_cast<std::size_t>(at)].Name;
}

const QImage* TArticleStaticItems::AuthorPicture(std::int32_t AuthorId) const {
  const int at = Authors.IndexOfAuthor(AuthorId);
  return at < 0 ? nullptr : &Authors.Items[static_cast<std::size_t>(at)].Picture;
}

// ---- The list

int TArticleList::IndexOfArticle(std::int32_t ArticleId) const {
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i].ArticleId == ArticleId) return static_cast<int>(i);
  return -1;
}

TArticleItem* TArticleList::GetItem(int Index) {
  return Index >= 0 && Index < Count() ? &Items[static_cast<std::size_t>(Index)] : nullptr;
}

void TArticleList::LoadArticles(const std::string& Categories, const std::string& Symbol,
                                const std::string& Exchange, const std::string& Market, std::int32_t AuthorId,
                                std::int32_t Condition) {
  Items.clear();
  auto* t = new TArticlesListThread();
  std::int32_t limit = 25;
  try {
    limit = KelvarnSettings()->GetNewsArticleLimit();
  } catch (const std::exception&) {
  }
  t->Fields = {"AccountName=" + t->AccountName,
               "ArticleLimit=" + std::to_string(limit),
               "StartingArticle=-1",
               "Categories=" + Categories,
               "Symbol=" + Symbol,
               "Exchange=" + Exchange,
               "Market=" + Market,
               "AuthorID=" + std::to_string(AuthorId),
               "Condition=" + std::to_string(Condition)};
  workers_.Start(
      t,
      [this](TArticleThread* w) {
        for (const auto& a : static_cast<TArticlesListThread*>(w)->Items)
          if (IndexOfArticle(a.ArticleId) < 0) Items.push_back(a);
        if (OnListLoaded) OnListLoaded();
      },
      [this](TArticleThread* w) {
        if (OnListFailed) OnListFailed(w->FailureReason());
      });
}

void TArticleList::LoadContent(std::int32_t ArticleId) {
  auto* t = new TArticleContentThread();
  t->Item.ArticleId = ArticleId;
  t->Fields = {"AccountName=" + t->AccountName, "ArticleID=" + std::to_string(ArticleId)};
  workers_.Start(t, [this](TArticleThread* w) {
    const TArticleItem& item = static_cast<TArticleContentThread*>(w)->Item;
    if (OnContentLoaded) OnContentLoaded(item.ArticleId, item.Content);
  });
}

}  // namespace mivo
