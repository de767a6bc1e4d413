#include "online/AsciiSpecificationEditing.h"

#include <algorithm>

#include "base/Formatting.h"

namespace mivo {

const std::array<const char*, 13> kAsciiDateFormats = {
    "dd/mm/yyyy", "dd/mm/yy", "mm/dd/yyyy", "mm/dd/yy", "yyyymmdd",    "yymmdd", "ddmmyyyy",
    "ddmmyy",     "dd-mm-yyyy", "dd-mm-yy", "dd mmm yyyy", "ddddd", "dddddd"};
const std::array<const char*, 5> kAsciiFileExtensions = {".txt", ".csv", ".prn", ".asc", ".dat"};
const std::array<const char*, 5> kAsciiFieldDelimiters = {"Comma - ','", "Space - ' '", "Semicolon - ';'", "Tab",
                                                          "<None>"};
const std::array<const char*, 2> kAsciiTextDelimiters = {"Quotes - \" \"", "<None>"};
const std::array<const char*, 4> kAsciiOperators = {"Add", "Subtract", "Multiply", "Divide"};

int FieldDelimiterItem(const std::string& Delimiter) {
  if (Delimiter == ",") return 0;
  if (Delimiter == " ") return 1;
  if (Delimiter == ";") return 2;
  if (Delimiter == "\t") return 3;
  return 4;
}

std::string FieldDelimiterOfItem(int Item) {
  switch (Item) {
    case 0: return ",";
    case 1: return " ";
    case 2: return ";";
    case 3: return "\t";
    default: return {};
  }
}

int TextDelimiterItem(const std::string& Delimiter) { return Delimiter == "\"" ? 0 : 1; }
std::string TextDelimiterOfItem(int Item) { return Item == 0 ? "\"" : std::string(); }

int DateFormatItem(const std::string& Format) {
  for (std::size_t i = 0; i < kAsciiDateFormats.size(); ++i)
    if (Format == kAsciiDateFormats[i]) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> DefaultExportFields() {
  return {"SymbolID", "DataDate", "OpenPrice", "HighPrice", "LowPrice", "ClosePrice", "Volume", "OpenInterest"};
}

std::vector<std::string> AvailableFieldsFor(const std::vector<std::string>& Exported) {
  std::vector<std::string> out;
  for (const char* c : AsciiExportColumns)
    if (std::find(Exported.begin(), Exported.end(), c) == Exported.end()) out.emplace_back(c);
  return out;
}

std::string FileNameExample(const std::string& Prefix, const std::string& DateFormat, const std::string& Extension,
                            TDateTime Date) {
  return Prefix + FormatDateTime(DateFormat, Date) + Extension;
}

std::vector<std::string> SplitCommaText(const std::string& Text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= Text.size() && !Text.empty()) {
    const std::size_t at = Text.find(',', start);
    std::string part = Text.substr(start, at == std::string::npos ? std::string::npos : at - start);
    if (!part.empty()) out.push_back(part);
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

std::string JoinCommaText(const std::vector<std::string>& Items) {
  std::string s;
  for (const std::string& i : Items) s += (s.empty() ? "" : ",") + i;
  return s;
}

}  // namespace mivo
