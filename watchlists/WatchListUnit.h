#pragma once
// Watch lists ("Quote Lists"): the quote row with its local records and
// refresh rules, quote groups with their gainers/losers caption, the
// selection used when quotes move between groups, the flat and the grouped
// document read from and written to ".mql" files through the object filer,
// and the symbols-only reader other subsystems use. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/QuoteDataUnit.h"
#include "core/SymbolListUnit.h"
#include "core/VKTDataClasses.h"

namespace mivo {

class IObserver;
class TObjectFilerObject;

// The document kind's display name, folder and extension in the user-file catalogue.
inline constexpr const char* kQuoteListFileType = "Quote List";
inline constexpr const char* kQuoteListExtension = ".mql";
inline constexpr const char* kQuoteListFolder = "Quote Lists";
inline constexpr int kQuoteListFileKind = 2;
// How many of the newest local records a quote keeps.
inline constexpr int kWatchListRecordCount = 7;

// What the watch lists ask of neighbours that may not be there; empty
// members do nothing.
struct TWatchListHooks {
  // Rescan of the quote-list catalogue after a grouped document was saved.
  std::function<void()> RescanQuoteListCatalogue;
  // The community's rating of a symbol (the rating cell of the window).
  std::function<void(const TSymbolRec& Record)> RateSymbol;
};
TWatchListHooks& WatchListHooks();

class TWatchListQuote : public TQuote {
public:
  // A quote with no symbol details that stays a non-item until SetGroup
  // receives a group id (the window's way of making one).
  explicit TWatchListQuote(const TSymbolRec& Record);
  // An item of a document: symbol details from the symbols database, then
  // Refresh.
  TWatchListQuote(const TSymbolRec& Record, std::int32_t GroupNumber);
  // The same without the Refresh, for a reader that refreshes the whole list
  // once it is read (a document's quotes are read once, not twice).
  enum TUnread { kUnread };
  TWatchListQuote(const TSymbolRec& Record, std::int32_t GroupNumber, TUnread);
  // Every quote is listed while it lives (its security is dropped before the
  // default database goes), so quotes are not copied.
  TWatchListQuote(const TWatchListQuote&) = delete;
  TWatchListQuote& operator=(const TWatchListQuote&) = delete;
  ~TWatchListQuote() override;
  static std::unique_ptr<TWatchListQuote> CreateForSymbol(const std::string& Symbol, const std::string& Exchange,
                                                          std::int32_t Occurrence, std::int32_t GroupNumber,
                                                          const std::string& Instrument,
                                                          const std::string& Description);

  // ItemActive := N >= 0; GroupNumber := |N|.
  void SetGroup(std::int32_t N);
  // An item only: the router's cached values, else (first time only) the
  // local price data of the default database.
  bool Refresh();
  // The newest records of Security into Records and the value slots; false
  // without a security or records, and after an error (shown in a box).
  bool ReadSecurityData();
  bool EnsureWeekStartClose();
  double GetWeekChange();
  double GetWeekChangeRatio();
  TColor GetFieldColor(TMivoDisplayField Field) const override;
  // The base request, then WaitingForReply.
  bool RequestUpdate(IObserver* Owner, bool ExtraFlag) override;

  // The symbol details of the symbols database.
  void LoadSymbolDetails();
  // The day before the newest record, whose volume and open interest the
  // "previous" columns show; none with fewer than two records.
  const TVKTDataRecord* PreviousRecord() const {
    return Records.size() > 1 ? &Records[Records.size() - 2] : nullptr;
  }

  // False for a group header read from a document (the base's Active is
  // the live-update switch, hence the other name).
  bool ItemActive = false;
  std::int32_t GroupNumber = 1;
  TVKTDataRecordArray Records;
  TVKTSecurity* Security = nullptr;  // not owned
  bool Moved = false;
  double WeekStartClose = 0;
  std::string RootSymbol, AbbreviatedDescription, ShortDescription, ExerciseType;
  std::int32_t Multiplier = 0;
  TDateTime ExpiryDate = 0, FirstActive = 0, LastActive = 0;
  double StrikePrice = 0;
  std::string Notes;
  bool WaitingForReply = false;
};

// Whether the quote has the data a column of that field shows.
bool QuoteColumnAvailable(const TWatchListQuote* Quote, TMivoDisplayField Field);

// The quotes of one group, owned.
class TWatchListQuotes {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  TWatchListQuote* GetItem(int Index) const;  // nullptr out of range
  int Add(std::unique_ptr<TWatchListQuote> Quote);
  // Removes and frees it; nothing when it is not listed.
  void Remove(TWatchListQuote* Quote);
  void Delete(int Index);
  // Hands the quote over without freeing it.
  std::unique_ptr<TWatchListQuote> Extract(int Index);
  int IndexOf(const TWatchListQuote* Quote) const;
  int IndexOfKey(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence) const;
  int IndexOfSymbol(const TSymbolRec& Record) const;
  void SetMovedFlags(bool Value);
  void Clear() { Items_.clear(); }

private:
  std::vector<std::unique_ptr<TWatchListQuote>> Items_;
};

class TQuoteGroup {
public:
  TQuoteGroup(std::int32_t Id, std::string Name) : Name(std::move(Name)), Id(Id) {}
  // "Name [Gainers = g, Losers = l, No Change = n]".
  std::string GetCaption() const;
  // Live updates of every quote with an instrument text.
  void SetActive(bool On, IObserver* Window);

  std::string Name;
  std::int32_t Id = 1;
  TWatchListQuotes Quotes;
};

struct TQuoteIndex {
  std::int32_t GroupIndex = 0;
  std::int32_t QuoteIndex = 0;
  bool operator==(const TQuoteIndex&) const = default;
};

// A selection of quotes, sorted by group index, then quote index.
class TQuoteIndexList {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  const TQuoteIndex& GetItem(int Index) const { return Items_.at(static_cast<std::size_t>(Index)); }
  void Add(TQuoteIndex Index) { Items_.push_back(Index); }
  int IndexOf(const TQuoteIndex& Index) const;
  void Sort();
  void Clear() { Items_.clear(); }

private:
  std::vector<TQuoteIndex> Items_;
};

class TQuoteGroupList {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  TQuoteGroup* GetItem(int Index) const;  // nullptr out of range
  int Add(std::unique_ptr<TQuoteGroup> Group);
  void Insert(int Index, std::unique_ptr<TQuoteGroup> Group);
  void Delete(int Index);
  void Clear() { Items_.clear(); }
  int IndexOf(const TQuoteGroup* Group) const;
  int IndexOfId(std::int32_t Id) const;
  // The lowest id from 1 upward that no group has.
  std::int32_t NextFreeId() const;
  // -1: a new group with the next free id; an existing id gives that group.
  TQuoteGroup* AddGroupWithId(std::int32_t Id);
  // Files the quote under its group (made when missing); a group header
  // names the group and is freed.
  void AddQuote(std::unique_ptr<TWatchListQuote> Quote);
  // The name trimmed (a free "Group n" when empty); with Ask the user is
  // asked until a valid, unused name is given or the question is cancelled.
  bool EditGroupName(std::string& Name, std::int32_t ExcludeId, bool Ask) const;
  bool NameExists(const std::string& Name, std::int32_t ExcludeId) const;
  // A new group before or after Position, taking the selected quotes;
  // its id, or -1 when the name question was cancelled.
  std::int32_t InsertGroup(int Position, TQuoteIndexList& Selection);
  bool ContainsSymbol(const TSymbolRec& Record) const;
  void SetMovedFlags(bool Value);
  // Moves the quote at the index into the group (marked Moved).
  void MoveQuote(const TQuoteIndex& From, TQuoteGroup& To);

  bool Modified = false;

private:
  std::vector<std::unique_ptr<TQuoteGroup>> Items_;
};

class TWatchListDefinition {
public:
  TWatchListDefinition() = default;
  virtual ~TWatchListDefinition() = default;
  virtual bool IsModified() const = 0;
  virtual bool LoadFromFile(const std::string& FileName) = 0;
  virtual void SaveToFile(const std::string& FileName) = 0;

  std::string Description, GroupName, ProtectedText;
  bool Modified = false;
  std::int32_t SortColumn = -1;
  std::uint8_t SortDirection = 0;
  std::string ViewName;

protected:
  void ReadHeader(TObjectFilerObject& FileDesc, TObjectFilerObject& WatchList, bool Grouped);
  void WriteHeader(TObjectFilerObject& FileDesc, TObjectFilerObject& WatchList, int ContentsCount,
                   bool Grouped) const;
};

// A document without groups, named by its catalogue name.
class TFlatWatchList : public TWatchListDefinition {
public:
  bool IsModified() const override { return Modified; }
  bool LoadFromFile(const std::string& Name) override;
  void SaveToFile(const std::string& Name) override;
  // Where a name is read from and written to.
  static std::string PathOfName(const std::string& Name);

  TWatchListQuotes Quotes;
};

class TGroupedWatchList : public TWatchListDefinition {
public:
  bool IsModified() const override { return Modified || Groups.Modified; }
  // The groups and their quotes, with their symbol details; the quotes'
  // prices are left to the reader (Refresh, ReadSecurityData).
  bool LoadFromFile(const std::string& FileName) override;
  void SaveToFile(const std::string& FileName) override;

  bool AddToSelection(std::int32_t GroupIndex, std::int32_t QuoteIndex);
  void DeleteQuote(std::int32_t GroupIndex, std::int32_t QuoteIndex, TWatchListQuote* Quote, IObserver* Window);
  void DeleteGroup(std::int32_t GroupIndex, TWatchListQuote* Quote, IObserver* Window);
  void MoveSelectionToGroup(std::int32_t TargetIndex);
  int RowCount() const;
  int QuoteCount() const;

  TQuoteIndexList Selection;
  TQuoteGroupList Groups;
};

class TWatchListFunctions {
public:
  // Appends the symbols of the document's items (group headers skipped);
  // a damaged file ends the reading quietly with what was read.
  static void LoadSymbolList(TSymbolList& SymbolList, const std::string& FileName);
};

}  // namespace mivo
