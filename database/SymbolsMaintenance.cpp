// Symbol maintenance from downloads: local and remote symbol rows, remote
// warrants, purging, and the data providers' symbol mappings (SYMMAP).
#include "base/Formatting.h"
#include "database/SymbolsCBHelpers.h"
#include "database/SymbolsOptionTypes.h"
#include "core/VKTDataClasses.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

using namespace symbols_cb;

namespace {

TOptionUnderlyingsHandler& UnderlyingsHandler() {
  static TOptionUnderlyingsHandler handler;
  return handler;
}

TOtherDatabasesSource& OtherDatabases() {
  static TOtherDatabasesSource source;
  return source;
}

// The 21 columns of one symbol row, typed.
struct TRowValues {
  std::string Symbol, RootSymbol, Exchange, Instrument, Description, AbbDesc, ShortDesc, Class, SubClass;
  std::string ExerciseType, RootCode, ISIN;
  std::int32_t Occurrence = 0;
  double SecurityType = 0, Multiplier = 0, Strike = 0, ClassId = 0;
  TDateTime Expiry = 0, FirstActive = 0, LastActive = 0, Deleted = 0;

  TSymbolRec Rec() const {
    TSymbolRec rec;
    rec.Symbol = Symbol;
    rec.Exchange = Exchange;
    rec.Occurrence = Occurrence;
    rec.Instrument = Instrument;
    rec.Description = Description;
    return rec;
  }
  bool IsOption() const { return InstrumentTypeFromText(Instrument) == itOption; }
};

// "YYYYMMDD" as a date; anything else gives 0.
TDateTime DateText(const std::string& text) {
  const std::string t = Trim(text);
  if (t.size() != 8) return 0;
  for (char c : t)
    if (c < '0' || c > '9') return 0;
  TDateTime date = 0;
  if (!TryEncodeDate(std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2)), date)) return 0;
  return date;
}

// Empty or "NAN" give 0; a text that is no number fails the write.
double NumberText(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty() || SameText(t, "NAN")) return 0;
  double value = 0;
  if (!TryStrToFloat(t, value)) throw EConvertError("'" + t + "' is not a valid number");
  return value;
}

bool IntegerText(const std::string& text, std::int32_t& value) {
  std::int64_t v = 0;
  if (!TryStrToInt(Trim(text), v)) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// A downloaded symbol row (items by position). False when item 9 does not
// read as an integer or the row is short.
bool FromItems(const std::vector<std::string>& items, TRowValues& v) {
  if (items.size() < 23) return false;
  std::int32_t occurrence = 0;
  if (!IntegerText(items[9], occurrence)) return false;
  v.Symbol = items[1];
  v.Exchange = items[3];
  v.Instrument = items[4];
  v.Description = items[5];
  v.Expiry = DateText(items[6]);
  v.Class = items[7];
  v.SubClass = items[8];
  // An option's occurrence is its expiry day.
  v.Occurrence = v.IsOption() ? DayNumber(v.Expiry) : occurrence;
  v.RootSymbol = items[10];
  v.AbbDesc = items[11];
  v.ShortDesc = items[12];
  v.Multiplier = NumberText(items[13]);
  v.Strike = NumberText(items[14]);
  v.SecurityType = NumberText(items[15]);
  v.FirstActive = DateText(items[16]);
  v.LastActive = DateText(items[17]);
  v.Deleted = DateText(items[18]);
  v.ExerciseType = items[19];
  v.RootCode = items[20];
  v.ISIN = items[21];
  v.ClassId = NumberText(items[22]);
  return true;
}

TRowValues FromData(const TSymbolDataEx& d) {
  TRowValues v;
  v.Symbol = d.Symbol;
  v.Exchange = d.Exchange;
  v.Instrument = d.Instrument;
  v.Description = d.Description;
  v.Expiry = d.ExpiryDate;
  v.Occurrence = v.IsOption() ? DayNumber(d.ExpiryDate) : d.Occurrence;
  v.RootSymbol = d.RootSymbol;
  v.AbbDesc = d.AbbDesc;
  v.ShortDesc = d.ShortDesc;
  v.Class = d.Class;
  v.SubClass = d.SubClass;
  v.Multiplier = d.Multiplier;
  v.Strike = d.Strike;
  v.SecurityType = d.SecurityType;
  v.FirstActive = d.FirstActive;
  v.LastActive = d.LastActive;
  v.Deleted = d.DateDeleted;
  v.ExerciseType = d.ExerciseType;
  v.RootCode = d.RootCode;
  v.ClassId = d.ClassId;
  return v;
}

// The column-text form, in the order of SymbolsFields.
TRowValues FromTexts(const std::array<std::string, kSymbolsFieldCount>& t) {
  TRowValues v;
  v.Symbol = t[0];
  v.Occurrence = static_cast<std::int32_t>(NumberText(t[1]));
  v.RootSymbol = t[2];
  v.Exchange = t[3];
  v.Instrument = t[4];
  v.Expiry = DateText(t[5]);
  v.Description = t[6];
  v.AbbDesc = t[7];
  v.ShortDesc = t[8];
  v.Class = t[9];
  v.SubClass = t[10];
  v.Multiplier = NumberText(t[11]);
  v.Strike = NumberText(t[12]);
  v.SecurityType = NumberText(t[13]);
  v.FirstActive = DateText(t[14]);
  v.LastActive = DateText(t[15]);
  v.Deleted = DateText(t[16]);
  v.ExerciseType = t[17];
  v.RootCode = t[18];
  v.ISIN = t[19];
  v.ClassId = NumberText(t[20]);
  return v;
}

void WriteColumns(TCBTable& t, const TRowValues& v) {
  t.FieldByName("SYMBOL_ID").SetAsString(v.Symbol);
  t.FieldByName("OCCURRENCE").SetAsInteger(v.Occurrence);
  t.FieldByName("ROOT_SYM").SetAsString(v.RootSymbol);
  t.FieldByName("EXCH_CODE").SetAsString(v.Exchange);
  t.FieldByName("INSTRUMENT").SetAsString(v.Instrument);
  t.FieldByName("EXP_DATE").SetAsDateTime(v.Expiry);
  t.FieldByName("DESC").SetAsString(v.Description);
  t.FieldByName("ABB_DESC").SetAsString(v.AbbDesc);
  t.FieldByName("SHORT_DESC").SetAsString(v.ShortDesc);
  t.FieldByName("CLASS").SetAsString(v.Class);
  t.FieldByName("SUBCLASS").SetAsString(v.SubClass);
  t.FieldByName("MULTIPLIER").SetAsFloat(v.Multiplier);
  t.FieldByName("STRIKE").SetAsFloat(v.Strike);
  t.FieldByName("SEC_TYPE").SetAsInteger(static_cast<std::int64_t>(v.SecurityType));
  t.FieldByName("FIRST_ACT").SetAsDateTime(v.FirstActive);
  t.FieldByName("LAST_ACT").SetAsDateTime(v.LastActive);
  t.FieldByName("DELETED").SetAsDateTime(v.Deleted);
  t.FieldByName("EXER_TYPE").SetAsString(v.ExerciseType);
  t.FieldByName("ROOT_CODE").SetAsString(v.RootCode);
  t.FieldByName("ISIN").SetAsString(v.ISIN);
  t.FieldByName("CLASS_ID").SetAsInteger(static_cast<std::int64_t>(v.ClassId));
}

void TellNewOption(const TRowValues& v) {
  if (v.IsOption()) NotifyOptionUnderlyings(kNotifyNewOptionContract, v.RootSymbol + "|" + SymbolRecToShortKey(v.Rec()));
}

// Edits the table's row of the record or appends one; true when appended.
bool WriteRow(TdmSymbolsCB& dm, TCBTable& t, const TRowValues& v) {
  const bool found = dm.SeekSymbolRow(t, v.Rec(), true);
  try {
    if (found) t.Edit();
    else t.Append();
    WriteColumns(t, v);
    t.Post();
  } catch (...) {
    CancelPending(t);
    throw;
  }
  return !found;
}

void PackTable(TCBTable& t) {
  t.Pack();
  t.Close();
  t.Open();
  t.Reindex();
}

bool SaveRemote(const TRowValues& v, bool packAfter) {
  bool done = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblRemoteSymbols;
    const bool appended = WriteRow(*dm, t, v);
    if (packAfter) PackTable(t);
    if (appended) TellNewOption(v);
    done = true;
  });
  return done;
}

// Writes a local row unless the remote table holds the record (then the
// remote row is written and the answer is false).
bool SaveLocal(const TRowValues& v, bool tellOptions) {
  bool done = false;
  bool remote = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    if (dm->SeekSymbolRow(dm->cbtblRemoteSymbols, v.Rec(), true)) {
      remote = true;
      return;
    }
    const bool appended = WriteRow(*dm, dm->cbtblSymbols, v);
    if (appended && tellOptions) TellNewOption(v);
    done = true;
  });
  if (remote) SaveRemote(v, false);
  return done;
}

std::string Padded(const std::string& text, std::size_t width) {
  std::string s = text.substr(0, std::min(width, text.size()));
  s.resize(width, ' ');
  return s;
}

// Positions SYMMAP on the provider's row of the record.
bool FindSymbolMap(TCBTable& t, const std::string& provider, const TSymbolRec& rec) {
  OpenTable(t);
  t.SetFiltered(false);
  SelectTag(t, "MIVO");
  const auto width = [&](const char* f) { return static_cast<std::size_t>(t.FieldByName(f).Width()); };
  const std::string key =
      Padded(provider, width("PROVIDER")) + Padded(rec.Symbol, width("SYMBOL")) + Padded(rec.Exchange, width("EXCH"));
  return t.Seek(key) && !t.Eof();
}

}  // namespace

TOptionUnderlyingsHandler SetOptionUnderlyingsHandler(TOptionUnderlyingsHandler handler) {
  TOptionUnderlyingsHandler previous = std::move(UnderlyingsHandler());
  UnderlyingsHandler() = std::move(handler);
  return previous;
}

void NotifyOptionUnderlyings(std::int32_t code, const std::string& text) {
  if (UnderlyingsHandler()) UnderlyingsHandler()(code, text);
}

TOtherDatabasesSource SetOtherDatabasesSource(TOtherDatabasesSource source) {
  TOtherDatabasesSource previous = std::move(OtherDatabases());
  OtherDatabases() = std::move(source);
  return previous;
}

bool TSymbolsDatabaseCB::SaveSymbolData(const TSymbolDataEx& data) {
  TSymbolsLock lock(Lock());
  return SaveLocal(FromData(data), false);
}

bool TSymbolsDatabaseCB::ImportSymbolRow(const std::vector<std::string>& items, std::string& symbol,
                                         std::string& description) {
  symbol = items.size() > 1 ? items[1] : std::string();
  description = items.size() > 5 ? items[5] : std::string();
  TSymbolsLock lock(Lock());
  TRowValues v;
  try {
    if (!FromItems(items, v)) return false;
  } catch (const Exception&) {
    return false;
  }
  return SaveLocal(v, true);
}

bool TSymbolsDatabaseCB::SaveRemoteSymbolData(const TSymbolDataEx& data, bool packAfter) {
  return SaveRemote(FromData(data), packAfter);
}

bool TSymbolsDatabaseCB::SaveRemoteSymbolRow(const std::vector<std::string>& items, bool packAfter) {
  TRowValues v;
  try {
    if (!FromItems(items, v)) return false;
  } catch (const Exception&) {
    return false;
  }
  return SaveRemote(v, packAfter);
}

bool TSymbolsDatabaseCB::SaveRemoteSymbolTexts(const std::array<std::string, kSymbolsFieldCount>& texts,
                                               bool packAfter) {
  TRowValues v;
  try {
    v = FromTexts(texts);
  } catch (const Exception&) {
    return false;
  }
  return SaveRemote(v, packAfter);
}

bool TSymbolsDatabaseCB::SaveRemoteWarrant(const TRemoteWarrantData& data, bool packAfter) {
  bool done = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TRowValues v;
    v.Symbol = data.Symbol;
    v.RootSymbol = data.RootSymbol;
    v.Exchange = data.Exchange;
    v.Instrument = data.Instrument;
    v.Description = data.Description;
    v.AbbDesc = data.AbbDesc;
    v.ShortDesc = data.ShortDesc;
    v.Class = data.Class;
    v.SubClass = data.SubClass;
    v.Occurrence = data.Occurrence;
    v.SecurityType = data.SecurityType;
    v.Strike = data.Strike;
    v.Expiry = data.Expiry;
    TCBTable& symbolsTable = dm->cbtblRemoteSymbols;
    WriteRow(*dm, symbolsTable, v);
    TCBTable& t = dm->cbtblRemoteSymbolsWarrant;
    const bool found = dm->SeekSymbolRow(t, v.Rec(), true);
    try {
      if (found) t.Edit();
      else t.Append();
      t.FieldByName("SYMBOL_ID").SetAsString(data.Symbol);
      t.FieldByName("OCCURRENCE").SetAsInteger(data.Occurrence);
      t.FieldByName("EXCH_CODE").SetAsString(data.Exchange);
      t.FieldByName("DIV_AMT").SetAsFloat(data.DividendAmount);
      t.FieldByName("FRANKEDPCT").SetAsFloat(data.FrankedPercent);
      t.FieldByName("QUOTATION").SetAsString(data.Quotation);
      t.FieldByName("RATIO").SetAsFloat(data.Ratio);
      t.FieldByName("WANTTYPE").SetAsString(data.WarrantType);
      t.FieldByName("BARRIERLVL").SetAsFloat(data.BarrierLevel);
      t.FieldByName("ISSUER").SetAsString(data.Issuer);
      t.FieldByName("STARTDATE").SetAsDateTime(data.StartDate);
      t.FieldByName("EXERTYPE").SetAsString(data.ExerciseType);
      t.FieldByName("CLASSISSUE").SetAsInteger(data.ClassOfIssue);
      t.Post();
    } catch (...) {
      CancelPending(t);
      throw;
    }
    if (packAfter) PackTable(symbolsTable);
    done = true;
  });
  return done;
}

namespace {
std::vector<TCBTable*>& BatchedTables() {
  static std::vector<TCBTable*> tables;
  return tables;
}
}  // namespace

void TSymbolsDatabaseCB::BeginSymbolUpdate() {
  TSymbolsLock lock(Lock());
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm || !BatchedTables().empty()) return;
    for (TCBTable* t : {&dm->cbtblSymbols, &dm->cbtblRemoteSymbols, &dm->cbtblSymbolMap, &dm->cbtblSmbClass}) {
      if (t != &dm->cbtblSmbClass) OpenTable(*t);
      if (!t->Active()) continue;
      t->BeginUpdate();
      BatchedTables().push_back(t);
    }
  });
}

void TSymbolsDatabaseCB::EndSymbolUpdate() {
  TSymbolsLock lock(Lock());
  std::vector<TCBTable*> tables;
  tables.swap(BatchedTables());
  Guarded([&] {
    for (TCBTable* t : tables)
      if (t->Active()) t->EndUpdate();
  });
}

void TSymbolsDatabaseCB::PurgeSymbols(bool refreshAll, bool removeOptions, bool removeExpired) {
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    if (refreshAll) {
      for (TCBTable* t : {&dm->cbtblSymbols, &dm->cbtblSymbolMap, &dm->cbtblRemoteSymbols}) {
        OpenTable(*t);
        t->Zap();
      }
      return;
    }
    const TDateTime today = DateOf(SymbolsToday());
    for (TCBTable* t : {&dm->cbtblSymbols, &dm->cbtblRemoteSymbols}) {
      DeleteRows(*t, [&](TCBTable& row) {
        if (removeOptions && InstrumentTypeFromText(Text(row, "INSTRUMENT")) == itOption) return true;
        const TDateTime expiry = Date(row, "EXP_DATE");
        return removeExpired && expiry != 0 && expiry < today;
      });
      t->Close();
      t->Open();
      t->Reindex();
    }
  });
}

void TSymbolsDatabaseCB::MapSymbol(const std::string& provider, const TSymbolRec& rec, TSymbolRec& mapped) {
  ClearSymbolRec(mapped);
  bool found = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblSymbolMap;
    if (!FindSymbolMap(t, provider, rec)) return;
    mapped.Symbol = Text(t, "SYMBOL_PRO");
    mapped.Exchange = Text(t, "EXCH_PRO");
    mapped.Occurrence = Integer(t, "OCCURRENCE");
    mapped.Instrument = Text(t, "INSTRUMENT");
    mapped.Description = rec.Description;
    found = true;
  });
  if (!found)
    GlobalProperties()->AddStatusMessage(GlobalProperties()->ProductTitle + " could not map " + rec.Symbol + " to " +
                                         provider + ".");
}

bool TSymbolsDatabaseCB::HasProviderMappings(const std::string& provider) {
  bool found = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblSymbolMap;
    OpenTable(t);
    t.SetFiltered(false);
    SelectTag(t, "DP_NAME");
    // Padded to the column, so "MIVO" does not find the rows of "MIVO2".
    found = t.Seek(Padded(provider, static_cast<std::size_t>(t.FieldByName("PROVIDER").Width()))) && !t.Eof();
  });
  return found;
}

bool TSymbolsDatabaseCB::SaveSymbolMapping(const TSymbolDataEx& data, bool packAfter) {
  bool done = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblSymbolMap;
    const bool found = FindSymbolMap(t, data.ProviderName, data.GetSymbolRec());
    try {
      if (found) {
        t.Edit();
      } else {
        t.Append();
        t.FieldByName("PROVIDER").SetAsString(data.ProviderName);
        t.FieldByName("SYMBOL").SetAsString(data.Symbol);
        t.FieldByName("OCCURRENCE").SetAsInteger(data.Occurrence);
        t.FieldByName("EXCH").SetAsString(data.Exchange);
        t.FieldByName("INSTRUMENT").SetAsString(data.Instrument);
      }
      t.FieldByName("SYMBOL_PRO").SetAsString(data.ProviderSymbol);
      t.FieldByName("EXCH_PRO").SetAsString(data.Exchange);
      t.Post();
    } catch (...) {
      CancelPending(t);
      throw;
    }
    if (packAfter) PackTable(t);
    done = true;
  });
  return done;
}

void TSymbolsDatabaseCB::UpdateMetaStockDescriptions(const TProgressCallback& progress,
                                                     const TCancelCallback& callback, void* userData) {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = nullptr;
  Guarded([&] { dm = OpenModule(); });
  if (!dm) return;
  std::vector<TMIVODatabase*> working;
  if (TMIVODatabase* def = TGlobalFunctions::CurrentDefaultDatabase()) working.push_back(def);
  std::vector<std::unique_ptr<TMIVODatabase>> others;
  try {
    if (OtherDatabases()) others = OtherDatabases()();
  } catch (const Exception&) {
  }
  for (auto& o : others)
    if (o) working.push_back(o.get());

  const std::int32_t count =
      static_cast<std::int32_t>(dm->cbtblSymbols.RecordCount() + dm->cbtblRemoteSymbols.RecordCount());
  if (progress) progress(0, count);
  std::int32_t position = 0;
  bool cancel = false;
  try {
    TInstDataList* kinds = MainDatabase ? MainDatabase->InstDataList() : nullptr;
    for (TCBTable* t : {&dm->cbtblSymbols, &dm->cbtblRemoteSymbols}) {
      t->SetFiltered(false);
      for (t->First(); !t->Eof() && !cancel; t->Next()) {
        const std::string instrument = Text(*t, "INSTRUMENT");
        const int kind = InstrumentTypeFromText(instrument);
        if (kind == itStock || kind == itIndex || kind == itCFD) {
          const std::string description = Text(*t, "DESC");
          const std::string symbol = Text(*t, "SYMBOL_ID");
          const std::string exchange = Text(*t, "EXCH_CODE");
          const std::int32_t occurrence = Integer(*t, "OCCURRENCE");
          const std::string plural = kinds ? kinds->PluralOfInstrument(instrument) : std::string();
          for (TMIVODatabase* db : working) {
            if (db->FormatName != "MetaStock") continue;
            TVKTDataDirectoryList* dirs = db->GetDirectories();
            for (int i = 0; dirs && i < dirs->Count(); ++i) {
              TVKTDataDirectory* d = dirs->GetItem(i);
              const int index = d ? d->IndexOfSecurity(symbol, exchange, 2, occurrence, plural) : -1;
              if (index < 0) continue;
              TVKTSecurity* security = d->GetSecurity(index);
              if (security && security->GetDescription() != description) security->SetDescription(description);
              break;
            }
          }
        }
        if (++position % 500 == 0) {
          if (progress) progress(position, count);
          if (callback) callback(userData, cancel);
        }
      }
    }
  } catch (const Exception&) {
  }
  if (progress) progress(-1, count);
  for (auto& o : others)
    if (o) o->FreeDirectories();
}

}  // namespace mivo
