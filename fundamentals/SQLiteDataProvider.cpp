#include "fundamentals/SQLiteDataProvider.h"

#include <sqlite3.h>
#include <strings.h>

#include <filesystem>

namespace mivo {

namespace {

std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string text;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (i) text += "\r\n";
    text += Lines[i];
  }
  return text;
}

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : Text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

sqlite3* OpenExisting(const std::string& File) {
  std::error_code ec;
  if (File.empty() || !std::filesystem::is_regular_file(File, ec))
    throw ESQLiteError("Database file \"" + File + "\" not found!");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : "";
    sqlite3_close(db);
    throw ESQLiteError("SQLite Error " + std::to_string(rc) + (msg.empty() ? "" : " - " + msg), rc);
  }
  return db;
}

bool Accepts(TSQLiteFieldType Type, const char* Decl) {
  auto is = [&](const char* name) { return Decl && strcasecmp(Decl, name) == 0; };
  switch (Type) {
    case TSQLiteFieldType::sqlInteger: return is("INTEGER");
    case TSQLiteFieldType::sqlFloat:
    case TSQLiteFieldType::sqlDateTime: return is("REAL");
    case TSQLiteFieldType::sqlText: return is("TEXT");
    case TSQLiteFieldType::sqlBlob: return is("BLOB");
    case TSQLiteFieldType::sqlGeneric: return true;
  }
  return false;
}

enum class TStoreKind { Integer, Real, Text, Blob, Other };

TStoreKind StoreKindOf(const char* Decl) {
  if (!Decl) return TStoreKind::Other;
  if (strcasecmp(Decl, "INTEGER") == 0) return TStoreKind::Integer;
  if (strcasecmp(Decl, "REAL") == 0) return TStoreKind::Real;
  if (strcasecmp(Decl, "TEXT") == 0) return TStoreKind::Text;
  if (strcasecmp(Decl, "BLOB") == 0) return TStoreKind::Blob;
  return TStoreKind::Other;
}

// Binds every parameter by its name; Missing is the wording for a parameter
// the text does not hold.
void BindAll(sqlite3* Db, sqlite3_stmt* Stmt, const TParams& Params, const char* Missing, bool AllowBlob) {
  if (!Stmt) throw ESQLiteError("SQL statement not defined!");
  for (int i = 0; i < Params.Count(); ++i) {
    const TParam& p = Params.Items(i);
    int index = sqlite3_bind_parameter_index(Stmt, (":" + p.Name).c_str());
    if (index <= 0) throw ESQLiteError("Parameter \"" + p.Name + "\" not defined in " + Missing + "!");
    if (p.IsNull()) {
      SQLiteCheck(sqlite3_bind_null(Stmt, index));
      continue;
    }
    int rc = SQLITE_OK;
    switch (p.DataType) {
      case TParamType::ftString:
        if (auto* s = std::get_if<std::string>(&p.Value))
          rc = sqlite3_bind_text(Stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else
          throw ESQLiteError("Parameter of unsupported type found!");
        break;
      case TParamType::ftInteger:
        if (auto* v = std::get_if<std::int32_t>(&p.Value))
          rc = sqlite3_bind_int(Stmt, index, *v);
        else if (auto* d = std::get_if<double>(&p.Value))
          rc = sqlite3_bind_int(Stmt, index, static_cast<int>(*d));
        else
          throw ESQLiteError("Parameter of unsupported type found!");
        break;
      case TParamType::ftFloat:
      case TParamType::ftDateTime:
        if (auto* d = std::get_if<double>(&p.Value))
          rc = sqlite3_bind_double(Stmt, index, *d);
        else if (auto* v = std::get_if<std::int32_t>(&p.Value))
          rc = sqlite3_bind_double(Stmt, index, *v);
        else
          throw ESQLiteError("Parameter of unsupported type found!");
        break;
      case TParamType::ftBlob:
        if (!AllowBlob) throw ESQLiteError("Parameter of unsupported type found!");
        if (auto* b = std::get_if<TBlob>(&p.Value))
          rc = sqlite3_bind_blob(Stmt, index, b->data(), static_cast<int>(b->size()), SQLITE_STATIC);
        else
          throw ESQLiteError("Parameter of unsupported type found!");
        break;
      default:
        throw ESQLiteError("Parameter of unsupported type found!");
    }
    SQLiteCheck(rc, Db);
  }
}

}  // namespace

void SQLiteCheck(int Result, sqlite3* Db) {
  if (Result == SQLITE_OK || Result == SQLITE_ROW || Result == SQLITE_DONE) return;
  if (Db) throw ESQLiteError("SQLite Error " + std::to_string(Result) + " - " + sqlite3_errmsg(Db), Result);
  throw ESQLiteError("SQLite Error " + std::to_string(Result), Result);
}

void SQLiteRunScript(sqlite3* Db, const std::string& Script) { SQLiteRunScript(Db, Script, nullptr); }

void SQLiteRunScript(sqlite3* Db, const std::string& Script, const std::function<bool(const char* Sql)>& Run) {
  const char* tail = Script.c_str();
  const char* end = tail + Script.size();
  while (tail < end) {
    sqlite3_stmt* stmt = nullptr;
    const char* next = nullptr;
    SQLiteCheck(sqlite3_prepare_v2(Db, tail, static_cast<int>(end - tail), &stmt, &next), Db);
    if (!stmt) break;  // only white space or comments were left
    if (!Run || Run(sqlite3_sql(stmt))) {
      int rc = sqlite3_step(stmt);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        std::string msg = sqlite3_errmsg(Db);
        sqlite3_finalize(stmt);
        throw ESQLiteError("SQLite Error " + std::to_string(rc) + " - " + msg, rc);
      }
    }
    SQLiteCheck(sqlite3_finalize(stmt), Db);
    tail = next;
  }
}

// ---------------------------------------------------------------- fields and parameters

TSQLiteField& TSQLiteFields::Add() { return items_.emplace_back(); }
TSQLiteField& TSQLiteFields::Add(std::string Name, TSQLiteFieldType Type, int Size, std::string Caption) {
  TSQLiteField& f = items_.emplace_back();
  f.FieldName = std::move(Name);
  f.FieldType = Type;
  f.TextFieldSize = Size;
  f.Caption = std::move(Caption);
  return f;
}
TSQLiteField& TSQLiteFields::Items(int Index) {
  CheckListIndex(Index, Count());
  return items_[Index];
}
const TSQLiteField& TSQLiteFields::Items(int Index) const {
  CheckListIndex(Index, Count());
  return items_[Index];
}
int TSQLiteFields::IndexOf(const std::string& FieldName) const {
  for (int i = 0; i < Count(); ++i)
    if (strcasecmp(items_[i].FieldName.c_str(), FieldName.c_str()) == 0) return i;
  return -1;
}

TParam& TParams::CreateParam(TParamType Type, std::string Name) {
  TParam& p = items_.emplace_back();
  p.Name = std::move(Name);
  p.DataType = Type;
  return p;
}
TParam* TParams::FindParam(const std::string& Name) {
  for (auto& p : items_)
    if (strcasecmp(p.Name.c_str(), Name.c_str()) == 0) return &p;
  return nullptr;
}
TParam& TParams::ParamByName(const std::string& Name) {
  if (TParam* p = FindParam(Name)) return *p;
  throw EDatabaseError("Parameter '" + Name + "' not found");
}

// ---------------------------------------------------------------- the query

std::function<void(bool)> TSQLiteDataProvider::BusyCursorHook;

TSQLiteDataProvider::TSQLiteDataProvider(const TSQLiteDataProvider& Other)
    : DatabaseFile(Other.DatabaseFile), Fields(Other.Fields), Params(Other.Params), SQL(Other.SQL),
      UseCursor(Other.UseCursor) {}

TSQLiteDataProvider::~TSQLiteDataProvider() { Close(); }

void TSQLiteDataProvider::SetSQL(const std::string& Text) { SQL = SplitLines(Text); }
std::string TSQLiteDataProvider::SQLText() const { return JoinLines(SQL); }

TMemoryData* TSQLiteDataProvider::GetData() {
  const bool busy = UseCursor && BusyCursorHook;
  if (busy) BusyCursorHook(true);
  try {
    Open();
    Execute();
  } catch (...) {
    try {
      Close();
    } catch (...) {
    }
    if (busy) BusyCursorHook(false);
    throw;
  }
  try {
    Close();
  } catch (...) {
    if (busy) BusyCursorHook(false);
    throw;
  }
  if (busy) BusyCursorHook(false);
  return data_.FieldCount() > 0 ? &data_ : nullptr;
}

void TSQLiteDataProvider::Open() {
  db_ = nullptr;
  stmt_ = nullptr;
  db_ = OpenExisting(DatabaseFile);
}

void TSQLiteDataProvider::Close() {
  if (stmt_) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  if (db_) {
    sqlite3* db = db_;
    db_ = nullptr;
    SQLiteCheck(sqlite3_close(db));
  }
}

void TSQLiteDataProvider::Execute() {
  data_.ClearFields();
  if (!db_) return;
  std::string text = SQLText();
  const char* tail = nullptr;
  SQLiteCheck(sqlite3_prepare_v2(db_, text.c_str(), -1, &stmt_, &tail), db_);
  auto finish = [&] {
    sqlite3_stmt* stmt = stmt_;
    stmt_ = nullptr;
    if (!stmt) return;
    sqlite3_reset(stmt);
    SQLiteCheck(sqlite3_finalize(stmt), db_);
  };
  try {
    BindAll(db_, stmt_, Params, "query", false);
    int rc = sqlite3_step(stmt_);
    SQLiteCheck(rc, db_);
    if (rc == SQLITE_ROW) {
      const int columns = DefineFields();
      std::vector<TStoreKind> kinds(columns);
      std::vector<int> target(columns);
      for (int c = 0; c < columns; ++c) {
        kinds[c] = StoreKindOf(sqlite3_column_decltype(stmt_, c));
        target[c] = c;  // the fields follow the statement's column order
      }
      while (rc == SQLITE_ROW) {
        int row = data_.Append();
        for (int c = 0; c < columns; ++c) {
          int type = sqlite3_column_type(stmt_, c);
          if (type == SQLITE_NULL) continue;
          switch (kinds[c]) {
            case TStoreKind::Integer:
              if (type == SQLITE_INTEGER) data_.SetValue(row, target[c], std::int32_t(sqlite3_column_int(stmt_, c)));
              break;
            case TStoreKind::Real:
              if (type == SQLITE_FLOAT) data_.SetValue(row, target[c], sqlite3_column_double(stmt_, c));
              break;
            case TStoreKind::Text:
              if (type == SQLITE_TEXT) {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
                int n = sqlite3_column_bytes(stmt_, c);
                data_.SetValue(row, target[c], n > 0 ? std::string(p, n) : std::string(p ? p : ""));
              }
              break;
            case TStoreKind::Blob: {
              const void* p = sqlite3_column_blob(stmt_, c);
              int n = sqlite3_column_bytes(stmt_, c);
              if (n > 0) {
                const auto* b = static_cast<const std::uint8_t*>(p);
                data_.SetValue(row, target[c], TBlob(b, b + n));
              }
              break;
            }
            case TStoreKind::Other: {
              const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
              int n = sqlite3_column_bytes(stmt_, c);
              data_.SetValue(row, target[c], std::string(p ? p : "", p ? n : 0));
              break;
            }
          }
        }
        rc = sqlite3_step(stmt_);
        SQLiteCheck(rc, db_);
      }
    }
  } catch (...) {
    try {
      finish();
    } catch (...) {
    }
    throw;
  }
  finish();
}

int TSQLiteDataProvider::DefineFields() {
  const int columns = sqlite3_column_count(stmt_);
  if (columns != Fields.Count()) throw ESQLiteError("Fields definition error!");
  for (int c = 0; c < columns; ++c) {
    const char* name = sqlite3_column_name(stmt_, c);
    const char* decl = sqlite3_column_decltype(stmt_, c);
    int i = Fields.IndexOf(name ? name : "");
    if (i < 0 || !Accepts(Fields.Items(i).FieldType, decl)) throw ESQLiteError("Fields binding error!");
    const TSQLiteField& f = Fields.Items(i);
    TMemoryField m;
    m.FieldName = f.FieldName;
    m.DisplayLabel = f.Caption;
    switch (f.FieldType) {
      case TSQLiteFieldType::sqlInteger: m.Kind = TFieldKind::fkInteger; break;
      case TSQLiteFieldType::sqlFloat:
        m.Kind = TFieldKind::fkFloat;
        m.DisplayFormat = f.FloatFieldFormat;
        break;
      case TSQLiteFieldType::sqlDateTime:
        m.Kind = TFieldKind::fkDateTime;
        m.DisplayFormat = f.DateFieldFormat;
        break;
      case TSQLiteFieldType::sqlText:
      case TSQLiteFieldType::sqlGeneric:
        m.Kind = TFieldKind::fkString;
        m.Size = f.TextFieldSize;
        break;
      case TSQLiteFieldType::sqlBlob: m.Kind = TFieldKind::fkBlob; break;
      default: throw ESQLiteError("Field of unsupported type found!");
    }
    data_.AddField(std::move(m));
  }
  return columns;
}

// ---------------------------------------------------------------- the command

TSQLiteCommand::TSQLiteCommand(const TSQLiteCommand& Other)
    : DatabaseFile(Other.DatabaseFile), Params(Other.Params), CommandText(Other.CommandText) {}

TSQLiteCommand::~TSQLiteCommand() {
  if (stmt_) sqlite3_finalize(stmt_);
  if (db_) sqlite3_close(db_);
}

void TSQLiteCommand::SetCommandText(const std::string& Text) { CommandText = SplitLines(Text); }
std::string TSQLiteCommand::Text() const { return JoinLines(CommandText); }

void TSQLiteCommand::Execute() {
  db_ = nullptr;
  stmt_ = nullptr;
  db_ = OpenExisting(DatabaseFile);
  auto close = [&] {
    sqlite3* db = db_;
    db_ = nullptr;
    if (db) SQLiteCheck(sqlite3_close(db));
  };
  try {
    SQLiteRunScript(db_, "BEGIN TRANSACTION");
  } catch (...) {
    try { close(); } catch (...) {}
    throw;
  }
  std::exception_ptr failure;
  try {
    std::string text = Text();
    SQLiteCheck(sqlite3_prepare_v2(db_, text.c_str(), -1, &stmt_, nullptr), db_);
    BindAll(db_, stmt_, Params, "sql statement", true);
    SQLiteCheck(sqlite3_step(stmt_), db_);
    SQLiteCheck(sqlite3_reset(stmt_), db_);
  } catch (...) {
    failure = std::current_exception();
  }
  if (stmt_) {
    sqlite3_stmt* stmt = stmt_;
    stmt_ = nullptr;
    int rc = sqlite3_finalize(stmt);
    if (!failure) {
      try { SQLiteCheck(rc, db_); } catch (...) { failure = std::current_exception(); }
    }
  }
  try {
    SQLiteRunScript(db_, "COMMIT TRANSACTION");
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  try {
    close();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace mivo
