#pragma once
// The comma-separated day logs of the download run and the distribution:
// one line per event, plain decimal numbers bare and every other field
// quoted. The file is opened (folders made) on the first line and stays open
// until the writer goes.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/DateTime.h"

namespace mivo {

class TLogFile {
public:
  TLogFile() = default;
  ~TLogFile();
  TLogFile(const TLogFile&) = delete;
  TLogFile& operator=(const TLogFile&) = delete;

  // Relative to the program folder when UseApplicationPath is on. Changing it
  // after the first line leaves the open file alone.
  std::string FileName;
  bool IncludeDateTime = false;
  bool OverwriteExistingFile = false;
  bool UseApplicationPath = true;
  std::string TextDelimiter = "\"";
  std::string FieldDelimiter = ",";
  // Where UseApplicationPath puts the file; empty: the settings' program folder.
  std::string ProgramFolder;

  // One line of at least one field. A failed write loses the line; a file
  // that cannot be opened raises EInOutError.
  void Write(const std::vector<std::string>& Fields);
  void Write(std::initializer_list<std::string> Fields) { Write(std::vector<std::string>(Fields)); }
  void WriteBlankLine();

  bool IsOpen() const { return file_ != nullptr; }
  // The file the writer opened (or would open now).
  std::string FullName() const;
  // The fields as Write sets them down, without the date and time.
  std::string FormatFields(const std::vector<std::string>& Fields) const;

private:
  void Open();
  void Put(const std::string& Line);
  std::FILE* file_ = nullptr;
};

// "Logs/" + Kind + yymmdd + ".log" of that day ("dn", "di", "er").
std::string DayLogName(const std::string& Kind, TDateTime Day);

}  // namespace mivo
