#include "online/distribution/DistributionController.h"

#include <algorithm>

#include "base/Formatting.h"
#include "online/distribution/AsciiExporter.h"
#include "core/GeneralUtils.h"
#include "core/InputFilters.h"
#include "core/SymbolListUnit.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/FeatureUsage.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

TDistributionHooks& DistributionHooks() {
  static TDistributionHooks hooks;
  return hooks;
}

namespace {
// The first line is the header; counting and rewinding as the meta loop does.
void StartRecords(TCSVInputFilter& reader, std::istream& stream, const std::function<void(int, int)>& range,
                  const std::function<void(int)>& position) {
  const int lines = reader.GetLineCount();
  if (range) range(0, lines);
  stream.clear();
  stream.seekg(0);
  reader.Reset();
  if (position) position(1);
}

// Comma-text quoting: inner quotes doubled, so that the list reads back as written.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}
}  // namespace

TDistributionController::TDistributionController() {
  PackTypes = SplitCommaText(KelvarnSettings()->GetPackTypes());
}

bool TDistributionController::IsDistributedCode(const std::string& Code) {
  return Code == "O2" || Code == "E1" || Code == "F1";
}

void TDistributionController::LogBoth(const std::vector<std::string>& fields) const {
  if (DistributionLog) DistributionLog(fields);
  if (ErrorLog) ErrorLog(fields);
}

std::vector<std::unique_ptr<TDataFileProcessor>> TDistributionController::MakeProcessors() const {
  std::vector<std::unique_ptr<TDataFileProcessor>> list;
  TDataFileProcessorRegistry& registry = DataFileProcessors();
  for (int i = 0; i < registry.Count(); ++i) {
    std::unique_ptr<TDataFileProcessor> p = registry.Agent(i)->CreateProcessor();
    p->DistributionLog = DistributionLog;
    p->ErrorLog = ErrorLog;
    list.push_back(std::move(p));
  }
  return list;
}

bool TDistributionController::Process(std::istream& stream, const bool& Cancel, const TProcessPump& Pump) {
  bool added = false;
  return ProcessFile(stream, Cancel, added, Pump);
}

bool TDistributionController::ProcessFile(std::istream& stream, const bool& Cancel, bool& PackAdded,
                                          const TProcessPump& Pump) {
  return DistributeFile(stream, Cancel, TSymbolRec(), PackAdded, Pump);
}

bool TDistributionController::DistributeFile(std::istream& stream, const bool& Cancel, TSymbolRec Symbol,
                                             bool& PackAdded, const TProcessPump& Pump) {
  PackAdded = false;
  if (!Database || !Database->CurrentDirectories()) return false;
  if (SameText(Database->FormatName, "MetaStock")) RecordFeatureUsage(119);
  RecordsWritten = 0;
  NewSecurities = 0;
  SkippedSecurities = 0;
  const TDataFileHeader header = ReadDataFileHeader(stream);
  TCSVInputFilter reader(stream);
  auto processors = MakeProcessors();
  StartRecords(reader, stream, ProgressBar.SetRange, [this](int p) { BarPosition(p); });
  reader.Next();  // the header
  Symbol.Exchange = header.Exchange;
  Symbol.Instrument = header.Instrument;
  std::string pack = header.PackDesc;

  auto appendSetting = [](const std::string& value) {
    KelvarnSettings()->SetPackTypes(AppendComma(KelvarnSettings()->GetPackTypes()) + Quoted(value));
  };
  if (!pack.empty() && std::find(PackTypes.begin(), PackTypes.end(), pack) == PackTypes.end()) {
    if (Databases) {
      for (const auto& db : *Databases)
        if (SameText(db->FormatName, "MIVO Int") &&
            std::find(db->Include.begin(), db->Include.end(), pack) == db->Include.end())
          db->Include.push_back(pack);
      KelvarnSettings()->SetDatabases(*Databases);
    }
    appendSetting(pack);
    PackTypes.push_back(pack);
    PackAdded = true;
  }
  if (pack.empty()) pack = InstrumentTypeName(InstrumentTypeFromText(header.Instrument));
  pack = Trim(pack);
  if (pack.empty() && std::find(PackTypes.begin(), PackTypes.end(), std::string()) == PackTypes.end()) {
    appendSetting("");
    PackTypes.emplace_back();
  }
  if (std::find(Database->Include.begin(), Database->Include.end(), pack) == Database->Include.end()) {
    BarPosition(0);
    return false;
  }

  const bool completed = ForEachRecord(reader, Cancel, Pump, [&](TCSVInputFilter& r) {
    for (auto& p : processors) {
      TVKTPriceDataRecord price;
      TSymbolRec rec = Symbol;
      if (!p->ParseRecord(r, price, rec)) continue;
      if (IsDistributedCode(p->RecordCode)) {
        ++RecordsWritten;
        WriteRecord(price, rec);
      }
      break;
    }
    BarStep();
  });
  Flush();
  if (!completed) return false;
  if (DistributionHooks().ClearSnapshotData) DistributionHooks().ClearSnapshotData();
  if (DistributionHooks().ClearQuotes) DistributionHooks().ClearQuotes();
  ShowSecurity(kNotAvailable);
  ShowDate(kNotAvailable);
  BarPosition(0);
  return true;
}

void AdjustForMetaStock(TVKTNewSecurityData& Data) {
  if (!Data.RootSymbol.empty()) {
    TSymbolRec root;
    KeyToSymbolRec(Data.RootSymbol, root);
    Data.RootSymbol = root.Symbol;
  }
  if (Data.Description.size() > 46) Data.Description.resize(46);
  const int type = InstrumentTypeFromText(Data.Instrument);
  for (std::string* layout : {&Data.AlphaFormat, &Data.ClassFormat}) {
    if (type == itStock) {
      if (layout->rfind("Inst;", 0) == 0) layout->insert(5, "Market;");
    } else if (type == itIndex || type == itCFD) {
      *layout = "Inst;Market;";
    }
  }
}

TDistributionController::~TDistributionController() { Flush(); }

void TDistributionController::Flush() {
  // Each directory's securities are stored together where its format can
  // (one sync of the disk for the file, not one a security). Should that
  // fail, none of it is stored: the records of the securities stored before
  // go again one by one, each failure logged.
  std::map<TVKTDataDirectory*, std::vector<std::pair<TVKTSecurity*, TPending*>>> byDirectory;
  for (auto& [security, p] : pending_) byDirectory[security->GetDirectory()].push_back({security, &p});
  for (auto& [directory, writes] : byDirectory) {
    auto* batch = dynamic_cast<TVKTWriteBatch*>(directory);
    if (!batch || batches_.count(directory) || writes.size() < 2) continue;
    try {
      batch->BeginWriteBatch();
      batches_[directory] = batch;
    } catch (const std::exception&) {
    }
  }
  auto one = [this](TVKTSecurity* security, const TPending& p) {
    try {
      security->AddRecords(p.Records);
    } catch (const std::exception& e) {
      LogBoth({"Error Writing Data Record:", e.what(), p.Symbol, DateToStr(p.Records.front().Date)});
    }
  };
  for (auto& [directory, batch] : batches_) {
    auto& writes = byDirectory[directory];
    try {
      try {
        for (auto& [security, p] : writes) security->AddRecords(p->Records);
      } catch (...) {
        batch->AbandonWriteBatch();
        throw;
      }
      batch->CommitWriteBatch("the downloaded prices");
      writes.clear();
    } catch (const std::exception& e) {
      LogBoth({"Error Writing Data Record:", e.what(), directory->GetPath(), ""});
      // The securities the write added went with it.
      std::erase_if(writes, [this](const auto& w) { return addedInBatch_.count(w.first) > 0; });
      for (auto it = found_.begin(); it != found_.end();) {
        std::erase_if(it->second, [this](TVKTSecurity* s) { return addedInBatch_.count(s) > 0; });
        it = it->second.empty() ? found_.erase(it) : std::next(it);
      }
    }
  }
  batches_.clear();
  addedInBatch_.clear();
  for (auto& [directory, writes] : byDirectory)
    for (auto& [security, p] : writes) one(security, *p);
  pending_.clear();
}

void TDistributionController::WriteRecord(const TVKTPriceDataRecord& Price, const TSymbolRec& Symbol) {
  ShowSecurity(Symbol.Symbol);
  if (DateLabel) ShowDate(DateToStr(Price.Date));
  const TVKTPriceDataRecordArray records{Price};
  // A file holds many records of each security: the directories (whose
  // look-up walks every security) are asked once per security and file.
  const std::string key =
      UpperCase(Symbol.Symbol) + '\n' + UpperCase(Symbol.Exchange) + '\n' + std::to_string(Symbol.Occurrence);
  auto cached = found_.find(key);
  // Records of a security found are collected and handed over together, in
  // their order, when the file ends (one write per security, not per line).
  auto write = [&](const std::vector<TVKTSecurity*>& holders) {
    for (TVKTSecurity* security : holders) {
      TPending& p = pending_[security];
      if (p.Records.empty()) p.Symbol = Symbol.Symbol;
      p.Records.push_back(Price);
    }
  };
  if (cached != found_.end()) return write(cached->second);
  TSymbolRec rec;
  rec.Symbol = Symbol.Symbol;
  rec.Exchange = Symbol.Exchange;
  rec.Occurrence = Symbol.Occurrence;
  rec.Instrument = Symbol.Instrument;
  if (SymbolsDatabase) SymbolsDatabase->CompleteSymbolRec(rec);
  std::string group;
  if (MainDatabase) {
    TInstDataList* list = MainDatabase->InstDataList();
    const int at = list ? list->IndexOfInstrument(rec.Instrument) : -1;
    if (at >= 0) group = list->GetInstData(at)->Plural;
  }
  TVKTDataDirectoryList* dirs = Database ? Database->CurrentDirectories() : nullptr;
  if (!dirs) return;
  std::vector<TVKTSecurity*> holders;
  for (int i = 0; i < dirs->Count(); ++i) {
    TVKTDataDirectory* d = dirs->GetItem(i);
    const int index = d ? d->IndexOfSecurity(rec.Symbol, rec.Exchange, kPeriodDaily, rec.Occurrence, group) : -1;
    if (index < 0) continue;
    holders.push_back(d->GetSecurity(index));
    if (StopAfterFirst) break;
  }
  if (!holders.empty()) return write(found_.emplace(key, std::move(holders)).first->second);
  TVKTNewSecurityData data;
  if (!SymbolsDatabase || !SymbolsDatabase->GetNewSecurityData(rec, data)) {
    // Said once per security and file; its further records are skipped quietly.
    found_.emplace(key, std::vector<TVKTSecurity*>{});
    std::set<std::string>& told = SkippedKeys ? *SkippedKeys : ownSkipped_;
    if (!told.insert(key).second) return;
    ++SkippedSecurities;
    if (ErrorLog) ErrorLog({"Unknown Security Skipped:", rec.Symbol, rec.Exchange, std::to_string(rec.Occurrence)});
    return;
  }
  if (Database->FormatName == "MetaStock") AdjustForMetaStock(data);
  try {
    if (!Database->GetDataFormat()) throw Exception("The database's data format is not loaded");
    Database->GetDataFormat()->AddNewSecurity(Database->Location, *dirs, data, records);
    ++NewSecurities;
    // The file's further new securities of its directory join one write with
    // the others' records, stored together when the file ends.
    for (int i = 0; i < dirs->Count(); ++i) {
      TVKTDataDirectory* d = dirs->GetItem(i);
      const int index = d ? d->IndexOfSecurity(rec.Symbol, rec.Exchange, kPeriodDaily, rec.Occurrence, group) : -1;
      if (index < 0) continue;
      if (batches_.count(d)) {
        addedInBatch_.insert(d->GetSecurity(index));
      } else if (auto* batch = dynamic_cast<TVKTWriteBatch*>(d)) {
        batch->BeginWriteBatch();
        batches_[d] = batch;
      }
      break;
    }
  } catch (const std::exception& e) {
    LogBoth({"Error Adding Security:", e.what(), rec.Symbol, DateToStr(Price.Date)});
  }
}

bool TDistributionController::ExportFile(std::istream& stream, const bool& Cancel, bool RewriteAllowed,
                                         const TAsciiSpecification& Specification, const TProcessPump& Pump) {
  const TDataFileHeader header = ReadDataFileHeader(stream);
  TCSVInputFilter reader(stream);
  auto processors = MakeProcessors();
  TAsciiExporter exporter;
  StartRecords(reader, stream, ProgressBar.SetRange, [this](int p) { BarPosition(p); });
  exporter.SetSpecification(Specification);
  exporter.KeepExisting = !RewriteAllowed;
  exporter.OpenFile();
  reader.Next();  // the header
  TSymbolRec symbol;
  symbol.Exchange = header.Exchange;
  symbol.Instrument = header.Instrument;
  const bool completed = ForEachRecord(reader, Cancel, Pump, [&](TCSVInputFilter& r) {
    for (auto& p : processors) {
      TVKTPriceDataRecord price;
      TSymbolRec rec = symbol;
      if (!p->ParseRecord(r, price, rec)) continue;
      ShowSecurity(rec.Symbol);
      ShowDate(DateToStr(price.Date));
      TVKTNewSecurityData data;
      if (SymbolsDatabase && SymbolsDatabase->GetNewSecurityData(rec, data))
        exporter.WriteRecord(price, rec.Symbol, data);
      break;
    }
    BarStep();
  });
  exporter.CloseFile();
  if (!completed) return false;
  ShowSecurity(kNotAvailable);
  ShowDate(kNotAvailable);
  BarPosition(0);
  return true;
}

}  // namespace mivo
