#include "online/distribution/AsciiExporter.h"

#include <cmath>
#include <limits>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/ObjectFilers.h"
#include "platform/AtomicFile.h"

namespace mivo {

const std::array<const char*, 11> AsciiExportColumns = {"SymbolID",   "DataDate",  "Instrument", "OpenPrice",
                                                         "HighPrice",  "LowPrice",  "ClosePrice", "BidPrice",
                                                         "AskPrice",   "Volume",    "OpenInterest"};

// ---------------------------------------------------------------------------
// The specifications file

namespace {

// Booleans are tags 8 and 9 only; anything else is damage, not false.
bool ReadStrictBoolean(TFilerReader& reader) {
  const std::uint8_t tag = reader.ReadValue();
  if (tag == vaTrue) return true;
  if (tag == vaFalse) return false;
  throw EReadError("Invalid property value");
}

TAsciiSpecification ReadSpecification(TFilerReader& r) {
  TAsciiSpecification s;
  s.Name = r.ReadString();
  s.OutputLocation = r.ReadString();
  s.FileNaming = r.ReadInteger();
  s.FilePrefix = r.ReadString();
  s.FileDateFormat = r.ReadString();
  s.FileExtension = r.ReadString();
  s.OutputFilename = r.ReadString();
  s.OverwriteExistingFile = ReadStrictBoolean(r);
  s.Fields = r.ReadString();
  s.FieldDelimiter = r.ReadString();
  s.TextDelimiter = r.ReadString();
  s.DateFormat = r.ReadString();
  s.HeadingsOnFirstLine = ReadStrictBoolean(r);
  s.Instruments = r.ReadString();
  s.ModifyData = ReadStrictBoolean(r);
  for (TAsciiModification& m : s.Modifications) {
    m.Enabled = ReadStrictBoolean(r);
    const std::int32_t op = r.ReadInteger();
    if (op < moAdd || op > moDivide) throw EReadError("Invalid property value");
    m.Operator = static_cast<TModifyOperator>(op);
    m.Value = r.ReadFloat();
  }
  return s;
}

void WriteSpecification(TFilerWriter& w, const TAsciiSpecification& s) {
  w.WriteString(s.Name);
  w.WriteString(s.OutputLocation);
  w.WriteInteger(s.FileNaming);
  w.WriteString(s.FilePrefix);
  w.WriteString(s.FileDateFormat);
  w.WriteString(s.FileExtension);
  w.WriteString(s.OutputFilename);
  w.WriteBoolean(s.OverwriteExistingFile);
  w.WriteString(s.Fields);
  w.WriteString(s.FieldDelimiter);
  w.WriteString(s.TextDelimiter);
  w.WriteString(s.DateFormat);
  w.WriteBoolean(s.HeadingsOnFirstLine);
  w.WriteString(s.Instruments);
  w.WriteBoolean(s.ModifyData);
  for (const TAsciiModification& m : s.Modifications) {
    w.WriteBoolean(m.Enabled);
    w.WriteInteger(m.Operator);
    w.WriteFloat(m.Value);
  }
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  SplitToStrings(text, ',', parts);
  return parts;
}

}  // namespace

void LoadSpecifications(std::vector<TAsciiSpecification>& list, const std::filesystem::path& fileName) {
  std::string bytes;
  if (!platform::ReadWholeFile(fileName, bytes)) return;
  TFilerReader reader(bytes.data(), bytes.size());
  try {
    while (reader.Remaining() > 0) list.push_back(ReadSpecification(reader));
  } catch (const Exception&) {
    // The specifications read completely before the damage are kept.
  }
}

std::string SpecificationsBytes(const std::vector<TAsciiSpecification>& list) {
  TMemoryStream stream;
  {
    TFilerWriter writer(stream);
    for (const TAsciiSpecification& s : list) WriteSpecification(writer, s);
    writer.Flush();
  }
  return stream.TakeBytes();
}

bool SaveSpecifications(const std::vector<TAsciiSpecification>& list, const std::filesystem::path& fileName) {
  return platform::WriteFileAtomically(fileName, SpecificationsBytes(list), 0644);
}

// ---------------------------------------------------------------------------
// TAsciiExporter

void TAsciiExporter::SetSpecification(const TAsciiSpecification& specification) {
  Specification = specification;
  FieldNames = SplitAtCommas(Specification.Fields);
  InstrumentNames = SplitAtCommas(Specification.Instruments);
}

std::filesystem::path TAsciiExporter::OutputPath() const {
  const std::filesystem::path folder(Specification.OutputLocation);
  if (Specification.FileNaming == 1) return folder / Specification.OutputFilename;
  return folder / (Specification.FilePrefix + FormatDateTime(Specification.FileDateFormat, Today()) +
                   Specification.FileExtension);
}

void TAsciiExporter::OpenFile() {
  try {
    const std::filesystem::path path = OutputPath();
    const bool exists = std::filesystem::exists(path);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    const bool rewrite =
        !exists || (Specification.FileNaming == 1 && Specification.OverwriteExistingFile && !KeepExisting);
    if (Output.is_open()) Output.close();
    Output.open(path, std::ios::binary | (rewrite ? std::ios::trunc : std::ios::app));
    if (!Output.is_open()) return;
    IsOpen = true;
    if (rewrite && Specification.HeadingsOnFirstLine) {
      std::string line;
      for (std::size_t i = 0; i < FieldNames.size(); ++i) {
        if (i > 0) line += Specification.FieldDelimiter;
        line += Specification.TextDelimiter + FieldNames[i] + Specification.TextDelimiter;
      }
      line += "\r\n";
      Output << line;
      Output.flush();
    }
  } catch (const std::exception&) {
  }
}

void TAsciiExporter::CloseFile() {
  if (Output.is_open()) Output.close();
  IsOpen = false;
}

double TAsciiExporter::Modified(int entry, double value) const {
  const TAsciiModification& m = Specification.Modifications[static_cast<std::size_t>(entry)];
  if (!Specification.ModifyData || !m.Enabled) return value;
  switch (m.Operator) {
    case moAdd: return value + m.Value;
    case moSubtract: return value - m.Value;
    case moMultiply: return value * m.Value;
    case moDivide: return m.Value == 0 ? 0 : value / m.Value;
  }
  return value;
}

namespace {

// A whole number of the value; out of range or not a number fails the line.
std::int64_t WholeNumber(double value) {
  constexpr double limit = 9223372036854775807.0;
  if (!std::isfinite(value) || value >= limit || value < -limit) throw EConvertError("Value out of range");
  return static_cast<std::int64_t>(value);
}

}  // namespace

bool TAsciiExporter::WriteRecord(const TVKTPriceDataRecord& price, std::string_view symbol,
                                 const TVKTNewSecurityData& security) {
  if (!IsOpen) return false;
  bool exported = false;
  for (const std::string& name : InstrumentNames)
    if (SameText(name, security.Instrument)) exported = true;
  if (!exported) return true;
  try {
    // The value of a price field of the security, when it has one in the record.
    auto value = [&](const char* field) -> const double* {
      for (std::size_t i = 0; i < security.Fields.size(); ++i)
        if (SameText(security.Fields[i].FieldName, field)) return i < price.Values.size() ? &price.Values[i] : nullptr;
      return nullptr;
    };
    const std::string& text = Specification.TextDelimiter;
    auto priceText = [&](const char* field, int entry) -> std::string {
      const double* v = value(field);
      if (!v) return {};
      return FormatFloat("0.000", entry < 0 ? *v : Modified(entry, *v));
    };
    auto wholeText = [&](const char* field, int entry) -> std::string {
      const double* v = value(field);
      if (!v) return {};
      const double modified = Modified(entry, static_cast<double>(WholeNumber(*v)));
      return IntToStr(WholeNumber(std::nearbyint(modified)));
    };
    std::string line;
    for (const std::string& column : FieldNames) {
      std::string cell;
      if (column == "SymbolID") cell = text + std::string(symbol) + text;
      else if (column == "DataDate") cell = text + FormatDateTime(Specification.DateFormat, price.Date) + text;
      else if (column == "Instrument") cell = text + security.Instrument + text;
      else if (column == "OpenPrice") cell = priceText("Open", amOpen);
      else if (column == "HighPrice") cell = priceText("High", amHigh);
      else if (column == "LowPrice") cell = priceText("Low", amLow);
      else if (column == "ClosePrice") cell = priceText("Close", amClose);
      else if (column == "BidPrice") cell = priceText("Bid", -1);
      else if (column == "AskPrice") cell = priceText("Ask", -1);
      else if (column == "Volume") cell = wholeText("Volume", amVolume);
      else if (column == "OpenInterest") cell = wholeText("Open Interest", amOpenInterest);
      else continue;  // not a column: no text and no delimiter
      line += cell;
      line += Specification.FieldDelimiter;
    }
    const std::string& delimiter = Specification.FieldDelimiter;
    if (line.size() > delimiter.size()) line.resize(line.size() - delimiter.size());
    line += "\r\n";
    Output << line;
    return static_cast<bool>(Output);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace mivo
