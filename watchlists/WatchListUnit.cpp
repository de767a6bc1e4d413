#include "watchlists/WatchListUnit.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <unordered_set>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/Encrypt.h"
#include "core/MivoRemoteDataClasses.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/DefaultDatabaseEvents.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

namespace {

constexpr const char* kDefaultView = "Default View";
constexpr int kFriday = 6;  // DayOfWeek: 1 Sunday ... 7 Saturday

std::string ErrorText(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return e.what();
}

// Live updates go off quietly: a router that cannot place the request
// (a symbol without instrument) must not stop a delete or a close.
void StopLiveUpdates(TWatchListQuote* Quote, IObserver* Window) {
  if (!Quote || !Quote->Active) return;
  try {
    Quote->SetActive(false, Window, pdSnapshot, false);
  } catch (...) {
    Quote->Active = false;
  }
}

TObjectFilerObject* ChildNamed(TObjectFilerObject* Parent, const char* Name) {
  return Parent ? Parent->Objects().FindByName(Name) : nullptr;
}

// Every quote alive, whichever window or panel holds it: all of them let go
// of their securities before the default database goes, and find them again
// on their next refresh.
class TLiveQuotes : public IObserver {
public:
  TLiveQuotes() { DefaultDatabaseEvents().Attach(this); }
  void Add(TWatchListQuote* Quote) {
    std::lock_guard lock(Lock);
    Quotes.insert(Quote);
  }
  void Remove(TWatchListQuote* Quote) {
    std::lock_guard lock(Lock);
    Quotes.erase(Quote);
  }
  void Update(std::int32_t Kind, const std::string& /*Data*/) override {
    if (Kind != kNotifyPriceDatabaseClosing) return;
    std::lock_guard lock(Lock);
    for (TWatchListQuote* q : Quotes) q->Security = nullptr;
  }

private:
  std::mutex Lock;
  std::unordered_set<TWatchListQuote*> Quotes;
};

// Never freed: quotes may go after every other static object.
TLiveQuotes& LiveQuotes() {
  static auto* live = new TLiveQuotes;
  return *live;
}

}  // namespace

TWatchListHooks& WatchListHooks() {
  static TWatchListHooks hooks;
  return hooks;
}

// --- TWatchListQuote ----------------------------------------------------------

TWatchListQuote::TWatchListQuote(const TSymbolRec& Record) : TQuote(Record) { LiveQuotes().Add(this); }

TWatchListQuote::~TWatchListQuote() { LiveQuotes().Remove(this); }

TWatchListQuote::TWatchListQuote(const TSymbolRec& Record, std::int32_t GroupNumber)
    : TWatchListQuote(Record, GroupNumber, kUnread) {
  Refresh();
}

TWatchListQuote::TWatchListQuote(const TSymbolRec& Record, std::int32_t GroupNumber, TUnread) : TQuote(Record) {
  LiveQuotes().Add(this);
  ItemActive = true;
  Records.assign(1, TVKTDataRecord{});
  SetGroup(GroupNumber);
  LoadSymbolDetails();
}

std::unique_ptr<TWatchListQuote> TWatchListQuote::CreateForSymbol(const std::string& Symbol,
                                                                  const std::string& Exchange,
                                                                  std::int32_t Occurrence, std::int32_t GroupNumber,
                                                                  const std::string& Instrument,
                                                                  const std::string& Description) {
  TSymbolRec record;
  record.Symbol = Symbol;
  record.Exchange = Exchange;
  record.Occurrence = Occurrence;
  record.Instrument = Instrument;
  record.Description = Description;
  return std::make_unique<TWatchListQuote>(record, GroupNumber);
}

void TWatchListQuote::SetGroup(std::int32_t N) {
  ItemActive = N >= 0;
  GroupNumber = std::abs(N);
}

void TWatchListQuote::LoadSymbolDetails() {
  if (!SymbolsDatabase || !ItemActive) return;
  TSymbolExtras extras;
  try {
    SymbolsDatabase->LoadSymbolExtras(Symbol, extras);
  } catch (...) {
    return;  // details only decorate the row
  }
  RootSymbol = extras.RootSymbol;
  AbbreviatedDescription = extras.AbbDesc;
  ShortDescription = extras.ShortDesc;
  Multiplier = extras.Multiplier;
  ExpiryDate = extras.ExpiryDate;
  ExerciseType = extras.ExerciseType;
  FirstActive = extras.FirstActive;
  LastActive = extras.LastActive;
  StrikePrice = extras.Strike;
}

bool TWatchListQuote::Refresh() {
  if (!ItemActive) return false;
  WaitingForReply = false;
  if (RefreshFromRemoteData()) return true;
  if (!Security) {
    if (TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase()) {
      Security = db->FindSecurity(Symbol, kPeriodDaily);
      return ReadSecurityData();
    }
  }
  return false;
}

bool TWatchListQuote::ReadSecurityData() {
  if (!Security) return false;
  try {
    WeekStartClose = 0;
    Symbol.Instrument = Security->GetInstrument();
    InstrumentKind = static_cast<std::uint8_t>(InstrumentTypeFromText(Symbol.Instrument));
    Records.assign(kWatchListRecordCount, TVKTDataRecord{});
    int count = 0;
    Security->GetRecordsUpTo(Records, kWatchListRecordCount - 1, Security->GetLastDate(), count);
    // Always cut to what was read: the newest record must be the last one.
    Records.resize(static_cast<std::size_t>(std::clamp(count, 0, kWatchListRecordCount)));
    if (Records.empty()) return false;
    const TVKTDataRecord& newest = Records.back();
    if (GetValue(qvTradeDateTime) < newest.Date) {
      SetValue(qvTradeDateTime, newest.Date);
      SetValue(qvOpen, newest.Open);
      SetValue(qvHigh, newest.High);
      SetValue(qvLow, newest.Low);
      SetValue(qvLast, newest.Close);
      SetValue(qvBid, newest.Bid);
      SetValue(qvAsk, newest.Ask);
      SetValue(qvCumVolume, static_cast<double>(newest.Volume));
      SetValue(qvOpenInterest, newest.OpenInterest);
      // Without a quote service the change is taken from the close before.
      SetValue(qvPreviousClose, Records.size() >= 2 ? Records[Records.size() - 2].Close : 0.0);
    }
    return true;
  } catch (const std::exception& e) {
    MessageDlg("Unable to Read Security Data : " + ErrorText(e) + ".", mtError, {mbOK});
    return false;
  }
}

bool TWatchListQuote::EnsureWeekStartClose() {
  if (WeekStartClose != 0) return true;
  if (Records.empty()) return false;
  TDateTime d = DateOf(GetValue(qvTradeDateTime));
  if (d == 0) d = DateOf(Today() + TimeOffset);
  if (DayOfWeek(d) == kFriday) d -= 1;
  while (DayOfWeek(d) != kFriday) d -= 1;
  for (const TVKTDataRecord& r : Records)
    if (r.Date >= d) {
      WeekStartClose = r.Close;
      return true;
    }
  return false;
}

double TWatchListQuote::GetWeekChange() {
  const double last = GetValue(qvLast);
  try {
    if (last == 0 || !EnsureWeekStartClose()) return 0;
  } catch (...) {
    return 0;
  }
  return last - WeekStartClose;
}

double TWatchListQuote::GetWeekChangeRatio() {
  const double change = GetWeekChange();
  return change == 0 || WeekStartClose == 0 ? 0 : change / WeekStartClose;
}

TColor TWatchListQuote::GetFieldColor(TMivoDisplayField Field) const {
  if (Field == mdfWTDNetChg || Field == mdfWTDChgPercent)
    return ChangeColor(const_cast<TWatchListQuote*>(this)->GetWeekChange());
  return TQuote::GetFieldColor(Field);
}

bool TWatchListQuote::RequestUpdate(IObserver* Owner, bool ExtraFlag) {
  WaitingForReply = TQuote::RequestUpdate(Owner, ExtraFlag);
  return WaitingForReply;
}

bool QuoteColumnAvailable(const TWatchListQuote* Quote, TMivoDisplayField Field) {
  if (!Quote || !Quote->Security) return false;
  const char* field = nullptr;
  switch (Field) {
    case mdfBid: field = "Bid"; break;
    case mdfAsk: field = "Ask"; break;
    case mdfHigh: field = "High"; break;
    case mdfLow: field = "Low"; break;
    case mdfFirst: field = "Open"; break;
    case mdfLast: field = "Close"; break;
    case mdfCumSalesVolume:
    case mdfPrevVolume: field = "Volume"; break;
    case mdfOpenInt:
    case mdfPrevOpenInt: field = "Open Interest"; break;
    default: break;
  }
  if (field && Quote->Security->IndexOfFieldName(field) < 0) return false;
  switch (Field) {
    case mdfPrevVolume:
    case mdfPrevOpenInt:
    case mdfChange:
    case mdfChangePercent:
    case mdfChangeOpen:
    case mdfPercentOpen: return Quote->Records.size() > 1;
    default: return true;
  }
}

// --- TWatchListQuotes ---------------------------------------------------------

TWatchListQuote* TWatchListQuotes::GetItem(int Index) const {
  return Index < 0 || Index >= Count() ? nullptr : Items_[static_cast<std::size_t>(Index)].get();
}

int TWatchListQuotes::Add(std::unique_ptr<TWatchListQuote> Quote) {
  Items_.push_back(std::move(Quote));
  return Count() - 1;
}

void TWatchListQuotes::Remove(TWatchListQuote* Quote) {
  const int i = IndexOf(Quote);
  if (i >= 0) Delete(i);
}

void TWatchListQuotes::Delete(int Index) {
  if (Index >= 0 && Index < Count()) Items_.erase(Items_.begin() + Index);
}

std::unique_ptr<TWatchListQuote> TWatchListQuotes::Extract(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  std::unique_ptr<TWatchListQuote> quote = std::move(Items_[static_cast<std::size_t>(Index)]);
  Items_.erase(Items_.begin() + Index);
  return quote;
}

int TWatchListQuotes::IndexOf(const TWatchListQuote* Quote) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)].get() == Quote) return i;
  return -1;
}

int TWatchListQuotes::IndexOfKey(const std::string& Symbol, const std::string& Exchange,
                                 std::int32_t Occurrence) const {
  for (int i = 0; i < Count(); ++i) {
    const TSymbolRec& s = Items_[static_cast<std::size_t>(i)]->Symbol;
    if (SameText(s.Symbol, Symbol) && SameText(s.Exchange, Exchange) && s.Occurrence == Occurrence) return i;
  }
  return -1;
}

int TWatchListQuotes::IndexOfSymbol(const TSymbolRec& Record) const {
  return IndexOfKey(Record.Symbol, Record.Exchange, Record.Occurrence);
}

void TWatchListQuotes::SetMovedFlags(bool Value) {
  for (auto& q : Items_) q->Moved = Value;
}

// --- TQuoteGroup ----------------------------------------------------------------

std::string TQuoteGroup::GetCaption() const {
  int gainers = 0, losers = 0, unchanged = 0;
  for (int i = 0; i < Quotes.Count(); ++i) {
    switch (Quotes.GetItem(i)->GetQuoteDirection()) {
      case 1: ++gainers; break;
      case 2: ++losers; break;
      default: ++unchanged; break;
    }
  }
  return Format("%s [Gainers = %d, Losers = %d, No Change = %d]", Name.c_str(), gainers, losers, unchanged);
}

void TQuoteGroup::SetActive(bool On, IObserver* Window) {
  for (int i = 0; i < Quotes.Count(); ++i) {
    TWatchListQuote* q = Quotes.GetItem(i);
    if (q->Symbol.Instrument.empty()) continue;
    if (On) {
      try {
        q->SetActive(true, Window, pdSnapshot, false);
      } catch (...) {
        // a quote the router cannot serve stays quiet
      }
    } else {
      StopLiveUpdates(q, Window);
    }
  }
}

// --- TQuoteIndexList ------------------------------------------------------------

int TQuoteIndexList::IndexOf(const TQuoteIndex& Index) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)] == Index) return i;
  return -1;
}

void TQuoteIndexList::Sort() {
  std::sort(Items_.begin(), Items_.end(), [](const TQuoteIndex& a, const TQuoteIndex& b) {
    return a.GroupIndex != b.GroupIndex ? a.GroupIndex < b.GroupIndex : a.QuoteIndex < b.QuoteIndex;
  });
}

// --- TQuoteGroupList ------------------------------------------------------------

TQuoteGroup* TQuoteGroupList::GetItem(int Index) const {
  return Index < 0 || Index >= Count() ? nullptr : Items_[static_cast<std::size_t>(Index)].get();
}

int TQuoteGroupList::Add(std::unique_ptr<TQuoteGroup> Group) {
  Modified = true;
  Items_.push_back(std::move(Group));
  return Count() - 1;
}

void TQuoteGroupList::Insert(int Index, std::unique_ptr<TQuoteGroup> Group) {
  Modified = true;
  Index = std::clamp(Index, 0, Count());
  Items_.insert(Items_.begin() + Index, std::move(Group));
}

void TQuoteGroupList::Delete(int Index) {
  if (Index >= 0 && Index < Count()) Items_.erase(Items_.begin() + Index);
}

int TQuoteGroupList::IndexOf(const TQuoteGroup* Group) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)].get() == Group) return i;
  return -1;
}

int TQuoteGroupList::IndexOfId(std::int32_t Id) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)]->Id == Id) return i;
  return -1;
}

std::int32_t TQuoteGroupList::NextFreeId() const {
  std::int32_t id = 1;
  while (IndexOfId(id) >= 0) ++id;
  return id;
}

TQuoteGroup* TQuoteGroupList::AddGroupWithId(std::int32_t Id) {
  if (Id == -1) Id = NextFreeId();
  if (TQuoteGroup* existing = GetItem(IndexOfId(Id))) return existing;
  return GetItem(Add(std::make_unique<TQuoteGroup>(Id, std::string())));
}

void TQuoteGroupList::AddQuote(std::unique_ptr<TWatchListQuote> Quote) {
  if (!Quote) return;
  TQuoteGroup* group = GetItem(IndexOfId(Quote->GroupNumber));
  if (!group) {
    std::string name;
    EditGroupName(name, -1, false);
    group = GetItem(Add(std::make_unique<TQuoteGroup>(Quote->GroupNumber, name)));
  }
  if (Quote->ItemActive) {
    group->Quotes.Add(std::move(Quote));
  } else {
    group->Name = Quote->Symbol.Symbol;
  }
}

bool TQuoteGroupList::NameExists(const std::string& Name, std::int32_t ExcludeId) const {
  for (const auto& g : Items_)
    if (g->Id != ExcludeId && SameText(g->Name, Name)) return true;
  return false;
}

bool TQuoteGroupList::EditGroupName(std::string& Name, std::int32_t ExcludeId, bool Ask) const {
  Name = Trim(Name);
  if (Name.empty()) {
    for (int n = 1;; ++n) {
      Name = "Group " + std::to_string(n);
      if (!NameExists(Name, -1)) break;
    }
  }
  if (!Ask) return true;
  std::string answer = Name;
  for (;;) {
    if (!InputQuery("Group Name", "Enter a name for this group:", answer)) return false;
    answer = Trim(answer);
    if (answer.empty()) {
      MessageDlg("Please enter a valid group name.", mtInformation, {mbOK});
    } else if (NameExists(answer, ExcludeId)) {
      MessageDlg("A group with that name already exists. Please use another.", mtInformation, {mbOK});
    } else {
      Name = answer;
      return true;
    }
  }
}

void TQuoteGroupList::MoveQuote(const TQuoteIndex& From, TQuoteGroup& To) {
  TQuoteGroup* from = GetItem(From.GroupIndex);
  if (!from) return;
  std::unique_ptr<TWatchListQuote> quote = from->Quotes.Extract(From.QuoteIndex);
  if (!quote) return;
  quote->GroupNumber = To.Id;
  quote->Moved = true;
  To.Quotes.Add(std::move(quote));
}

namespace {
// The quotes a selection names, in selection order; missing entries are skipped.
std::vector<TWatchListQuote*> SelectedQuotes(const TQuoteGroupList& Groups, TQuoteIndexList& Selection) {
  Selection.Sort();
  std::vector<TWatchListQuote*> quotes;
  for (int i = 0; i < Selection.Count(); ++i) {
    const TQuoteIndex& at = Selection.GetItem(i);
    if (TQuoteGroup* g = Groups.GetItem(at.GroupIndex))
      if (TWatchListQuote* q = g->Quotes.GetItem(at.QuoteIndex)) quotes.push_back(q);
  }
  return quotes;
}

// Moves the quotes into the group keeping their order; each is found by
// identity, so group positions that shifted meanwhile do not matter.
void MoveQuotesTo(TQuoteGroupList& Groups, const std::vector<TWatchListQuote*>& Quotes, TQuoteGroup& Target) {
  for (TWatchListQuote* q : Quotes)
    for (int g = 0; g < Groups.Count(); ++g) {
      const int qi = Groups.GetItem(g)->Quotes.IndexOf(q);
      if (qi < 0) continue;
      Groups.MoveQuote({g, qi}, Target);
      break;
    }
}
}  // namespace

std::int32_t TQuoteGroupList::InsertGroup(int Position, TQuoteIndexList& Selection) {
  const std::int32_t nextId = NextFreeId();
  std::string name;
  // Cancelling leaves the list as it was, unmodified.
  if (!EditGroupName(name, -1, true)) return -1;
  Modified = true;
  const std::vector<TWatchListQuote*> moving = SelectedQuotes(*this, Selection);
  auto group = std::make_unique<TQuoteGroup>(nextId, name);
  TQuoteGroup* target = group.get();
  if (Position < Count())
    Insert(moving.empty() ? Position : Position + 1, std::move(group));
  else
    Add(std::move(group));
  MoveQuotesTo(*this, moving, *target);
  return nextId;
}

bool TQuoteGroupList::ContainsSymbol(const TSymbolRec& Record) const {
  for (const auto& g : Items_)
    for (int i = 0; i < g->Quotes.Count(); ++i)
      if (SameSymbol(g->Quotes.GetItem(i)->Symbol, Record)) return true;
  return false;
}

void TQuoteGroupList::SetMovedFlags(bool Value) {
  for (auto& g : Items_) g->Quotes.SetMovedFlags(Value);
}

// --- Documents ------------------------------------------------------------------

void TWatchListDefinition::ReadHeader(TObjectFilerObject& FileDesc, TObjectFilerObject& WatchList, bool Grouped) {
  Description = FileDesc.ReadString("Description", "");
  if (Grouped) {
    GroupName = FileDesc.ReadString("Group", "");
    ProtectedText = DecryptText(FileDesc.ReadString("kdsjuwadk", ""));
  }
  ViewName = WatchList.ReadString("ViewName", kDefaultView);
  SortColumn = WatchList.ReadInteger("SortColumn", -1);
  SortDirection = static_cast<std::uint8_t>(WatchList.ReadInteger("SortDirection", 0));
}

void TWatchListDefinition::WriteHeader(TObjectFilerObject& FileDesc, TObjectFilerObject& WatchList,
                                       int ContentsCount, bool Grouped) const {
  FileDesc.WriteFloat("DateModified", Now());
  FileDesc.WriteString("Description", Description);
  if (Grouped) FileDesc.WriteString("Group", GroupName);
  FileDesc.WriteString("ContentsCount", std::to_string(ContentsCount));
  if (Grouped) FileDesc.WriteString("kdsjuwadk", EncryptText(ProtectedText));
  WatchList.WriteString("ViewName", ViewName);
  WatchList.WriteInteger("SortColumn", SortColumn);
  WatchList.WriteInteger("SortDirection", SortDirection);
}

namespace {
// Every entry of the document's item list, in order.
template <class F>
void ForEachItem(TObjectFiler& Filer, F&& Visit) {
  TObjectFilerObject* list = ChildNamed(Filer.GetObject("WatchList"), "ItemList");
  for (int i = 0; list && i < list->Objects().Count(); ++i) Visit(*list->Objects().GetItem(i));
}

// The security an item names, with the document's defaults.
TSymbolRec ItemSymbol(const TObjectFilerObject& Item) {
  TSymbolRec record;
  record.Symbol = Item.ReadString("Symbol", "");
  record.Exchange = Item.ReadString("Exchange", "ASX");
  record.Occurrence = Item.ReadInteger("Occurrence", 1);
  return record;
}

void NewFiler(TObjectFiler& Filer) {
  Filer.SetFileType(kQuoteListFileType);
  Filer.SetVersion(1.0);
}

void WriteItem(TObjectFilerObject& List, const std::string& Exchange, const std::string& Symbol,
               std::int32_t Occurrence, std::int32_t Group, const std::string* Notes) {
  auto item = std::make_unique<TObjectFilerObject>("Item");
  item->WriteString("Exchange", Exchange);
  item->WriteString("Symbol", Symbol);
  item->WriteInteger("Occurrence", Occurrence);
  item->WriteInteger("Group", Group);
  if (Notes) item->WriteString("Notes", *Notes);
  List.Objects().Add(std::move(item));
}
}  // namespace

std::string TFlatWatchList::PathOfName(const std::string& Name) {
  std::string path;
  if (MainDatabase) MainDatabase->BuildFilePath(kQuoteListFileKind, Name, false, path);
  if (path.empty() || !SameText(std::filesystem::path(path).extension().string(), kQuoteListExtension)) {
    // Without the catalogue the kind's own folder rule still holds.
    std::string base = std::filesystem::path(Name).filename().string();
    if (const auto dot = base.find('.'); dot != std::string::npos) base.resize(dot);
    path = (MainProgramFolder() / (base + kQuoteListExtension)).string();
  }
  return path;
}

bool TFlatWatchList::LoadFromFile(const std::string& Name) {
  try {
    TObjectFiler filer;
    filer.LoadFromFile(PathOfName(Name));
    if (!filer.LoadError().empty()) return false;
    ReadHeader(*filer.GetObject("FileDesc"), *filer.GetObject("WatchList"), false);
    Quotes.Clear();
    ForEachItem(filer, [&](const TObjectFilerObject& item) {
      Quotes.Add(std::make_unique<TWatchListQuote>(ItemSymbol(item), item.ReadInteger("Group", 0)));
    });
    Modified = false;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TFlatWatchList::SaveToFile(const std::string& Name) {
  TObjectFiler filer;
  NewFiler(filer);
  WriteHeader(*filer.GetObject("FileDesc"), *filer.GetObject("WatchList"), Quotes.Count(), false);
  TObjectFilerObject& list = *filer.GetObject("WatchList")->GetObject("ItemList");
  for (int i = 0; i < Quotes.Count(); ++i) {
    const TWatchListQuote& q = *Quotes.GetItem(i);
    WriteItem(list, q.Symbol.Exchange, q.Symbol.Symbol, q.Symbol.Occurrence, q.GroupNumber, nullptr);
  }
  filer.SaveToFile(PathOfName(Name));
  Modified = false;
}

bool TGroupedWatchList::LoadFromFile(const std::string& FileName) {
  try {
    TObjectFiler filer;
    filer.LoadFromFile(FileName);
    // A damaged document changes nothing.
    if (!filer.LoadError().empty()) return false;
    ReadHeader(*filer.GetObject("FileDesc"), *filer.GetObject("WatchList"), true);
    Groups.Clear();
    Selection.Clear();
    ForEachItem(filer, [&](const TObjectFilerObject& item) {
      auto quote =
          std::make_unique<TWatchListQuote>(ItemSymbol(item), item.ReadInteger("Group", 1), TWatchListQuote::kUnread);
      quote->Notes = item.ReadString("Notes", "");
      Groups.AddQuote(std::move(quote));
    });
    Modified = false;
    Groups.Modified = false;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TGroupedWatchList::SaveToFile(const std::string& FileName) {
  TObjectFiler filer;
  NewFiler(filer);
  WriteHeader(*filer.GetObject("FileDesc"), *filer.GetObject("WatchList"), QuoteCount(), true);
  TObjectFilerObject& list = *filer.GetObject("WatchList")->GetObject("ItemList");
  for (int g = 0; g < Groups.Count(); ++g) {
    const TQuoteGroup& group = *Groups.GetItem(g);
    WriteItem(list, "", group.Name, 1, -group.Id, nullptr);
    for (int i = 0; i < group.Quotes.Count(); ++i) {
      const TWatchListQuote& q = *group.Quotes.GetItem(i);
      WriteItem(list, q.Symbol.Exchange, q.Symbol.Symbol, q.Symbol.Occurrence, q.GroupNumber, &q.Notes);
    }
  }
  filer.SaveToFile(FileName);
  Modified = false;
  Groups.Modified = false;
  if (WatchListHooks().RescanQuoteListCatalogue) WatchListHooks().RescanQuoteListCatalogue();
}

bool TGroupedWatchList::AddToSelection(std::int32_t GroupIndex, std::int32_t QuoteIndex) {
  if (Selection.IndexOf({GroupIndex, QuoteIndex}) >= 0) return false;
  Selection.Add({GroupIndex, QuoteIndex});
  return true;
}

void TGroupedWatchList::DeleteQuote(std::int32_t GroupIndex, std::int32_t QuoteIndex, TWatchListQuote* Quote,
                                    IObserver* Window) {
  TQuoteGroup* group = Groups.GetItem(GroupIndex);
  if (!group || !Quote || QuoteIndex < 0) return;
  Modified = true;
  StopLiveUpdates(Quote, Window);
  group->Quotes.Remove(Quote);
}

void TGroupedWatchList::DeleteGroup(std::int32_t GroupIndex, TWatchListQuote* Quote, IObserver* Window) {
  TQuoteGroup* group = Groups.GetItem(GroupIndex);
  if (!group) return;
  Modified = true;
  if (Quote) {
    StopLiveUpdates(Quote, Window);
    group->Quotes.Remove(Quote);
    return;
  }
  group->SetActive(false, Window);
  Groups.Delete(GroupIndex);
}

void TGroupedWatchList::MoveSelectionToGroup(std::int32_t TargetIndex) {
  struct TClear {
    TQuoteIndexList& s;
    ~TClear() { s.Clear(); }
  } clear{Selection};
  Groups.SetMovedFlags(false);
  const std::vector<TWatchListQuote*> moving = SelectedQuotes(Groups, Selection);
  Modified = true;
  if (TargetIndex == -1) return;
  TQuoteGroup* target = Groups.GetItem(TargetIndex);
  if (!target) return;
  MoveQuotesTo(Groups, moving, *target);
}

int TGroupedWatchList::RowCount() const {
  int rows = 0;
  for (int g = 0; g < Groups.Count(); ++g) rows += Groups.GetItem(g)->Quotes.Count() + 1;
  return rows;
}

int TGroupedWatchList::QuoteCount() const {
  int count = 0;
  for (int g = 0; g < Groups.Count(); ++g) count += Groups.GetItem(g)->Quotes.Count();
  return count;
}

void TWatchListFunctions::LoadSymbolList(TSymbolList& SymbolList, const std::string& FileName) {
  // Quietly: the filer's own box about damaged data is not shown here.
  TDialogHandler previous = SetDialogHandler([](const TDialogRequest&) { return TDialogAnswer{}; });
  struct TRestore {
    TDialogHandler& h;
    ~TRestore() { SetDialogHandler(h); }
  } restore{previous};
  try {
    TObjectFiler filer;
    filer.LoadFromFile(FileName);
    ForEachItem(filer, [&](const TObjectFilerObject& item) {
      if (item.ReadInteger("Group", 0) > 0) SymbolList.Add(std::make_unique<TSymbolData>(ItemSymbol(item)));
    });
  } catch (...) {
    // what was read so far stays
  }
  try {
    if (SymbolsDatabase) SymbolsDatabase->CompleteSymbolList(SymbolList);
  } catch (...) {
  }
}

}  // namespace mivo
