// The dBASE engine against SQLite on the same symbol rows: bulk append,
// opening with the tags, 100,000 seeks by key on a tag, a full walk in tag
// order, and filtered walks (an equality filter in record order and in tag
// order, against SQLite's full scan and its ordered query). Seeks run at
// 20,000, 200,000 and 2,000,000 rows, and as one series over the three sizes;
// the 2,000,000-row tables take a while to build, so those cases carry
// "Large" in their names: leave them out with
// --benchmark_filter=-Large, or run only them with --benchmark_filter=Large.
// Each side writes to a fresh folder under TMPDIR. SQLite holds its file in
// exclusive locking mode, as the engine holds an exclusive table. The "Side"
// cases run both engines in turns and report their ratio as counters.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "platform/dbase/DbfTable.h"

using namespace mivo;
using namespace mivo::platform;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 200000;
constexpr int kSeeks = 100000;
constexpr int kLargeRows = 2000000;

struct TRow {
  std::string Symbol, Root, Exchange, Instrument, Desc, Class, SubClass, Isin;
  int Occurrence, ClassId;
  double Strike;
  TDateTime Expiry;
};

// Row i of any table size, made from i alone, so two million rows need not
// be held in memory.
TRow MakeRow(int i) {
  std::uint64_t state = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(i + 1) + 2024;
  auto next = [&state] {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
  };
  static const char* exchanges[] = {"ASX", "NYSE", "NASDAQ", "LSE", "TSX", "XETRA", "SGX", "HKEX", "JSE", "NZX"};
  static const char* instruments[] = {"Stock", "Option", "Future", "Warrant", "Index", "Forex"};
  static const char* classes[] = {"Materials", "Financials", "Energy", "Health Care", "Industrials", "Utilities"};
  auto word = [&](int min, int max) {
    std::string w;
    int n = min + static_cast<int>(next() % static_cast<unsigned>(max - min + 1));
    for (int k = 0; k < n; ++k) w.push_back(static_cast<char>('A' + next() % 26));
    return w;
  };
  TRow r;
  r.Symbol = word(2, 5) + std::to_string(i % 97);
  r.Root = word(3, 4);
  r.Exchange = exchanges[next() % 10];
  r.Instrument = instruments[next() % 6];
  r.Desc = word(4, 10) + " " + word(3, 12) + " Limited";
  r.Class = classes[next() % 6];
  r.SubClass = word(5, 9);
  r.Isin = "AU" + word(10, 10);
  r.Occurrence = 1 + static_cast<int>(next() % 3);
  r.ClassId = static_cast<int>(next() % 200);
  r.Strike = static_cast<int>(next() % 100000) / 100.0;
  r.Expiry = next() % 3 ? 0 : EncodeDate(2020, 1, 1) + static_cast<int>(next() % 3000);
  return r;
}

std::vector<std::string> SeekKeys(int rows) {
  std::mt19937 rng(99);
  std::vector<std::string> keys;
  keys.reserve(kSeeks);
  for (int i = 0; i < kSeeks; ++i) keys.push_back(MakeRow(static_cast<int>(rng() % static_cast<unsigned>(rows))).Symbol);
  return keys;
}

fs::path Folder(const std::string& name) {
  const char* tmp = getenv("TMPDIR");
  fs::path dir = fs::path(tmp ? tmp : "/tmp") / ("mivo-bench-" + name);
  return dir;
}

// ---------------------------------------------------------------- dBASE

const std::vector<TDbfFieldDef> kFields = {
    {"SYMBOL_ID", 'C', 50, 0}, {"OCCURRENCE", 'N', 11, 0}, {"CLASS_ID", 'N', 11, 0},   {"ROOT_SYM", 'C', 50, 0},
    {"EXCH_CODE", 'C', 50, 0}, {"INSTRUMENT", 'C', 50, 0}, {"EXP_DATE", 'D', 8, 0},    {"DESC", 'C', 60, 0},
    {"ABB_DESC", 'C', 20, 0},  {"SHORT_DESC", 'C', 9, 0},  {"CLASS", 'C', 50, 0},      {"SUBCLASS", 'C', 50, 0},
    {"MULTIPLIER", 'N', 20, 5}, {"STRIKE", 'N', 20, 5},    {"EXER_TYPE", 'C', 1, 0},   {"FIRST_ACT", 'D', 8, 0},
    {"LAST_ACT", 'D', 8, 0},   {"DELETED", 'D', 8, 0},     {"SEC_TYPE", 'N', 11, 0},   {"ROOT_CODE", 'C', 1, 0},
    {"ISIN", 'C', 12, 0}};

const std::vector<TDbfTagDef> kTags = {{"EXCH_CODE", "EXCH_CODE", "", false, false},
                                       {"INST_CLASS", "INSTRUMENT+CLASS+SUBCLASS+SYMBOL_ID", "", false, false},
                                       {"SYMBOL_ID", "UPPER(SYMBOL_ID)", "", false, false},
                                       {"ROOT_SYM", "UPPER(ROOT_SYM)", "", false, false}};

void DbfBuild(const fs::path& dir, int rows) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  TDbfTable::Create(dir, "SYMBOLS", kFields, kTags);
  TDbfTable t;
  t.Open(dir, "SYMBOLS");
  TDbfField f[] = {t.FieldByName("SYMBOL_ID"), t.FieldByName("OCCURRENCE"), t.FieldByName("CLASS_ID"),
                   t.FieldByName("ROOT_SYM"),  t.FieldByName("EXCH_CODE"),  t.FieldByName("INSTRUMENT"),
                   t.FieldByName("EXP_DATE"),  t.FieldByName("DESC"),       t.FieldByName("CLASS"),
                   t.FieldByName("SUBCLASS"),  t.FieldByName("STRIKE"),     t.FieldByName("ISIN")};
  t.BeginUpdate();
  for (int i = 0; i < rows; ++i) {
    const TRow r = MakeRow(i);
    t.Append();
    f[0].SetAsString(r.Symbol);
    f[1].SetAsInteger(r.Occurrence);
    f[2].SetAsInteger(r.ClassId);
    f[3].SetAsString(r.Root);
    f[4].SetAsString(r.Exchange);
    f[5].SetAsString(r.Instrument);
    f[6].SetAsDateTime(r.Expiry);
    f[7].SetAsString(r.Desc);
    f[8].SetAsString(r.Class);
    f[9].SetAsString(r.SubClass);
    f[10].SetAsFloat(r.Strike);
    f[11].SetAsString(r.Isin);
    t.Post();
  }
  t.EndUpdate();
  t.Close();
}

// A table built once per size and kept for later runs; the mark written
// last tells a complete build from one cut short.
fs::path DbfTable(int rows) {
  fs::path dir = Folder("dbf-" + std::to_string(rows));
  if (!fs::exists(dir / "complete")) {
    DbfBuild(dir, rows);
    std::FILE* f = std::fopen((dir / "complete").c_str(), "w");
    if (f) std::fclose(f);
  }
  return dir;
}

void BM_Dbase_BulkAppend(benchmark::State& state) {
  for (auto _ : state) DbfBuild(Folder("dbf-append"), kRows);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Dbase_OpenWithTags(benchmark::State& state) {
  fs::path dir = DbfTable(kRows);
  const std::string key = MakeRow(1234).Symbol;
  for (auto _ : state) {
    TDbfTable t;
    t.Open(dir, "SYMBOLS");
    t.SetTag("SYMBOL_ID");
    if (!t.Seek(key)) state.SkipWithError("key not found");
    benchmark::DoNotOptimize(t.RecNo());
  }
}

void DbaseSeeks(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  fs::path dir = DbfTable(rows);
  auto keys = SeekKeys(rows);
  TDbfTable t;
  t.Open(dir, "SYMBOLS");
  t.SetTag("SYMBOL_ID");
  TDbfField desc = t.FieldByName("DESC");
  for (auto _ : state) {
    std::size_t found = 0;
    for (const auto& k : keys) {
      if (t.Seek(k)) found += desc.AsString().size();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kSeeks);
}
void BM_Dbase_Seek100k(benchmark::State& state) { DbaseSeeks(state); }
void BM_Large_Dbase_Seek100k(benchmark::State& state) { DbaseSeeks(state); }

void BM_Dbase_FullWalk(benchmark::State& state) {
  fs::path dir = DbfTable(kRows);
  TDbfTable t;
  t.Open(dir, "SYMBOLS");
  t.SetTag("SYMBOL_ID");
  TDbfField sym = t.FieldByName("SYMBOL_ID"), desc = t.FieldByName("DESC");
  for (auto _ : state) {
    std::size_t n = 0, bytes = 0;
    for (t.First(); !t.Eof(); t.Next()) {
      bytes += sym.AsString().size() + desc.AsString().size();
      ++n;
    }
    if (n != kRows) state.SkipWithError("walk missed rows");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

constexpr const char* kFilter = "EXCH_CODE='ASX'";

// Walks the rows of one exchange through the filter, in record order ("")
// or in a tag's order, reading two fields of each.
void DbaseFilterWalk(benchmark::State& state, const std::string& tag) {
  const int rows = static_cast<int>(state.range(0));
  fs::path dir = DbfTable(rows);
  TDbfTable t;
  t.Open(dir, "SYMBOLS");
  t.SetTag(tag);
  t.SetFiltered(true);
  TDbfField sym = t.FieldByName("SYMBOL_ID"), desc = t.FieldByName("DESC");
  std::size_t n = 0;
  for (auto _ : state) {
    // Set afresh, so each walk tests the rows and none reuses what the one
    // before learnt about them.
    t.SetFilter(kFilter);
    std::size_t bytes = 0;
    n = 0;
    for (t.First(); !t.Eof(); t.Next()) {
      bytes += sym.AsString().size() + desc.AsString().size();
      ++n;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["matched"] = static_cast<double>(n);
}
void BM_Dbase_FilterWalkRecordOrder(benchmark::State& state) { DbaseFilterWalk(state, ""); }
void BM_Dbase_FilterWalkTagOrder(benchmark::State& state) { DbaseFilterWalk(state, "SYMBOL_ID"); }

// ---------------------------------------------------------------- SQLite

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

void SqlBuild(const fs::path& dir, int rows) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  sqlite3* db = nullptr;
  Check(sqlite3_open((dir / "symbols.db").c_str(), &db), db);
  Check(sqlite3_exec(db,
                     "CREATE TABLE symbols(symbol_id TEXT, occurrence INTEGER, class_id INTEGER, root_sym TEXT, "
                     "exch_code TEXT, instrument TEXT, exp_date TEXT, desc TEXT, abb_desc TEXT, short_desc TEXT, "
                     "class TEXT, subclass TEXT, multiplier REAL, strike REAL, exer_type TEXT, first_act TEXT, "
                     "last_act TEXT, deleted TEXT, sec_type INTEGER, root_code TEXT, isin TEXT);",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_stmt* ins = nullptr;
  Check(sqlite3_prepare_v2(db,
                           "INSERT INTO symbols(symbol_id, occurrence, class_id, root_sym, exch_code, instrument, "
                           "exp_date, desc, class, subclass, strike, isin) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &ins, nullptr),
        db);
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  for (int i = 0; i < rows; ++i) {
    const TRow r = MakeRow(i);
    sqlite3_bind_text(ins, 1, r.Symbol.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(ins, 2, r.Occurrence);
    sqlite3_bind_int(ins, 3, r.ClassId);
    sqlite3_bind_text(ins, 4, r.Root.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 5, r.Exchange.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 6, r.Instrument.c_str(), -1, SQLITE_STATIC);
    std::string date = r.Expiry == 0 ? std::string() : DtosText(r.Expiry);
    sqlite3_bind_text(ins, 7, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 8, r.Desc.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 9, r.Class.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 10, r.SubClass.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_double(ins, 11, r.Strike);
    sqlite3_bind_text(ins, 12, r.Isin.c_str(), -1, SQLITE_STATIC);
    Check(sqlite3_step(ins), db);
    sqlite3_reset(ins);
  }
  // The indexes are built after the rows, in the same transaction, as the
  // engine builds its tags from the sorted keys when a buffered append ends.
  Check(sqlite3_exec(db,
                     "CREATE INDEX exch_code ON symbols(exch_code);"
                     "CREATE INDEX inst_class ON symbols(instrument, class, subclass, symbol_id);"
                     "CREATE INDEX symbol_id ON symbols(upper(symbol_id));"
                     "CREATE INDEX root_sym ON symbols(upper(root_sym));"
                     "COMMIT",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_finalize(ins);
  sqlite3_close(db);
}

// A database built once per size, as the dBASE tables.
fs::path SqlDatabase(int rows) {
  fs::path dir = Folder("sql-" + std::to_string(rows));
  if (!fs::exists(dir / "complete")) {
    SqlBuild(dir, rows);
    std::FILE* f = std::fopen((dir / "complete").c_str(), "w");
    if (f) std::fclose(f);
  }
  return dir;
}

sqlite3* SqlOpen(const fs::path& dir) {
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2((dir / "symbols.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
  // Tuned for reads as its users tune it: a page cache that holds the
  // indexes (256 MB) and the file read through a mapping.
  Check(sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-262144; PRAGMA mmap_size=4294967296",
                     nullptr, nullptr, nullptr),
        db);
  return db;
}

void BM_Sqlite_BulkAppend(benchmark::State& state) {
  for (auto _ : state) SqlBuild(Folder("sql-append"), kRows);
  state.SetItemsProcessed(state.iterations() * kRows);
}

constexpr const char* kSeekSql = "SELECT desc FROM symbols WHERE upper(symbol_id) = ? LIMIT 1";

void BM_Sqlite_OpenWithTags(benchmark::State& state) {
  fs::path dir = SqlDatabase(kRows);
  const std::string key = MakeRow(1234).Symbol;
  for (auto _ : state) {
    sqlite3* db = SqlOpen(dir);
    sqlite3_stmt* q = nullptr;
    Check(sqlite3_prepare_v2(db, kSeekSql, -1, &q, nullptr), db);
    sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(q) != SQLITE_ROW) state.SkipWithError("key not found");
    sqlite3_finalize(q);
    sqlite3_close(db);
  }
}

void SqliteSeeks(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  fs::path dir = SqlDatabase(rows);
  auto keys = SeekKeys(rows);
  sqlite3* db = SqlOpen(dir);
  sqlite3_stmt* q = nullptr;
  Check(sqlite3_prepare_v2(db, kSeekSql, -1, &q, nullptr), db);
  for (auto _ : state) {
    std::size_t found = 0;
    for (const auto& k : keys) {
      sqlite3_bind_text(q, 1, k.c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(q) == SQLITE_ROW) {
        found += std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))).size();
      }
      sqlite3_reset(q);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kSeeks);
  sqlite3_finalize(q);
  sqlite3_close(db);
}
void BM_Sqlite_Seek100k(benchmark::State& state) { SqliteSeeks(state); }
void BM_Large_Sqlite_Seek100k(benchmark::State& state) { SqliteSeeks(state); }

// Runs a query of two text columns to its end, once per iteration.
void SqliteQuery(benchmark::State& state, int rows, const char* sql, int expect) {
  fs::path dir = SqlDatabase(rows);
  sqlite3* db = SqlOpen(dir);
  sqlite3_stmt* q = nullptr;
  Check(sqlite3_prepare_v2(db, sql, -1, &q, nullptr), db);
  std::size_t n = 0;
  for (auto _ : state) {
    std::size_t bytes = 0;
    n = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      bytes += std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))).size() +
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 1))).size();
      ++n;
    }
    sqlite3_reset(q);
    if (expect >= 0 && n != static_cast<std::size_t>(expect)) state.SkipWithError("walk missed rows");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["matched"] = static_cast<double>(n);
  sqlite3_finalize(q);
  sqlite3_close(db);
}

void BM_Sqlite_FullWalk(benchmark::State& state) {
  SqliteQuery(state, kRows, "SELECT symbol_id, desc FROM symbols ORDER BY upper(symbol_id)", kRows);
}
// The filter as a full scan (no index may answer it).
void BM_Sqlite_FilterScan(benchmark::State& state) {
  SqliteQuery(state, static_cast<int>(state.range(0)),
              "SELECT symbol_id, desc FROM symbols NOT INDEXED WHERE exch_code = 'ASX'", -1);
}
// The filter in the symbol order, however SQLite chooses to answer it.
void BM_Sqlite_FilterWalkTagOrder(benchmark::State& state) {
  SqliteQuery(state, static_cast<int>(state.range(0)),
              "SELECT symbol_id, desc FROM symbols WHERE exch_code = 'ASX' ORDER BY upper(symbol_id)", -1);
}

// ---------------------------------------------------------------- side by side

// The machine is shared: the two engines take turns within each iteration,
// a slice of work at a time, so both see the same load and the ratio holds
// even when the load changes between iterations.
template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SeeksSideBySide(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  fs::path dbfDir = DbfTable(rows), sqlDir = SqlDatabase(rows);
  auto keys = SeekKeys(rows);
  TDbfTable t;
  t.Open(dbfDir, "SYMBOLS");
  t.SetTag("SYMBOL_ID");
  TDbfField desc = t.FieldByName("DESC");
  sqlite3* db = SqlOpen(sqlDir);
  sqlite3_stmt* q = nullptr;
  Check(sqlite3_prepare_v2(db, kSeekSql, -1, &q, nullptr), db);
  double dbf = 0, sql = 0;
  std::size_t found = 0;
  constexpr std::size_t kSlice = 1000;
  for (auto _ : state) {
    for (std::size_t from = 0; from < keys.size(); from += kSlice) {
      const std::size_t to = std::min(keys.size(), from + kSlice);
      dbf += Seconds([&] {
        for (std::size_t i = from; i < to; ++i)
          if (t.Seek(keys[i])) found += desc.AsString().size();
      });
      sql += Seconds([&] {
        for (std::size_t i = from; i < to; ++i) {
          sqlite3_bind_text(q, 1, keys[i].c_str(), -1, SQLITE_STATIC);
          if (sqlite3_step(q) == SQLITE_ROW)
            found += std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))).size();
          sqlite3_reset(q);
        }
      });
    }
  }
  benchmark::DoNotOptimize(found);
  const double seeks = static_cast<double>(state.iterations()) * static_cast<double>(keys.size());
  state.counters["dbase_us"] = dbf / seeks * 1e6;
  state.counters["sqlite_us"] = sql / seeks * 1e6;
  state.counters["dbase_per_sqlite"] = dbf / sql;
  sqlite3_finalize(q);
  sqlite3_close(db);
}
void BM_Side_Seek100k(benchmark::State& state) { SeeksSideBySide(state); }
void BM_Large_Side_Seek100k(benchmark::State& state) { SeeksSideBySide(state); }

// Opening the table (the database) and one seek by key, then closing, both
// engines in turns: each iteration is one of each.
void OpenSeekSideBySide(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  fs::path dbfDir = DbfTable(rows), sqlDir = SqlDatabase(rows);
  const std::string key = MakeRow(rows / 3).Symbol;
  double dbf = 0, sql = 0;
  for (auto _ : state) {
    dbf += Seconds([&] {
      TDbfTable t;
      t.Open(dbfDir, "SYMBOLS");
      t.SetTag("SYMBOL_ID");
      if (!t.Seek(key)) state.SkipWithError("key not found");
      benchmark::DoNotOptimize(t.RecNo());
    });
    sql += Seconds([&] {
      sqlite3* db = SqlOpen(sqlDir);
      sqlite3_stmt* q = nullptr;
      Check(sqlite3_prepare_v2(db, kSeekSql, -1, &q, nullptr), db);
      sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(q) != SQLITE_ROW) state.SkipWithError("key not found");
      sqlite3_finalize(q);
      sqlite3_close(db);
    });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["dbase_us"] = dbf / n * 1e6;
  state.counters["sqlite_us"] = sql / n * 1e6;
  state.counters["dbase_per_sqlite"] = dbf / sql;
}
void BM_Side_OpenSeek(benchmark::State& state) { OpenSeekSideBySide(state); }
void BM_Large_Side_OpenSeek(benchmark::State& state) { OpenSeekSideBySide(state); }

// The first 100,000 seeks after an open, with nothing of the index read
// yet, both engines in turns (the open itself is not timed).
void FirstSeeksSideBySide(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  fs::path dbfDir = DbfTable(rows), sqlDir = SqlDatabase(rows);
  auto keys = SeekKeys(rows);
  double dbf = 0, sql = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    {
      TDbfTable t;
      t.Open(dbfDir, "SYMBOLS");
      t.SetTag("SYMBOL_ID");
      TDbfField desc = t.FieldByName("DESC");
      dbf += Seconds([&] {
        for (const auto& k : keys)
          if (t.Seek(k)) found += desc.AsString().size();
      });
    }
    sqlite3* db = SqlOpen(sqlDir);
    sqlite3_stmt* q = nullptr;
    Check(sqlite3_prepare_v2(db, kSeekSql, -1, &q, nullptr), db);
    sql += Seconds([&] {
      for (const auto& k : keys) {
        sqlite3_bind_text(q, 1, k.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(q) == SQLITE_ROW)
          found += std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))).size();
        sqlite3_reset(q);
      }
    });
    sqlite3_finalize(q);
    sqlite3_close(db);
  }
  benchmark::DoNotOptimize(found);
  const double n = static_cast<double>(state.iterations());
  state.counters["dbase_ms"] = dbf / n * 1e3;
  state.counters["sqlite_ms"] = sql / n * 1e3;
  state.counters["dbase_per_sqlite"] = dbf / sql;
}
void BM_Side_FirstSeeks100k(benchmark::State& state) { FirstSeeksSideBySide(state); }
void BM_Large_Side_FirstSeeks100k(benchmark::State& state) { FirstSeeksSideBySide(state); }

// The smallest, middle and largest of per-round figures.
struct TSpread {
  double Min = 0, Median = 0, Max = 0;
};
TSpread SpreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.back()};
}
void Report(benchmark::State& state, const std::string& name, const std::vector<double>& rounds) {
  const TSpread s = SpreadOf(rounds);
  state.counters[name + "_min"] = s.Min;
  state.counters[name] = s.Median;
  state.counters[name + "_max"] = s.Max;
}
double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Seeks at 20,000, 200,000 and 2,000,000 rows in one run, both engines and
// all three sizes in turns, so the growth of the cost per seek with the
// table's size reads off the same load. Each iteration is one round of
// 100,000 seeks on every table of both engines; "growth" is the cost at
// 2,000,000 rows over the cost at 20,000 within a round (the counters give
// the median of the rounds, with _min and _max), "log_n_growth" what a cost
// growing as log n would give.
void BM_Large_Side_SeekSeries(benchmark::State& state) {
  struct TSide {
    int Rows;
    std::vector<std::string> Keys;
    TDbfTable Table;
    sqlite3* Db = nullptr;
    sqlite3_stmt* Query = nullptr;
    double Dbf = 0, Sql = 0;  // this round's seconds
    std::vector<double> DbfUs, SqlUs, Ratio;
  };
  const int sizes[] = {20000, kRows, kLargeRows};
  std::vector<std::unique_ptr<TSide>> sides;
  for (int rows : sizes) {
    auto s = std::make_unique<TSide>();
    s->Rows = rows;
    s->Keys = SeekKeys(rows);
    s->Table.Open(DbfTable(rows), "SYMBOLS");
    s->Table.SetTag("SYMBOL_ID");
    s->Db = SqlOpen(SqlDatabase(rows));
    Check(sqlite3_prepare_v2(s->Db, kSeekSql, -1, &s->Query, nullptr), s->Db);
    sides.push_back(std::move(s));
  }
  std::size_t found = 0;
  // One untimed pass on each side first: this case times warm seeks (the
  // first seeks after an open are FirstSeeks100k's).
  for (auto& s : sides) {
    TDbfField desc = s->Table.FieldByName("DESC");
    for (const auto& k : s->Keys) {
      if (s->Table.Seek(k)) found += desc.AsString().size();
      sqlite3_bind_text(s->Query, 1, k.c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(s->Query) == SQLITE_ROW) found += static_cast<std::size_t>(sqlite3_column_bytes(s->Query, 0));
      sqlite3_reset(s->Query);
    }
  }
  const double loadBefore = LoadAverage();
  std::vector<double> dbfGrowth, sqlGrowth, dbfMid, sqlMid;
  constexpr std::size_t kSlice = 1000;
  for (auto _ : state) {
    for (auto& s : sides) s->Dbf = s->Sql = 0;
    for (std::size_t from = 0; from < kSeeks; from += kSlice) {
      const std::size_t to = std::min<std::size_t>(kSeeks, from + kSlice);
      for (auto& s : sides) {
        TDbfField desc = s->Table.FieldByName("DESC");
        s->Dbf += Seconds([&] {
          for (std::size_t i = from; i < to; ++i)
            if (s->Table.Seek(s->Keys[i])) found += desc.AsString().size();
        });
        s->Sql += Seconds([&] {
          for (std::size_t i = from; i < to; ++i) {
            sqlite3_bind_text(s->Query, 1, s->Keys[i].c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(s->Query) == SQLITE_ROW)
              found += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s->Query, 0))).size();
            sqlite3_reset(s->Query);
          }
        });
      }
    }
    for (auto& s : sides) {
      s->DbfUs.push_back(s->Dbf / kSeeks * 1e6);
      s->SqlUs.push_back(s->Sql / kSeeks * 1e6);
      s->Ratio.push_back(s->Dbf / s->Sql);
    }
    dbfGrowth.push_back(sides.back()->Dbf / sides.front()->Dbf);
    sqlGrowth.push_back(sides.back()->Sql / sides.front()->Sql);
    dbfMid.push_back(sides[1]->Dbf / sides.front()->Dbf);
    sqlMid.push_back(sides[1]->Sql / sides.front()->Sql);
  }
  benchmark::DoNotOptimize(found);
  const char* names[] = {"20k", "200k", "2M"};
  for (std::size_t i = 0; i < sides.size(); ++i) {
    Report(state, std::string("dbase_us_") + names[i], sides[i]->DbfUs);
    Report(state, std::string("sqlite_us_") + names[i], sides[i]->SqlUs);
    Report(state, std::string("dbase_per_sqlite_") + names[i], sides[i]->Ratio);
  }
  Report(state, "dbase_growth", dbfGrowth);
  Report(state, "sqlite_growth", sqlGrowth);
  Report(state, "dbase_growth_200k", dbfMid);
  Report(state, "sqlite_growth_200k", sqlMid);
  std::vector<double> relative;
  for (std::size_t i = 0; i < dbfGrowth.size(); ++i) relative.push_back(dbfGrowth[i] / sqlGrowth[i]);
  Report(state, "growth_dbase_per_sqlite", relative);
  state.counters["log_n_growth"] = std::log(static_cast<double>(kLargeRows)) / std::log(20000.0);
  state.counters["load_before"] = loadBefore;
  state.counters["load_after"] = LoadAverage();
  for (auto& s : sides) {
    sqlite3_finalize(s->Query);
    sqlite3_close(s->Db);
  }
}

// The equality filter walked in record order and in tag order, and SQLite's
// full scan for it, in turns. Each walk sets the filter afresh, so none
// gains from what the one before it learnt about the rows; "tag_again" is a
// second tag walk straight after the first, which does.
void FilterWalksSideBySide(benchmark::State& state, const char* filter, const char* order, const char* sql) {
  const int rows = static_cast<int>(state.range(0));
  fs::path dbfDir = DbfTable(rows), sqlDir = SqlDatabase(rows);
  // One handle (the table is open exclusively), its order switched per walk.
  TDbfTable t;
  t.Open(dbfDir, "SYMBOLS");
  t.SetFilter(filter);
  t.SetFiltered(true);
  sqlite3* db = SqlOpen(sqlDir);
  sqlite3_stmt* q = nullptr;
  Check(sqlite3_prepare_v2(db, sql, -1, &q, nullptr), db);
  TDbfField sym = t.FieldByName("SYMBOL_ID"), desc = t.FieldByName("DESC");
  auto walk = [&](const char* tag, bool fresh = true) {
    if (fresh) t.SetFilter(filter);
    t.SetTag(tag);
    std::size_t n = 0;
    for (t.First(); !t.Eof(); t.Next()) n += sym.AsString().size() + desc.AsString().size();
    benchmark::DoNotOptimize(n);
  };
  double record = 0, tag = 0, again = 0, scan = 0;
  for (auto _ : state) {
    record += Seconds([&] { walk(""); });
    tag += Seconds([&] { walk(order); });
    again += Seconds([&] { walk(order, false); });
    scan += Seconds([&] {
      std::size_t n = 0;
      while (sqlite3_step(q) == SQLITE_ROW)
        n += std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))).size() +
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 1))).size();
      sqlite3_reset(q);
      benchmark::DoNotOptimize(n);
    });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["record_ms"] = record / n * 1e3;
  state.counters["tag_ms"] = tag / n * 1e3;
  state.counters["sqlite_scan_ms"] = scan / n * 1e3;
  state.counters["tag_per_record"] = tag / record;
  state.counters["tag_again_per_record"] = again / record;
  state.counters["record_per_sqlite"] = record / scan;
  sqlite3_finalize(q);
  sqlite3_close(db);
}
void BM_Side_FilterWalks(benchmark::State& state) {
  FilterWalksSideBySide(state, kFilter, "SYMBOL_ID",
                        "SELECT symbol_id, desc FROM symbols NOT INDEXED WHERE exch_code = 'ASX'");
}
// A filter on fields the walked tag's key holds.
void BM_Side_KeyFilterWalks(benchmark::State& state) {
  FilterWalksSideBySide(state, "INSTRUMENT='Option' .AND. CLASS='Energy'", "INST_CLASS",
                        "SELECT symbol_id, desc FROM symbols NOT INDEXED WHERE instrument = 'Option' AND class = 'Energy'");
}

}  // namespace

BENCHMARK(BM_Side_Seek100k)->Arg(20000)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Large_Side_Seek100k)->Arg(kLargeRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Side_OpenSeek)->Arg(20000)->Arg(kRows)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_Large_Side_OpenSeek)->Arg(kLargeRows)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_Side_FirstSeeks100k)->Arg(20000)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Large_Side_FirstSeeks100k)->Arg(kLargeRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Large_Side_SeekSeries)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Side_FilterWalks)->Arg(20000)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Side_KeyFilterWalks)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Dbase_BulkAppend)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sqlite_BulkAppend)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Dbase_OpenWithTags)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sqlite_OpenWithTags)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dbase_Seek100k)->Arg(20000)->Arg(kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Seek100k)->Arg(20000)->Arg(kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large_Dbase_Seek100k)->Arg(kLargeRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Large_Sqlite_Seek100k)->Arg(kLargeRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Dbase_FullWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_FullWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dbase_FilterWalkRecordOrder)->Arg(20000)->Arg(kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dbase_FilterWalkTagOrder)->Arg(20000)->Arg(kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_FilterScan)->Arg(kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_FilterWalkTagOrder)->Arg(kRows)->Unit(benchmark::kMillisecond);
