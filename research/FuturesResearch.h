#pragma once
// The four daily futures research feeds of the data-on-demand service
// (headline summary, daily comment, daily statistics, commitment of traders):
// one request thread per product that only hands the reply text back, and
// one data source per product that asks, keeps a disk cache of the replies,
// reads them into rows and gives a grid its row count and cell texts.
//
// Every request carries the key it was made for (the date, the comment id,
// the group and date), so a reply that arrives after the selection moved on
// is filed and cached under its own key; a source that goes away detaches
// every request it has running, not only the newest. Numbers in replies are
// read with "." as the decimal separator whatever the user's locale.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "online/MivoThread.h"

namespace mivo {

struct TSectionElement {
  std::int32_t IDComment = 0;
  std::string Title;
  std::string Content;
  std::int32_t IDCommodityGroup = 0;
  std::string CommodityGroup;
  std::int32_t Type = 0;  // 0 fundamental, 1 technical
};

struct TFrontMonthSymbolElement {
  std::string SpecificContract;
  std::string Exchange;
  std::string CommodityName;
  std::string ContractMonth;
  std::int32_t FutureRootID = 0;
};

struct TCommentSectionElement {
  std::int32_t Reserved = 0;
  std::string Title;
  std::string Content;
  std::string Symbol;
};

struct TStatisticsRow {
  std::string Contract, Description, Support2, Support1, Pivot, Resist1, Resist2;
  double Close = 0, Rsi9Day = 0, Rsi14Day = 0, Ssd14Day = 0, Ssk14Day = 0, Mavg20Day = 0, Mavg40Day = 0,
         Mavg50Day = 0, Mavg60Day = 0;
  std::int32_t FutureRootID = 0;
};

struct TCommOfTradersRow {
  std::string DisplayName;
  TDateTime StartDate = 0, EndDate = 0;
  std::string Commodity;
  double NcNet = 0, NcNetChange = 0, CNet = 0, CNetChange = 0, NrNet = 0, NrNetChange = 0;
  std::int32_t FutureRootID = 0;
};

// The message every unreadable reply shows.
inline constexpr const char* kInvalidResearchData = "Invalid Futures Research Data recieved from the server!";

// "YYYYMMDD"; the date 0 gives "18991230".
std::string ResearchDateText(TDateTime Date);
// The RequestXML texts of the four products.
std::string HeadlineRequestText(TDateTime Date);
std::string CommentRequestText(std::int32_t Id);
std::string GroupRequestText(TDateTime Date, std::int32_t GroupId);
// "#.00": two decimals, no digit before the point for a whole part of 0.
std::string ResearchNumberText(double Value);

// The thread of one product: posts the request and keeps the reply text.
class TMivoDailyResearchThread : public TMivoThread {
public:
  TMivoDailyResearchThread(const std::string& Verb);
  ~TMivoDailyResearchThread() override;
  std::string Reply;
  // The key the request was made for (date, id or group and date).
  std::string Key;
  TDateTime Date = 0;
  std::int32_t Id = 0;

protected:
  void ProcessReply(const std::string& reply) override;
};

class TMivoDailyHeaderSummaryThread : public TMivoDailyResearchThread {
public:
  TMivoDailyHeaderSummaryThread() : TMivoDailyResearchThread("headlines") {}
};
class TMivoDailyCommentThread : public TMivoDailyResearchThread {
public:
  TMivoDailyCommentThread() : TMivoDailyResearchThread("comment") {}
};
class TMivoDailyStatisticsThread : public TMivoDailyResearchThread {
public:
  TMivoDailyStatisticsThread() : TMivoDailyResearchThread("statistics") {}
};
class TMivoDailyCommitmentThread : public TMivoDailyResearchThread {
public:
  TMivoDailyCommitmentThread() : TMivoDailyResearchThread("commitment") {}
};

// What the four sources share: the cache folder, the running requests with
// their log entries, the grid's callbacks and the focused row.
class TResearchSource {
public:
  TResearchSource() = default;
  virtual ~TResearchSource();
  TResearchSource(const TResearchSource&) = delete;
  TResearchSource& operator=(const TResearchSource&) = delete;

  void SetCacheFolder(const std::string& Folder);
  const std::string& CacheFolder() const { return CacheFolder_; }
  virtual int RecordCount() const = 0;
  virtual std::string Value(int Record, int Column) const = 0;
  // The grid rereads everything.
  std::function<void()> OnDataChanged;
  // The source moves the grid's focus (a record index, -1 none).
  std::function<void(int Record)> OnFocusRecord;
  // An unreadable reply: the message is shown through this (the window sets
  // it; without it the program's message box is used).
  std::function<void(const std::string& Text)> OnError;
  // The grid's focused record, kept by the window.
  int FocusedRecord = -1;
  int Running() const { return static_cast<int>(Requests_.size()); }

protected:
  void DataChanged();
  void Focus(int Record);
  void ShowError();
  // Fills the form fields, logs the start and resumes the thread; Done runs
  // on the main thread after the thread's exchange with the reply (when it
  // succeeded) and closes the log entry first.
  void Start(std::unique_ptr<TMivoDailyResearchThread> Thread, const std::string& Description,
             std::function<void(TMivoDailyResearchThread& Thread, bool Succeeded)> Done);
  bool ReadCache(const std::string& Name, std::string& Text) const;
  void WriteCache(const std::string& Name, const std::string& Text) const;

private:
  struct TRequest {
    TMivoDailyResearchThread* Thread = nullptr;
    std::int32_t LogId = 0;
  };
  std::vector<TRequest> Requests_;
  std::string CacheFolder_;
  // Its requests' remote-action entries; they leave the log with it.
  TRemoteActionRows rows_;
};

// One attribute set of a start or empty element.
using TResearchAttrs = std::vector<std::pair<std::string, std::string>>;
// Walks the reply's start and empty elements; false when the text is not
// well-formed (elements read until then have been given to Element).
bool WalkResearchXml(const std::string& Text,
                     const std::function<void(const std::string& Name, const TResearchAttrs& Attrs)>& Element);

class THeaderSummaryDataSource : public TResearchSource {
public:
  ~THeaderSummaryDataSource() override;
  void SetOnLoaded(std::function<void(THeaderSummaryDataSource* Source)> Event) { OnLoaded_ = std::move(Event); }
  void ShowReport(const std::string& Group, bool Force, TDateTime Date);
  TDateTime ReportDate() const { return ReportDate_; }
  const TSectionElement* FocusedSection() const;
  const std::vector<TFrontMonthSymbolElement>* FrontMonthList() const;
  int RecordCount() const override;
  std::string Value(int Record, int Column) const override;
  const TSectionElement* Section(int Record) const;
  const std::string& CurrentGroup() const { return Group_; }
  bool Busy() const { return Running() > 0; }

  static std::string CacheName(TDateTime Date);

private:
  void Load(bool Force, TDateTime Date);
  void Clear();
  bool Read(const std::string& Text);
  void SelectGroup();
  TDateTime ReportDate_ = -1;
  std::vector<std::unique_ptr<TSectionElement>> All_;
  std::map<std::string, std::vector<TSectionElement*>> Sections_;
  std::map<std::string, std::vector<TFrontMonthSymbolElement>> FrontMonths_;
  std::string Group_;
  const std::vector<TSectionElement*>* Current_ = nullptr;
  std::function<void(THeaderSummaryDataSource*)> OnLoaded_;
};

class TCommentaryTitleDataSource : public TResearchSource {
public:
  ~TCommentaryTitleDataSource() override;
  void ShowComment(std::int32_t Id);
  void SetViewType(std::int32_t Type);
  void SkipCacheOnce(bool Flag) { SkipCache_ = Flag; }
  void FocusTitle(const std::string& Title);
  const TCommentSectionElement* FocusedElement() const;
  void Clear();
  int RecordCount() const override;
  std::string Value(int Record, int Column) const override;
  std::int32_t CurrentId() const { return Id_; }

  static std::string CacheName(std::int32_t Id) { return "Daily_Comment_" + std::to_string(Id); }

private:
  using TList = std::vector<TCommentSectionElement>;
  const TList* Shown() const;
  void Fetch(std::int32_t Id);
  // Reads into the two lists of the id; false for an unreadable text.
  bool Read(std::int32_t Id, const std::string& Text);
  std::map<std::string, TList> Store_;
  std::int32_t Id_ = 0;
  bool HasId_ = false;
  std::int32_t ViewType_ = 0;
  bool SkipCache_ = false;
  bool Destroying_ = false;
  std::string Title_;
  // An id chosen while a request ran, fetched when it ends.
  bool PendingFetch_ = false;
};

// The statistics and commitment sources: lists stored by group and date.
template <class Row>
class TGroupDateSource : public TResearchSource {
public:
  int RecordCount() const override { return Current_ ? static_cast<int>(Current_->size()) : 0; }
  const Row* RowAt(int Record) const {
    return Current_ && Record >= 0 && Record < RecordCount() ? &(*Current_)[static_cast<std::size_t>(Record)]
                                                             : nullptr;
  }
  // No list is current; the stored lists stay.
  void Clear() {
    Current_ = nullptr;
    DataChanged();
  }
  std::int32_t CurrentGroup() const { return Group_; }
  TDateTime CurrentDate() const { return Date_; }
  static std::string Key(std::int32_t Group, TDateTime Date);

protected:
  void Show(std::int32_t Group, bool Force, TDateTime Date);
  virtual std::unique_ptr<TMivoDailyResearchThread> NewThread() const = 0;
  virtual const char* Description() const = 0;
  virtual std::string CacheName(std::int32_t Group, TDateTime Date) const = 0;
  // Reads the text's rows into the list; false when it is not well-formed.
  virtual bool Read(const std::string& Text, std::vector<Row>& List) const = 0;
  virtual void Loaded() {}
  std::map<std::string, std::vector<Row>> Store_;
  std::vector<Row>* Current_ = nullptr;
  std::int32_t Group_ = 0;
  TDateTime Date_ = 0;
};

class TStatisticsDataSource : public TGroupDateSource<TStatisticsRow> {
public:
  ~TStatisticsDataSource() override;
  void ShowStatistics(std::int32_t Group, bool Force, TDateTime Date) { Show(Group, Force, Date); }
  void SetViewMode(int Mode);
  int ViewMode() const { return ViewMode_; }
  void FocusContract(const std::string& Contract);
  std::string FocusedContract() const;
  std::int32_t FocusedFutureRootID() const;
  std::string Value(int Record, int Column) const override;

protected:
  std::unique_ptr<TMivoDailyResearchThread> NewThread() const override;
  const char* Description() const override { return "Daily Statistics"; }
  std::string CacheName(std::int32_t Group, TDateTime Date) const override;
  bool Read(const std::string& Text, std::vector<TStatisticsRow>& List) const override;

private:
  int ViewMode_ = 0;
};

class TCommitmentOfTradersDataSource : public TGroupDateSource<TCommOfTradersRow> {
public:
  ~TCommitmentOfTradersDataSource() override;
  void ShowCommitment(std::int32_t Group, bool Force, TDateTime Date) { Show(Group, Force, Date); }
  void FocusFutureRoot(std::int32_t Id);
  std::string ReportTitle() const;
  TDateTime StartDate() const;
  TDateTime EndDate() const;
  std::string Value(int Record, int Column) const override;
  std::function<void(TCommitmentOfTradersDataSource*)> OnLoaded;

protected:
  std::unique_ptr<TMivoDailyResearchThread> NewThread() const override;
  const char* Description() const override { return "Commitment Of Traders"; }
  std::string CacheName(std::int32_t Group, TDateTime Date) const override;
  bool Read(const std::string& Text, std::vector<TCommOfTradersRow>& List) const override;
  void Loaded() override {
    if (OnLoaded) OnLoaded(this);
  }
};

}  // namespace mivo
