#pragma once
// Downloaded data files and the processors that turn them into table rows
// and price records.
//
// A downloaded data file is a zip archive; only its first entry is read. The
// entry's first line is a header of Name=Value items whose "Type" value (else
// the whole line) names the file's kind. Meta kinds are handled by a
// TMetaFileProcessor made from the MetaFileProcessors registry; security data
// files ("DataFile") carry one price line per record, each decoded by the
// TDataFileProcessor of its record code (DataFileProcessors registry).
//
// Plain C++: the labels, progress bar and day logs of the distribution window
// reach the processors as callbacks, any of which may be empty. Main thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "core/Agents.h"
#include "core/InputFilters.h"
#include "core/SymbolListUnit.h"
#include "core/VKTDataClasses.h"

namespace mivo {

// One line of a day log: its fields, in order.
using TLogWriter = std::function<void(const std::vector<std::string>& fields)>;
// A label's new text.
using TLabelSetter = std::function<void(const std::string& text)>;
// Lets pending window events run between records (the event pump).
using TProcessPump = std::function<void()>;

// The progress bar of the distribution window.
struct TProgressBarLink {
  std::function<void(int minimum, int maximum)> SetRange;
  std::function<void(int position)> SetPosition;
};

inline constexpr const char* kNotAvailable = "Not Available";
inline constexpr const char* kSecurityDataKind = "DataFile";

// ---------------------------------------------------------------------------
// The file as a container

// The data date of an entry name: six characters from its first digit read
// as yymmdd (years below 20 are 20yy); 0 without a digit or a valid date.
TDateTime DataDateFromEntryName(std::string_view entryName);

// The header line's items.
struct TDataFileHeader {
  std::string Line;        // the whole first line
  std::string Kind;        // "Type", else the whole line
  std::string Exchange;    // security data files
  std::string Instrument;  // security data files
  std::string PackDesc;    // security data files
  bool IsSecurityData() const { return Kind == kSecurityDataKind; }
};
// Reads the first line of the text and rewinds the stream to its start.
// Raises EReadError when the stream cannot be read.
TDataFileHeader ReadDataFileHeader(std::istream& text);

// The first entry of a downloaded archive.
struct TDownloadedEntry {
  std::string Name;
  std::string Text;
  TDateTime DataDate = 0;
};
// Raises platform::EZipError for a file that is no readable archive, an
// archive without entries or a first entry that cannot be unpacked (a cut-off
// download, a wrong password).
TDownloadedEntry ReadDownloadedFile(const std::filesystem::path& file, const std::string& password = {});

// ---------------------------------------------------------------------------
// Processors of whole files

class TVKTFileProcessor : public TAgentInstance {
public:
  ~TVKTFileProcessor() override = default;

  // Processes the whole entry text; Cancel is read between records and may be
  // set by the window while Pump runs. True when the text was processed to
  // its end. Stream read errors raise.
  virtual bool Process(std::istream& stream, const bool& Cancel, const TProcessPump& Pump = {}) = 0;

  void SetDistributionLog(TLogWriter log) { DistributionLog = std::move(log); }
  void SetErrorLog(TLogWriter log) { ErrorLog = std::move(log); }
  void SetProgressBar(TProgressBarLink bar) { ProgressBar = std::move(bar); }
  void SetDateLabel(TLabelSetter label) { DateLabel = std::move(label); }
  void SetSecurityLabel(TLabelSetter label) { SecurityLabel = std::move(label); }

  TDateTime DataDate = 0;
  TLabelSetter DateLabel;
  TLabelSetter SecurityLabel;
  TLogWriter DistributionLog;
  TLogWriter ErrorLog;
  TProgressBarLink ProgressBar;
  std::int32_t RecordCount = 0;

protected:
  void ShowDate(const std::string& text) const {
    if (DateLabel) DateLabel(text);
  }
  void ShowSecurity(const std::string& text) const {
    if (SecurityLabel) SecurityLabel(text);
  }
  void LogError(const std::vector<std::string>& fields) const {
    if (ErrorLog) ErrorLog(fields);
  }
  void BarRange(int minimum, int maximum) const {
    if (ProgressBar.SetRange) ProgressBar.SetRange(minimum, maximum);
  }
  void BarPosition(int position) {
    barPosition_ = position;
    if (ProgressBar.SetPosition) ProgressBar.SetPosition(position);
  }
  void BarStep() { BarPosition(barPosition_ + 1); }

private:
  int barPosition_ = 0;
};

// The record loop shared by the meta processors: every line after the header
// is a record, the last one included when the text ends without a line end.
// Calls Each(reader) per record after the pump and the cancel test; false
// when cancelled. Reader is positioned after the header on entry.
bool ForEachRecord(TCSVInputFilter& reader, const bool& Cancel, const TProcessPump& Pump,
                   const std::function<void(TCSVInputFilter&)>& Each);

class TMetaFileProcessor : public TVKTFileProcessor {
public:
  bool Process(std::istream& stream, const bool& Cancel, const TProcessPump& Pump = {}) override;
  // Called once after the last record when the text was read to its end.
  virtual bool Finish() = 0;
  // Called once before the first record; false stops the file.
  virtual bool Prepare() = 0;
  // The current record line; the result is not inspected by Process.
  virtual bool ProcessRecord(TCSVInputFilter& reader) = 0;
};

// ---------------------------------------------------------------------------
// Decoders of single price lines

class TDataFileProcessor : public TAgentInstance {
public:
  TDataFileProcessor() = default;
  ~TDataFileProcessor() override = default;

  // The current line into the price record and the symbol record; the base
  // accepts nothing.
  virtual bool ParseRecord(const TFieldInputFilter& reader, TVKTPriceDataRecord& price, TSymbolRec& symbol);

  // Field 1 equals RecordCode exactly.
  bool IsMine(const TFieldInputFilter& reader) const;
  // "" gives 0; a plain decimal number is converted whole (a "." fails);
  // otherwise the last character E, K, T or N multiplies the integer before
  // it by 100, 1,000, 10,000 or 100,000, and any other last character gives
  // 0. EConvertError for a text that does not convert or a result beyond
  // the type's range.
  static std::int32_t ParseScaledInt(std::string_view text);
  static std::int64_t ParseScaledInt64(std::string_view text);

  TLogWriter DistributionLog;
  TLogWriter ErrorLog;
  std::string RecordCode;

protected:
  void LogError(const std::vector<std::string>& fields) const {
    if (ErrorLog) ErrorLog(fields);
  }
};

// ---------------------------------------------------------------------------
// Agents and registries

class TMetaFileProcessorAgent : public TRegisterAgent {
public:
  using TRegisterAgent::TRegisterAgent;
  virtual std::unique_ptr<TMetaFileProcessor> CreateProcessor() = 0;
  std::unique_ptr<TAgentInstance> CreateInstance() override { return CreateProcessor(); }
};

class TDataFileProcessorAgent : public TRegisterAgent {
public:
  using TRegisterAgent::TRegisterAgent;
  virtual std::unique_ptr<TDataFileProcessor> CreateProcessor() = 0;
  std::unique_ptr<TAgentInstance> CreateInstance() override { return CreateProcessor(); }
};

// The agent of one processor class.
template <class TBaseAgent, class TProcessor>
class TProcessorAgent : public TBaseAgent {
public:
  using TBaseAgent::TBaseAgent;
  auto CreateProcessor() -> decltype(std::declval<TBaseAgent&>().CreateProcessor()) override {
    return std::make_unique<TProcessor>();
  }
};

// Kind names with their agents, in registration order; duplicates are kept
// and lookups ignore letter case (the first match wins).
template <class TAgent>
class TProcessorRegistry {
public:
  void Add(const std::string& kind, std::unique_ptr<TAgent> agent) {
    items_.emplace_back(kind, std::move(agent));
  }
  int IndexOf(std::string_view kind) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (SameKind(items_[i].first, kind)) return static_cast<int>(i);
    return -1;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Name(int index) const { return items_.at(static_cast<std::size_t>(index)).first; }
  TAgent* Agent(int index) const { return items_.at(static_cast<std::size_t>(index)).second.get(); }
  // The agent of the first entry of that kind, or nullptr.
  TAgent* Find(std::string_view kind) const {
    const int i = IndexOf(kind);
    return i < 0 ? nullptr : Agent(i);
  }

private:
  static bool SameKind(std::string_view a, std::string_view b) { return SameText(a, b); }
  std::vector<std::pair<std::string, std::unique_ptr<TAgent>>> items_;
};

using TMetaFileProcessorRegistry = TProcessorRegistry<TMetaFileProcessorAgent>;
using TDataFileProcessorRegistry = TProcessorRegistry<TDataFileProcessorAgent>;

// The process-wide registries, holding the program's kinds from first use.
TMetaFileProcessorRegistry& MetaFileProcessors();
TDataFileProcessorRegistry& DataFileProcessors();

}  // namespace mivo
