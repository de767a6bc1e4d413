// The symbols database on a 200,000-row SYMBOLS table: lookups of random
// symbol records (seek, then verify) and prefix searches by code and by
// description.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "database/MainDataModule.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "database/DatabaseInstallation.h"

using namespace mivo;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 200'000;
constexpr int kLookups = 100'000;

struct TBenchDatabase {
  fs::path Folder;
  std::unique_ptr<TdmMain> Main;
  std::unique_ptr<TdmSymbolsCB> Symbols;
  std::vector<TSymbolRec> Records;  // every row's record

  TBenchDatabase() {
    std::string pattern = (fs::temp_directory_path() / "mivo-symbols-bench-XXXXXX").string();
    Folder = mkdtemp(pattern.data());
    setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
    SetMainProgramFolder(Folder);
    // The stores as the program installs them.
    InstallDatabases();
    Main = std::make_unique<TdmMain>(Folder);
    Symbols = std::make_unique<TdmSymbolsCB>();
    GlobalProperties()->SymbolsFolder = (Folder / "Symbols").string() + "/";
    TGlobalFunctions::AdoptDefaultDatabase(std::make_unique<TMIVODatabase>());
    Symbols->EnsureOpen();
    Fill();
  }
  ~TBenchDatabase() {
    Symbols.reset();
    Main.reset();
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }

  void Fill() {
    std::mt19937 random(42);
    const char* exchanges[] = {"ASX", "NYSE", "LSE", "NASD"};
    std::uniform_int_distribution<int> letter('A', 'Z'), length(3, 8), exchange(0, 3), occurrence(1, 3);
    TCBTable& t = Symbols->cbtblSymbols;
    t.BeginUpdate();
    for (int i = 0; i < kRows; ++i) {
      TSymbolRec rec;
      const int n = length(random);
      for (int k = 0; k < n; ++k) rec.Symbol.push_back(static_cast<char>(letter(random)));
      rec.Exchange = exchanges[exchange(random)];
      rec.Occurrence = occurrence(random);
      t.Append();
      t.FieldByName("SYMBOL_ID").SetAsString(rec.Symbol);
      t.FieldByName("EXCH_CODE").SetAsString(rec.Exchange);
      t.FieldByName("OCCURRENCE").SetAsInteger(rec.Occurrence);
      t.FieldByName("INSTRUMENT").SetAsString("Stock");
      t.FieldByName("DESC").SetAsString(rec.Symbol + " Holdings Ltd");
      t.Post();
      Records.push_back(rec);
    }
    t.EndUpdate();
  }
};

TBenchDatabase& Shared() {
  static TBenchDatabase db;
  return db;
}

void BM_FindSymbolByRecord(benchmark::State& state) {
  TBenchDatabase& db = Shared();
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, db.Records.size() - 1);
  std::vector<TSymbolRec> wanted;
  for (int i = 0; i < kLookups; ++i) wanted.push_back(db.Records[pick(random)]);
  std::int64_t found = 0;
  for (auto _ : state) {
    for (const TSymbolRec& rec : wanted) found += db.Symbols->FindSymbol(rec) ? 1 : 0;
  }
  if (found != static_cast<std::int64_t>(state.iterations()) * kLookups) state.SkipWithError("a record was not found");
  state.counters["lookups/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLookups, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindSymbolByRecord)->Unit(benchmark::kMillisecond);

// A prefix search for "QX" by code (a tag walk) or by description (a filter).
void SearchByPrefix(benchmark::State& state, bool byCode) {
  Shared();  // the table, built once
  std::size_t listed = 0;
  for (auto _ : state) {
    TSymbolListEx list;
    SymbolsDatabase->SearchSymbols(list, 2, byCode, true, "QX", "All", "All", "All", 0);
    listed = static_cast<std::size_t>(list.Count());
  }
  state.counters["listed"] = static_cast<double>(listed);
}

void BM_SearchByCodePrefix(benchmark::State& state) { SearchByPrefix(state, true); }
BENCHMARK(BM_SearchByCodePrefix)->Unit(benchmark::kMicrosecond);

void BM_SearchByDescriptionPrefix(benchmark::State& state) { SearchByPrefix(state, false); }
BENCHMARK(BM_SearchByDescriptionPrefix)->Unit(benchmark::kMillisecond);

}  // namespace
