#pragma once
// Small SQLite files built for a test from SQL text.
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace mivo::test {

inline void MakeDatabase(const std::filesystem::path& File, const std::string& Script) {
  sqlite3* db = nullptr;
  if (sqlite3_open(File.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + File.string());
  char* err = nullptr;
  int rc = sqlite3_exec(db, Script.c_str(), nullptr, nullptr, &err);
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("fixture script failed: " + msg);
}

// The first column of the first row of a query, as text ("" for no row or null).
inline std::string QueryText(const std::filesystem::path& File, const std::string& Sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, Sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

}  // namespace mivo::test
