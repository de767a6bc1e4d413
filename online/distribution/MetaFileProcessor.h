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

// "ServerList": the Servers table. The rows are replaced only once the whole
// file has been read to its last line and every record fits the table (an
// integer ORDER within its width, an address and a description within
// theirs); until then the old servers stay, so a cut-off or damaged file
// never leaves the program without servers. The first record it cannot take
// is reported once. A list with its header and no record empties the table.
class TServerListFileProcessor : public TMetaFileProcessor {
public:
  bool Process(std::istream& stream, const bool& Cancel, const TProcessPump& Pump = {}) override;
  bool Prepare() override;
  bool ProcessRecord(TCSVInputFilter& reader) override;
  bool Finish() override;

private:
  struct TServer {
    std::int64_t Order = 0;
    std::string Address;
    std::string Description;
  };
  // Why the record cannot be taken; empty when it can.
  std::string Refusal(TCSVInputFilter& reader, TServer& server) const;
  void Damaged(const std::string& line, const std::string& why);
  std::vector<TServer> servers_;
  std::string damage_, damageReason_;  // the first record not taken, and why
  int expected_ = -1;                  // records after the header; -1: no header
  int orderWidth_ = 0, addressWidth_ = 0, descriptionWidth_ = 0;
};

// "Classifications": Classify rows; rows with CLASS_ID 0 or less are kept.
class TClassificationFileProcessor : public TMetaFileProcessor {
public:
  bool Prepare() override;
  bool ProcessRecord(TCSVInputFilter& reader) override;
  bool Finish() override;
};

// "CrossRatesData": CrossRates rows by base and cross currency.
class TCrossRatesDataFileProcessor : public TMetaFileProcessor {
public:
  bool Prepare() override;
  bool ProcessRecord(TCSVInputFilter& reader) override;
  bool Finish() override { return true; }
};

// "FuturesRoot1": the FuturesRoot table, rebuilt.
class TFuturesRootFileProcessor : public TMetaFileProcessor {
public:
  bool Prepare() override;
  bool ProcessRecord(TCSVInputFilter& reader) override;
  bool Finish() override;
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
