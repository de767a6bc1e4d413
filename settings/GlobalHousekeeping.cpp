#include "settings/GlobalHousekeeping.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "base/TextCodec.h"
#include "platform/AtomicFile.h"
#include "platform/FileLookup.h"

namespace mivo {
namespace fs = std::filesystem;

namespace {

bool IsDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The date of a log's yymmdd, or false when it names no day. Two-digit years
// are read within the 100 years around `today` (up to 20 years ahead), so a
// log written this year is never taken for one of the last century.
bool LogDate(std::string_view yymmdd, TDateTime today, TDateTime& date) {
  if (yymmdd.size() != 6 || !IsDigits(yymmdd)) return false;
  const int yy = (yymmdd[0] - '0') * 10 + (yymmdd[1] - '0');
  const int mm = (yymmdd[2] - '0') * 10 + (yymmdd[3] - '0');
  const int dd = (yymmdd[4] - '0') * 10 + (yymmdd[5] - '0');
  const int current = YearOf(today);
  int year = current / 100 * 100 + yy;
  if (year > current + 20) year -= 100;
  else if (year <= current - 80) year += 100;
  return TryEncodeDate(year, mm, dd, date);
}

bool IsLogName(const std::string& name) {
  if (name.size() != 12) return false;
  const std::string prefix = LowerCase(name.substr(0, 2));
  if (prefix != "dn" && prefix != "di" && prefix != "er") return false;
  return SameText(name.substr(8), ".log");
}

struct TraceState {
  std::atomic<bool> enabled{false};
  std::mutex mutex;
  std::string title = "Mivo Desk";
};

// Switched on, at the first use, by a "debug.txt" file named after the running executable.
TraceState& Trace() {
  static TraceState state;
  static const bool switched = [] {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) state.enabled = fs::exists(self.string() + "debug.txt", ec);
    return true;
  }();
  (void)switched;
  return state;
}

}  // namespace

void DeleteOldLogs(const std::string& programFolder, TDateTime today) {
  const auto logs = platform::FindPathIgnoringCase(programFolder, "Logs");
  if (!logs) return;
  std::error_code ec;
  std::vector<fs::path> old;
  for (fs::directory_iterator it(*logs, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsLogName(name) || !it->is_regular_file(ec)) continue;
    TDateTime date;
    if (!LogDate(std::string_view(name).substr(2, 6), today, date)) continue;
    if (DateOf(today) - 10 > date) old.push_back(it->path());
  }
  for (const fs::path& p : old) fs::remove(p, ec);  // a file that cannot go stays
}

void InitDebugTrace(const std::string& programFile, const std::string& productTitle) {
  TraceState& t = Trace();
  {
    std::lock_guard lock(t.mutex);
    t.title = productTitle;
  }
  std::error_code ec;
  t.enabled = fs::exists(programFile + "debug.txt", ec);
}

bool DebugTraceEnabled() { return Trace().enabled.load(std::memory_order_relaxed); }

void DebugTrace(const std::string& text) {
  TraceState& t = Trace();
  if (!t.enabled.load(std::memory_order_relaxed)) return;
  std::string title;
  {
    std::lock_guard lock(t.mutex);
    title = t.title;
  }
  const std::string line = Format("%s: Thread: %d: %s\n", title.c_str(), static_cast<int>(::gettid()), text.c_str());
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// ---------------------------------------------------------------------------

TRecentFilesList::TRecentFilesList(std::int32_t maxCount, std::string listName, std::string folder)
    : MaxCount(maxCount), ListName(std::move(listName)), Folder(std::move(folder)) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  Load();
}

TRecentFilesList::~TRecentFilesList() {
  try {
    Save();
  } catch (...) {
    // A destructor cannot report; the list is only a convenience.
  }
}

void TRecentFilesList::Add(const std::string& entry) {
  int found = -1;
  for (std::size_t i = 0; i < Items.size() && found < 0; ++i)
    if (SameText(Items[i], entry)) found = static_cast<int>(i);
  if (found == 0) return;
  if (found > 0) {
    Items.erase(Items.begin() + found);
    Items.insert(Items.begin(), entry);
  } else {
    Items.insert(Items.begin(), entry);
    while (static_cast<std::int64_t>(Items.size()) > MaxCount && !Items.empty()) Items.pop_back();
  }
  Save();
}

void TRecentFilesList::Load() {
  std::error_code ec;
  const std::string file = FileName();
  if (!fs::is_regular_file(file, ec)) return;
  std::string bytes;
  if (!platform::ReadWholeFile(file, bytes)) return;
  Items = SplitLines(Cp1252ToUtf8(bytes));
}

void TRecentFilesList::Save() const {
  std::string text;
  for (const std::string& item : Items) text += item + "\r\n";
  SaveBytesToFile(FileName(), Utf8ToCp1252(text));
}

}  // namespace mivo
