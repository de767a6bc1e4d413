#pragma once
// The program's only access to SQLite files: a query that hands back its rows
// as a memory table, and a parameterised command run in its own transaction.
// Every call opens the file, runs one statement and closes the file again.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "base/Exception.h"
#include "fundamentals/MemoryData.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mivo {

// A failing SQLite call; Code is SQLite's result code (0 for our own checks).
class ESQLiteError : public EDatabaseError {
public:
  ESQLiteError(std::string Message, int Code = 0) : EDatabaseError(std::move(Message)), code_(Code) {}
  int Code() const { return code_; }

private:
  int code_;
};

// Raises ESQLiteError "SQLite Error %d - %s" (or "SQLite Error %d" without a
// connection) unless Result is OK, ROW or DONE.
void SQLiteCheck(int Result, sqlite3* Db = nullptr);
// Every statement of Script in turn, each stepped once; the first failure
// raises and the rest is not run.
void SQLiteRunScript(sqlite3* Db, const std::string& Script);
// The same, running only the statements Run accepts (given each one's text).
void SQLiteRunScript(sqlite3* Db, const std::string& Script, const std::function<bool(const char* Sql)>& Run);

enum class TSQLiteFieldType { sqlInteger, sqlFloat, sqlDateTime, sqlText, sqlBlob, sqlGeneric };

struct TSQLiteField {
  std::string Caption;
  TSQLiteFieldType FieldType = TSQLiteFieldType::sqlInteger;
  std::string FieldName;
  int TextFieldSize = 0;
  std::string DateFieldFormat;
  std::string FloatFieldFormat;
};

class TSQLiteFields {
public:
  TSQLiteField& Add();
  TSQLiteField& Add(std::string Name, TSQLiteFieldType Type, int Size = 0, std::string Caption = {});
  int Count() const { return static_cast<int>(items_.size()); }
  TSQLiteField& Items(int Index);
  const TSQLiteField& Items(int Index) const;
  int IndexOf(const std::string& FieldName) const;  // ignoring case, -1 when none
  void Clear() { items_.clear(); }

private:
  std::vector<TSQLiteField> items_;
};

enum class TParamType { ftUnknown, ftString, ftInteger, ftFloat, ftDateTime, ftBlob };

struct TParam {
  std::string Name;
  TParamType DataType = TParamType::ftUnknown;
  TFieldValue Value;  // monostate: null
  bool IsNull() const { return std::holds_alternative<std::monostate>(Value); }
  void AsString(std::string V) { DataType = TParamType::ftString; Value = std::move(V); }
  void AsInteger(std::int32_t V) { DataType = TParamType::ftInteger; Value = V; }
  void AsFloat(double V) { DataType = TParamType::ftFloat; Value = V; }
  void AsDateTime(double V) { DataType = TParamType::ftDateTime; Value = V; }
  void AsBlob(TBlob V) { DataType = TParamType::ftBlob; Value = std::move(V); }
  void Clear() { Value = std::monostate{}; }
};

class TParams {
public:
  TParam& CreateParam(TParamType Type, std::string Name);
  TParam& ParamByName(const std::string& Name);  // raises when missing
  TParam* FindParam(const std::string& Name);
  int Count() const { return static_cast<int>(items_.size()); }
  TParam& Items(int Index) { return items_[Index]; }
  const TParam& Items(int Index) const { return items_[Index]; }
  void Clear() { items_.clear(); }

private:
  std::vector<TParam> items_;
};

class TSQLiteDataProvider {
public:
  std::string DatabaseFile;
  TSQLiteFields Fields;
  TParams Params;
  std::vector<std::string> SQL;
  bool UseCursor = false;
  // Shows the busy cursor while a query with UseCursor runs (set by the shell).
  static std::function<void(bool Busy)> BusyCursorHook;

  TSQLiteDataProvider() = default;
  // A copy shares text, parameters and fields, never the result or a connection.
  TSQLiteDataProvider(const TSQLiteDataProvider& Other);
  TSQLiteDataProvider& operator=(const TSQLiteDataProvider&) = delete;
  ~TSQLiteDataProvider();

  void SetSQL(const std::string& Text);
  std::string SQLText() const;
  // The result, owned by the provider and refilled by the next call; null
  // when the statement gave no row.
  TMemoryData* GetData();
  TMemoryData& Result() { return data_; }

private:
  void Open();
  void Execute();
  void Close();
  int DefineFields();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  TMemoryData data_;
};

class TSQLiteCommand {
public:
  std::string DatabaseFile;
  TParams Params;
  std::vector<std::string> CommandText;

  TSQLiteCommand() = default;
  TSQLiteCommand(const TSQLiteCommand& Other);
  TSQLiteCommand& operator=(const TSQLiteCommand&) = delete;
  ~TSQLiteCommand();

  void SetCommandText(const std::string& Text);
  std::string Text() const;
  // One run with the current parameters inside its own transaction. A failing
  // statement changes nothing (SQLite undoes it) and the transaction still ends.
  void Execute();

private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace mivo
