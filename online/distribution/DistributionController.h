#pragma once
// The work of one security data file for one price database (every record
// into the database's securities, new securities made from the symbols
// database) and the ASCII export of one file for one specification.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "core/VKTDataClasses.h"
#include "online/distribution/FileProcessors.h"

namespace mivo {

class TMIVODatabase;
class TVKTSecurity;
struct TAsciiSpecification;

// What the controller asks of the program above it; the neutral ones do
// nothing (tests and the program install theirs).
struct TDistributionHooks {
  // The default database's snapshot directories closed and removed.
  std::function<void()> ClearSnapshotData;
  // The router's real-time quote cache emptied.
  std::function<void()> ClearQuotes;
  // The default price database, made when missing; the current one unless set.
  std::function<TMIVODatabase*()> DefaultDatabase;
  // Holds (true) and lets go (false) the fundamentals update queue, which
  // writes to the same tables, for the length of a run.
  std::function<void(bool Paused)> PauseFundamentalsQueue;
};
TDistributionHooks& DistributionHooks();

class TDistributionController : public TVKTFileProcessor {
public:
  // PackTypes is read from the settings here.
  TDistributionController();
  ~TDistributionController() override;

  bool Process(std::istream& stream, const bool& Cancel, const TProcessPump& Pump = {}) override;
  bool ProcessFile(std::istream& stream, const bool& Cancel, bool& PackAdded, const TProcessPump& Pump = {});
  bool DistributeFile(std::istream& stream, const bool& Cancel, TSymbolRec Symbol, bool& PackAdded,
                      const TProcessPump& Pump = {});
  // Into the first (StopAfterFirst) or every directory holding the security;
  // a new security when none does. Failures go to both logs.
  void WriteRecord(const TVKTPriceDataRecord& Price, const TSymbolRec& Symbol);
  // Hands the records collected for securities that exist to them.
  void Flush();
  bool ExportFile(std::istream& stream, const bool& Cancel, bool RewriteAllowed,
                  const TAsciiSpecification& Specification, const TProcessPump& Pump = {});
  static bool IsDistributedCode(const std::string& Code);
  void SetDatabase(TMIVODatabase* Value) { Database = Value; }

  std::vector<std::string> PackTypes;
  TMIVODatabase* Database = nullptr;
  std::int32_t NewSecurities = 0;
  // Securities of the file the symbols database cannot describe: each is
  // logged once to the error log and its records are skipped.
  std::int32_t SkippedSecurities = 0;
  // The unknown securities already told in this run (over files and
  // databases); nullptr: this controller's own.
  std::set<std::string>* SkippedKeys = nullptr;
  std::int32_t RecordsWritten = 0;
  bool StopAfterFirst = false;
  // The configured databases the run holds: a new pack type goes into the
  // included kinds of each "MIVO Int" one. Not owned.
  const std::vector<std::unique_ptr<TMIVODatabase>>* Databases = nullptr;

private:
  // The securities holding each symbol, found during this controller's file.
  std::map<std::string, std::vector<TVKTSecurity*>> found_;
  std::set<std::string> ownSkipped_;
  struct TPending {
    std::string Symbol;
    TVKTPriceDataRecordArray Records;
  };
  std::map<TVKTSecurity*, TPending> pending_;
  // Directories whose writes of this file reach the disk together, and the
  // securities added inside those writes (gone should the write fail).
  std::map<TVKTDataDirectory*, TVKTWriteBatch*> batches_;
  std::set<TVKTSecurity*> addedInBatch_;
  void LogBoth(const std::vector<std::string>& fields) const;
  std::vector<std::unique_ptr<TDataFileProcessor>> MakeProcessors() const;
};

// The "MetaStock" format's changes to a new security's description.
void AdjustForMetaStock(TVKTNewSecurityData& Data);

}  // namespace mivo
