#include "platform/SystemUtils.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/FileLookup.h"

namespace mivo::platform {
namespace fs = std::filesystem;

namespace {

std::string Slashed(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

// Windows masks: "*.*" matches every name, also those without a dot.
bool MaskMatch(const std::string& mask, const std::string& name) {
  if (mask == "*.*" || mask == "*") return true;
  return WildcardMatch(mask, name);
}

std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) out.push_back(*it);
  std::sort(out.begin(), out.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return LessIgnoringCase(a.path().filename().string(), b.path().filename().string());
  });
  return out;
}

std::uint32_t MachineHash() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    std::string id;
    if (!(in >> id) || id.empty()) continue;
    // FNV-1a over a program-specific prefix and the id, folded to 32 bits.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : std::string("MivoDesk/volume:") + id) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
    std::uint32_t v = static_cast<std::uint32_t>(h ^ (h >> 32));
    return v == 0 ? 1 : v;
  }
  return 0;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& text) {
  std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(text[t]))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void FindFiles(const std::string& folder, const std::string& mask, bool includeSubFolders,
               std::vector<std::string>& list) {
  std::string base = AddTrailingBackslash(Slashed(folder));
  std::vector<fs::directory_entry> entries = SortedEntries(base);
  std::error_code ec;
  for (const fs::directory_entry& e : entries)
    if (!e.is_directory(ec) && MaskMatch(mask, e.path().filename().string()))
      list.push_back(base + e.path().filename().string());
  if (!includeSubFolders) return;
  for (const fs::directory_entry& e : entries) {
    // Linked folders are not followed, so a link loop cannot recurse forever.
    if (e.is_directory(ec) && !e.is_symlink(ec)) FindFiles(base + e.path().filename().string(), mask, true, list);
  }
}

std::string GetProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return AddTrailingBackslash(fs::current_path(ec).string());
  return AddTrailingBackslash(exe.parent_path().string());
}

std::string GetSystemDirectoryPath() { return "/usr/bin/"; }

bool FindFileOnSearchPath(const std::string& fileName) {
  std::string name = Slashed(fileName);
  std::vector<std::string> folders{GetProgramFolder(), AddTrailingBackslash(fs::current_path().string()),
                                   GetSystemDirectoryPath(), "/bin/"};
  if (const char* path = std::getenv("PATH")) {
    std::string p(path);
    if (p.size() > 1024) p.resize(1024);
    std::size_t start = 0;
    while (start <= p.size()) {
      std::size_t end = p.find(':', start);
      if (end == std::string::npos) end = p.size();
      if (end > start) folders.push_back(AddTrailingBackslash(p.substr(start, end - start)));
      start = end + 1;
    }
  }
  std::error_code ec;
  for (const std::string& f : folders)
    if (fs::is_regular_file(f + name, ec)) return true;
  return false;
}

bool DeletePathSilently(const std::string& path) {
  std::error_code ec;
  fs::path p = Slashed(path);
  if (!fs::exists(fs::symlink_status(p, ec))) return false;
  fs::remove_all(p, ec);
  return !ec;
}

std::int64_t GetFileSizeByName(const std::string& pathOrPattern) {
  fs::path p = Slashed(pathOrPattern);
  std::string name = p.filename().string();
  std::error_code ec;
  if (name.find_first_of("*?") == std::string::npos) {
    if (fs::is_regular_file(p, ec)) return static_cast<std::int64_t>(fs::file_size(p, ec));
    return 0;
  }
  fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  for (const fs::directory_entry& e : SortedEntries(folder))
    if (e.is_regular_file(ec) && WildcardMatch(name, e.path().filename().string()))
      return static_cast<std::int64_t>(e.file_size(ec));
  return 0;
}

std::string ExtractFileNameWithoutExt(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string AddTrailingBackslash(const std::string& path) {
  bool blank = std::all_of(path.begin(), path.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  if (blank) return "/";
  if (path.back() == '/' || path.back() == '\\') return path;
  return path + "/";
}

std::int64_t GetFreeDiskSpace(const std::string& folder) {
  std::error_code ec;
  fs::space_info s = fs::space(Slashed(folder), ec);
  if (ec) return -1;
  return static_cast<std::int64_t>(s.available);
}

std::string GetSystemDriveSerial() {
  std::uint32_t v = MachineHash();
  if (v == 0) return std::string();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.8X", v);
  return buf;
}

std::string GetDriveSerialText(char driveLetter) {
  if (std::toupper(static_cast<unsigned char>(driveLetter)) != 'C') return std::string();
  std::uint32_t v = MachineHash();
  if (v == 0) return std::string();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.4X-%.4X", v >> 16, v & 0xFFFF);
  return buf;
}

void GetDriveTable(TDriveTable& table) {
  table.fill(TDriveInfo{});
  table['C' - 'A'] = TDriveInfo{true, 3};
}

std::uint8_t GetWindowsVersion() { return 11; }

}  // namespace mivo::platform
