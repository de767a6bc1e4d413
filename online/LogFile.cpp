#include "online/LogFile.h"

#include <filesystem>
#include <system_error>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace fs = std::filesystem;

TLogFile::~TLogFile() {
  if (file_) std::fclose(file_);
}

std::string TLogFile::FullName() const {
  if (!UseApplicationPath) return FileName;
  std::string base = ProgramFolder.empty() ? KelvarnSettings()->ProgramFolder() : ProgramFolder;
  if (!base.empty() && base.back() != '/') base += '/';
  return base + FileName;
}

void TLogFile::Open() {
  const std::string name = FullName();
  const fs::path path(name);
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  const bool fresh = OverwriteExistingFile || !fs::exists(path, ec);
  file_ = std::fopen(name.c_str(), fresh ? "wb" : "ab");
  if (!file_) throw EInOutError("Cannot open file \"" + name + "\"");
}

void TLogFile::Put(const std::string& Line) {
  if (!file_) Open();
  const std::string text = Line + "\r\n";
  // A line that cannot be written is lost; the caller goes on.
  if (std::fwrite(text.data(), 1, text.size(), file_) == text.size()) std::fflush(file_);
}

std::string TLogFile::FormatFields(const std::vector<std::string>& Fields) const {
  std::string line;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (i) line += FieldDelimiter;
    const std::string& f = Fields[i];
    if (IsNumericText(f))
      line += f;
    else
      line += TextDelimiter + f + TextDelimiter;
  }
  return line;
}

void TLogFile::Write(const std::vector<std::string>& Fields) {
  std::string line;
  if (IncludeDateTime) line = DateTimeToStr(Now(), KelvarnSettings()->NumberFormat()) + FieldDelimiter;
  Put(line + FormatFields(Fields));
}

void TLogFile::WriteBlankLine() { Put(std::string()); }

std::string DayLogName(const std::string& Kind, TDateTime Day) {
  return "Logs/" + Kind + FormatDateTime("yymmdd", Day) + ".log";
}

}  // namespace mivo
