#include "online/distribution/FileProcessors.h"

#include <cctype>
#include <limits>
#include <mutex>

#include "base/Exception.h"
#include "core/GeneralUtils.h"
#include "online/distribution/DataFileProcessors.h"
#include "online/distribution/MetaFileProcessor.h"
#include "platform/Zip.h"

namespace mivo {

// ---------------------------------------------------------------------------
// The file as a container

TDateTime DataDateFromEntryName(std::string_view entryName) {
  std::size_t first = 0;
  while (first < entryName.size() && !std::isdigit(static_cast<unsigned char>(entryName[first]))) ++first;
  if (first + 6 > entryName.size()) return 0;
  return YYMMDDToDate(entryName.substr(first, 6));
}

TDataFileHeader ReadDataFileHeader(std::istream& text) {
  TDataFileHeader header;
  {
    TLineInputFilter reader(text);
    reader.Next();
    header.Line = reader.CurrentLine();
    header.Kind = reader.GetValue("Type");
    if (header.Kind.empty()) header.Kind = header.Line;
    header.Exchange = reader.GetValue("Exchange");
    header.Instrument = reader.GetValue("Instrument");
    header.PackDesc = reader.GetValue("PackDesc");
  }
  text.clear();
  text.seekg(0);
  return header;
}

TDownloadedEntry ReadDownloadedFile(const std::filesystem::path& file, const std::string& password) {
  platform::TZipReader zip;
  zip.OpenFile(file);
  if (!password.empty()) zip.SetPassword(password);
  if (zip.Count() == 0 || zip.Entries()[0].ArchiveIndex != 0)
    throw platform::EZipError("The downloaded file " + file.filename().string() + " holds no readable data entry");
  TDownloadedEntry entry;
  entry.Name = zip.Entries()[0].Name;
  entry.Text = zip.ExtractToMemory(0);
  entry.DataDate = DataDateFromEntryName(entry.Name);
  return entry;
}

// ---------------------------------------------------------------------------
// TMetaFileProcessor

bool ForEachRecord(TCSVInputFilter& reader, const bool& Cancel, const TProcessPump& Pump,
                   const std::function<void(TCSVInputFilter&)>& Each) {
  reader.Next();
  // A last line without a line end comes back together with the end of the
  // text; it is a record like the others.
  while (!reader.CurrentLine().empty()) {
    if (Pump) Pump();
    if (Cancel) return false;
    Each(reader);
    if (reader.EndOfData()) break;
    reader.Next();
  }
  return true;
}

bool TMetaFileProcessor::Process(std::istream& stream, const bool& Cancel, const TProcessPump& Pump) {
  RecordCount = 0;
  if (!Prepare()) return false;
  TCSVInputFilter reader(stream);
  reader.SetDelimiters("|");
  BarRange(0, reader.GetLineCount());
  stream.clear();
  stream.seekg(0);
  reader.Reset();
  BarPosition(1);
  ShowDate(kNotAvailable);
  reader.Next();  // the header
  const bool completed = ForEachRecord(reader, Cancel, Pump, [&](TCSVInputFilter& r) {
    ProcessRecord(r);
    BarStep();
    ++RecordCount;
  });
  if (!completed) return false;
  ShowDate(kNotAvailable);
  ShowSecurity(kNotAvailable);
  BarPosition(0);
  Finish();
  return true;
}

// ---------------------------------------------------------------------------
// TDataFileProcessor

bool TDataFileProcessor::ParseRecord(const TFieldInputFilter&, TVKTPriceDataRecord&, TSymbolRec&) { return false; }

bool TDataFileProcessor::IsMine(const TFieldInputFilter& reader) const { return reader.GetField(1) == RecordCode; }

namespace {

std::int64_t ScaledValue(std::string_view text) {
  if (text.empty()) return 0;
  if (IsNumericText(text)) return StrToInt(text);
  std::int64_t multiplier = 0;
  switch (text.back()) {
    case 'E': multiplier = 100; break;
    case 'K': multiplier = 1000; break;
    case 'T': multiplier = 10000; break;
    case 'N': multiplier = 100000; break;
    default: return 0;
  }
  const std::int64_t base = StrToInt(text.substr(0, text.size() - 1));
  std::int64_t value = 0;
  if (__builtin_mul_overflow(base, multiplier, &value))
    throw EConvertError("'" + std::string(text) + "' is out of range");
  return value;
}

}  // namespace

std::int32_t TDataFileProcessor::ParseScaledInt(std::string_view text) {
  const std::int64_t value = ScaledValue(text);
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    throw EConvertError("'" + std::string(text) + "' is out of range");
  return static_cast<std::int32_t>(value);
}

std::int64_t TDataFileProcessor::ParseScaledInt64(std::string_view text) { return ScaledValue(text); }

// ---------------------------------------------------------------------------
// Registries

TMetaFileProcessorRegistry& MetaFileProcessors() {
  static TMetaFileProcessorRegistry registry;
  static std::once_flag once;
  std::call_once(once, [] { RegisterMetaFileProcessors(registry); });
  return registry;
}

TDataFileProcessorRegistry& DataFileProcessors() {
  static TDataFileProcessorRegistry registry;
  static std::once_flag once;
  std::call_once(once, [] { RegisterDataFileProcessors(registry); });
  return registry;
}

}  // namespace mivo
