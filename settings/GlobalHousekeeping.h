#pragma once
// Small services of the global unit: deleting old download, distribution and
// error logs, the debug trace switched on by a marker file, and the
// most-recent-files lists kept as plain text files.
#include <cstdint>
#include <string>
#include <vector>

#include "base/DateTime.h"

namespace mivo {

// Deletes the logs "dn??????.log", "di??????.log" and "er??????.log" in the
// program folder's "Logs/" whose yymmdd date lies more than 10 days before
// `today`. A log whose name holds no valid date is left alone, and one
// impossible date does not stop the others from being examined.
void DeleteOldLogs(const std::string& programFolder, TDateTime today = Today());

// Switches the trace on when the file named like `programFile` with
// "debug.txt" appended exists. At start-up the switch is set from the running
// executable's path with the title "Mivo Desk".
void InitDebugTrace(const std::string& programFile, const std::string& productTitle);
bool DebugTraceEnabled();
// "<title>: Thread: <id>: <text>" on stderr (the debugger output of the
// platform) when the switch is on; nothing at all when it is off. Any thread.
void DebugTrace(const std::string& text);

// A most-recent-files list in Folder + ListName + ".rfl", one entry a line,
// most recent first.
class TRecentFilesList {
public:
  // Loads the file when it exists.
  TRecentFilesList(std::int32_t maxCount, std::string listName, std::string folder);
  // Saves the file; a failure here is not reported.
  ~TRecentFilesList();
  TRecentFilesList(const TRecentFilesList&) = delete;
  TRecentFilesList& operator=(const TRecentFilesList&) = delete;

  // Moves the entry (compared ignoring case) to the top, or inserts it there
  // and drops the oldest beyond MaxCount; saves when anything changed.
  // EFCreateError / EWriteError when the file cannot be written.
  void Add(const std::string& entry);
  void FileName(std::string& out) const { out = FileName(); }
  std::string FileName() const { return Folder + ListName + ".rfl"; }
  void Load();
  void Save() const;

  std::int32_t MaxCount;
  std::string ListName;
  std::string Folder;  // ends in '/'
  std::vector<std::string> Items;
};

}  // namespace mivo
