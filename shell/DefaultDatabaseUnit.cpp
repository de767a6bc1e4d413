// The default price database and the other configured ones: creation from
// the settings, the symbols tables in its "Symbols" folder, data-directory
// layouts, the start-up upgrade of its directories and its tick and
// snapshot folders.
#include "shell/DefaultDatabaseUnit.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/DataFormatLoader.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/DataProviderUnit.h"
#include "core/RemoteData.h"
#include "core/VKTDataClasses.h"
#include "database/MainDatabaseUnit.h"
#include "database/PriceDataLink.h"
#include "database/PriceDataLayout.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/FileLookup.h"
#include "platform/SystemUtils.h"
#include "platform/dbase/DbfIo.h"
#include "database/MivoDatabaseTables.h"
#include "database/MivoDatabaseUtil.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

const char* const kNoDefaultDatabase =
    "Unable to Initialise the Default Database. Please check your Database Settings.";

// A new database object like a configured entry, with its format's own settings copied.
std::unique_ptr<TMIVODatabase> CopyOfEntry(const TMIVODatabase& entry) {
  auto db = std::make_unique<TMIVODatabase>();
  db->FormatName = entry.FormatName;
  db->Location = entry.Location;
  db->Include = entry.Include;
  TVKTDataFormat* format = FindDataFormat(entry.FormatName);
  db->SetDataFormat(format);
  if (format) {
    std::unique_ptr<TVKTExtendedSettings> settings = format->CreateExtendedSettings();
    if (settings && entry.GetFormatSettings()) settings->Assign(*entry.GetFormatSettings());
    db->SetFormatSettings(std::move(settings));
  }
  return db;
}

std::string SymbolsFolderOf(const std::string& location) {
  return platform::AddTrailingBackslash(location) + "Symbols/";
}

// The main database's field set of an instrument, as the data format's records.
void InstrumentFields(void* /*Data*/, const std::string& Instrument, TVKTFieldRecordArray& Fields) {
  TInstDataList* list = MainDatabase->InstDataList();
  if (!list) return;
  const int index = list->IndexOfInstrument(Instrument);
  if (index < 0) return;
  const TInstData* inst = list->GetInstData(index);
  Fields.clear();
  for (const TInstField& f : inst->Fields) Fields.push_back({f.Name, f.DataType});
}

void UpgradeProgress(void* Data, const std::string& Text) {
  auto* db = static_cast<TMIVODatabase*>(Data);
  if (db->OnUpgradeProgress) db->OnUpgradeProgress(Text);
}

}  // namespace

TMIVODatabase* TPriceDatabases::DefaultDatabase(bool ShowMessage) {
  if (TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase()) return db;
  std::unique_ptr<TMIVODatabase> created;
  {
    const auto& databases = KelvarnSettings()->GetDatabases();
    if (!databases.empty() && FindDataFormat(databases.front()->FormatName))
      created = CopyOfEntry(*databases.front());
  }
  if (!created) {
    if (ShowMessage) MessageDlg(kNoDefaultDatabase, mtInformation, {mbOK});
    GlobalProperties()->SymbolsFolder.clear();
    return nullptr;
  }
  const std::string folder = SymbolsFolderOf(created->Location);
  GlobalProperties()->SymbolsFolder = folder;
  TGlobalFunctions::AdoptDefaultDatabase(std::move(created));
  try {
    if (!SymbolsDatabase->SetDataPath(folder)) {
      TGlobalFunctions::ResetDefaultDatabase();
      return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
    TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
    TMivoDatabaseUtil util(folder, "1.0.0.1", dkSymbols);
    util.CheckDatabase(KelvarnSettings()->GetSymbolsDatabaseStructure());
    KelvarnSettings()->SetSymbolsDatabaseStructure(false);
    if (!std::filesystem::is_directory(folder, ec)) {
      TGlobalFunctions::ResetDefaultDatabase();
      return nullptr;
    }
    return db;
  } catch (...) {
    TGlobalFunctions::ResetDefaultDatabase();
    throw;
  }
}

void TPriceDatabases::SetDefaultDatabase(const std::string& FormatName, const std::string& Location) {
  std::vector<std::unique_ptr<TMIVODatabase>> list;
  try {
    auto first = std::make_unique<TMIVODatabase>();
    first->FormatName = Trim(FormatName);
    first->Location = Trim(Location);
    std::vector<std::unique_ptr<TMIVODatabase>> configured;
    for (const auto& entry : KelvarnSettings()->GetDatabases()) configured.push_back(CopyOfEntry(*entry));
    if (!configured.empty())
      if (TMIVODatabase* current = DefaultDatabase(false)) first->Include = current->Include;
    list.push_back(std::move(first));
    for (const auto& entry : configured) {
      // Compared with the name as stored, so blanks around the given one drop the same entries.
      if (Trim(entry->FormatName) == Trim(FormatName)) continue;
      auto kept = std::make_unique<TMIVODatabase>();
      kept->FormatName = Trim(entry->FormatName);
      kept->Location = Trim(entry->Location);
      kept->Include = entry->Include;
      if (TVKTDataFormat* format = FindDataFormat(kept->FormatName)) {
        kept->SetDataFormat(format);
        kept->SetFormatSettings(format->CreateExtendedSettings());
      }
      list.push_back(std::move(kept));
    }
    KelvarnSettings()->SetDatabases(list);
  } catch (...) {
    list.clear();
    TGlobalFunctions::ResetDefaultDatabase();
    throw;
  }
  list.clear();
  TGlobalFunctions::ResetDefaultDatabase();
  DefaultDatabase(false);
}

std::vector<std::unique_ptr<TMIVODatabase>> TPriceDatabases::OpenOtherDatabases(bool ShowMessage) {
  std::vector<std::unique_ptr<TMIVODatabase>> opened;
  std::vector<std::unique_ptr<TMIVODatabase>> entries;
  for (const auto& entry : KelvarnSettings()->GetDatabases()) entries.push_back(CopyOfEntry(*entry));
  for (std::size_t i = 1; i < entries.size(); ++i) {
    std::unique_ptr<TMIVODatabase>& db = entries[i];
    db->ScanDirectories();
    if (!db->ScanError.empty() && ShowMessage) MessageDlg(db->ScanError, mtInformation, {mbOK});
    opened.push_back(std::move(db));
  }
  return opened;
}

std::int32_t TPriceDatabases::GetDataDirectory(std::int32_t& FieldCount, const std::string& Instrument,
                                                const std::string& Exchange, std::uint8_t Flag,
                                                TStandardFieldIndexes& Indexes) {
  return GetPriceDataLayout(FieldCount, Instrument, Exchange, Flag, Indexes);
}

std::int32_t TPriceDatabases::GetSymbolDataDirectory(TSymbolRec& Record, std::int32_t& FieldCount,
                                                      std::uint8_t Flag, TStandardFieldIndexes& Indexes) {
  return GetSymbolPriceDataLayout(Record, FieldCount, Flag, Indexes);
}

void TPriceDatabases::GetSymbolFieldIndexes(TSymbolRec& Record, std::uint8_t Flag, TStandardFieldIndexes& Indexes) {
  std::int32_t count = 0;
  GetSymbolDataDirectory(Record, count, Flag, Indexes);
}

bool TPriceDatabases::IsSymbolsTableInUse() {
  std::string folder = GlobalProperties()->SymbolsFolder;
  if (folder.empty()) {
    const auto& databases = KelvarnSettings()->GetDatabases();
    if (databases.empty() || databases.front()->Location.empty()) return false;
    folder = SymbolsFolderOf(databases.front()->Location);
  }
  std::optional<std::filesystem::path> found = platform::FindPathIgnoringCase(folder, "SYMBOLS.DBF");
  if (!found || !std::filesystem::is_regular_file(*found)) return false;
  int fd = ::open(found->c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return true;
  // Every opener of a table holds its open lock; taking it for writing fails
  // while anyone else has the table open.
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(platform::dbf::kOpenLockOffset);
  fl.l_len = 1;
  const bool inUse = ::fcntl(fd, F_OFD_SETLK, &fl) != 0;
  ::close(fd);
  return inUse;
}

bool TPriceDatabases::AnyDirectoryNeedsUpgrade(TMIVODatabase& Database) {
  TVKTDataDirectoryList* list = Database.GetDirectories();
  for (int i = 0; i < list->Count(); ++i)
    if (list->GetItem(i)->NeedsUpgrade()) return true;
  return false;
}

bool TPriceDatabases::HasSpaceForUpgrade(TMIVODatabase& Database) {
  TVKTDataDirectoryList* list = Database.GetDirectories();
  for (int i = 0; i < list->Count(); ++i) {
    TVKTDataDirectory* d = list->GetItem(i);
    if (d->NeedsUpgrade() && !d->HasSpaceForUpgrade(&InstrumentFields, nullptr)) return false;
  }
  return true;
}

bool TPriceDatabases::UpgradeDirectoriesWithProgress(TMIVODatabase& Database) {
  bool ok = true;
  try {
    TVKTDataDirectoryList* list = Database.GetDirectories();
    for (int i = 0; i < list->Count() && ok; ++i) {
      TVKTDataDirectory* d = list->GetItem(i);
      if (d->NeedsUpgrade() && !d->Upgrade(&InstrumentFields, nullptr, &UpgradeProgress, &Database)) ok = false;
    }
  } catch (const std::exception& e) {
    GlobalProperties()->AddStatusMessage(std::string("Database upgrade failed: ") + e.what());
    ok = false;
  }
  Database.FreeDirectories();
  if (TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase()) {
    if (db != &Database) db->FreeDirectories();
    db->ScanDirectories();
  }
  return ok;
}

void TPriceDatabases::ClearTickData() {
  if (TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase())
    if (!db->Location.empty()) platform::DeletePathSilently(platform::AddTrailingBackslash(db->Location) + "Tick");
}

void TPriceDatabases::ClearSnapshotData() {
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  if (!db || db->Location.empty()) return;
  const std::string folder = platform::AddTrailingBackslash(db->Location) + "Snapshot";
  if (TVKTDataDirectoryList* list = db->CurrentDirectories()) {
    for (int i = list->Count() - 1; i >= 0; --i) {
      TVKTDataDirectory* d = list->GetItem(i);
      if (d && d->GetPath().find(folder) != std::string::npos) {
        d->Close();
        if (list->OwnsObjects())
          list->Delete(i);
        else
          delete list->Extract(i);
      }
    }
  }
  platform::DeletePathSilently(folder);
}

bool TPriceDatabases::CheckDatabaseFiles(const std::string& /*Folder*/) { return true; }

namespace {

// Daily data: the period the stores' prices come from.
constexpr std::uint8_t kDailyLookup = 2;

// The stores' names of the standard fields the security holds.
TPriceRecordValues CurrentValuesOf(TVKTSecurity& Security) {
  TPriceRecordValues r;
  r.Date = Security.CurrentDate();
  TVKTFieldRecordArray fields;
  Security.GetFields(fields);
  for (const TVKTFieldRecord& f : fields) {
    const std::string name = f.FieldName == "CumSalesValue" ? std::string("CumSaleValue") : f.FieldName;
    if (name == "Data Date") continue;
    r.Values[name] = Security.GetValueByName(f.FieldName);
  }
  return r;
}

TPriceRecordValues ValuesOf(const TVKTDataRecord& d) {
  TPriceRecordValues r;
  r.Date = d.Date;
  r.Values = {{"Open", d.Open}, {"High", d.High},  {"Low", d.Low},
              {"Close", d.Close}, {"Bid", d.Bid},  {"Ask", d.Ask},
              {"Volume", static_cast<double>(d.Volume)}, {"Open Interest", static_cast<double>(d.OpenInterest)}};
  return r;
}

TVKTSecurity* DailySecurity(const TSymbolRec& Symbol) {
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  return db ? db->FindSecurity(Symbol, kDailyLookup) : nullptr;
}

}  // namespace

void TPriceDatabases::InstallPriceServices() {
  TPriceDataLink link;
  link.HasSecurity = [](const TSymbolRec& Symbol) { return DailySecurity(Symbol) != nullptr; };
  link.RecordAt = [](const TSymbolRec& Symbol, TDateTime Date, TPriceRecordValues& Record) {
    TVKTSecurity* s = DailySecurity(Symbol);
    if (!s || !s->LocateOnOrBefore(Date)) return false;
    Record = CurrentValuesOf(*s);
    return true;
  };
  link.LastRecords = [](const TSymbolRec& Symbol, TDateTime ToDate, int Count, std::string& Name) {
    std::vector<TPriceRecordValues> out;
    TVKTSecurity* s = DailySecurity(Symbol);
    Name.clear();
    if (!s || Count <= 0) return out;
    Name = s->GetDescription();
    // The records end with the one dated exactly: the last on or before the date.
    TDateTime last = s->GetLastDate();
    if (ToDate != 0) {
      if (!s->LocateOnOrBefore(ToDate)) return out;
      last = s->CurrentDate();
    }
    if (last == 0) return out;
    TVKTDataRecordArray records(static_cast<std::size_t>(Count));
    int found = 0;
    s->GetRecordsUpTo(records, Count - 1, last, found);
    found = std::clamp(found, 0, Count);
    for (int i = 0; i < found; ++i) out.push_back(ValuesOf(records[static_cast<std::size_t>(i)]));
    return out;
  };
  link.LatestQuote = [](const TSymbolRec& Symbol, TPriceRecordValues& Quote) {
    TQuoteValues v{};
    if (!RemoteData()->GetLatestQuote(Symbol, v)) return false;
    Quote.Date = v[qvTradeDateTime];
    Quote.Values = {{"Open", v[qvOpen]},  {"High", v[qvHigh]},         {"Low", v[qvLow]},
                    {"Close", v[qvLast]}, {"LastTraded", v[qvLast]},   {"Bid", v[qvBid]},
                    {"Ask", v[qvAsk]},    {"Volume", v[qvCumVolume]},  {"Open Interest", v[qvOpenInterest]}};
    return true;
  };
  SetPriceDataLink(std::move(link));
  SetOtherDatabasesSource([] { return OpenOtherDatabases(false); });
}

}  // namespace mivo
