#include "research/FuturesResearch.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "platform/SystemUtils.h"
#include "platform/xml/XmlParser.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

std::string Attr(const TResearchAttrs& Attrs, const char* Name) {
  for (const auto& [n, v] : Attrs)
    if (SameText(n, Name)) return v;
  return std::string();
}
bool HasAttr(const TResearchAttrs& Attrs, const char* Name) {
  for (const auto& a : Attrs)
    if (SameText(a.first, Name)) return true;
  return false;
}
std::int32_t IntAttr(const TResearchAttrs& Attrs, const char* Name) {
  return static_cast<std::int32_t>(StrToIntDef(Trim(Attr(Attrs, Name)), 0));
}
// The service writes its numbers with a point, whatever the user's locale.
double FloatAttr(const TResearchAttrs& Attrs, const char* Name) {
  return StrToFloatDef(Trim(Attr(Attrs, Name)), 0, TFormatSettings::Invariant());
}

// dd/mm/yyyy; 0 for a text that is no date.
TDateTime DateAttr(const TResearchAttrs& Attrs, const char* Name) {
  try {
    return DDMMYYYYToDate(Trim(Attr(Attrs, Name)));
  } catch (const std::exception&) {
    return 0;
  }
}

std::string Setting(std::string (TMIVOKelvarnSettings::*Get)(bool)) {
  try {
    return (KelvarnSettings()->*Get)(true);
  } catch (const std::exception&) {
    return std::string();
  }
}

bool HasNoData(const std::string& Text) { return Text.find("nodata") != std::string::npos; }

}  // namespace

std::string ResearchDateText(TDateTime Date) { return FormatDateTime("yyyymmdd", Date); }
std::string HeadlineRequestText(TDateTime Date) { return "DataDate=" + ResearchDateText(Date); }
std::string CommentRequestText(std::int32_t Id) { return "IDComment=" + std::to_string(Id); }
std::string GroupRequestText(TDateTime Date, std::int32_t GroupId) {
  return "DataDate=" + ResearchDateText(Date) + " IDCommodityGroup=" + std::to_string(GroupId);
}
std::string ResearchNumberText(double Value) { return FormatFloat("#.00", Value); }

bool WalkResearchXml(const std::string& Text,
                     const std::function<void(const std::string& Name, const TResearchAttrs& Attrs)>& Element) {
  platform::TXmlParser parser;
  parser.Normalize = true;
  parser.LoadFromString(Text);
  std::vector<std::string> open;
  TResearchAttrs attrs;
  while (parser.Scan()) {
    const auto kind = parser.CurPartType();
    if (kind == platform::ptStartTag || kind == platform::ptEmptyTag) {
      attrs.clear();
      for (const auto& a : parser.CurAttr()) attrs.emplace_back(a.Name, a.Value);
      Element(parser.CurName(), attrs);
      if (kind == platform::ptStartTag) open.push_back(parser.CurName());
    } else if (kind == platform::ptEndTag) {
      if (open.empty() || open.back() != parser.CurName()) return false;
      open.pop_back();
    }
  }
  return !parser.Failed() && open.empty();
}

// ---- threads

TMivoDailyResearchThread::TMivoDailyResearchThread(const std::string& Verb) {
  FreeOnTerminate = true;
  URL = ServiceURL(ServerAddress, "MivoDODWebSrvP", Verb);
}

TMivoDailyResearchThread::~TMivoDailyResearchThread() { StopThread(); }

void TMivoDailyResearchThread::ProcessReply(const std::string& reply) {
  // Only a code-0 reply is research data; the main thread reads it.
  if (ErrorCode != 0) return;
  Reply = reply;
  Failed = false;
}

// ---- the shared source

TResearchSource::~TResearchSource() {
  for (const TRequest& r : Requests_) {
    r.Thread->OnTerminate = nullptr;
    TRemoteActionEntry finish;
    finish.Kind = 3;
    finish.RequestId = r.LogId;
    finish.Failed = false;
    LogRemoteAction(finish);
    r.Thread->Terminate();  // it ends its exchange, drops the reply and frees itself
  }
  Requests_.clear();
}

void TResearchSource::SetCacheFolder(const std::string& Folder) {
  CacheFolder_ = Folder;
  if (!CacheFolder_.empty() && CacheFolder_.back() != '/') CacheFolder_ += '/';
}

void TResearchSource::DataChanged() {
  if (OnDataChanged) OnDataChanged();
}

void TResearchSource::Focus(int Record) {
  FocusedRecord = Record;
  if (OnFocusRecord) OnFocusRecord(Record);
}

void TResearchSource::ShowError() {
  if (OnError) OnError(kInvalidResearchData);
  else MessageDlg(kInvalidResearchData, mtError, {mbOK});
}

void TResearchSource::Start(std::unique_ptr<TMivoDailyResearchThread> Thread, const std::string& Description,
                            std::function<void(TMivoDailyResearchThread& Thread, bool Succeeded)> Done) {
  TMivoDailyResearchThread* t = Thread.release();  // frees itself once it has ended
  t->AccountName = Setting(&TMIVOKelvarnSettings::GetLoginID);
  t->Password = Setting(&TMIVOKelvarnSettings::GetLoginPassword);
  t->UniqueID = platform::GetSystemDriveSerial();
  TRequest r{t, GlobalProperties()->NextSequenceNumber()};
  t->OnTerminate = [this, Done = std::move(Done)](TMivoThread* W) {
    auto* thread = static_cast<TMivoDailyResearchThread*>(W);
    std::int32_t logId = 0;
    for (auto it = Requests_.begin(); it != Requests_.end(); ++it)
      if (it->Thread == thread) {
        logId = it->LogId;
        Requests_.erase(it);
        break;
      }
    const bool ok = !thread->Failed && thread->ErrorCode == 0 && !thread->Reply.empty();
    TRemoteActionEntry finish;
    finish.Kind = 3;
    finish.RequestId = logId;
    finish.Failed = !ok;
    finish.ErrorMessage = thread->ErrorMessage;
    finish.ErrorCode = thread->ErrorCode;
    LogRemoteAction(finish);
    try {
      Done(*thread, ok);
    } catch (const std::exception&) {
      ShowError();
    }
  };
  TRemoteActionEntry start;
  start.Kind = 2;
  start.RequestId = r.LogId;
  start.Failed = true;
  start.Caption1 = Description;
  start.Caption2 = "Commentary";
  rows_.Log(start);
  Requests_.push_back(r);
  t->Resume();
}

bool TResearchSource::ReadCache(const std::string& Name, std::string& Text) const {
  if (CacheFolder_.empty()) return false;
  std::error_code ec;
  const fs::path file = CacheFolder_ + Name;
  if (!fs::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  Text = s.str();
  return true;
}

void TResearchSource::WriteCache(const std::string& Name, const std::string& Text) const {
  if (CacheFolder_.empty()) return;
  try {
    std::error_code ec;
    fs::create_directories(CacheFolder_, ec);
    std::ofstream out(CacheFolder_ + Name, std::ios::binary | std::ios::trunc);
    std::stringstream in(Text);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out << line << "\r\n";
    }
  } catch (const std::exception&) {
    // An unwritable cache only means the next selection asks again.
  }
}

// ---- headline summary

THeaderSummaryDataSource::~THeaderSummaryDataSource() = default;

std::string THeaderSummaryDataSource::CacheName(TDateTime Date) {
  return "Daily_Header_Summary_" + ResearchDateText(Date);
}

void THeaderSummaryDataSource::Clear() {
  Current_ = nullptr;
  Sections_.clear();
  FrontMonths_.clear();
  All_.clear();
}

void THeaderSummaryDataSource::ShowReport(const std::string& Group, bool Force, TDateTime Date) {
  if (Busy()) return;
  if (Force || Date != ReportDate_) {
    ReportDate_ = Date;
    Clear();
    Load(Force, Date);
  }
  Group_ = Group;
  SelectGroup();
  DataChanged();
}

void THeaderSummaryDataSource::SelectGroup() {
  auto it = Sections_.find(Group_);
  Current_ = it == Sections_.end() ? nullptr : &it->second;
}

void THeaderSummaryDataSource::Load(bool Force, TDateTime Date) {
  std::string text;
  if (!Force && Date > 0 && ReadCache(CacheName(Date), text)) {
    if (Read(text)) {
      SelectGroup();
      DataChanged();
      if (OnLoaded_) OnLoaded_(nullptr);
      return;
    }
    // A damaged file counts as missing; what it gave stays.
  }
  auto t = std::make_unique<TMivoDailyHeaderSummaryThread>();
  t->RequestXML = HeadlineRequestText(Date);
  t->Date = Date;
  Start(std::move(t), "Headline Summary", [this](TMivoDailyResearchThread& T, bool Ok) {
    if (Ok) {
      if (!Read(T.Reply)) ShowError();
      else if (ReportDate_ > 0 && !HasNoData(T.Reply)) WriteCache(CacheName(ReportDate_), T.Reply);
    }
    SelectGroup();
    DataChanged();
    if (OnLoaded_) OnLoaded_(this);
  });
}

bool THeaderSummaryDataSource::Read(const std::string& Text) {
  return WalkResearchXml(Text, [this](const std::string& Name, const TResearchAttrs& A) {
    if (Name == "rd") {
      std::string d = Attr(A, "ReportDate");
      if (d.size() > 1 && d[1] == '/') d = "0" + d;
      ReportDate_ = DateAttr({{"d", d}}, "d");
    } else if (Name == "r") {
      auto e = std::make_unique<TSectionElement>();
      e->IDComment = IntAttr(A, "idComment");
      e->Title = Attr(A, "title");
      e->Content = Attr(A, "content");
      e->Type = IntAttr(A, "type");
      e->IDCommodityGroup = IntAttr(A, "idCommodityGroup");
      e->CommodityGroup = Attr(A, "CommodityGroup");
      Sections_[e->CommodityGroup].push_back(e.get());
      All_.push_back(std::move(e));
    } else if (Name == "s") {
      TFrontMonthSymbolElement e;
      e.SpecificContract = Attr(A, "SpecificContract");
      e.Exchange = Attr(A, "Exchange");
      e.CommodityName = Attr(A, "CommodityName");
      e.ContractMonth = Attr(A, "ContractMonth");
      e.FutureRootID = IntAttr(A, "FutureRootID");
      FrontMonths_[Attr(A, "CommodityGroup")].push_back(std::move(e));
    }
  });
}

const TSectionElement* THeaderSummaryDataSource::Section(int Record) const {
  return Current_ && Record >= 0 && Record < RecordCount() ? (*Current_)[static_cast<std::size_t>(Record)] : nullptr;
}

const TSectionElement* THeaderSummaryDataSource::FocusedSection() const {
  return Section(FocusedRecord < 0 ? 0 : FocusedRecord);
}

const std::vector<TFrontMonthSymbolElement>* THeaderSummaryDataSource::FrontMonthList() const {
  auto it = FrontMonths_.find(Group_);
  return it == FrontMonths_.end() ? nullptr : &it->second;
}

int THeaderSummaryDataSource::RecordCount() const { return Current_ ? static_cast<int>(Current_->size()) : 0; }

std::string THeaderSummaryDataSource::Value(int Record, int Column) const {
  const TSectionElement* s = Section(Record);
  if (!s) return std::string();
  switch (Column) {
    case 0: return std::to_string(s->Type);
    case 1: return s->Title;
    case 2: return s->Content;
    default: return std::string();
  }
}

// ---- daily comment

TCommentaryTitleDataSource::~TCommentaryTitleDataSource() { Destroying_ = true; }

void TCommentaryTitleDataSource::ShowComment(std::int32_t Id) {
  Id_ = Id;
  HasId_ = true;
  bool created = false;
  for (const char* type : {"type0", "type1"}) {
    const std::string key = std::to_string(Id) + type;
    if (!Store_.count(key)) {
      Store_[key];
      created = true;
    }
  }
  if (created) Fetch(Id);
  DataChanged();
}

void TCommentaryTitleDataSource::Fetch(std::int32_t Id) {
  if (Running() > 0) {
    // Fetched when the running request ends.
    PendingFetch_ = true;
    return;
  }
  Store_[std::to_string(Id) + "type0"].clear();
  Store_[std::to_string(Id) + "type1"].clear();
  std::string text;
  if (SkipCache_) {
    SkipCache_ = false;
  } else if (ReadCache(CacheName(Id), text)) {
    if (Read(Id, text)) {
      DataChanged();
      return;
    }
  }
  auto t = std::make_unique<TMivoDailyCommentThread>();
  t->RequestXML = CommentRequestText(Id);
  t->Id = Id;
  Start(std::move(t), "Daily Comment", [this](TMivoDailyResearchThread& T, bool Ok) {
    if (Ok) {
      if (Read(T.Id, T.Reply)) WriteCache(CacheName(T.Id), T.Reply);
      else ShowError();
    }
    DataChanged();
    if (!Title_.empty()) FocusTitle(Title_);
    if (PendingFetch_) {
      PendingFetch_ = false;
      if (HasId_ && Id_ != T.Id) Fetch(Id_);
    }
  });
}

bool TCommentaryTitleDataSource::Read(std::int32_t Id, const std::string& Text) {
  if (Destroying_) return true;
  TList& type0 = Store_[std::to_string(Id) + "type0"];
  TList& type1 = Store_[std::to_string(Id) + "type1"];
  return WalkResearchXml(Text, [&](const std::string& Name, const TResearchAttrs& A) {
    if (Name != "r") return;
    TCommentSectionElement e;
    e.Title = Attr(A, "title");
    e.Content = Attr(A, "content");
    e.Symbol = Attr(A, "MivoFutureSymbol");
    const std::int32_t type = HasAttr(A, "type") ? IntAttr(A, "type") : 1;
    (type == 0 ? type0 : type1).push_back(std::move(e));
  });
}

const TCommentaryTitleDataSource::TList* TCommentaryTitleDataSource::Shown() const {
  if (!HasId_ || (ViewType_ != 0 && ViewType_ != 1)) return nullptr;
  auto it = Store_.find(std::to_string(Id_) + (ViewType_ == 0 ? "type0" : "type1"));
  return it == Store_.end() ? nullptr : &it->second;
}

void TCommentaryTitleDataSource::SetViewType(std::int32_t Type) {
  ViewType_ = Type;
  DataChanged();
}

void TCommentaryTitleDataSource::FocusTitle(const std::string& Title) {
  Title_ = Title;
  if (const TList* l = Shown())
    for (std::size_t i = 0; i < l->size(); ++i)
      if ((*l)[i].Title == Title) return Focus(static_cast<int>(i));
}

const TCommentSectionElement* TCommentaryTitleDataSource::FocusedElement() const {
  const TList* l = Shown();
  if (!l || FocusedRecord < 0 || FocusedRecord >= static_cast<int>(l->size())) return nullptr;
  return &(*l)[static_cast<std::size_t>(FocusedRecord)];
}

void TCommentaryTitleDataSource::Clear() {
  Store_.clear();
  HasId_ = false;
  DataChanged();
}

int TCommentaryTitleDataSource::RecordCount() const {
  const TList* l = Shown();
  return l ? static_cast<int>(l->size()) : 0;
}

std::string TCommentaryTitleDataSource::Value(int Record, int Column) const {
  const TList* l = Shown();
  if (!l || Column != 0 || Record < 0 || Record >= static_cast<int>(l->size())) return std::string();
  return (*l)[static_cast<std::size_t>(Record)].Title;
}

// ---- statistics and commitment

template <class Row>
std::string TGroupDateSource<Row>::Key(std::int32_t Group, TDateTime Date) {
  return std::to_string(Group) + FormatDateTime(TFormatSettings::Default().ShortDateFormat, Date);
}

template <class Row>
void TGroupDateSource<Row>::Show(std::int32_t Group, bool Force, TDateTime Date) {
  Date_ = Date;
  Group_ = Group;
  const std::string key = Key(Group, Date);
  bool request = false;
  if (Force) {
    Store_.clear();
    Current_ = &Store_[key];
    request = true;
  } else if (auto it = Store_.find(key); it != Store_.end()) {
    Current_ = &it->second;
  } else {
    Current_ = &Store_[key];
    std::string text;
    // A damaged file counts as missing.
    request = !ReadCache(CacheName(Group, Date), text) || !Read(text, *Current_);
  }
  if (request) {
    auto t = NewThread();
    t->RequestXML = GroupRequestText(Date, Group);
    t->Key = key;
    t->Id = Group;
    t->Date = Date;
    this->Start(std::move(t), Description(), [this](TMivoDailyResearchThread& T, bool Ok) {
      if (Ok) {
        // Filed and cached under the group and date it was asked for.
        std::vector<Row>& list = Store_[T.Key];
        if (!Read(T.Reply, list)) ShowError();
        else if (!HasNoData(T.Reply)) WriteCache(CacheName(T.Id, T.Date), T.Reply);
      }
      DataChanged();
      Loaded();
    });
  }
  DataChanged();
  Loaded();
}

template class TGroupDateSource<TStatisticsRow>;
template class TGroupDateSource<TCommOfTradersRow>;

TStatisticsDataSource::~TStatisticsDataSource() = default;

std::unique_ptr<TMivoDailyResearchThread> TStatisticsDataSource::NewThread() const {
  return std::make_unique<TMivoDailyStatisticsThread>();
}

std::string TStatisticsDataSource::CacheName(std::int32_t Group, TDateTime Date) const {
  return "Daily_Statistics_" + std::to_string(Group) + ResearchDateText(Date);
}

bool TStatisticsDataSource::Read(const std::string& Text, std::vector<TStatisticsRow>& List) const {
  return WalkResearchXml(Text, [&](const std::string& Name, const TResearchAttrs& A) {
    if (Name != "r" || A.empty()) return;
    TStatisticsRow r;  // a fresh record per element: a missing attribute is empty, not the row before's
    r.Contract = Attr(A, "contract");
    r.Description = Attr(A, "description");
    r.Close = FloatAttr(A, "close");
    r.Rsi9Day = FloatAttr(A, "rsi9day");
    r.Rsi14Day = FloatAttr(A, "rsi14day");
    r.Ssd14Day = FloatAttr(A, "ssd14day");
    r.Ssk14Day = FloatAttr(A, "ssk14day");
    r.Mavg20Day = FloatAttr(A, "mavg20day");
    r.Mavg40Day = FloatAttr(A, "mavg40day");
    r.Mavg50Day = FloatAttr(A, "mavg50day");
    r.Mavg60Day = FloatAttr(A, "mavg60day");
    r.Support2 = Attr(A, "support2");
    r.Support1 = Attr(A, "support1");
    r.Pivot = Attr(A, "pivot");
    r.Resist1 = Attr(A, "resist1");
    r.Resist2 = Attr(A, "resist2");
    r.FutureRootID = IntAttr(A, "FutureRootID");
    List.push_back(std::move(r));
  });
}

void TStatisticsDataSource::SetViewMode(int Mode) {
  ViewMode_ = Mode;
  DataChanged();
}

void TStatisticsDataSource::FocusContract(const std::string& Contract) {
  if (!Current_) return;
  for (std::size_t i = 0; i < Current_->size(); ++i)
    if ((*Current_)[i].Contract == Contract) return Focus(static_cast<int>(i));
}

std::string TStatisticsDataSource::FocusedContract() const {
  const TStatisticsRow* r = RowAt(FocusedRecord);
  return r ? r->Contract : std::string();
}

std::int32_t TStatisticsDataSource::FocusedFutureRootID() const {
  const TStatisticsRow* r = RowAt(FocusedRecord);
  return r ? r->FutureRootID : 0;
}

std::string TStatisticsDataSource::Value(int Record, int Column) const {
  const TStatisticsRow* r = RowAt(Record);
  if (!r) return std::string();
  if (ViewMode_ == 1) {
    const std::string* texts[] = {&r->Contract, &r->Description, &r->Support2, &r->Support1,
                                  &r->Pivot,    &r->Resist1,     &r->Resist2};
    return Column >= 0 && Column < 7 ? *texts[Column] : std::string();
  }
  const double numbers[] = {r->Close,     r->Rsi9Day,   r->Rsi14Day,  r->Ssd14Day, r->Ssk14Day,
                            r->Mavg20Day, r->Mavg40Day, r->Mavg50Day, r->Mavg60Day};
  if (Column == 0) return r->Contract;
  return Column >= 1 && Column <= 9 ? ResearchNumberText(numbers[Column - 1]) : std::string();
}

TCommitmentOfTradersDataSource::~TCommitmentOfTradersDataSource() = default;

std::unique_ptr<TMivoDailyResearchThread> TCommitmentOfTradersDataSource::NewThread() const {
  return std::make_unique<TMivoDailyCommitmentThread>();
}

std::string TCommitmentOfTradersDataSource::CacheName(std::int32_t Group, TDateTime Date) const {
  return "Daily_Commitment_" + std::to_string(Group) + ResearchDateText(Date);
}

bool TCommitmentOfTradersDataSource::Read(const std::string& Text, std::vector<TCommOfTradersRow>& List) const {
  return WalkResearchXml(Text, [&](const std::string& Name, const TResearchAttrs& A) {
    if (Name != "r" || A.empty()) return;
    TCommOfTradersRow r;
    r.DisplayName = Attr(A, "displayname");
    r.StartDate = DateAttr(A, "startdate");
    r.EndDate = DateAttr(A, "enddate");
    r.Commodity = Attr(A, "commodity");
    r.NcNet = FloatAttr(A, "nc_net");
    r.NcNetChange = FloatAttr(A, "nc_net_change");
    r.CNet = FloatAttr(A, "c_net");
    r.CNetChange = FloatAttr(A, "c_net_change");
    r.NrNet = FloatAttr(A, "nr_net");
    r.NrNetChange = FloatAttr(A, "nr_net_change");
    r.FutureRootID = IntAttr(A, "futureRootID");
    List.push_back(std::move(r));
  });
}

void TCommitmentOfTradersDataSource::FocusFutureRoot(std::int32_t Id) {
  if (Id <= 0 || !Current_) return;
  for (std::size_t i = 0; i < Current_->size(); ++i)
    if ((*Current_)[i].FutureRootID == Id) return Focus(static_cast<int>(i));
}

std::string TCommitmentOfTradersDataSource::ReportTitle() const {
  const TCommOfTradersRow* r = RowAt(0);
  return r ? r->DisplayName : std::string();
}
TDateTime TCommitmentOfTradersDataSource::StartDate() const {
  const TCommOfTradersRow* r = RowAt(0);
  return r ? r->StartDate : 0;
}
TDateTime TCommitmentOfTradersDataSource::EndDate() const {
  const TCommOfTradersRow* r = RowAt(0);
  return r ? r->EndDate : 0;
}

std::string TCommitmentOfTradersDataSource::Value(int Record, int Column) const {
  const TCommOfTradersRow* r = RowAt(Record);
  if (!r) return std::string();
  const double numbers[] = {r->NcNet, r->NcNetChange, r->CNet, r->CNetChange, r->NrNet, r->NrNetChange};
  if (Column == 0) return r->Commodity;
  return Column >= 1 && Column <= 6 ? ResearchNumberText(numbers[Column - 1]) : std::string();
}

}  // namespace mivo
