// The distribution of one security data file (2,000 securities of 250 daily
// records, "E1" lines) into a fresh "MIVO Int" database through
// TDistributionController, beside a plain reference that hands the same
// decoded records straight to the data format, one AddNewSecurity per
// security. Both start from an empty database folder each iteration; the
// reference's decoding and descriptions are made before its timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Formatting.h"
#include "core/DataFormatLoader.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/distribution/DistributionController.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "database/DatabaseInstallation.h"

using namespace mivo;

namespace {

namespace fs = std::filesystem;

constexpr int kSecurities = 2000;
constexpr int kRecords = 250;

struct TWorld {
  fs::path root;
  std::unique_ptr<TdmMain> main;
  std::unique_ptr<TdmSymbolsCB> symbols;
  std::string text;
  std::vector<TVKTNewSecurityData> data;
  std::vector<TVKTPriceDataRecordArray> records;
  int round = 0;

  TWorld() {
    char pattern[] = "/tmp/mivo-bench-distribution-XXXXXX";
    root = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    SetMainProgramFolder(root);
    InstallShippedStringTable();
    // The stores as the program installs them.
    InstallDatabases();
    fs::create_directories(root / "Symbols");
    GlobalProperties()->SymbolsFolder = (root / "Symbols").string() + "/";
    LoadDataFormats(MIVO_PLUGIN_DIR);
    main = std::make_unique<TdmMain>(root);
    {
      auto def = std::make_unique<TMIVODatabase>();
      def->FormatName = "MIVO Int";
      def->Location = root.string() + "/";
      def->SetDataFormat(FindDataFormat("MIVO Int"));
      TGlobalFunctions::AdoptDefaultDatabase(std::move(def));
    }
    symbols = std::make_unique<TdmSymbolsCB>();
    if (!symbols->EnsureOpen()) {
      std::fprintf(stderr, "the symbols tables did not open\n");
      std::exit(1);
    }
    KelvarnSettings()->SetPackTypes("\"Stock\"");
    std::ostringstream out;
    out << "Type=DataFile,Exchange=ASX,Instrument=Stock\r\n";
    TCBTable& t = symbols->cbtblSymbols;
    for (int s = 0; s < kSecurities; ++s) {
      const std::string symbol = "S" + std::to_string(10000 + s);
      t.Append();
      t.FieldByName("SYMBOL_ID").SetAsString(symbol);
      t.FieldByName("EXCH_CODE").SetAsString("ASX");
      t.FieldByName("OCCURRENCE").SetAsInteger(1);
      t.FieldByName("INSTRUMENT").SetAsString("Stock");
      t.FieldByName("DESC").SetAsString("Security " + symbol);
      t.Post();
    }
    for (int r = 0; r < kRecords; ++r)
      for (int s = 0; s < kSecurities; ++s)
        out << "E1,S" << 10000 + s << "," << FormatDateTime("yyyymmdd", 40000 + r) << "," << 20 + s % 50 << "+1-1:,"
            << 1000 + r << ",0,1\r\n";
    text = out.str();
    // The reference's input: the same lines decoded by the same processor.
    TDistributionController probe;
    TMIVODatabase none;
    std::map<std::string, int> index;
    std::istringstream in(text);
    TCSVInputFilter reader(in);
    std::unique_ptr<TDataFileProcessor> e1;
    for (int i = 0; i < DataFileProcessors().Count() && !e1; ++i) {
      e1 = DataFileProcessors().Agent(i)->CreateProcessor();
      if (e1->RecordCode != "E1") e1.reset();
    }
    reader.Next();
    ForEachRecord(reader, false, {}, [&](TCSVInputFilter& line) {
      TVKTPriceDataRecord price;
      TSymbolRec rec;
      rec.Exchange = "ASX";
      rec.Instrument = "Stock";
      if (!e1->ParseRecord(line, price, rec)) return;
      auto [it, added] = index.emplace(rec.Symbol, static_cast<int>(records.size()));
      if (added) {
        records.emplace_back();
        TVKTNewSecurityData d;
        SymbolsDatabase->CompleteSymbolRec(rec);
        SymbolsDatabase->GetNewSecurityData(rec, d);
        data.push_back(d);
      }
      records[static_cast<std::size_t>(it->second)].push_back(price);
    });
  }
  std::unique_ptr<TMIVODatabase> Fresh() {
    const fs::path location = root / ("db" + std::to_string(round++));
    fs::create_directories(location);
    auto db = std::make_unique<TMIVODatabase>();
    db->FormatName = "MIVO Int";
    db->Location = location.string() + "/";
    db->Include = {"Stock"};
    db->SetDataFormat(FindDataFormat("MIVO Int"));
    db->SetFormatSettings(db->GetDataFormat()->CreateExtendedSettings());
    db->ScanDirectories();
    return db;
  }
};

TWorld& World() {
  static TWorld world;
  return world;
}

void BM_DistributeFile(benchmark::State& state) {
  TWorld& w = World();
  std::int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = w.Fresh();
    std::istringstream in(w.text);
    state.ResumeTiming();
    TDistributionController c;
    c.SetDatabase(db.get());
    bool added = false;
    c.ProcessFile(in, false, added);
    written += c.RecordsWritten;
    if (c.NewSecurities != kSecurities) state.SkipWithError("not every security was made");
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.counters["records"] = benchmark::Counter(static_cast<double>(written), benchmark::Counter::kIsRate);
}

void BM_ReferenceAddNewSecurity(benchmark::State& state) {
  TWorld& w = World();
  for (auto _ : state) {
    state.PauseTiming();
    auto db = w.Fresh();
    state.ResumeTiming();
    for (std::size_t s = 0; s < w.data.size(); ++s)
      db->GetDataFormat()->AddNewSecurity(db->Location, *db->CurrentDirectories(), w.data[s], w.records[s]);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_DistributeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReferenceAddNewSecurity)->Unit(benchmark::kMillisecond)->Iterations(3);
