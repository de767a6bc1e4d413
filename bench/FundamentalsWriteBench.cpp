// WriteRecords storing a reply of 50,000 report records (period, report and
// value rows each), beside a plain loop of prepared inserts of the same rows
// in one transaction. Each iteration starts from a fresh seed-schema file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/FundamentalDatabase.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kRecords = 50000;

std::string Schema() {
  std::ifstream in(mivo::test::SourceDir() / "fundamentals" / "FundDB.schema.sql");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Fixture {
  mivo::test::TempDir dir;
  std::string file = (dir / "FundDB.db3").string();
  std::string schema = Schema();
  mivo::TFundamentalDataArray reply;

  Fixture() {
    using I = std::int64_t;
    auto field = [](const char* n, auto v, mivo::TFundamentalValueType k) { return mivo::TFundamentalFieldDef{n, v, k}; };
    mivo::TFundamentalRecordDef id;
    id.Kind = 6;
    for (auto [n, v] : {std::pair{"SymbolId", 100}, {"ExchangeId", 5}, {"IssuerId", 10}, {"CallType", 5}})
      id.Fields.push_back(field(n, I{v}, mivo::fvtInteger));
    reply.push_back(id);
    for (int i = 0; i < kRecords; ++i) {
      mivo::TFundamentalRecordDef r;
      r.Kind = 3;
      r.Fields = {field("PeriodId", I{i}, mivo::fvtInteger),       field("AnnualType", I{1}, mivo::fvtInteger),
                  field("PeriodType", I{1 + i % 3}, mivo::fvtInteger), field("PeriodYear", I{2000 + i % 25}, mivo::fvtInteger),
                  field("PeriodNumber", I{1}, mivo::fvtInteger),   field("StartDate", 40000.0 + i, mivo::fvtFloat),
                  field("EndDate", 40090.0 + i, mivo::fvtFloat),   field("ReportId", I{i}, mivo::fvtInteger),
                  field("IssuerId", I{10}, mivo::fvtInteger),      field("DataDate", 40100.0 + i, mivo::fvtFloat),
                  field("DataType", I{1}, mivo::fvtInteger),       field("ReportTypeId", I{i % 2 ? 95 : 11}, mivo::fvtInteger),
                  field("ReportItemId", I{2000 + i % 400}, mivo::fvtInteger), field("TheValue", i * 0.25, mivo::fvtFloat)};
      reply.push_back(std::move(r));
    }
    mivo::TFundamentalDataProvider::SetDatabaseFileOverride(file);
    mivo::TFundamentalDataProvider::ExchangeIdHook = [](const std::string&) { return 5; };
  }
  void Fresh() {
    std::remove(file.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, ("begin;" + schema + "commit;").c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

// Each iteration's fresh file is made outside the timing.
template <class Body>
void EachFresh(benchmark::State& state, Body&& body) {
  Fixture& f = Data();
  for (auto _ : state) {
    state.PauseTiming();
    f.Fresh();
    state.ResumeTiming();
    body(f);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_WriteRecords(benchmark::State& state) {
  EachFresh(state, [](Fixture& f) { benchmark::DoNotOptimize(mivo::TFundamentalDataProvider::WriteRecords(f.reply)); });
}

// The same rows by hand: three prepared inserts bound by position, one transaction.
void BM_PlainInsertLoop(benchmark::State& state) {
  EachFresh(state, [](Fixture& f) {
    sqlite3* db = nullptr;
    sqlite3_open(f.file.c_str(), &db);
    sqlite3_stmt *periods = nullptr, *reports = nullptr, *keys = nullptr, *data = nullptr;
    sqlite3_prepare_v2(db, "insert into tblFundamentalPeriods (PeriodId, AnnualType, PeriodType, PeriodYear,"
                           " PeriodNumber, StartDate, EndDate) values (?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1, &periods, nullptr);
    sqlite3_prepare_v2(db, "insert into tblFundamentalReports (ReportId, IssuerId, PeriodId, DataDate, DataType,"
                           " UpdatedTS) values (?1, ?2, ?3, ?4, ?5, CURRENT_TIMESTAMP)", -1, &reports, nullptr);
    sqlite3_prepare_v2(db, "insert into tblFundamentalKeys values (?1, ?2, ?3, ?4)", -1, &keys, nullptr);
    sqlite3_prepare_v2(db, "insert into tblFundamentalData values (?1, ?2, ?3, ?4)", -1, &data, nullptr);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    for (std::size_t r = 1; r < f.reply.size(); ++r) {
      const auto& v = f.reply[r].Fields;
      auto i = [&](int k) { return std::get<std::int64_t>(v[k].Value); };
      auto d = [&](int k) { return std::get<double>(v[k].Value); };
      for (int k = 0; k < 5; ++k) sqlite3_bind_int64(periods, k + 1, i(k));
      sqlite3_bind_double(periods, 6, d(5));
      sqlite3_bind_double(periods, 7, d(6));
      sqlite3_step(periods);
      sqlite3_reset(periods);
      sqlite3_bind_int64(reports, 1, i(7));
      sqlite3_bind_int64(reports, 2, i(8));
      sqlite3_bind_int64(reports, 3, i(0));
      sqlite3_bind_double(reports, 4, d(9));
      sqlite3_bind_int64(reports, 5, i(10));
      sqlite3_step(reports);
      sqlite3_reset(reports);
      sqlite3_stmt* values = i(11) == 95 ? keys : data;
      sqlite3_bind_int64(values, 1, i(7));
      sqlite3_bind_int64(values, 2, i(11));
      sqlite3_bind_int64(values, 3, i(12));
      sqlite3_bind_double(values, 4, d(13));
      sqlite3_step(values);
      sqlite3_reset(values);
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    for (sqlite3_stmt* s : {periods, reports, keys, data}) sqlite3_finalize(s);
    sqlite3_close(db);
  });
}

BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainInsertLoop)->Unit(benchmark::kMillisecond);

}  // namespace
