#pragma once
// The meta-file processors: reference data into the program's tables.
// Records are "|"-separated fields numbered from 1; line 1 is the header.
// A record that fails (a conversion or a database error) is skipped and still
// counted. Exceptions of Prepare and Finish (an engine refusing exclusive
// use, say) reach the caller.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/DateTime.h"
#include "online/distribution/FileProcessors.h"

namespace mivo {

class TCBTable;
namespace platform {
class TDbfTable;
}

// ---------------------------------------------------------------------------
// The fundamentals side: the per-symbol value store and the fundamentals
// database's batch writer, installed by the fundamentals subsystem.

class IFundamentalValueStore {
public:
  virtual ~IFundamentalValueStore() = default;
  // The folder of the per-symbol files (created by the caller).
  virtual void SetFolder(const std::filesystem::path& folder) = 0;
  virtual void StoreValue(const std::string& symbol, std::int32_t code, TDateTime date, double value, bool flag,
                          std::int64_t thirdValue) = 0;
  // Saves every symbol file changed since the folder was set.
  virtual void SaveChanged() = 0;
};

// Value types of a fundamentals row's field.
enum TFundamentalValueType : std::int32_t { fvtInteger = 0, fvtText = 1, fvtFloat = 2 };

struct TFundamentalFieldDef {
  std::string Name;
  // std::monostate: a null value (a key that is null skips its record).
  std::variant<std::int64_t, std::string, double, std::monostate> Value;
  TFundamentalValueType ValueType = fvtInteger;
};

struct TFundamentalRecordDef {
  std::int32_t Kind = 0;  // 0: an empty place
  std::vector<TFundamentalFieldDef> Fields;
};
using TFundamentalDataArray = std::vector<TFundamentalRecordDef>;

class IFundamentalRecordWriter {
public:
  virtual ~IFundamentalRecordWriter() = default;
  virtual void WriteRecords(const TFundamentalDataArray& rows, const TProgressBarLink& progress) = 0;
};

// What the processors ask of subsystems above them; unset entries do nothing.
struct TDistributionServices {
  std::function<void()> ClearSymbolTreeCache;
  std::shared_ptr<IFundamentalValueStore> FundamentalStore;
  std::shared_ptr<IFundamentalRecordWriter> FundamentalWriter;
};
TDistributionServices SetDistributionServices(TDistributionServices services);
const TDistributionServices& DistributionServices();

inline constexpr const char* kNoDefaultDatabaseText =
    "Unable to Initialise the Default Database. Please check your Database Settings.";

// ---------------------------------------------------------------------------
// The kinds

// "ExchangeList1": the Exchanges table, one row per exchange identifier.
class TExchangeListFileProcessor : public TMetaFileProcessor {
public:
  ~TExchangeListFileProcessor() override;
  bool Prepare() override;
  bool ProcessRecord(TCSVInputFilter& reader) override;
  bool Finish() override;

private:
  TCBTable* table_ = nullptr;
  bool openedHere_ = false;
};

// A file whose records replace rows of one table as a single change, made
// only once the whole file has been read to its last line (a file cut off or
// cut at an empty line leaves the table as it was). With `wholeFile` a
// record the table cannot take (a field of the layout missing, no whole
// number where the column wants one, a value too wide for its column)
// refuses the file; otherwise that record is skipped and the others are
// taken. The kept and the new rows go into a table built beside the old one,
// which takes its place in one journalled step, so a kill leaves the old rows
// or the new ones. A refused file is reported once, with its first record
// not taken. A file with its header and no record removes the rows it
// replaces.
class TTableReplacingFileProcessor : public TMetaFileProcessor {
public:
  bool Process(std::istream& stream, const bool& Cancel, const TProcessPump& Pump = {}) override;
  bool Prepare() override;
  bool ProcessRecord(TCSVInputFilter& reader) override;
  bool Finish() override;

  enum TColumnKind { ckText, ckInteger, ckBoolean };
  struct TColumn {
    const char* Name;
    int Field;  // the record's field, from 1
    TColumnKind Kind;
  };

protected:
  TTableReplacingFileProcessor(std::vector<TColumn> columns, std::string damaged, bool symbolsTable,
                               bool wholeFile);
  // The table, open; nullptr when it cannot be had (the file is not taken).
  virtual TCBTable* OpenTable() = 0;
  // The old rows that stay beside the new ones.
  virtual bool Keeps(TCBTable&) const { return false; }
  virtual void ShowRecord(TCSVInputFilter&) {}
  // Columns of a new row that no field fills.
  virtual void CompleteRow(platform::TDbfTable&) const {}
  // After the rows were replaced.
  virtual void Replaced() {}

private:
  struct TRow {
    std::string Line;
    std::vector<std::string> Values;  // one per column
  };
  void Damaged(const std::string& line, const std::string& why);
  // False when a value does not fit and the record is skipped.
  bool WriteRow(platform::TDbfTable& t, const TRow& row) const;
  void ReplaceRows(TCBTable& t);
  std::vector<TColumn> columns_;
  std::string damagedText_;  // the report's first field
  bool symbolsTable_;
  bool wholeFile_;
  int fields_ = 0;  // the fields a record needs
  TCBTable* table_ = nullptr;
  std::vector<TRow> rows_;
  std::string damage_, damageReason_;  // the first record not taken, and why
  int expected_ = -1;                  // records after the header; -1: no header
};

// "ServerList": the Servers table (ORDER a whole number); taken whole or not
// at all, so a damaged list never loses a server.
class TServerListFileProcessor : public TTableReplacingFileProcessor {
public:
  TServerListFileProcessor();

protected:
  TCBTable* OpenTable() override;
  void ShowRecord(TCSVInputFilter& reader) override;
  void Replaced() override;
};

// "Classifications": Classify rows; rows with CLASS_ID 0 or less are kept.
// A record that does not fit is skipped.
class TClassificationFileProcessor : public TTableReplacingFileProcessor {
public:
  TClassificationFileProcessor();

protected:
  TCBTable* OpenTable() override;
  bool Keeps(TCBTable& row) const override;
  void Replaced() override;
};

// "CrossRatesData": CrossRates rows by base and cross currency.
class TCrossRatesDataFileProcessor : public TMetaFileProcessor {
public:
  bool Prepare() override;
  bool ProcessRecord(TCSVInputFilter& reader) override;
  bool Finish() override { return true; }
};

// "FuturesRoot1": the FuturesRoot table, rebuilt (every row OCCURRENCE 1).
// A record that does not fit is skipped.
class TFuturesRootFileProcessor : public TTableReplacingFileProcessor {
public:
  TFuturesRootFileProcessor();

protected:
  TCBTable* OpenTable() override;
  void ShowRecord(TCSVInputFilter& reader) override;
  void CompleteRow(platform::TDbfTable& t) const override;
  void Replaced() override;
};

// "MasterSymbol": Symbols rows, or the remote-symbols row of a symbol held there.
class TMasterSymbolFileProcessor : public TMetaFileProcessor {
public:
  bool Prepare() override;
  bool ProcessRecord(TCSVInputFilter& reader) override;
  bool Finish() override;
};

// "FundamentalDataFile": values into the per-symbol fundamentals store.
class TFundamentalDataFileProcessor : public TMetaFileProcessor {
public:
  bool Prepare() override;
  bool ProcessRecord(TCSVInputFilter& reader) override;
  bool Finish() override;
};

// "FundamentalIntDataFile2": rows collected and written in one batch.
class TFundamentalIntDataFileProcessor : public TMetaFileProcessor {
public:
  bool Process(std::istream& stream, const bool& Cancel, const TProcessPump& Pump = {}) override;
  bool Prepare() override { return true; }
  bool ProcessRecord(TCSVInputFilter&) override { return true; }
  bool Finish() override { return true; }

  // The row of a record line: row type 1 or 2, else an empty row.
  TFundamentalRecordDef MakeRow(const TCSVInputFilter& reader) const;
  TFundamentalDataArray Rows;
};

using TExchangeListFileProcessorAgent = TProcessorAgent<TMetaFileProcessorAgent, TExchangeListFileProcessor>;
using TServerListFileProcessorAgent = TProcessorAgent<TMetaFileProcessorAgent, TServerListFileProcessor>;
using TClassificationFileProcessorAgent = TProcessorAgent<TMetaFileProcessorAgent, TClassificationFileProcessor>;
using TCrossRatesDataFileProcessorAgent = TProcessorAgent<TMetaFileProcessorAgent, TCrossRatesDataFileProcessor>;
using TFuturesRootFileProcessorAgent = TProcessorAgent<TMetaFileProcessorAgent, TFuturesRootFileProcessor>;
using TMasterSymbolFileProcessorAgent = TProcessorAgent<TMetaFileProcessorAgent, TMasterSymbolFileProcessor>;
using TFundamentalDataFileProcessorAgent = TProcessorAgent<TMetaFileProcessorAgent, TFundamentalDataFileProcessor>;
using TFundamentalIntDataFileProcessorAgent =
    TProcessorAgent<TMetaFileProcessorAgent, TFundamentalIntDataFileProcessor>;

// The meta kinds in the program's order.
void RegisterMetaFileProcessors(TMetaFileProcessorRegistry& registry);

}  // namespace mivo
