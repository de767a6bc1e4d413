#include "fundamentals/FundamentalDatabase.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "base/Dialogs.h"
#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/SQLiteDataProvider.h"
#include "platform/Folders.h"
#include "settings/MIVOKelvarnSettings.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

sqlite3* gShared = nullptr;
std::string gDatabaseOverride;

fs::path ProgramFolderOr(const std::string& Folder) {
  return Folder.empty() ? platform::ProgramFolder() : fs::path(Folder);
}

// The single whole number of a one-column query; false for no row or null.
bool ReadVersion(const std::string& File, const std::string& Sql, const std::string& Column, int& Version) {
  TSQLiteDataProvider q;
  q.DatabaseFile = File;
  q.SetSQL(Sql);
  q.Fields.Add(Column, TSQLiteFieldType::sqlInteger);
  TMemoryData* d = q.GetData();
  if (!d || d->RecordCount() == 0 || d->IsNull(0, Column)) return false;
  Version = d->AsInteger(0, Column);
  return true;
}

std::vector<std::string> ReadTexts(const std::string& File, const std::string& Sql, const std::string& Column,
                                   int Size) {
  TSQLiteDataProvider q;
  q.DatabaseFile = File;
  q.SetSQL(Sql);
  q.Fields.Add(Column, TSQLiteFieldType::sqlText, Size);
  std::vector<std::string> out;
  if (TMemoryData* d = q.GetData())
    for (int r = 0; r < d->RecordCount(); ++r) out.push_back(d->AsString(r, Column));
  return out;
}

std::string QuoteIdentifier(const std::string& Name) {
  std::string q = "\"";
  for (char c : Name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

bool TableExists(sqlite3* Db, const char* Schema, const std::string& Table) {
  std::string sql = std::string("select count(*) from ") + Schema +
                    ".sqlite_master where type = 'table' and name = ?1 collate nocase";
  sqlite3_stmt* st = nullptr;
  SQLiteCheck(sqlite3_prepare_v2(Db, sql.c_str(), -1, &st, nullptr), Db);
  sqlite3_bind_text(st, 1, Table.data(), static_cast<int>(Table.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(st);
  bool found = rc == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
  sqlite3_finalize(st);
  return found;
}

// Pack scripts may change the database but may not reach other files.
int DenyAttach(void*, int Action, const char*, const char*, const char*, const char*) {
  return Action == SQLITE_ATTACH || Action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

// The first word of a statement, upper case.
std::string FirstWord(const char* Sql) {
  std::string w;
  while (*Sql && std::isspace(static_cast<unsigned char>(*Sql))) ++Sql;
  while (*Sql && std::isalpha(static_cast<unsigned char>(*Sql))) w += static_cast<char>(std::toupper(*Sql++));
  return w;
}

// A pack script inside the pack's transaction: its own BEGIN and COMMIT are
// left out so that the whole pack stays one unit.
void RunPackScript(sqlite3* Db, const std::string& Script) {
  SQLiteRunScript(Db, Script, [](const char* Sql) {
    const std::string word = FirstWord(Sql);
    return word != "BEGIN" && word != "COMMIT" && word != "END";
  });
}

}  // namespace

// ---------------------------------------------------------------- the database

void TFundamentalDataProvider::SetDatabaseFileOverride(std::string File) { gDatabaseOverride = std::move(File); }

std::string TFundamentalDataProvider::GetDatabaseFile() {
  if (!gDatabaseOverride.empty()) return gDatabaseOverride;
  const auto& databases = KelvarnSettings()->GetDatabases();
  if (databases.empty()) return {};
  return (fs::path(databases.front()->Location) / "Fundamental" / "FundDB.db3").string();
}

std::string TFundamentalDataProvider::GetSeedFile() {
  return (platform::ProgramFolder() / "Settings" / "FundDB.db3").string();
}

bool TFundamentalDataProvider::CheckDatabase() {
  TdmFundamental::EnsureDataModule();
  std::error_code ec;
  if (!fs::exists(GetSeedFile(), ec)) return true;
  std::string file = GetDatabaseFile();
  if (file.empty()) return false;
  return fs::exists(file, ec);
}

void TFundamentalDataProvider::OpenDatabase() { OpenDatabase(GetDatabaseFile()); }

void TFundamentalDataProvider::OpenDatabase(const std::string& File) {
  if (gShared) throw ESQLiteError("The fundamentals database is already open");
  sqlite3* db = nullptr;
  int rc = sqlite3_open(File.c_str(), &db);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : "";
    sqlite3_close(db);
    throw ESQLiteError("SQLite Error " + std::to_string(rc) + (msg.empty() ? "" : " - " + msg), rc);
  }
  gShared = db;
}

void TFundamentalDataProvider::CloseDatabase() {
  sqlite3* db = gShared;
  gShared = nullptr;
  if (db) SQLiteCheck(sqlite3_close(db));
}

sqlite3* TFundamentalDataProvider::Connection() { return gShared; }

// ---------------------------------------------------------------- update packs

TFundamentalDataUpdater::TFundamentalDataUpdater() = default;

void TFundamentalDataUpdater::Execute() {
  FindPacks();
  ApplyPacks();
}

void TFundamentalDataUpdater::FindPacks() {
  packs_.clear();
  fs::path updates = ProgramFolderOr(ProgramFolder) / "Updates";
  std::error_code ec;
  if (!fs::is_directory(updates, ec)) {
    fs::create_directories(updates / "Processed", ec);
    return;
  }
  for (const auto& entry : fs::directory_iterator(updates, ec)) {
    std::string name = entry.path().filename().string();
    if (name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".db3") == 0 && entry.is_regular_file(ec))
      packs_.push_back(entry.path().string());
  }
}

void TFundamentalDataUpdater::ApplyPacks() {
  if (packs_.empty()) return;
  std::sort(packs_.begin(), packs_.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  for (const std::string& pack : packs_) {
    int version = NeedsUpdate(pack);
    if (version == 0) continue;
    try {
      ApplyPack(pack, version);
    } catch (const Exception& e) {
      MessageDlg(
          "An error occured while updating fundamental database. Please, \r\nrestart application. \r\n\r\n"
          "Contact support department if error persists.\r\n\r\nError: " +
              e.Message(),
          mtWarning, {mbOK});
      return;
    }
  }
}

int TFundamentalDataUpdater::NeedsUpdate(const std::string& Pack) {
  const std::string database = DatabaseFile.empty() ? TFundamentalDataProvider::GetDatabaseFile() : DatabaseFile;
  int current = 0;
  if (!ReadVersion(database, "select Version from tblFileVersion", "Version", current)) return 0;
  int offered = 0;
  try {
    if (!ReadVersion(Pack, "select UpdateVersion from tblUpdateVersion", "UpdateVersion", offered)) return 0;
  } catch (const Exception& e) {
    throw ESQLiteError("\"" + fs::path(Pack).filename().string() + "\" is not an update pack: " + e.Message());
  }
  return current < offered ? offered : 0;
}

void TFundamentalDataUpdater::ApplyPack(const std::string& Pack, int Version) {
  const std::string database = DatabaseFile.empty() ? TFundamentalDataProvider::GetDatabaseFile() : DatabaseFile;
  if (StatusControl) StatusControl("Applying update: " + fs::path(Pack).filename().string());
  struct TClearCaption {
    TFundamentalDataUpdater* self;
    ~TClearCaption() {
      if (self->StatusControl) self->StatusControl("");
    }
  } clearCaption{this};

  std::vector<std::string> scripts = ReadTexts(Pack, "select ScriptText from tblUpdateScript", "ScriptText", 5000);
  std::vector<std::string> tables = ReadTexts(Pack, "select TableName from tblUpdateAction", "TableName", 255);

  TFundamentalDataProvider::OpenDatabase(database);
  sqlite3* db = TFundamentalDataProvider::Connection();
  bool inTransaction = false;
  try {
    // The path is bound, never spliced; ATTACH cannot run inside a transaction.
    sqlite3_stmt* st = nullptr;
    SQLiteCheck(sqlite3_prepare_v2(db, "attach database ?1 as UPDATEPACK", -1, &st, nullptr), db);
    sqlite3_bind_text(st, 1, Pack.data(), static_cast<int>(Pack.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    SQLiteCheck(rc, db);
    sqlite3_set_authorizer(db, DenyAttach, nullptr);
    SQLiteRunScript(db, "BEGIN TRANSACTION");
    inTransaction = true;
    for (const std::string& script : scripts) RunPackScript(db, script);
    for (const std::string& table : tables) {
      if (!TableExists(db, "main", table) || !TableExists(db, "UPDATEPACK", table))
        throw ESQLiteError("Update table \"" + table + "\" is not in both the pack and the database");
      std::string name = QuoteIdentifier(table);
      SQLiteRunScript(db, "delete from main." + name + ";\r\ninsert into main." + name +
                              " select * from UPDATEPACK." + name + ";");
    }
    // Raised last, so a pack that fails is tried again at the next start.
    SQLiteCheck(sqlite3_prepare_v2(db, "update tblFileVersion set Version = ?1", -1, &st, nullptr), db);
    sqlite3_bind_int(st, 1, Version);
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
    SQLiteCheck(rc, db);
    SQLiteRunScript(db, "COMMIT TRANSACTION");
    inTransaction = false;
  } catch (...) {
    if (inTransaction && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    try {
      TFundamentalDataProvider::CloseDatabase();
    } catch (...) {
    }
    throw;
  }
  sqlite3_set_authorizer(db, nullptr, nullptr);
  TFundamentalDataProvider::CloseDatabase();
}

bool CompactFundamentalDatabase(const std::string& File) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(db, 0);
    ok = sqlite3_exec(db, "VACUUM;", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close(db);
  return ok;
}

std::int64_t CompactionSpaceNeeded(std::int64_t Size) { return Size * 22 / 10; }

int CompactionSteps(std::int64_t Size) {
  constexpr std::int64_t kMegabyte = 1024 * 1024;
  return static_cast<int>(Size / kMegabyte * 12 / 10);
}

}  // namespace mivo
