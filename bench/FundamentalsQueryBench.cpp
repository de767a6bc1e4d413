// GetData materialising a large result, beside a plain sqlite3_step loop
// reading the same columns into plain vectors.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "fundamentals/SQLiteDataProvider.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kRows = 200000;

struct Fixture {
  mivo::test::TempDir dir;
  std::string file;
  Fixture() {
    file = (dir / "bench.db3").string();
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "create table tblFundamentalKeys (ReportId INTEGER, ReportTypeId INTEGER, ReportItemId INTEGER,"
                 " TheValue REAL, ItemName TEXT); begin;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "insert into tblFundamentalKeys values (?1, 95, ?2, ?3, ?4)", -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
      std::string name = "Item number " + std::to_string(i % 500);
      sqlite3_bind_int(st, 1, i);
      sqlite3_bind_int(st, 2, 2000 + i % 400);
      sqlite3_bind_double(st, 3, i * 0.25);
      sqlite3_bind_text(st, 4, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

const char* kSql = "select ReportId, ReportItemId, TheValue, ItemName from tblFundamentalKeys";

void BM_GetData(benchmark::State& state) {
  mivo::TSQLiteDataProvider q;
  q.DatabaseFile = Data().file;
  q.SetSQL(kSql);
  q.Fields.Add("ReportId", mivo::TSQLiteFieldType::sqlInteger);
  q.Fields.Add("ReportItemId", mivo::TSQLiteFieldType::sqlInteger);
  q.Fields.Add("TheValue", mivo::TSQLiteFieldType::sqlFloat);
  q.Fields.Add("ItemName", mivo::TSQLiteFieldType::sqlText, 255);
  for (auto _ : state) {
    mivo::TMemoryData* d = q.GetData();
    benchmark::DoNotOptimize(d->RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainStepLoop(benchmark::State& state) {
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(Data().file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSql, -1, &st, nullptr);
    std::vector<int> ids, items;
    std::vector<double> values;
    std::vector<std::string> names;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ids.push_back(sqlite3_column_int(st, 0));
      items.push_back(sqlite3_column_int(st, 1));
      values.push_back(sqlite3_column_double(st, 2));
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
      names.emplace_back(t, sqlite3_column_bytes(st, 3));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(names.size());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_GetData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStepLoop)->Unit(benchmark::kMillisecond);

}  // namespace
