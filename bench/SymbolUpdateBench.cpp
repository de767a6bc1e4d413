// Writing a symbol-search reply of 50,000 symbols, 20,000 mappings and 5,000
// classifications into the symbols tables the way the symbol maintenance
// wizard does ("Refresh all Symbols", then every step), beside a plain
// append of the same rows to the same emptied tables by the dBASE engine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "database/ClientExchangeUnit.h"
#include "database/MainDataModule.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "setup/SymbolUpdate.h"
#include "database/DatabaseInstallation.h"

using namespace mivo;
namespace fs = std::filesystem;

namespace {

constexpr int kSymbols = 50'000;
constexpr int kMappings = 20'000;
constexpr int kClassifications = 5'000;

std::string Code(int i) {
  std::string s;
  for (int n = i + 17576; n > 0; n /= 26) s.push_back(static_cast<char>('A' + n % 26));
  return s;
}

struct TBench {
  fs::path Folder;
  std::unique_ptr<TdmMain> Main;
  std::unique_ptr<TdmSymbolsCB> Symbols;
  TSymbolUpdateResults Results;
  TSymbolGroupSelection Selection;

  TBench() {
    std::string pattern = (fs::temp_directory_path() / "mivo-symbol-update-bench-XXXXXX").string();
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
    const char* exchanges[] = {"ASX", "NYSE", "LSE", "NASD"};
    for (int i = 0; i < kSymbols; ++i) {
      auto d = std::make_unique<TSymbolDataEx>(Code(i), exchanges[i % 4], 1, "Stock", Code(i) + " Holdings Ltd");
      d->Class = "Materials";
      Results.Symbols.Add(std::move(d));
    }
    for (int i = 0; i < kMappings; ++i) {
      auto d = std::make_unique<TSymbolDataEx>(Code(i), exchanges[i % 4], 1, "Stock", "");
      d->ProviderName = "Orvalis";
      d->ProviderSymbol = Code(i) + ".X";
      Results.Mappings.Add(std::move(d));
    }
    for (int i = 0; i < kClassifications; ++i) {
      auto c = std::make_unique<TSymbolClassification>();
      c->Symbol = Code(i);
      c->SymbolId = i + 1;
      c->ExchangeId = 1;
      c->ClassId = 100 + i % 50;
      c->Occurrence = 1;
      c->ClassType = "GICS";
      c->Country = "Australia";
      c->Instrument = "Stock";
      c->ExchangeCode = "ASX";
      Results.Classifications.Add(std::move(c));
    }
    Selection.AddMarket("Australia", true);
  }
  ~TBench() {
    Symbols.reset();
    Main.reset();
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
};

TBench& Shared() {
  static TBench bench;
  return bench;
}

void BM_WriteSymbolUpdate(benchmark::State& state) {
  TBench& b = Shared();
  TSymbolUpdateOptions options;
  options.RefreshAll = true;
  TUpdateDateList dates;
  for (auto _ : state) {
    std::string text = WriteSymbolUpdate(options, b.Results, 45000, b.Selection, dates, *SymbolsDatabase->GetExchanges());
    benchmark::DoNotOptimize(text);
  }
}

void Zap(TCBTable& t) {
  if (!t.Active()) t.Open();
  t.Zap();
}

void BM_PlainAppend(benchmark::State& state) {
  TBench& b = Shared();
  TdmSymbolsCB& dm = *b.Symbols;
  for (auto _ : state) {
    for (TCBTable* t : {&dm.cbtblSymbols, &dm.cbtblSymbolMap, &dm.cbtblRemoteSymbols, &dm.cbtblSmbClass}) Zap(*t);
    TCBTable& s = dm.cbtblSymbols;
    s.BeginUpdate();
    for (int i = 0; i < b.Results.Symbols.Count(); ++i) {
      const TSymbolDataEx& d = *b.Results.Symbols.GetItem(i);
      s.Append();
      s.FieldByName("SYMBOL_ID").SetAsString(d.Symbol);
      s.FieldByName("EXCH_CODE").SetAsString(d.Exchange);
      s.FieldByName("OCCURRENCE").SetAsInteger(d.Occurrence);
      s.FieldByName("INSTRUMENT").SetAsString(d.Instrument);
      s.FieldByName("DESC").SetAsString(d.Description);
      s.FieldByName("CLASS").SetAsString(d.Class);
      s.Post();
    }
    s.EndUpdate();
    TCBTable& m = dm.cbtblSymbolMap;
    m.BeginUpdate();
    for (int i = 0; i < b.Results.Mappings.Count(); ++i) {
      const TSymbolDataEx& d = *b.Results.Mappings.GetItem(i);
      m.Append();
      m.FieldByName("PROVIDER").SetAsString(d.ProviderName);
      m.FieldByName("SYMBOL").SetAsString(d.Symbol);
      m.FieldByName("OCCURRENCE").SetAsInteger(d.Occurrence);
      m.FieldByName("EXCH").SetAsString(d.Exchange);
      m.FieldByName("INSTRUMENT").SetAsString(d.Instrument);
      m.FieldByName("SYMBOL_PRO").SetAsString(d.ProviderSymbol);
      m.FieldByName("EXCH_PRO").SetAsString(d.Exchange);
      m.Post();
    }
    m.EndUpdate();
    TCBTable& c = dm.cbtblSmbClass;
    c.BeginUpdate();
    for (int i = 0; i < b.Results.Classifications.Count(); ++i) {
      const TSymbolClassification& item = *b.Results.Classifications.GetItem(i);
      c.Append();
      c.FieldByName("OCCURRENCE").SetAsInteger(item.Occurrence);
      c.FieldByName("SYMBOL_ID").SetAsInteger(item.SymbolId);
      c.FieldByName("EXCH_ID").SetAsInteger(item.ExchangeId);
      c.FieldByName("EXCH_CODE").SetAsString(item.ExchangeCode);
      c.FieldByName("CLASS_ID").SetAsInteger(item.ClassId);
      c.FieldByName("COUNTRY").SetAsString(item.Country);
      c.FieldByName("CLASS_TYPE").SetAsString(item.ClassType);
      c.FieldByName("INSTRUMENT").SetAsString(item.Instrument);
      c.FieldByName("SYMBOL").SetAsString(item.Symbol);
      c.Post();
    }
    c.EndUpdate();
  }
}

}  // namespace

BENCHMARK(BM_WriteSymbolUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainAppend)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
